#pragma once
// Open and save file dialogs, reached through an interface as the message boxes are, so that the core
// can ask for a file name and tests can answer and record the requests.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

enum class TFileDialogKind : uint8_t { fdOpen, fdSave };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::fdOpen;
    // Pairs of caption and pattern separated by "|": "Vendrel Project File|*.V3DPrj|All|*.*".
    std::string Filter;
    std::string InitialDir;
    // The proposed name (a save dialog); empty for none.
    std::string FileName;
    // The dialog's title; empty: the platform's own.
    std::string Title;
    // An open dialog that lets the user choose several files (ExecuteMany).
    bool Multiple = false;
};

class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // The chosen file's full path; nothing when the user cancelled. A save dialog asks before it names
    // a file that exists.
    virtual std::optional<std::string> Execute(const TFileDialogRequest& Request) = 0;
    // The chosen files' full paths (an open dialog with Multiple set); empty when the user cancelled.
    virtual std::vector<std::string> ExecuteMany(const TFileDialogRequest& Request);
};

// The dialogs the program uses; set once at start (Qt dialogs) or by a test (RecordingFileDialog).
IFileDialog& FileDialogService();
// Installs dialog (not owned; nullptr restores the default, which cancels) and returns the one installed
// before (nullptr for the default).
IFileDialog* SetFileDialogService(IFileDialog* dialog);

// The one way every save asks for its file: the save dialog, then Rule turns the chosen name into the
// file written (an extension added or replaced). The dialog asked about replacing the name as typed;
// a file the rule lands on instead is asked about here ("<name> already exists. Do you want to replace
// it?"). Nothing when the dialog is cancelled or the replacement refused. Typed, when given, receives
// the dialog's answer as it was (empty when cancelled).
std::optional<std::string> AskSaveFileName(const TFileDialogRequest& Request,
                                           const std::function<std::string(const std::string&)>& Rule,
                                           std::string* Typed = nullptr);

// Installs a dialog for the guard's life and puts the previous one back on every exit path.
class TScopedFileDialogService {
public:
    explicit TScopedFileDialogService(IFileDialog* dialog) : previous_(SetFileDialogService(dialog)) {}
    ~TScopedFileDialogService() { SetFileDialogService(previous_); }
    TScopedFileDialogService(const TScopedFileDialogService&) = delete;
    TScopedFileDialogService& operator=(const TScopedFileDialogService&) = delete;

private:
    IFileDialog* previous_;
};

// Records every request and answers from a queue (nothing left: cancelled).
class RecordingFileDialog : public IFileDialog {
public:
    std::optional<std::string> Execute(const TFileDialogRequest& Request) override;
    std::vector<std::string> ExecuteMany(const TFileDialogRequest& Request) override;

    std::vector<TFileDialogRequest> requests;
    std::vector<std::optional<std::string>> answers;   // consumed front to back
    std::vector<std::vector<std::string>> manyAnswers; // ExecuteMany's, consumed front to back
};

} // namespace vendrel
