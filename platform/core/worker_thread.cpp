#include "platform/core/worker_thread.h"

#include "platform/core/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vendrel {

namespace {

std::atomic<bool> idlePriority{true};

// The scheduling policy of one thread (0: the calling one) by its kernel id; false when refused.
bool setPolicy(pid_t tid, int policy) {
    sched_param param{};
    param.sched_priority = 0;
    return sched_setscheduler(tid, policy, &param) == 0;
}

// The calling thread back at the normal priority when a worker's policy (or an inherited one) lowered
// it; a real-time policy that someone chose stays.
void takeNormalPriority() {
    const int policy = sched_getscheduler(0);
    if (policy == SCHED_IDLE || policy == SCHED_BATCH) {
        (void)setPolicy(0, SCHED_OTHER);
    }
}

// The passes running below the normal priority, by the kernel ids of their threads, and the threads
// waiting for a worker. While one waits, every pass runs at the normal priority, not only the one it
// waits for: a starved pass may hold what the waited one needs next (a lock of the project or of the
// thread pool, a block of a parallel loop). A worker takes the registry's mutex only while it runs at
// the normal priority, so a waiter never waits for it on a starved thread.
struct LoweredPasses {
    std::mutex mutex;
    std::vector<pid_t> threads;
    std::atomic<int> waiters{0};
};

LoweredPasses& loweredPasses() {
    static LoweredPasses registry;
    return registry;
}

// The calling thread is a worker whose pass it lowered.
thread_local bool passLowered = false;

void applyName(const std::string& name) {
    // Linux limits thread names to 15 bytes.
    (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Threads that ran a worker's loop and now wait for the next worker. A project's cabinets come and go
// by the hundred (a duplication, a removal, an open), and a thread made and joined for each would map,
// clear and unmap its stack every time; a carrier that finished one worker's loop takes the next one.
// As many carriers wait as there are workers: a command that asks every cabinet's map again starts a
// pass per cabinet at once (thousands in a stadium, most waiting for their turn), and carriers ended
// below that count were made again by the next such command, a thread creation per cabinet each time.
// A worker that goes (its cabinet removed, the project closed) ends a waiting carrier beyond the count
// half a second after the last one went, which gives its stack back; a worker made meanwhile (the next
// project opened) takes it instead. Left alive at exit (never destroyed): a carrier may still be leaving its
// loop while the program's statics go.
class CarrierPool {
public:
    static CarrierPool& instance() {
        static CarrierPool* const pool = new CarrierPool;
        return *pool;
    }

    // Runs Job on an idle carrier, or on a new one when none waits (made by the maker thread, not by
    // the caller). Fresh: on a new thread that ends after it (a worker that promises a new thread for
    // each start).
    void Run(std::function<void()> job, bool fresh) {
        if (!fresh) {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Carrier* c = idle_.back();
                idle_.pop_back();
                c->job = std::move(job);
                c->wake.notify_one();
                return;
            }
        }
        auto* c = new Carrier;
        c->job = std::move(job);
        c->fresh = fresh;
        {
            const std::lock_guard lock(makeMutex_);
            toMake_.push_back(c);
            if (!makerStarted_) {
                std::thread([this] { makerMain(); }).detach();
                makerStarted_ = true;
            }
        }
        makeWanted_.notify_one();
    }

    void SetEndDelay(std::chrono::milliseconds delay) { endDelayMs_ = delay.count(); }

    size_t IdleCount() {
        const std::lock_guard lock(mutex_);
        return idle_.size() + ending_.size(); // those due to end wait too
    }

    uint64_t MadeCount() const { return made_.load(); }

    void WorkerMade() {
        const std::lock_guard lock(mutex_);
        ++workers_;
        // A carrier due to end waits for the new worker instead (a project cleared, then opened).
        if (!ending_.empty() && idle_.size() < workers_) {
            idle_.push_back(ending_.back());
            ending_.pop_back();
        }
    }
    void WorkerGone() {
        const std::lock_guard lock(mutex_);
        --workers_;
        if (idle_.size() > workers_) {
            // Not woken here: a project's thousands of workers go at once on the thread that
            // clears it, and each carrier woken to end would take the processor from it. They end
            // together a moment after the last worker went, woken by a thread of their own.
            ending_.push_back(idle_.back());
            idle_.pop_back();
            endDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(endDelayMs_.load());
            // Woken only for a due sooner than the one it waits for (a shorter delay): a later due it
            // finds when it wakes. Woken for each of a cleared project's thousands of workers, it took
            // the mutex and the processor from the thread clearing it each time.
            if (ender_ && endDue_ < enderDue_) {
                endWanted_.notify_one();
            }
            if (!ender_) {
                ender_ = StartHelperThread("CarrierEnd", [this] { endCarriers(); });
                if (!ender_) {
                    endNow(); // no thread to be had: they end at once
                }
            }
        }
    }

private:
    struct Carrier {
        std::function<void()> job;
        std::condition_variable wake;
        bool fresh = false;
        bool end = false; // a worker went: this waiting carrier ends
    };

    // Wakes the carriers due to end (under the mutex: each deletes itself once it has woken).
    void endNow() {
        for (Carrier* c : ending_) {
            c->end = true;
            c->wake.notify_one();
        }
        ending_.clear();
    }

    // Ends the carriers beyond the workers once no worker went for a moment.
    void endCarriers() {
        std::unique_lock lock(mutex_);
        while (!ending_.empty()) {
            if (std::chrono::steady_clock::now() < endDue_) {
                const auto due = endDue_;
                enderDue_ = due;
                endWanted_.wait_until(lock, due);
                continue;
            }
            endNow();
        }
        ender_ = false;
    }

    void carrierMain(Carrier* c) {
        std::unique_lock lock(mutex_);
        for (;;) {
            std::function<void()> job = std::move(c->job);
            c->job = nullptr;
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            if (c->fresh || idle_.size() >= workers_) {
                break;
            }
            idle_.push_back(c);
            c->wake.wait(lock, [c] { return static_cast<bool>(c->job) || c->end; });
            if (c->end) {
                break;
            }
        }
        lock.unlock();
        delete c;
    }

    // Makes the carriers that Run asks for, one after the other. A command that starts a pass for each
    // of a thousand new cabinets asks a thousand threads at once, and making each costs its maker a
    // stack mapped and cleared: on the user-interface thread that was most of a large copy's time.
    // A carrier's job starts once its thread is made; a thread refused (the system short of threads
    // or memory for a moment) is asked again until it comes, as its worker waits for the job to run.
    void makerMain() {
        takeNormalPriority();
        applyName("WorkerCarriers");
        std::unique_lock lock(makeMutex_);
        for (;;) {
            makeWanted_.wait(lock, [this] { return !toMake_.empty(); });
            std::vector<Carrier*> batch;
            batch.swap(toMake_);
            lock.unlock();
            for (Carrier* c : batch) {
                for (;;) {
                    try {
                        std::thread([this, c] { carrierMain(c); }).detach();
                        break;
                    } catch (const std::system_error&) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                }
                ++made_;
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::vector<Carrier*> idle_;
    std::vector<Carrier*> ending_; // waiting carriers beyond the workers, to end
    std::chrono::steady_clock::time_point endDue_;
    bool ender_ = false;                // the thread that ends them runs
    std::condition_variable endWanted_; // the due came sooner
    // The due the ender last waited for (it reads endDue_ again each time it wakes or starts).
    std::chrono::steady_clock::time_point enderDue_ = std::chrono::steady_clock::time_point::max();
    std::atomic<int64_t> endDelayMs_{500};
    size_t workers_ = 0; // the workers that exist
    std::atomic<uint64_t> made_{0};
    std::mutex makeMutex_;
    std::condition_variable makeWanted_;
    std::vector<Carrier*> toMake_;
    bool makerStarted_ = false;
};

} // namespace

int IdleWorkerThreads() {
    return static_cast<int>(CarrierPool::instance().IdleCount());
}

uint64_t WorkerThreadsMade() {
    return CarrierPool::instance().MadeCount();
}

void SetSurplusCarrierEndDelay(std::chrono::milliseconds Delay) {
    CarrierPool::instance().SetEndDelay(Delay);
}

bool StartHelperThread(const std::string& Name, std::function<void()> Job) {
    try {
        std::thread([Name, Job = std::move(Job)] {
            takeNormalPriority();
            applyName(Name);
            Job();
        }).detach();
        return true;
    } catch (const std::exception&) { // no thread, or no memory for its job
        return false;
    }
}

void SetIdlePriorityEnabled(bool enabled) {
    idlePriority = enabled;
}
bool IdlePriorityEnabled() {
    return idlePriority;
}

int LowestPriorityPolicy() {
    // Asked once, on a thread of its own: whether a thread of this process may leave SCHED_IDLE.
    static const int policy = [] {
        bool reversible = false;
        std::thread probe(
            [&reversible] { reversible = setPolicy(0, SCHED_IDLE) && setPolicy(0, SCHED_OTHER); });
        probe.join();
        return reversible ? SCHED_IDLE : SCHED_BATCH;
    }();
    return policy;
}

void PoolThreadAtNormalPriority() {
    thread_local bool done = false;
    if (!done) {
        done = true;
        takeNormalPriority();
    }
}

TWorkerThread::TWorkerThread(std::string name) : name_(std::move(name)) {
    CarrierPool::instance().WorkerMade();
}

TWorkerThread::~TWorkerThread() {
    const TWaitingForWorkers waiting;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        cancelled_ = true;
        stopRequested_ = true;
        startPending_ = false;
        suspended_ = false;
    }
    wake_.notify_all();
    CarrierPool::instance().WorkerGone();
    if (IsCurrentThread()) {
        return; // the loop leaves once the handler returns
    }
    // The loop has left once it marks its end (under the mutex, its last touch of this object).
    std::unique_lock lock(mutex_);
    stoppedCv_.wait(lock, [this] { return threadEnded_.load(); });
}

bool TWorkerThread::IsCurrentThread() const {
    return threadId_.load() == std::this_thread::get_id();
}

std::string TWorkerThread::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void TWorkerThread::ensureThread(std::unique_lock<std::mutex>&) {
    if (!threadEnded_) {
        return;
    }
    // A terminated loop marked its end under the mutex held here: it no longer touches this object.
    threadEnded_ = false;
    CarrierPool::instance().Run([this] { threadMain(); }, StopMode == TThreadStopMode::smTerminate);
}

void TWorkerThread::Start() {
    std::unique_lock lock(mutex_);
    if (shutdown_) {
        return;
    }
    startPending_ = true;
    if (!active_) {
        active_ = true;
    }
    ensureThread(lock);
    wake_.notify_all();
}

void TWorkerThread::Stop() {
    std::lock_guard lock(mutex_);
    stopLocked();
}

void TWorkerThread::stopLocked() {
    stopRequested_ = true;
    // The handler ending its own run does not drop a start that another thread asked for meanwhile.
    if (!IsCurrentThread()) {
        startPending_ = false;
        if (!inSequence_ && active_) {
            // Started but not yet picked up by the thread: nothing ran, nothing to wait for.
            active_ = false;
            stoppedCv_.notify_all();
        }
    }
}

void TWorkerThread::Cancel() {
    {
        // One step: a start taken between setting the flag and dropping pending starts would begin a
        // pass with the flag cleared, and a caller waiting for the cancelled pass would wait forever.
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        suspended_ = false;
        stopLocked();
    }
    wake_.notify_all();
    if (OnCancel) {
        OnCancel(*this);
    }
}

void TWorkerThread::Suspend() {
    suspended_ = true;
}

void TWorkerThread::Resume() {
    {
        std::lock_guard lock(mutex_);
        suspended_ = false;
    }
    wake_.notify_all();
}

bool TWorkerThread::CheckPoint() {
    if (suspended_) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !suspended_ || cancelled_ || shutdown_; });
    }
    return !cancelled_;
}

