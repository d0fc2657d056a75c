#include "app/session_end.h"

#include "platform/core/atomic_file.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <iterator>

namespace vendrel {

namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr size_t kSignalCount = std::size(kSessionSignals);
constexpr size_t kPathCapacity = 4096;
// How often a postponed end looks again whether the handler that processes messages has returned.
constexpr int kRetryMs = 50;

// What the handler reads; it allocates nothing, formats nothing and takes no lock. The pipe that wakes
// the user-interface thread stays open for the process's life, so a handler that runs while the
// handling is uninstalled never writes into a closed or reused descriptor.
int wakeRead = -1;
int wakeWrite = -1;
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
// The temporary file the backup is being written to: the path is filled while the flag is off.
char temporaryPath[kPathCapacity] = {};
std::atomic<bool> temporaryShown{false};
struct sigaction previous[kSignalCount];
bool handled[kSignalCount] = {};

extern "C" void onSessionSignal(int Signal) {
    const int savedErrno = errno;
    if (received.fetch_add(1) == 0) {
        // The first one wakes the user-interface thread, which saves and ends.
        const auto byte = static_cast<unsigned char>(Signal);
        (void)write(wakeWrite, &byte, 1);
        errno = savedErrno;
        return;
    }
    // Any later one ends the program at once, by the signal, without the half-written backup.
    if (temporaryShown.load(std::memory_order_acquire)) {
        (void)unlink(temporaryPath);
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    (void)sigaction(Signal, &action, nullptr);
    // Delivered once this handler returns and the signal is unblocked again.
    (void)raise(Signal);
    errno = savedErrno;
}

void showTemporary(const std::filesystem::path& Path) {
    temporaryShown.store(false, std::memory_order_release);
    const std::string text = Path.string();
    if (text.size() >= kPathCapacity) {
        return;
    }
    text.copy(temporaryPath, text.size());
    temporaryPath[text.size()] = '\0';
    temporaryShown.store(true, std::memory_order_release);
}

void hideTemporary() {
    temporaryShown.store(false, std::memory_order_release);
}

// The file system the backup is written through: the temporary file it creates is known to the
// handler until it has been renamed or removed.
class TWatchedFiles : public IFileSystem {
public:
    explicit TWatchedFiles(IFileSystem& Inner) : inner_(Inner) {}
    ~TWatchedFiles() override { hideTemporary(); }

    std::unique_ptr<IWritableFile> CreateNew(const std::filesystem::path& Path) override {
        // Shown before it is created: a signal right after the creation finds it.
        showTemporary(Path);
        try {
            return inner_.CreateNew(Path);
        } catch (...) {
            hideTemporary();
            throw;
        }
    }
    void Replace(const std::filesystem::path& From, const std::filesystem::path& To) override {
        inner_.Replace(From, To);
        hideTemporary();
    }
    void Remove(const std::filesystem::path& Path) noexcept override {
        inner_.Remove(Path);
        hideTemporary();
    }

private:
    IFileSystem& inner_;
};

} // namespace

TSessionEnd::TSessionEnd() = default;

TSessionEnd::~TSessionEnd() {
    Uninstall();
}

std::string TSessionEnd::CauseOf(int Signal) {
    switch (Signal) {
    case SIGTERM:
        return "SIGTERM (termination request)";
    case SIGHUP:
        return "SIGHUP (hang-up)";
    case SIGINT:
        return "SIGINT (interrupt)";
    default:
        return "signal " + std::to_string(Signal);
    }
}

std::string TSessionEnd::LogLine(const std::string& Cause, const std::string& Project,
                                 const std::string& Backup, const std::string& Failure) {
    std::string line = "Ended by " + Cause + ": the modified project " + Project;
    if (Failure.empty()) {
        return line + " was saved as " + Backup;
    }
    return line + " could not be saved as " + Backup + ": " + Failure;
}

void TSessionEnd::InstallSignals() {
    Uninstall();
    if (wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    // A wake-up left from an earlier installation is not this one's.
    unsigned char byte = 0;
    while (read(wakeRead, &byte, 1) == 1) {
    }
    pendingSignal_ = 0;
    pendingCommit_ = false;
    ended_ = false;
    received.store(0);
    hideTemporary();
    struct sigaction action {};
    action.sa_handler = onSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction was {};
        handled[i] = sigaction(kSessionSignals[i], nullptr, &was) == 0 && was.sa_handler != SIG_IGN &&
                     sigaction(kSessionSignals[i], &action, &previous[i]) == 0;
    }
    installed_ = true;
}

void TSessionEnd::Uninstall() {
    notifier_.reset();
    retry_.reset();
    if (!installed_) {
        return;
    }
    installed_ = false;
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (handled[i]) {
            (void)sigaction(kSessionSignals[i], &previous[i], nullptr);
            handled[i] = false;
        }
    }
}

void TSessionEnd::WatchInEventLoop() {
    if (!installed_) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { ProcessPending(); });
    retry_ = std::make_unique<QTimer>();
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryMs);
    QObject::connect(retry_.get(), &QTimer::timeout, retry_.get(), [this] {
        if (pendingCommit_) {
            CommitData();
        } else {
            ProcessPending();
        }
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, notifier_.get(),
                         [this](QSessionManager&) { CommitData(); });
    }
}

bool TSessionEnd::postponed() {
    if (!Busy || !Busy()) {
        return false;
    }
    if (retry_) {
        retry_->start();
    }
    return true;
}

void TSessionEnd::ProcessPending() {
    unsigned char byte = 0;
    while (installed_ && read(wakeRead, &byte, 1) == 1) {
        if (pendingSignal_ == 0) {
            pendingSignal_ = byte;
        }
    }
    if (pendingSignal_ == 0 || ended_ || postponed()) {
        return;
    }
    end(CauseOf(pendingSignal_), 128 + pendingSignal_);
}

void TSessionEnd::CommitData() {
    pendingCommit_ = true;
    if (ended_ || postponed()) {
        return;
    }
    // A signal from now on ends the program at once.
    received.fetch_add(1);
    end(kDesktopSessionCause, 0);
}

void TSessionEnd::end(const std::string& Cause, int ExitCode) {
    ended_ = true;
    if (IsModified && IsModified() && Context && SaveBackup) {
        const TCrashHandler::TContext c = Context();
        const std::string backup = TCrashHandler::BackupFileName(c);
        std::string failure;
        try {
            TWatchedFiles files(Files != nullptr ? *Files : LocalFileSystem());
            SaveBackup(backup, files);
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        AddLog(c.AppDataPath, LogLine(Cause, TCrashHandler::ProjectBaseName(c), backup, failure));
        if (failure.empty() && RememberBackup) {
            RememberBackup(backup, Cause);
        }
    }
    if (KeepSettings) {
        KeepSettings();
    }
    if (End) {
        End(ExitCode);
    }
}

} // namespace vendrel
