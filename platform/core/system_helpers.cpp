/*
 * Starts programs through posix_spawn, holds the registered program version and reads memory
 * figures from sysinfo and /proc. RunProcessAndWait splits the parameters, prepares the child's
 * folder and session, then either polls for its end or leaves that to a detached thread. The
 * version sits in one mutex-guarded object shared by its setter and its reader. The memory
 * functions read the system afresh on every call and keep nothing.
 */
#include "platform/core/system_helpers.h"

#include "platform/core/dispatcher.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to the spawn call so that the child gets this process's environment.
extern char** environ;

namespace vendrel {

namespace {

// Splits a command line the way Windows programs expect: blanks separate, double quotes group,
// a backslash before a double quote makes it literal.
std::vector<std::string> SplitParams(const std::string& params) {
    std::vector<std::string> out;
    std::string cur;
    // have marks a started argument even while cur is empty, so a pair of quotes with nothing
    // between them yields an empty argument.
    bool inQuotes = false, have = false;
    for (size_t i = 0; i < params.size(); ++i) {
        const char ch = params[i];
        // A backslash before anything else is kept as it is, so folder paths need no doubling.
        if (ch == '\\' && i + 1 < params.size() && params[i + 1] == '"') {
            cur += '"';
            have = true;
            ++i;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
            have = true;
        } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
            if (have) {
                out.push_back(cur);
                cur.clear();
                have = false;
            }
        } else {
            cur += ch;
            have = true;
        }
    }
    // An unclosed quote is no error: the text up to the end becomes the last argument.
    if (have) {
        out.push_back(cur);
    }
    return out;
}

// The mutex guards known and the four numbers together, so a reader cannot see a half-written
// version.
struct FileVersion {
    std::mutex mutex;
    bool known = false;
    int v[4] = {0, 0, 0, 0};
};

// A local static is built on first use, whichever caller comes first.
FileVersion& ProgramVersion() {
    static FileVersion version;
    return version;
}

} // namespace

bool RunProcessAndWait(const std::string& FileName, const std::string& Params, const std::string& WorkDir,
                       bool Wait, bool /*WaitForIdle*/, bool /*Minimized*/, int& ErrorCode, IDispatcher* ui) {
    namespace fs = std::filesystem;
    // The child changes folder before it starts the program, so a relative path is made absolute first.
    std::string program = FileName;
    std::error_code ec;
    // A bare name is left alone so that posix_spawnp looks it up in PATH.
    if (FileName.find('/') != std::string::npos) {
        program = fs::absolute(fs::path(FileName), ec).string();
        if (ec) {
            ErrorCode = ec.value();
            return false;
        }
    }
    std::string dir = WorkDir;
    // For a bare name the parent path is empty too, and the child then stays in the current
    // folder.
    if (dir.empty()) {
        dir = fs::path(program).parent_path().string();
    }

    std::vector<std::string> args{FileName};
    for (auto& a : SplitParams(Params)) {
        args.push_back(std::move(a));
    }
    // The pointers are taken once args is complete: a later push_back could move the strings and
    // leave them dangling.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) {
        // Changes the folder in the child only; this process keeps its own.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    }
    // A program nobody waits for runs in a session of its own: it outlives this one and never gets the
    // hang-up or the Ctrl+C of this program's terminal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (!Wait) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        ErrorCode = rc;
        return false;
    }

    if (!Wait) {
        // Nobody waits for the program: reap it when it ends so it leaves no zombie behind.
        std::thread([pid] {
            int status = 0;
            // A signal can interrupt the wait; it is then taken up again.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }
    for (;;) {
        if (ui != nullptr) {
            ui->ProcessMessages();
        }
        int status = 0;
        // With ui the check returns 0 at once while the child runs, leaving time for messages;
        // without it the call blocks until the child ends.
        const pid_t r = waitpid(pid, &status, ui != nullptr ? WNOHANG : 0);
        // Errors other than an interruption also end the loop, since waiting again would not help.
        if (r == pid || (r < 0 && errno != EINTR)) {
            break;
        }
        // The pause keeps the polling from using up a processor core.
        if (r == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // True means the program was started; its exit status is not passed on.
    return true;
}

void SetProgramFileVersion(int Major, int Minor, int Release, int Build) {
    auto& pv = ProgramVersion();
    std::lock_guard lock(pv.mutex);
    pv.known = true;
    pv.v[0] = Major;
    pv.v[1] = Minor;
    pv.v[2] = Release;
    pv.v[3] = Build;
}

std::string GetFileVersionText() {
    auto& pv = ProgramVersion();
    std::lock_guard lock(pv.mutex);
    if (!pv.known) {
        return "?";
    }
    return std::to_string(pv.v[0]) + "." + std::to_string(pv.v[1]) + "." + std::to_string(pv.v[2]) + "." +
           std::to_string(pv.v[3]);
}

bool GetPhysicalMemoryMB(double& InstalledMB, double& AvailableMB, double& UsedMB) {
    struct sysinfo si {};
    if (sysinfo(&si) != 0) {
        return false;
    }
    constexpr double kMB = 1048576.0;
    // sysinfo counts in units of mem_unit bytes; multiplying as double avoids integer overflow.
    const double unit = si.mem_unit;
    const double installed = static_cast<double>(si.totalram) * unit;
    // "MemAvailable" counts the page cache the system can drop; without it, free plus buffers.
    double available = (static_cast<double>(si.freeram) + static_cast<double>(si.bufferram)) * unit;
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        unsigned long long kb = 0;
        // The result is 1 only when the label matches and a number follows; other lines are passed
        // over.
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kb) == 1) {
            available = static_cast<double>(kb) * 1024.0;
            break;
        }
    }
    InstalledMB = installed / kMB;
    AvailableMB = available / kMB;
    // Used is what is not available, so droppable cache does not count: 16000 installed with 10000
    // available gives 6000.
    UsedMB = InstalledMB - AvailableMB;
    return true;
}

double OwnWorkingSetMB() {
    return static_cast<double>(GetProcessWorkingSet(static_cast<uint32_t>(getpid()))) / 1048576.0;
}

int64_t GetProcessWorkingSet(uint32_t ProcessID) {
    std::ifstream status("/proc/" + std::to_string(ProcessID) + "/status");
    if (!status) {
        return 0;
    }
    std::string line;
    while (std::getline(status, line)) {
        long long kb = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kb) == 1) {
            // The kernel's kB are 1024 bytes, so 2048 kB gives 2097152.
            return static_cast<int64_t>(kb) * 1024;
        }
    }
    // A process can have a status without a VmRSS line, as kernel threads do.
    return 0;
}

void TrimWorkingSet(IDispatcher* ui) {
    // The argument 0 asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
    if (ui != nullptr) {
        ui->ProcessMessages();
    }
}

} // namespace vendrel
