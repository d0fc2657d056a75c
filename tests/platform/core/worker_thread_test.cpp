#include "platform/core/worker_thread.h"

#include "platform/core/dispatcher.h"
#include "tests/platform/core/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vendrel;
using namespace std::chrono_literals;

namespace {

// Whether pred comes to hold within 10 s.
template <typename Pred> bool eventually(Pred pred) {
    return vendrel::testing::WaitUntil(pred, 10000);
}

// For a pass: waits until its thread runs at the normal priority (true), however long that takes, but
// at most 10 s after Asked came to hold (false), so that a test whose raise never comes fails instead
// of hanging.
bool awaitNormalPriority(const std::atomic<bool>& Asked) {
    auto end = std::chrono::steady_clock::time_point::max();
    while (sched_getscheduler(0) != SCHED_OTHER) {
        const auto now = std::chrono::steady_clock::now();
        if (Asked && end == std::chrono::steady_clock::time_point::max()) {
            end = now + std::chrono::milliseconds(vendrel::testing::WaitMs(10000));
        }
        if (now >= end) {
            return false;
        }
        std::this_thread::sleep_for(100us);
    }
    return true;
}

} // namespace

TEST(WorkerThread, EachStartRunsTheHandlerOnceAndReportsStopped) {
    TWorkerThread t("Once");
    std::atomic<int> runs{0}, stops{0};
    t.OnRun = [&](TWorkerThread&) { ++runs; };
    t.OnStopped = [&](TWorkerThread&) { ++stops; };
    EXPECT_TRUE(t.Stopped());
    for (int i = 1; i <= 3; ++i) {
        t.Start();
        t.WaitForStopped();
        EXPECT_EQ(runs, i);
        EXPECT_EQ(stops, i);
    }
    EXPECT_EQ(t.PassCount(), 3u);
}

TEST(WorkerThread, TerminateModeRunsOnAFreshThreadEachStart) {
    // A thread-local counter starts at 0 on every new thread.
    TWorkerThread t("Mode");
    t.StopMode = TThreadStopMode::smTerminate;
    std::atomic<int> seen{0};
    t.OnRun = [&](TWorkerThread&) {
        thread_local int passesOnThisThread = 0;
        seen = ++passesOnThisThread;
    };
    for (int pass = 0; pass < 2; ++pass) {
        t.Start();
        t.WaitForStopped();
        EXPECT_EQ(seen, 1);
    }
}

// Stopped workers hold no thread: ten rounds of 64 new workers whose passes run at once keep all 640
// workers on the threads of one round; a parked worker starts again as before.
TEST(WorkerThread, StoppedWorkersHoldNoThreadAndNewOnesRunOnTheThreadsTheyLeft) {
    constexpr int kWorkers = 64;
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    std::vector<std::unique_ptr<TWorkerThread>> workers;
    std::ptrdiff_t afterFirst = 0;
    for (int round = 0; round < 10; ++round) {
        // The round's passes run all at once: each needs a thread of its own.
        std::atomic<int> running{0};
        std::atomic<bool> release{false};
        for (int i = 0; i < kWorkers; ++i) {
            workers.push_back(std::make_unique<TWorkerThread>("Round"));
            workers.back()->OnRun = [&](TWorkerThread&) {
                ++running;
                while (!release) {
                    std::this_thread::sleep_for(100us);
                }
            };
            workers.back()->Start();
        }
        ASSERT_TRUE(eventually([&] { return running.load() == kWorkers; }));
        release = true;
        for (auto it = workers.end() - kWorkers; it != workers.end(); ++it) {
            (*it)->WaitForStopped();
        }
        if (round == 0) {
            afterFirst = threads();
        }
        ASSERT_TRUE(eventually([] { return IdleWorkerThreads() >= kWorkers; }));
    }
    EXPECT_LE(threads(), afterFirst);
    workers.front()->Start();
    workers.front()->WaitForStopped();
    EXPECT_EQ(workers.front()->PassCount(), 2u);
}

