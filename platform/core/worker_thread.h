#pragma once
// The worker-thread component: a thread that runs its OnRun handler once per start (looping off) or
// repeatedly until stopped (looping on), at the lowest scheduling priority. The calculation threads of
// the prediction are built on it: every cabinet, every measurement point and the project's summing
// thread own one.
//
// The lowest priority holds while the handler runs and nobody waits: while a thread waits for a
// worker (WaitForStopped, StopAndWait, CancelAndWait, the destructor), every worker's pass runs at the
// normal priority, so that a cancelled pass reaches its next check however busy the machine is (also
// when it needs something another pass holds), and the waiting thread (the user-interface thread)
// never depends on a thread the scheduler may starve. Between passes a worker runs at the normal
// priority.
//
// Every flag and state shared with the thread is atomic. Results never go from the handler to the user
// interface directly: handlers queue them through the IDispatcher.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vendrel {

class IDispatcher;

enum class TThreadStopMode : uint8_t {
    smSuspend,   // a stopped worker gives its thread to the next start, its own or another worker's
    smTerminate, // a stopped worker's thread ends; the next start runs on a new one
};

// The threads waiting for a worker's next start.
int IdleWorkerThreads();
// The threads made for workers so far (a worker's start takes a waiting one when there is one).
uint64_t WorkerThreadsMade();
// How long the threads left beyond the workers (a project cleared) wait for new workers before they
// end (default half a second); a test holds them to see the next workers take them.
void SetSurplusCarrierEndDelay(std::chrono::milliseconds Delay);

// Runs Job on a detached thread of its own, named Name (cut to the 15 bytes Linux keeps), at the normal
// priority whichever thread starts it. For a helper that other threads wait for: a thread takes the
// scheduling policy and the name of the thread that starts it, and one started from a worker's lowered
// pass would leave its waiters to a busy machine's idle time. False when no thread could be had.
bool StartHelperThread(const std::string& Name, std::function<void()> Job);

enum class TThreadPriority : uint8_t {
    // SCHED_IDLE where the process may leave it again (it must, to raise a waited-for pass: with
    // CAP_SYS_NICE, or an RLIMIT_NICE of 20); elsewhere SCHED_BATCH, which the scheduler never
    // starves: a pass at SCHED_IDLE that cannot be raised would leave its waiter to the scheduler.
    tpLowest,
    tpNormal,
};

// Process-wide: whether tpLowest threads ask for the lowest priority (default true). Tests that run
// many threads on a loaded machine switch it off so their workers are not starved by other processes.
void SetIdlePriorityEnabled(bool enabled);
bool IdlePriorityEnabled();
// The policy of a tpLowest pass: SCHED_IDLE or SCHED_BATCH (see above).
int LowestPriorityPolicy();
// For the threads of a shared pool (oneTBB's), which inherit the scheduling policy of whichever
// thread created them (a worker's pass among them): the first call on a thread moves it to the
// normal priority, so that nobody waiting for a loop on the pool waits on a starved thread. Later
// calls on the same thread only check a flag.
void PoolThreadAtNormalPriority();
// On a worker's pass that runs below the normal priority and holds nothing another thread may wait
// for: the pass raised for a waiter that has gone since runs below the normal priority again (a
// waiter raises every lowered pass, those still waiting for their turn too, and they would all
// compute at the normal priority beside the user-interface thread); elsewhere it does nothing.
void LowerPassAgain();

// On a worker's pass that runs below the normal priority, the calling thread runs at the normal one
// for the scope, and so do the threads it starts meanwhile (a thread takes the policy of the thread
// that starts it); elsewhere it does nothing.
class TNormalPriorityScope {
public:
    TNormalPriorityScope();
    ~TNormalPriorityScope();
    TNormalPriorityScope(const TNormalPriorityScope&) = delete;
    TNormalPriorityScope& operator=(const TNormalPriorityScope&) = delete;

private:
    bool raised_ = false;
};

// Held by a thread that waits for workers (the waits of TWorkerThread take one): while any is held,
// every pass of every worker runs at the normal priority, and no pass lowers its priority.
class TWaitingForWorkers {
public:
    TWaitingForWorkers();
    ~TWaitingForWorkers();
    TWaitingForWorkers(const TWaitingForWorkers&) = delete;
    TWaitingForWorkers& operator=(const TWaitingForWorkers&) = delete;
};