void LowerPassAgain() {
    LoweredPasses& r = loweredPasses();
    if (!passLowered || r.waiters.load() > 0 || sched_getscheduler(0) != SCHED_OTHER) {
        return;
    }
    (void)setPolicy(0, LowestPriorityPolicy());
    // A waiter that came meanwhile may have raised it before: raised again.
    if (r.waiters.load() > 0) {
        (void)setPolicy(0, SCHED_OTHER);
    }
}

TNormalPriorityScope::TNormalPriorityScope() {
    if (passLowered) {
        raised_ = setPolicy(0, SCHED_OTHER);
    }
}

TNormalPriorityScope::~TNormalPriorityScope() {
    // Lowered again, unless the pass was raised for a waiter meanwhile.
    if (raised_ && passLowered && loweredPasses().waiters.load() == 0) {
        (void)setPolicy(0, LowestPriorityPolicy());
        if (loweredPasses().waiters.load() > 0) {
            (void)setPolicy(0, SCHED_OTHER);
        }
    }
}

TWaitingForWorkers::TWaitingForWorkers() {
    LoweredPasses& r = loweredPasses();
    ++r.waiters;
    const std::lock_guard lock(r.mutex);
    for (const pid_t tid : r.threads) {
        (void)setPolicy(tid, SCHED_OTHER);
    }
}