// A stadium's cabinets all asked again at once (a command that clears every map) start a pass each,
// most waiting for their turn on a thread of their own: the second such restart runs on the threads of
// the first, however many there were, and makes none. Once the workers are gone (the project closed),
// their threads end.
TEST(WorkerThread, ARestartOfHundredsOfPassesAtOnceRunsOnTheThreadsOfThePreviousOne) {
    constexpr int kWorkers = 600;
    std::vector<std::unique_ptr<TWorkerThread>> workers;
    std::atomic<int> running{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < kWorkers; ++i) {
        workers.push_back(std::make_unique<TWorkerThread>("CabinetMapThread"));
        workers.back()->OnRun = [&](TWorkerThread&) {
            ++running;
            while (!release) {
                std::this_thread::sleep_for(1ms);
            }
        };
    }
    uint64_t made = 0;
    for (int round = 0; round < 2; ++round) {
        running = 0;
        release = false;
        for (auto& w : workers) {
            w->Start();
        }
        // Every pass holds its thread until all of them run.
        ASSERT_TRUE(eventually([&] { return running.load() == kWorkers; })) << "round " << round;
        release = true;
        for (auto& w : workers) {
            w->WaitForStopped();
        }
        if (round == 0) {
            ASSERT_TRUE(eventually([] { return IdleWorkerThreads() >= kWorkers; }))
                << IdleWorkerThreads() << " threads wait for the next start";
            made = WorkerThreadsMade();
        }
    }
    EXPECT_EQ(WorkerThreadsMade(), made);
    workers.clear();
    EXPECT_TRUE(eventually([] { return IdleWorkerThreads() == 0; })) << IdleWorkerThreads();
}

// A project cleared and opened again: its workers go and as many come at once. The new ones run on
// the threads the old ones left, and the thread clearing the project wakes none of them to end.
TEST(WorkerThread, WorkersMadeRightAfterOthersWentRunOnTheirThreads) {
    constexpr int kWorkers = 300;
    std::atomic<int> ran{0};
    // Every pass holds its thread until all of them run: one thread each.
    const auto makeAndRun = [&ran] {
        std::vector<std::unique_ptr<TWorkerThread>> workers;
        std::atomic<int> running{0};
        for (int i = 0; i < kWorkers; ++i) {
            workers.push_back(std::make_unique<TWorkerThread>("CabinetMapThread"));
            workers.back()->OnRun = [&](TWorkerThread&) {
                ++running;
                ++ran;
                while (running.load() < kWorkers) {
                    std::this_thread::sleep_for(1ms);
                }
            };
        }
        for (auto& w : workers) {
            w->Start();
        }
        for (auto& w : workers) {
            w->WaitForStopped();
        }
        return workers;
    };
    auto first = makeAndRun();
    ASSERT_TRUE(eventually([] { return IdleWorkerThreads() >= kWorkers; })) << IdleWorkerThreads();
    const uint64_t made = WorkerThreadsMade();
    // The threads left wait for the next workers however long this thread takes to make them.
    struct EndDelay {
        ~EndDelay() { SetSurplusCarrierEndDelay(500ms); }
    } const restored;
    SetSurplusCarrierEndDelay(std::chrono::hours(1));
    first.clear();
    auto second = makeAndRun();
    EXPECT_EQ(ran.load(), 2 * kWorkers);
    EXPECT_EQ(WorkerThreadsMade(), made) << "threads made for the second workers";
    SetSurplusCarrierEndDelay(0ms);
    second.clear();
    EXPECT_TRUE(eventually([] { return IdleWorkerThreads() == 0; })) << IdleWorkerThreads();
}

TEST(WorkerThread, AStartDuringAPassGivesExactlyOneMorePass) {
    TWorkerThread t("Restart");
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    t.OnRun = [&](TWorkerThread&) {
        ++runs;
        while (runs == 1 && !release) {
            std::this_thread::sleep_for(1ms);
        }
    };
    t.Start();
    ASSERT_TRUE(eventually([&] { return runs == 1; }));
    t.Start();
    t.Start();
    release = true;
    t.WaitForStopped();
    EXPECT_EQ(runs, 2);
}

