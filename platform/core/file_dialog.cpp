/*
 * Routes file questions to one replaceable dialog service, with a built-in one that cancels when
 * none is set. AskSaveFileName runs the dialog, passes the answer through the caller's Rule and
 * may ask about overwriting through the message box service. RecordingFileDialog stores the
 * requests and replays prepared answers instead of showing anything.
 */
#include "platform/core/file_dialog.h"

#include "platform/core/message_box.h"

#include <atomic>
#include <filesystem>

namespace vendrel {

namespace {

// Without a user interface nobody chooses a file.
class CancellingFileDialog : public IFileDialog {
public:
    std::optional<std::string> Execute(const TFileDialogRequest&) override { return std::nullopt; }
};

CancellingFileDialog cancelling;
// Not owned: an installed dialog must stay alive until another one replaces it.
std::atomic<IFileDialog*> current{&cancelling};

} // namespace

IFileDialog& FileDialogService() {
    return *current.load();
}

IFileDialog* SetFileDialogService(IFileDialog* dialog) {
    IFileDialog* previous = current.exchange(dialog ? dialog : &cancelling);
    // The built-in dialog is reported as nullptr, so a caller can hand the result back later to
    // restore whatever was set before.
    return previous == &cancelling ? nullptr : previous;
}

std::optional<std::string> AskSaveFileName(const TFileDialogRequest& Request,
                                           const std::function<std::string(const std::string&)>& Rule,
                                           std::string* Typed) {
    const std::optional<std::string> chosen = FileDialogService().Execute(Request);
    // Typed receives the name before Rule changes it, or an empty string after a cancel.
    if (Typed != nullptr) {
        *Typed = chosen.value_or(std::string());
    }
    if (!chosen) {
        return std::nullopt;
    }
    std::string name = Rule(*chosen);
    std::error_code ec;
    // The question comes only when Rule changed the name, say "plan" to "plan.txt", and that file
    // exists. With the error code, a failed check counts as not existing instead of throwing.
    if (name != *chosen && std::filesystem::exists(name, ec) &&
        MessageBoxService().MessageDlg(std::filesystem::path(name).filename().string() +
                                           " already exists.\r\nDo you want to replace it?",
                                       TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        return std::nullopt;
    }
    return name;
}

std::vector<std::string> IFileDialog::ExecuteMany(const TFileDialogRequest& Request) {
    std::optional<std::string> one = Execute(Request);
    return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
}

std::vector<std::string> RecordingFileDialog::ExecuteMany(const TFileDialogRequest& Request) {
    // Recorded before the answers are looked at, so a request that ends as a cancel is kept too.
    requests.push_back(Request);
    if (manyAnswers.empty()) {
        return {};
    }
    std::vector<std::string> answer = manyAnswers.front();
    manyAnswers.erase(manyAnswers.begin());
    return answer;
}

std::optional<std::string> RecordingFileDialog::Execute(const TFileDialogRequest& Request) {
    requests.push_back(Request);
    if (answers.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = answers.front();
    // Answers are used up in order, one per call; once they run out, each further call acts as a
    // cancel.
    answers.erase(answers.begin());
    return answer;
}

} // namespace vendrel