// Holds a mutex that the lowered passes take too (the turns and wake-ups of the prediction's workers),
// taken by a thread that is not one of those passes (the user-interface thread cancelling or waking
// them). A pass may be preempted while it holds the mutex and then starved by the scheduler: when the
// mutex is taken, every lowered pass first runs at the normal priority, as during a wait for workers,
// so that the holder soon lets it go. A free mutex is taken at once and changes no priority; on a
// lowered pass the guard is a plain lock.
class TLockBesideLoweredPasses {
public:
    explicit TLockBesideLoweredPasses(std::mutex& mutex);
    ~TLockBesideLoweredPasses() { mutex_.unlock(); }
    TLockBesideLoweredPasses(const TLockBesideLoweredPasses&) = delete;
    TLockBesideLoweredPasses& operator=(const TLockBesideLoweredPasses&) = delete;

private:
    std::mutex& mutex_;
};

// Sets the idle priority switch for the guard's life and puts the previous setting back on every exit
// path.
class TScopedIdlePriority {
public:
    explicit TScopedIdlePriority(bool enabled) : previous_(IdlePriorityEnabled()) {
        SetIdlePriorityEnabled(enabled);
    }
    ~TScopedIdlePriority() { SetIdlePriorityEnabled(previous_); }
    TScopedIdlePriority(const TScopedIdlePriority&) = delete;
    TScopedIdlePriority& operator=(const TScopedIdlePriority&) = delete;

private:
    bool previous_;
};

class TWorkerThread {
public:
    using THandler = std::function<void(TWorkerThread& sender)>;
    using TExceptionHandler = std::function<void(TWorkerThread& sender, const std::string& message)>;

    explicit TWorkerThread(std::string name = "WorkerThread");
    ~TWorkerThread(); // cancels a running pass and joins the thread
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Settings; change them only while the thread is stopped.
    THandler OnRun;
    THandler OnStopped;            // runs on the worker thread after the last pass of a start
    TExceptionHandler OnException; // runs on the worker thread when OnRun throws
    // Runs on the cancelling thread once Cancel has asked the pass to leave: a handler blocked on a
    // condition of its own (not on CheckPoint) is woken here.
    THandler OnCancel;
    bool Loop = false;
    TThreadStopMode StopMode = TThreadStopMode::smSuspend;
    TThreadPriority Priority = TThreadPriority::tpLowest;

    const std::string& Name() const { return name_; }

    // Starts a run. A start that arrives while a pass is running is not lost: one more pass follows
    // the current one (several such starts give one pass). Safe from any thread.
    void Start();
    // Asks the thread to stop after the pass that is running (or at once when idle); no wait.
    // A start requested earlier but not yet begun is dropped. Safe from the handler itself.
    void Stop();
    // Stop, and also ask the running pass to leave early: handlers poll Cancelled().
    void Cancel();
    // Blocks until the thread is stopped; a pass running below the normal priority meanwhile runs at
    // the normal one. With a dispatcher, pending UI calls are run meanwhile (the user-interface thread
    // waiting for a worker). Returns at once when called from the worker itself.
    void WaitForStopped(IDispatcher* pump = nullptr);
    // Stop (or Cancel) and wait.
    void StopAndWait(IDispatcher* pump = nullptr) {
        Stop();
        WaitForStopped(pump);
    }
    void CancelAndWait(IDispatcher* pump = nullptr) {
        Cancel();
        WaitForStopped(pump);
    }
    // Suspend holds a running pass at its next CheckPoint() until Resume.
    void Suspend();
    void Resume();

    // For the handler: true when the pass was asked to leave early.
    bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // True once Stop or Cancel was asked during this start (the handler of a looping thread polls it).
    bool StopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    // For the handler: waits while suspended; returns false when the pass should leave (cancelled).
    bool CheckPoint();

    // True when no pass is running and none is about to start.
    bool Stopped() const { return !active_.load(std::memory_order_acquire); }
    bool Active() const { return active_.load(std::memory_order_acquire); }
    bool Suspended() const { return suspended_.load(std::memory_order_acquire); }
    bool IsCurrentThread() const;
    // Completed passes since creation (tests and diagnostics).
    uint64_t PassCount() const { return passes_.load(std::memory_order_acquire); }
    // The message of the last exception that left OnRun, empty when none.
    std::string LastError() const;

private:
    void threadMain();
    void runOnce();
    // The handler's priority: lowered for a pass (unless someone waits), raised again after it (or
    // earlier by a waiter).
    void lowerForPass();
    void raisePass();
    void reportException(const std::string& message);
    void ensureThread(std::unique_lock<std::mutex>& lock);
    // Stop's work, with the mutex held.
    void stopLocked();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable stoppedCv_; // also told when the loop has left (threadEnded_)
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> active_{false};
    std::atomic<bool> startPending_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<bool> shutdown_{false};
    std::atomic<bool> threadEnded_{true};
    std::atomic<bool> inSequence_{false}; // the thread has taken a start and not yet reported stopped
    std::atomic<uint64_t> passes_{0};
    std::atomic<int> tid_{0}; // the thread's kernel id
    bool lowered_ = false;    // the pass was lowered (worker thread only)
    std::string lastError_;
};

} // namespace vendrel