TEST(WorkerThread, StopFromTheHandlerKeepsAStartAskedMeanwhile) {
    TWorkerThread t("SelfStop");
    std::atomic<bool> startedAgain{false};
    std::atomic<int> runs{0};
    t.OnRun = [&](TWorkerThread& self) {
        if (++runs == 1) {
            std::thread other([&] {
                t.Start();
                startedAgain = true;
            });
            other.join();
        }
        self.Stop();
    };
    t.Start();
    ASSERT_TRUE(eventually([&] { return runs == 2 && t.Stopped(); }));
    EXPECT_TRUE(startedAgain);
}

TEST(WorkerThread, StopBeforeTheThreadPicksUpTheStartLeavesItStopped) {
    TWorkerThread t("Dropped");
    std::atomic<int> runs{0};
    t.OnRun = [&](TWorkerThread&) { ++runs; };
    for (int i = 0; i < 200; ++i) {
        t.Start();
        t.Stop();
        t.WaitForStopped(); // must never hang, whether the pass ran or not
    }
    EXPECT_LE(runs, 200);
}

TEST(WorkerThread, LoopingRunsUntilStopped) {
    std::atomic<int> runs{0};
    int after = 0;
    {
        TWorkerThread t("Loop");
        t.Loop = true;
        t.OnRun = [&](TWorkerThread&) {
            ++runs;
            std::this_thread::sleep_for(100us);
        };
        t.Start();
        ASSERT_TRUE(eventually([&] { return runs >= 5; }));
        t.StopAndWait();
        EXPECT_TRUE(t.Stopped());
        after = runs;
    } // the thread is joined here: a pass begun after the stop would have counted by now
    EXPECT_EQ(runs, after);
}

TEST(WorkerThread, CancelMakesTheRunningPassLeaveAndSuspendHoldsIt) {
    TWorkerThread t("Cancel");
    std::atomic<int> checkpoints{0};
    std::atomic<bool> leftEarly{false};
    std::atomic<int> entered{0}; // CheckPoint calls begun
    t.OnRun = [&](TWorkerThread& self) {
        while ((++entered, self.CheckPoint())) {
            ++checkpoints;
            std::this_thread::sleep_for(100us);
        }
        leftEarly = true;
    };
    // Suspended before it starts, the pass is held at its first CheckPoint: it has begun it and passed
    // none, however long the test looks.
    t.Suspend();
    t.Start();
    ASSERT_TRUE(eventually([&] { return entered == 1; }));
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(checkpoints, 0) << "a suspended pass keeps running";
    const int held = checkpoints;
    t.Resume();
    ASSERT_TRUE(eventually([&] { return checkpoints > held + 3; }));
    t.CancelAndWait();
    EXPECT_TRUE(leftEarly);
    EXPECT_TRUE(t.Stopped());

    // A cancelled thread runs normally again on the next start.
    leftEarly = false;
    checkpoints = 0;
    t.Start();
    ASSERT_TRUE(eventually([&] { return checkpoints > 3; }));
    t.CancelAndWait();
    EXPECT_TRUE(leftEarly);
}

TEST(WorkerThread, AnExceptionInTheHandlerIsReportedAndTheThreadStaysUsable) {
    TWorkerThread t("Throws");
    std::atomic<int> runs{0};
    std::string reported;
    t.OnRun = [&](TWorkerThread&) {
        if (++runs == 1) {
            throw std::runtime_error("broken map");
        }
    };
    t.OnException = [&](TWorkerThread&, const std::string& m) { reported = m; };
    t.Start();
    t.WaitForStopped();
    EXPECT_EQ(reported, "broken map");
    EXPECT_EQ(t.LastError(), "broken map");
    t.Start();
    t.WaitForStopped();
    EXPECT_EQ(runs, 2);
}