TWaitingForWorkers::~TWaitingForWorkers() {
    --loweredPasses().waiters;
}

TLockBesideLoweredPasses::TLockBesideLoweredPasses(std::mutex& mutex) : mutex_(mutex) {
    if (mutex_.try_lock()) {
        return;
    }
    if (passLowered) {
        mutex_.lock();
        return;
    }
    const TWaitingForWorkers raised;
    mutex_.lock();
}

void TWorkerThread::lowerForPass() {
    if (Priority != TThreadPriority::tpLowest || !idlePriority) {
        return;
    }
    LoweredPasses& r = loweredPasses();
    if (r.waiters.load() > 0) {
        return;
    }
    {
        const std::lock_guard lock(r.mutex);
        r.threads.push_back(tid_.load());
    }
    lowered_ = true;
    passLowered = true;
    (void)setPolicy(0, LowestPriorityPolicy());
    // A waiter that came before this pass was listed raised nothing here: the pass raises itself.
    if (r.waiters.load() > 0) {
        (void)setPolicy(0, SCHED_OTHER);
    }
}

void TWorkerThread::raisePass() {
    if (!std::exchange(lowered_, false)) {
        return;
    }
    passLowered = false;
    // Back at the normal priority before the mutex is taken.
    (void)setPolicy(0, SCHED_OTHER);
    LoweredPasses& r = loweredPasses();
    const std::lock_guard lock(r.mutex);
    const auto it = std::find(r.threads.begin(), r.threads.end(), tid_.load());
    if (it != r.threads.end()) {
        r.threads.erase(it);
    }
}

