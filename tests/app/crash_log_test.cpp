/*
 * Checks what a failing program leaves behind, from plain log entries up to the death of the whole
 * program. The exception handler is driven inside the test process, with callbacks and a recording
 * message box in place of saving, ending and showing. Fatal signals would end the test itself, so
 * they hit a forked child or the spawned program, and the parent reads the log from disk once that
 * process is gone. Log text is compared byte for byte, apart from the leading time stamp.
 */
#include "app/crash_log.h"
#include "app/fatal_signal_log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "tests/platform/core/wait_until.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// Owns a scratch folder for the length of a scope. The default initializer of dir runs before the
// constructor body, so the path is ready when the body empties it.
struct LogFolder {
    LogFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LogFolder() { fs::remove_all(dir); }
    // Reads in binary so that "\r\n" reaches the comparisons unchanged; a log that doesn't exist
    // gives an empty string.
    std::string text() const {
        std::ifstream in(dir / kDumpLogName, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One folder per test: ctest runs the tests of this file at the same time.
    fs::path dir = fs::temp_directory_path() /
                   ("vendrel_crash_log_" + std::to_string(getpid()) + "_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST(DumpLog, RotatesOnlyAboveOneMebibyte) {
    // The limit itself must still append; one byte more must move the old log to dump.log.1.
    for (const long long size : {kDumpLogLimit, kDumpLogLimit + 1}) {
        // Both passes get the same path, so building the folder anew is what clears the files of
        // the pass before.
        LogFolder f;
        {
            // The inner scope closes the stream, putting all bytes on disk before AddLog looks at
            // the size.
            std::ofstream out(f.dir / kDumpLogName, std::ios::binary);
            out << std::string(static_cast<size_t>(size), 'x');
        }
        AddLog(f.dir.string(), "entry");
        const bool rotated = size > kDumpLogLimit;
        EXPECT_EQ(fs::exists(f.dir / "dump.log.1"), rotated) << size;
        // Appending makes the file larger than size; after a rotation it holds just the new entry
        // and is smaller.
        EXPECT_EQ(fs::file_size(f.dir / kDumpLogName) < static_cast<uintmax_t>(size), rotated) << size;
        if (rotated) {
            EXPECT_EQ(fs::file_size(f.dir / "dump.log.1"), static_cast<uintmax_t>(size));
        }
    }
}

TEST(DumpLog, EntryIsTimeStampBlankTextAndAnEmptyLine) {
    LogFolder f;
    // Goes to a nested folder that doesn't exist yet, so this entry stays out of the log f.text()
    // reads below.
    AddLog((f.dir / "new" / "folder").string(), "first", 0);
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 give March 2024.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // Lets mktime work out daylight saving itself, so the local time isn't shifted by an hour.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    EXPECT_EQ(LogTimeStamp(when), "2024-03-05 07:08:09");
    AddLog(f.dir.string(), "a\r\nb", when);
    EXPECT_EQ(f.text(), "2024-03-05 07:08:09 a\r\nb\r\n\r\n");
    EXPECT_TRUE(fs::exists(f.dir / "new" / "folder" / kDumpLogName)); // the folder is created
}

TEST(CrashHandler, LogsReportsAndEndsWithTheProjectsBackupName) {
    LogFolder f;
    RecordingMessageBox boxes;
    const TScopedMessageBoxService boxService(&boxes);
    TCrashHandler h;
    int ended = 0;
    std::string saved;
    // Only counts, so the test process survives and can check whether the handler chose to end.
    h.Terminate = [&] { ++ended; };
    h.SaveBackup = [&](const std::string& path) { saved = path; };
    h.Context = [&] {
        TCrashHandler::TContext c;
        c.AppDataPath = f.dir.string();
        c.ActiveProjectFileName = "/a/Hall.V3DPrj";
        c.DefaultProjectFileName = "NewProject.V3DPrj";
        c.ProjectFolder = "/p";
        c.ProjectFileExt = ".V3DPrj";
        c.LastLogString = "MainForm.ReadLibraryFiles";
        return c;
    };
    try {
        throw ERangeError();
    } catch (...) {
        // Must be called inside the catch block, where std::current_exception() still holds the
        // ERangeError.
        h.ManejadorGlobalExcepciones("TMainForm.MainForm - QPushButton.RenderB", std::current_exception());
    }
    const std::string details =
        "ERangeError: Range check error\r\n Last function entry -> MainForm.ReadLibraryFiles";
    const std::string log = f.text();
    // The time stamp "YYYY-MM-DD hh:mm:ss" takes 19 characters; on a shorter log substr(19) would
    // throw instead of failing the test.
    ASSERT_GT(log.size(), 20u);
    EXPECT_EQ(log.substr(19), " \r\nProject: /a/Hall.V3DPrj\r\nTMainForm.MainForm - QPushButton.RenderB | " +
                                  details + "\r\n\r\n");
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test and the end of
    // the box's text is left open.
    EXPECT_EQ(
        boxes.shown[0].text.rfind("An unexpected error occurred and the application should be closed.\r\n\r\n"
                                  "A copy of the project will be saved: /a/Hall Backup.V3DPrj\r\n\r\n"
                                  "Details: " +
                                      details + "\r\n\r\n",
                                  0),
        0u);
    EXPECT_EQ(saved, "/a/Hall Backup.V3DPrj");
    EXPECT_EQ(ended, 1);

    // A project never saved: the backup goes to the projects folder; a failed save is logged and reported,
    // and the program still ends. A box dismissed without OK keeps the program going.
    h.Context = [&] {
        TCrashHandler::TContext c;
        c.AppDataPath = f.dir.string();
        // An active name equal to the default one marks a project never saved, so ProjectFolder is
        // put before it: /p/NewProject.V3DPrj.
        c.ActiveProjectFileName = "NewProject.V3DPrj";
        c.DefaultProjectFileName = "NewProject.V3DPrj";
        c.ProjectFolder = "/p";
        c.ProjectFileExt = ".V3DPrj";
        return c;
    };
    h.SaveBackup = [](const std::string&) { throw std::runtime_error("disk full"); };
    h.ManejadorGlobalExcepciones("", std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(h.SaveDialogFileName, "/p/NewProject Backup.V3DPrj");
    EXPECT_NE(f.text().find(" \r\nProject: /p/NewProject.V3DPrj\r\n | std::runtime_error: x"),
              std::string::npos);
    EXPECT_NE(f.text().find(" \r\nError Saving Backup\r\n\r\n"), std::string::npos);
    // One box from the first call and two from the second: the error itself, then the failed
    // backup.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].text.rfind("The previous error has caused the project backup to fail", 0), 0u);
    EXPECT_EQ(ended, 2);
    // Queues the answer for the next box; ended then stays at 2.
    boxes.answers = {TModalResult::mrNone};
    h.ManejadorGlobalExcepciones("", std::make_exception_ptr(std::runtime_error("y")));
    EXPECT_EQ(ended, 2);
}

// The backup's name never falls on an earlier backup: the first free one of " Backup", " Backup 2", ...
TEST(CrashHandler, TheBackupNameIsTheFirstNameNoFileHolds) {
    // The fourth case leaves a gap: with " Backup" and " Backup 3" taken, the answer is " Backup
    // 2", not one past the highest number.
    const struct {
        std::vector<const char*> existing;
        const char* expected;
    } cases[] = {
        {{}, "Hall Backup.V3DPrj"},
        {{"Hall Backup.V3DPrj"}, "Hall Backup 2.V3DPrj"},
        {{"Hall Backup.V3DPrj", "Hall Backup 2.V3DPrj"}, "Hall Backup 3.V3DPrj"},
        {{"Hall Backup.V3DPrj", "Hall Backup 3.V3DPrj"}, "Hall Backup 2.V3DPrj"},
        // Another project's backup takes none of this one's names.
        {{"Hal Backup.V3DPrj", "Hall Backup 2.V3DPrj"}, "Hall Backup.V3DPrj"},
    };
    for (const auto& c : cases) {
        LogFolder f;
        for (const char* name : c.existing) {
            // The temporary stream closes at the end of the statement, so the file exists before
            // the name is chosen.
            std::ofstream(f.dir / name) << "earlier";
        }
        TCrashHandler::TContext context;
        context.ActiveProjectFileName = (f.dir / "Hall.V3DPrj").string();
        context.DefaultProjectFileName = "NewProject.V3DPrj";
        context.ProjectFolder = f.dir.string();
        context.ProjectFileExt = ".V3DPrj";
        EXPECT_EQ(TCrashHandler::BackupFileName(context), (f.dir / c.expected).string())
            << ::testing::PrintToString(c.existing);
    }
}

// Counts overlapping matches too, since the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A fatal signal, whether the process raised it or it came from outside, leaves one entry naming the
// signal and the project, and the process still ends by that signal.
TEST(FatalSignalLog, EachFatalSignalLeavesOneEntryAndEndsTheProcessByIt) {
    // The child is forked: it writes into this process's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        LogFolder f;
        // Gives the child a log to append to; the checks below skip this entry to reach the
        // signal's own.
        AddLog(f.dir.string(), "an earlier entry", 0);
        // The handlers are installed in the child only, so the parent keeps its own signal
        // handling. The project is set twice to show that the last name wins. KilledBySignal fails
        // if the child exits normally or by another signal.
        EXPECT_EXIT(
            {
                InstallFatalSignalLog(f.dir.string());
                SetFatalSignalProject("/a/old.V3DPrj");
                SetFatalSignalProject("/a/Hall.V3DPrj");
                kill(getpid(), s);
            },
            ::testing::KilledBySignal(s), "");
        const std::string log = f.text();
        const std::string name = FatalSignalName(s);
        EXPECT_EQ(countOf(log, "Fatal signal "), 1u) << log;
        // The first blank line ends the earlier entry; 4 is the length of "\r\n\r\n", so entry is
        // where the signal's time stamp starts.
        const size_t entry = log.find("\r\n\r\n") + 4;
        ASSERT_LT(entry + 19, log.size()) << log;
        EXPECT_EQ(log.substr(entry + 19), " \r\nProject: /a/Hall.V3DPrj\r\nFatal signal " + name +
                                              ": the program ended at once; no backup of the project was "
                                              "saved.\r\n\r\n");
        // A dash at index 4 follows a four-digit year, as in "2024-".
        EXPECT_EQ(log[entry + 4], '-') << log;
    }
    EXPECT_EQ(FatalSignalName(SIGSEGV), "SIGSEGV (segmentation fault)");
}

// The program itself, killed from outside with SIGSEGV, leaves its entry in its application data
// folder's log and no backup.
TEST(FatalSignalLog, TheProgramKilledBySigsegvLeavesOneEntry) {
    if (getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X server";
    }
    LogFolder f;
    fs::create_directories(f.dir / "home");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Drops the inherited values, so the ones added below are the only entries for these
        // names.
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("APPDATA=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("HOME=" + (f.dir / "home").string());
    env.push_back("APPDATA=" + f.dir.string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    // Takes pointers into env's strings, so env must be complete by now: a later push_back could
    // move them and leave envp dangling.
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    // posix_spawn finds the end of the list by this null pointer.
    envp.push_back(nullptr);
    std::string exe = VENDREL_PROGRAM_DIR "/vendrel";
    char* argv[] = {exe.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // The settings file is written at the first activation, after the handlers are installed.
    const fs::path settings = f.dir / "Vendrel" / "Pref.ini";
    int status = 0;
    bool ended = false;
    testing::WaitUntil(
        [&] {
            if (fs::exists(settings)) {
                return true;
            }
            // WNOHANG gives 0 while the child runs. Any other result ends the wait; a child that
            // has ended is reaped here and can't be waited for again, hence the assertion on ended
            // before the later waitpid.
            ended = waitpid(child, &status, WNOHANG) != 0;
            return ended;
        },
        30000);
    ASSERT_FALSE(ended) << "the program ended before it was up";
    // Tells a wait that ran out of time from one that found the file.
    EXPECT_TRUE(fs::exists(settings));
    kill(child, SIGSEGV);
    // Blocks until the child is gone, so its log is complete when read below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    // The program logs in the Vendrel subfolder, which f.text() doesn't read.
    std::ifstream in(f.dir / "Vendrel" / kDumpLogName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(countOf(text.str(), "Fatal signal SIGSEGV (segmentation fault)"), 1u) << text.str();
    EXPECT_EQ(countOf(text.str(), "\r\nProject: "), 1u) << text.str();
    // Searches the home folder as well, since it lies under f.dir.
    for (const auto& e : fs::recursive_directory_iterator(f.dir)) {
        EXPECT_EQ(e.path().filename().string().find("Backup"), std::string::npos) << e.path();
    }
}

} // namespace
} // namespace vendrel