TEST(WorkerThread, ResultsQueuedToTheDispatcherRunWhileTheUiThreadWaits) {
    ManualDispatcher ui;
    TWorkerThread t("Queue");
    std::vector<int> received; // touched on the UI thread only
    t.OnRun = [&](TWorkerThread&) {
        for (int i = 0; i < 5; ++i) {
            ui.Queue([&received, i] { received.push_back(i); });
        }
    };
    t.Start();
    t.WaitForStopped(&ui);
    EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerThread, WaitingFromTheHandlerItselfDoesNotDeadlock) {
    TWorkerThread t("SelfWait");
    std::atomic<bool> done{false};
    t.OnRun = [&](TWorkerThread& self) {
        self.StopAndWait();
        done = true;
    };
    t.Start();
    t.WaitForStopped();
    EXPECT_TRUE(done);
}

TEST(WorkerThread, DestroyingARunningThreadCancelsAndJoinsIt) {
    std::atomic<bool> left{false}, started{false};
    {
        TWorkerThread t("Destroyed");
        t.OnRun = [&](TWorkerThread& self) {
            started = true;
            while (self.CheckPoint()) {
                std::this_thread::sleep_for(100us);
            }
            left = true;
        };
        t.Start();
        ASSERT_TRUE(eventually([&] { return started.load(); }));
    }
    EXPECT_TRUE(left);
}

// Workers come and go by the hundred (a project's cabinets): each runs its own handler under its own
// name on a thread no other live worker uses, and one destroyed while its pass runs has left it.
TEST(WorkerThread, WorkersMadeAndDestroyedByTheHundredRunTheirOwnPassesAlone) {
    constexpr int kWorkers = 200;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<TWorkerThread>> workers;
        std::vector<std::atomic<int>> passes(kWorkers);
        std::vector<std::thread::id> threads(kWorkers);
        std::atomic<int> wrongName{0}, running{0};
        std::atomic<bool> release{false};
        for (int i = 0; i < kWorkers; ++i) {
            const std::string name = "W" + std::to_string(round) + "_" + std::to_string(i);
            workers.push_back(std::make_unique<TWorkerThread>(name));
            workers.back()->OnRun = [&, i, name](TWorkerThread& self) {
                char seen[16] = {};
                pthread_getname_np(pthread_self(), seen, sizeof(seen));
                if (name != seen) {
                    ++wrongName;
                }
                threads[i] = std::this_thread::get_id();
                ++passes[i];
                ++running;
                // The odd ones stay in their pass until cancelled by their destruction.
                while (i % 2 == 1 && self.CheckPoint() && !release) {
                    std::this_thread::sleep_for(100us);
                }
                --running;
            };
            workers.back()->Start();
        }
        ASSERT_TRUE(eventually([&] { return running.load() == kWorkers / 2; }));
        for (int i = 0; i < kWorkers; i += 2) {
            workers[static_cast<size_t>(i)]->WaitForStopped();
        }
        for (int i = 0; i < kWorkers; ++i) {
            EXPECT_EQ(passes[static_cast<size_t>(i)], 1) << i;
            for (int j = 1; j < kWorkers; j += 2) {
                // The running ones hold their threads: nobody else ran there meanwhile.
                if (j != i && i % 2 == 1) {
                    EXPECT_NE(threads[static_cast<size_t>(i)], threads[static_cast<size_t>(j)]);
                }
            }
        }
        EXPECT_EQ(wrongName, 0);
        for (int i = 1; i < kWorkers; i += 2) {
            workers[static_cast<size_t>(i)].reset(); // cancels the pass and waits until it has left
        }
        EXPECT_EQ(running, 0);
        workers.clear();
    }
}