void TWorkerThread::WaitForStopped(IDispatcher* pump) {
    if (IsCurrentThread()) {
        return;
    }
    // The pass waited for, and every other, runs at the normal priority from now on.
    const TWaitingForWorkers waiting;
    if (pump == nullptr) {
        std::unique_lock lock(mutex_);
        stoppedCv_.wait(lock, [this] { return !active_; });
        return;
    }
    while (active_) {
        pump->ProcessMessages();
        std::unique_lock lock(mutex_);
        stoppedCv_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !active_; });
    }
    // Calls queued by the last pass.
    pump->ProcessMessages();
}

void TWorkerThread::runOnce() {
    try {
        if (OnRun) {
            OnRun(*this);
        }
    } catch (const std::exception& e) {
        reportException(e.what());
    } catch (...) {
        reportException("Unknown exception");
    }
}

void TWorkerThread::reportException(const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        lastError_ = message;
    }
    if (OnException) {
        try {
            OnException(*this, message);
        } catch (...) {
        }
    }
}

void TWorkerThread::threadMain() {
    threadId_ = std::this_thread::get_id();
    tid_ = static_cast<int>(gettid());
    // A thread started by a worker in its pass inherits the pass's policy; between passes it runs at
    // the normal one.
    takeNormalPriority();
    applyName(name_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return startPending_ || shutdown_; });
        if (shutdown_) {
            break;
        }
        inSequence_ = true;
        while (startPending_ && !shutdown_) {
            startPending_ = false;
            stopRequested_ = false;
            cancelled_ = false;
            do {
                // The lowest priority only for the handler: the thread never holds the mutex (which a
                // waiter takes) below the normal priority.
                lock.unlock();
                lowerForPass();
                runOnce();
                raisePass();
                lock.lock();
                ++passes_;
            } while (Loop && !stopRequested_ && !shutdown_);
            if (startPending_ || shutdown_) {
                continue;
            }
            if (OnStopped) {
                lock.unlock();
                try {
                    OnStopped(*this);
                } catch (...) {
                }
                lock.lock();
            }
        }
        inSequence_ = false;
        active_ = false;
        stoppedCv_.notify_all();
        // A stopped worker gives its thread back: a parked worker holds none, and the next start (its
        // own or a new worker's) takes a waiting thread instead of making one. A project's hundreds of
        // cabinets each have a worker; holding a thread each, every cabinet added made one.
        if (!shutdown_) {
            threadEnded_ = true;
            threadId_ = std::thread::id{};
            stoppedCv_.notify_all();
            return;
        }
    }
    inSequence_ = false;
    active_ = false;
    threadEnded_ = true;
    threadId_ = std::thread::id{};
    stoppedCv_.notify_all();
}

} // namespace vendrel
