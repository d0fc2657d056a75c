#pragma once
// The end of the program by its session: a termination request (SIGTERM), the hang-up of its terminal
// (SIGHUP), an interrupt (SIGINT), or the end of the desktop session (the session manager's request to
// save, QGuiApplication::commitDataRequest).
//
// A modified project is saved as its backup, under the crash handler's name ("<name> Backup" beside the
// project, or in the projects folder for a project never saved; "<name> Backup 2", ... when an earlier
// backup holds that name); one dump.log line names what ended the program, the project and the backup;
// the settings keep the backup for the next start, which names it in the status line. With nothing
// modified no backup and no log line are written. Either way the settings are written as a closing of the
// window writes them, and the program ends.
//
// The signal handler only wakes the user-interface thread through a pipe that the event loop watches;
// the save runs there, once no handler is processing pending messages (the model is whole then). A
// second signal, whenever it comes, ends the program at once by that signal. The backup is written to a
// temporary file that is renamed over the backup's name when complete; a second signal during the save
// removes that temporary file before the program ends, so no half-written file is left.
//
// A signal the program was started with ignored (SIGINT and SIGHUP of a program started in the
// background) stays ignored.

#include "app/crash_log.h"

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace vendrel {

class IFileSystem;

class TSessionEnd {
public:
    TSessionEnd();
    // Restores the signals' earlier handling.
    ~TSessionEnd();
    TSessionEnd(const TSessionEnd&) = delete;
    TSessionEnd& operator=(const TSessionEnd&) = delete;

    // What the end reads of the main window and the project (the crash handler's view of them).
    std::function<TCrashHandler::TContext()> Context;
    std::function<bool()> IsModified;
    // Saves the project as BackupPath, writing through Files; raises on failure.
    std::function<void(const std::string& BackupPath, IFileSystem& Files)> SaveBackup;
    // Keeps the backup and the cause of the end for the next start.
    std::function<void(const std::string& BackupPath, const std::string& Cause)> RememberBackup;
    // Writes the settings as the window's closing writes them; every end runs it, last before End.
    std::function<void()> KeepSettings;
    // True while a handler processes pending messages: the end waits until it has returned.
    std::function<bool()> Busy;
    // Ends the program with the exit code.
    std::function<void(int ExitCode)> End;
    // What the backup is written through (null: the machine's own file system).
    IFileSystem* Files = nullptr;

    // Handles SIGTERM, SIGHUP and SIGINT from now on. One instance at a time; not for a signal handler.
    void InstallSignals();
    // Restores the signals' earlier handling and stops watching.
    void Uninstall();
    // The Qt event loop watches for a signal, and the desktop session's end ends the program too.
    void WatchInEventLoop();
    // Ends the program for the signal that woke it, if one did; the event loop's watch calls this.
    void ProcessPending();
    // The desktop session ends.
    void CommitData();

    // "SIGTERM (termination request)", "SIGHUP (hang-up)", "SIGINT (interrupt)"; "signal N" for others.
    static std::string CauseOf(int Signal);
    // The cause named for the desktop session's end.
    static constexpr const char* kDesktopSessionCause = "the desktop session";
    // The dump.log line of an end (without the time stamp).
    static std::string LogLine(const std::string& Cause, const std::string& Project,
                               const std::string& Backup, const std::string& Failure);

private:
    void end(const std::string& Cause, int ExitCode);
    // Runs again later while a handler is busy; false when the end may go on now.
    bool postponed();

    int pendingSignal_ = 0;
    bool pendingCommit_ = false;
    bool ended_ = false;
    bool installed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> retry_;
};

} // namespace vendrel
