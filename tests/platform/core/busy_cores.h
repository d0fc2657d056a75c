#pragma once
// A machine kept busy by other programs, for the tests and benchmarks of the waits on the prediction's
// workers, which run at the lowest priority: threads spinning at the normal priority, four on every core,
// for the object's lifetime; all of them spin when the constructor returns. The scheduler shares the
// processor fairly between threads of one priority, so the processor time one of them gets while
// something waits is the time a thread at the normal priority could have had meanwhile, however loaded
// the machine is; a starved thread gets a small fraction of it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <time.h>
#include <vector>

namespace vendrel::testing {

class BusyCores {
public:
    BusyCores() {
        const unsigned n = std::max(4u, 4 * std::thread::hardware_concurrency());
        clocks_.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            threads_.emplace_back([this, i] {
                (void)pthread_getcpuclockid(pthread_self(), &clocks_[i]);
                ++spinning_;
                unsigned long spins = 0;
                while (!stop_.load(std::memory_order_relaxed)) {
                    ++spins;
                }
                sink_.fetch_add(spins, std::memory_order_relaxed);
            });
        }
        while (spinning_.load() < n) {
            std::this_thread::yield();
        }
    }
    ~BusyCores() { release(); }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    // The processor seconds a busy thread has had since it started, on average.
    double SecondsEach() const {
        double total = 0;
        for (const clockid_t clock : clocks_) {
            timespec t{};
            (void)clock_gettime(clock, &t);
            total += static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
        }
        return total / static_cast<double>(clocks_.size());
    }

    // Runs Wait on the calling thread under the load and returns true once it has returned. Should the
    // busy threads have had GuardSeconds of processor time each before it returns (a wait that depends
    // on a starved thread), the load is taken off, so that the wait can end at all, and false is
    // returned. The guard stands for a wait that never ends, not for a speed: it is many times the
    // processor time any wait that does not depend on the starved threads takes.
    template <typename TWait> bool ReturnsUnderLoad(double GuardSeconds, TWait&& Wait) {
        const double start = SecondsEach();
        std::mutex m;
        std::condition_variable cv;
        bool returned = false;
        std::atomic<bool> guardFired{false};
        std::thread guard([&] {
            std::unique_lock lock(m);
            while (!returned) {
                if (SecondsEach() - start >= GuardSeconds) {
                    guardFired = true;
                    release();
                    return;
                }
                cv.wait_for(lock, std::chrono::milliseconds(5));
            }
        });
        Wait();
        {
            const std::lock_guard lock(m);
            returned = true;
        }
        cv.notify_all();
        guard.join();
        return !guardFired;
    }

private:
    void release() {
        stop_ = true;
        for (std::thread& t : threads_) {
            if (t.joinable()) {
                t.join();
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<unsigned> spinning_{0};
    std::atomic<unsigned long> sink_{0};
    std::vector<clockid_t> clocks_;
    std::vector<std::thread> threads_;
};

} // namespace vendrel::testing
