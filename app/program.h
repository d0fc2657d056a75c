#pragma once
// The program's start: the services of the Qt side, the data files, the start window and the main
// window in their order, and the start window's first activation, which ends with the main window
// shown. main() runs this and then the event loop (Run); the window tests run the same start.

#include "app/crash_log.h"
#include "app/session_end.h"
#include "app/update_client.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/image_decoder.h"
#include "platform/qt/qt_dispatcher.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TAboutForm;
class TMainForm;

struct TStartOptions {
    std::string ProgramFolder;          // the folder of the data files (the program's own folder)
    std::vector<std::string> Arguments; // the command line without the program
    // false: the caller installed its own message-box and file-dialog services
    bool QtMessageBoxes = true;
    // The update service's connection: the certificates its answers are checked against (empty: the
    // system's) and its time-outs.
    THttpsSettings UpdateHttps;
};

class TProgram {
public:
    explicit TProgram(TStartOptions Options);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Reads the data files and creates the two windows. False when a data file is missing: the
    // messages were shown, no window was built and the program ends.
    bool Create();
    // Shows the start window and runs its first activation; the main window is shown at its end and
    // activated once.
    void Start();
    // Start, then the event loop until the program ends; the exit code. An end asked for during the
    // start (the session ended, or an error ended the program, while a box of the start stood: the file
    // named on the command line tells of a missing model) ends the program before the loop would run.
    int Run();

    TAboutForm* About() const { return about_.get(); }
    TMainForm* Main() const { return main_.get(); }
    TCrashHandler& CrashHandler() { return crash_; }
    TSessionEnd& SessionEnd() { return session_; }
    IDispatcher& Dispatcher() { return dispatcher_; }

private:
    TStartOptions options_;
    QtMessageBox boxes_;
    QtFileDialog dialogs_;
    QtDispatcher dispatcher_;
    QtImageDecoder decoder_;
    TCrashHandler crash_;
    // SIGTERM, SIGHUP, SIGINT and the desktop session's end save a modified project and end the program.
    TSessionEnd session_;
    // The exit code of an end asked for, whatever event loops were running then.
    std::optional<int> endedWith_;
    std::unique_ptr<TAboutForm> about_;
    std::unique_ptr<TMainForm> main_;
    // Every dialog shown from now on steps the floating windows back and opens on the main window's
    // screen; gone before the windows are.
    std::unique_ptr<TDialogWindows> dialogWindows_;
};

// The folder of the running program.
std::string ProgramFolderOf(const char* Argv0);

} // namespace vendrel