// A pass runs below the normal priority (SCHED_IDLE where this process may leave it again, SCHED_BATCH
// elsewhere) until a thread waits for the worker: from then on it runs at the normal one, so that a busy
// machine cannot keep the waiter waiting. The next pass is lowered again; with the lowest priority
// switched off, none is.
TEST(WorkerThread, APassRunsBelowTheNormalPriorityUntilAThreadWaitsForIt) {
    const TScopedIdlePriority lowest(true);
    EXPECT_TRUE(LowestPriorityPolicy() == SCHED_IDLE || LowestPriorityPolicy() == SCHED_BATCH);
    TWorkerThread t("Lowered");
    std::atomic<int> atStart{-1}, atEnd{-1};
    std::atomic<bool> waiting{false}, raisedUnwaited{false};
    // The pass holds until it is raised, and notes whether the test was waiting for it by then (the flag
    // is read after the raise is seen: a raise that the wait made comes after the flag).
    t.OnRun = [&](TWorkerThread&) {
        atStart = sched_getscheduler(0);
        raisedUnwaited = awaitNormalPriority(waiting) && !waiting;
        atEnd = sched_getscheduler(0);
    };
    const auto waitForThePass = [&] {
        waiting = true;
        t.WaitForStopped();
        waiting = false;
    };
    t.Start();
    ASSERT_TRUE(eventually([&] { return atStart.load() != -1; }));
    EXPECT_EQ(atStart.load(), LowestPriorityPolicy());
    std::this_thread::sleep_for(20ms); // the pass runs a while with nobody waiting for it
    waitForThePass();
    EXPECT_FALSE(raisedUnwaited) << "raised with nobody waiting";
    EXPECT_EQ(atEnd.load(), SCHED_OTHER);

    atStart = -1;
    t.Start();
    ASSERT_TRUE(eventually([&] { return atStart.load() != -1; }));
    EXPECT_EQ(atStart.load(), LowestPriorityPolicy()) << "the next pass is lowered again";
    waitForThePass();

    SetIdlePriorityEnabled(false);
    atStart = -1;
    t.Start();
    t.WaitForStopped();
    SetIdlePriorityEnabled(true);
    EXPECT_EQ(atStart.load(), SCHED_OTHER);
}

// A thread that takes a mutex a lowered pass holds (the user-interface thread waking the passes) raises
// the passes first, so that the holder, which the scheduler may starve, lets it go; a free mutex is
// taken at once. The pass holds the mutex until it is raised (at most 10 s after the test reaches for
// it).
TEST(WorkerThread, TakingAMutexALoweredPassHoldsRaisesThePass) {
    const TScopedIdlePriority lowest(true);
    TWorkerThread t("Holder");
    std::mutex shared;
    std::atomic<bool> holding{false}, locking{false};
    std::atomic<int> atStart{-1}, atRelease{-1};
    t.OnRun = [&](TWorkerThread&) {
        const std::lock_guard lock(shared);
        atStart = sched_getscheduler(0);
        holding = true;
        (void)awaitNormalPriority(locking);
        atRelease = sched_getscheduler(0);
    };
    { const TLockBesideLoweredPasses free(shared); }
    t.Start();
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    EXPECT_EQ(atStart.load(), LowestPriorityPolicy());
    {
        locking = true;
        const TLockBesideLoweredPasses taken(shared);
        EXPECT_EQ(atRelease.load(), SCHED_OTHER) << "the holder let the mutex go unraised, after 10 s";
    }
    t.WaitForStopped();
}

