/*
 * Reports an unexpected exception: it is logged and shown to the user, then a project backup is
 * saved and the program ended. ManejadorGlobalExcepciones takes one snapshot from Context, derives
 * the project and backup names from it, and uses the text of ExceptionDetails in both the log and
 * the box. AddLog appends to a file in the application data folder and writes nothing if that file
 * cannot be opened. SaveBackup and Terminate are callbacks that may be left unset.
 */
#include "app/crash_log.h"

#include "platform/core/message_box.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <typeinfo>

namespace vendrel {

namespace fs = std::filesystem;

std::string LogTimeStamp(std::time_t Time) {
    std::tm local{};
    localtime_r(&Time, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

void AddLog(const std::string& AppDataPath, const std::string& Text, std::time_t Time) {
    std::error_code ec;
    fs::create_directories(AppDataPath, ec);
    const fs::path log = fs::path(AppDataPath) / kDumpLogName;
    const std::string entry = LogTimeStamp(Time) + " " + Text + "\r\n";
    // A log over the limit is moved to the ".1" name, replacing an earlier one, and a new file is
    // started. If the size cannot be read, file_size gives the largest value, which the cast turns
    // into -1, so nothing is moved.
    if (fs::exists(log, ec) && static_cast<long long>(fs::file_size(log, ec)) > kDumpLogLimit && !ec) {
        fs::rename(log, fs::path(log.string() + ".1"), ec);
    }
    std::ofstream out(log, std::ios::binary | std::ios::app);
    if (!out) {
        return;
    }
    out << entry << "\r\n";
}

namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc buffer, so it must go back through std::free; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    const std::string ours = "vendrel::";
    if (text.rfind(ours, 0) == 0) {
        text.erase(0, ours.size());
    }
    return text;
}

} // namespace

std::string ExceptionDetails(std::exception_ptr Error) {
    try {
        if (Error) {
            // Throwing it again gives access to the object behind the exception_ptr; a null one
            // skips this and ends at the last return.
            std::rethrow_exception(Error);
        }
    } catch (const std::exception& e) {
        return demangled(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "Exception: unknown error";
    }
    return "Exception: unknown error";
}

std::string TCrashHandler::ProjectBaseName(const TContext& C) {
    if (!C.ActiveProjectFileName.empty() && C.ActiveProjectFileName != C.DefaultProjectFileName) {
        return C.ActiveProjectFileName;
    }
    return (fs::path(C.ProjectFolder) / C.DefaultProjectFileName).string();
}

std::string TCrashHandler::BackupFileName(const TContext& C) {
    fs::path p(ProjectBaseName(C));
    // With "Show.V3DPrj" and the same extension the name becomes "Show Backup.V3DPrj", then "Show
    // Backup 2.V3DPrj" if that exists.
    p.replace_extension();
    const std::string stem = p.string() + " Backup";
    std::string name = stem + C.ProjectFileExt;
    // An older backup is never replaced: the first free name of "<stem> 2", "<stem> 3", ... is taken.
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec); ++n) {
        name = stem + " " + std::to_string(n) + C.ProjectFileExt;
    }
    return name;
}

void TCrashHandler::ManejadorGlobalExcepciones(const std::string& SenderDescription,
                                               std::exception_ptr Error) {
    const TContext c = Context ? Context() : TContext{};
    const std::string base = ProjectBaseName(c);
    const std::string backup = BackupFileName(c);
    SaveDialogFileName = backup;
    const std::string details =
        ExceptionDetails(Error) + "\r\n" + " Last function entry -> " + c.LastLogString;
    // Logged before the box opens, so the entry is written even if the box or the backup fails.
    AddLog(c.AppDataPath, "\r\nProject: " + base + "\r\n" + SenderDescription + " | " + details);
    const TModalResult answer = MessageBoxService().MessageDlg(
        "An unexpected error occurred and the application should be closed.\r\n\r\n"
        "A copy of the project will be saved: " +
            backup + "\r\n\r\n" + "Details: " + details + "\r\n\r\n" +
            "Please contact support, describe what you were doing when the error happened and attach "
            "the diagnostic log (Help > Show DumpLog).",
        TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    // An answer other than OK returns without a backup and without ending the program.
    if (answer != TModalResult::mrOk) {
        return;
    }
    if (SaveBackup) {
        // An exception must not leave the save, or Terminate below would not be reached.
        try {
            SaveBackup(backup);
        } catch (...) {
            AddLog(c.AppDataPath, "\r\nError Saving Backup");
            MessageBoxService().MessageDlg(
                "The previous error has caused the project backup to fail to be saved.\r\n\r\n"
                "Does not allow to save the backup project (error when saving).",
                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
    }
    if (Terminate) {
        Terminate();
    }
}

} // namespace vendrel