// A waiter raises every lowered pass, those still waiting for their turn too. Once it has gone, a pass
// that asks (its turn come) runs lowered again; while a waiter waits, it stays raised.
TEST(WorkerThread, APassRaisedForAWaiterThatWentIsLoweredAgainWhenItAsks) {
    const TScopedIdlePriority lowest(true);
    TWorkerThread t("Raised");
    std::mutex shared;
    std::atomic<bool> holding{false}, locking{false}, asked{false};
    std::atomic<int> raised{-1}, afterWaiter{-1};
    t.OnRun = [&](TWorkerThread&) {
        {
            const std::lock_guard lock(shared);
            holding = true;
            (void)awaitNormalPriority(locking);
            raised = sched_getscheduler(0);
        }
        while (!asked) {
            std::this_thread::sleep_for(1ms);
        }
        LowerPassAgain();
        afterWaiter = sched_getscheduler(0);
    };
    t.Start();
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    {
        locking = true;
        const TLockBesideLoweredPasses taken(shared);
    }
    asked = true;
    ASSERT_TRUE(eventually([&] { return afterWaiter.load() != -1; }));
    EXPECT_EQ(raised.load(), SCHED_OTHER);
    EXPECT_EQ(afterWaiter.load(), LowestPriorityPolicy()) << "still raised after the waiter went";
    t.WaitForStopped();

    // A waiter present: the pass stays raised.
    holding = false;
    locking = false;
    asked = false;
    afterWaiter = -1;
    t.Start();
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    {
        locking = true;
        const TLockBesideLoweredPasses taken(shared);
    }
    {
        const TWaitingForWorkers waiting;
        asked = true;
        ASSERT_TRUE(eventually([&] { return afterWaiter.load() != -1; }));
    }
    EXPECT_EQ(afterWaiter.load(), SCHED_OTHER) << "lowered while a thread waits";
    t.WaitForStopped();
}

// Inside a normal-priority scope a lowered pass runs at the normal priority, and so does a thread it
// starts there (it takes its starter's policy: a loop waited for must not wait on it); after the scope
// the pass is lowered again.
TEST(WorkerThread, ANormalPriorityScopeRaisesThePassAndTheThreadsItStarts) {
    const TScopedIdlePriority lowest(true);
    TWorkerThread t("Scoped");
    std::atomic<int> inScope{-1}, started{-1}, after{-1};
    t.OnRun = [&](TWorkerThread&) {
        {
            const TNormalPriorityScope normal;
            inScope = sched_getscheduler(0);
            std::thread child([&started] { started = sched_getscheduler(0); });
            child.join();
        }
        after = sched_getscheduler(0);
    };
    t.Start();
    // Not waited for while it runs: a waiter would raise the pass.
    ASSERT_TRUE(eventually([&] { return after.load() != -1; }));
    t.WaitForStopped();
    EXPECT_EQ(inScope.load(), SCHED_OTHER);
    EXPECT_EQ(started.load(), SCHED_OTHER);
    EXPECT_EQ(after.load(), LowestPriorityPolicy());
}

// A helper thread that others wait for runs at the normal priority under its own name, also when a
// lowered pass starts it (a thread takes its starter's policy and name).
TEST(WorkerThread, AHelperThreadStartedFromALoweredPassRunsAtTheNormalPriorityUnderItsOwnName) {
    const TScopedIdlePriority lowest(true);
    TWorkerThread t("LoweredStarter");
    std::atomic<int> starterPolicy{-1}, helperPolicy{-1};
    std::mutex nameMutex;
    std::string helperName;
    std::atomic<bool> helperDone{false}, started{false};
    t.OnRun = [&](TWorkerThread&) {
        starterPolicy = sched_getscheduler(0);
        started = StartHelperThread("CleanerOfTheTest", [&] {
            helperPolicy = sched_getscheduler(0);
            char name[16] = {};
            (void)pthread_getname_np(pthread_self(), name, sizeof name);
            {
                const std::lock_guard lock(nameMutex);
                helperName = name;
            }
            helperDone = true;
        });
    };
    t.Start();
    // Not waited for while it runs: a waiter would raise the pass, and the helper with it.
    ASSERT_TRUE(eventually([&] { return helperDone.load(); }));
    t.WaitForStopped();
    EXPECT_TRUE(started.load());
    EXPECT_EQ(starterPolicy.load(), LowestPriorityPolicy());
    EXPECT_EQ(helperPolicy.load(), SCHED_OTHER);
    const std::lock_guard lock(nameMutex);
    EXPECT_EQ(helperName, "CleanerOfTheTes"); // Linux keeps 15 bytes of a name
}
