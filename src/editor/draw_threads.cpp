#include "editor/draw_threads.h"

#include "editor/pass_timeline.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// The cores this process may run on: under taskset or a container's CPU set fewer than the
// machine has, and threads beyond them would only take turns on the same cores.
int coresAvailable() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int cores = CPU_COUNT(&allowed);
        if (cores > 0)
            return cores;
    }
#endif
    return static_cast<int>(std::min(std::thread::hardware_concurrency(), 64u));
}

int countFromEnvironment() {
    const char* text = std::getenv("KAVREL_DRAW_THREADS");
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*end == '\0' && value >= 1)
            return static_cast<int>(std::min<long>(value, MaxDrawThreads));
    }
    return std::clamp(coresAvailable(), 1, MaxDrawThreads);
}

class DrawThreads {
public:
    DrawThreads() = default;
    DrawThreads(const DrawThreads&) = delete;
    DrawThreads& operator=(const DrawThreads&) = delete;
    ~DrawThreads() { stop(); }

    int count() {
        if (wanted == 0)
            wanted = countFromEnvironment();
        return wanted;
    }

    void setCount(int threads) {
        stop();
        wanted = std::clamp(threads, 1, MaxDrawThreads);
    }

    void run(int drawings, const std::function<void(int)>& draw, std::span<const int> order,
             const std::function<void(int)>& finish) {
        assert(order.size() == static_cast<std::size_t>(std::max(drawings, 0)));
        if (drawings <= 0)
            return;
        if (drawings == 1 || count() == 1) {
            for (int index = 0; index < drawings; ++index)
                draw(index);
            for (const int index : order)
                finish(index);
            return;
        }
        if (workers.empty())
            start();
        {
            const std::lock_guard hold(mutex);
            job = &draw;
            jobCount = drawings;
            done.assign(static_cast<std::size_t>(drawings), 0);
            next.store(0, std::memory_order_relaxed);
            // Only as many threads as there are drawings besides the caller's own wake up.
            taking = std::min(static_cast<int>(workers.size()), drawings - 1);
            busy = taking;
            ++batch;
        }
        wake.notify_all();
        // The caller draws too, and between its drawings finishes those that are ready.
        std::size_t finished = 0;
        for (int index = next.fetch_add(1, std::memory_order_relaxed); index < drawings;
             index = next.fetch_add(1, std::memory_order_relaxed)) {
            draw(index);
            std::unique_lock hold(mutex);
            done[static_cast<std::size_t>(index)] = 1;
            while (finished < order.size() && done[static_cast<std::size_t>(order[finished])]) {
                hold.unlock();
                finish(order[finished++]);
                hold.lock();
            }
        }
        for (; finished < order.size(); ++finished) {
            const int index = order[finished];
            {
                const PassSpanTimer span(PassSpanKind::Wait, index);
                std::unique_lock hold(mutex);
                progress.wait(hold, [&] { return done[static_cast<std::size_t>(index)] != 0; });
            }
            finish(index);
        }
        // Each worker of the batch reports under the mutex once it takes nothing more, so
        // that no worker still holds this batch's job when the next one begins.
        const PassSpanTimer span(PassSpanKind::Wait, -1);
        std::unique_lock hold(mutex);
        progress.wait(hold, [this] { return busy == 0; });
        job = nullptr;
    }

private:
    // A worker's part of a batch: drawings until none is left, each reported as done (its
    // pixels become the caller's under the mutex), then the worker itself.
    void take(const std::function<void(int)>& draw, int drawings) {
        for (int index = next.fetch_add(1, std::memory_order_relaxed); index < drawings;
             index = next.fetch_add(1, std::memory_order_relaxed)) {
            draw(index);
            const std::lock_guard hold(mutex);
            done[static_cast<std::size_t>(index)] = 1;
            progress.notify_one();
        }
        const std::lock_guard hold(mutex);
        if (--busy == 0)
            progress.notify_one();
    }

    void start() {
        const int threads = count() - 1;
        // A new thread waits for the batch after the last one: those before it are over.
        const std::uint64_t last = batch;
        workers.reserve(static_cast<std::size_t>(threads));
        for (int rank = 0; rank < threads; ++rank)
            workers.emplace_back([this, rank, last] { work(rank, last); });
    }

    void stop() {
        {
            const std::lock_guard hold(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
        stopping = false;
        taking = 0;
    }

    void work(int rank, std::uint64_t seen) {
        for (;;) {
            const std::function<void(int)>* draw = nullptr;
            int drawings = 0;
            {
                std::unique_lock hold(mutex);
                wake.wait(hold, [&] { return stopping || (batch != seen && rank < taking); });
                if (stopping)
                    return;
                seen = batch;
                draw = job;
                drawings = jobCount;
            }
            take(*draw, drawings);
        }
    }

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake;     // a batch has begun, or the threads are to end
    std::condition_variable progress; // a drawing, or the batch's last worker, is done
    const std::function<void(int)>* job = nullptr;
    int jobCount = 0;
    std::vector<char> done;   // per drawing of the batch: 1 once it has returned
    std::atomic<int> next{0}; // the next drawing to take
    int taking = 0;           // the workers of ranks below it take part in the batch
    int busy = 0;             // the batch's workers that have not yet reported
    std::uint64_t batch = 0;
    bool stopping = false;
    int wanted = 0; // 0 until the setting has been read
};

// Joined when the program ends, after the main loop and every window are gone.
DrawThreads drawThreads;

} // namespace

void runDrawings(int count, const std::function<void(int)>& draw, std::span<const int> order,
                 const std::function<void(int)>& finish) {
    drawThreads.run(count, draw, order, finish);
}

void runDrawings(int count, const std::function<void(int)>& draw) {
    std::vector<int> order(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    drawThreads.run(count, draw, order, [](int) {});
}

int defaultDrawThreadCount() {
    return countFromEnvironment();
}

int drawThreadCount() {
    return drawThreads.count();
}

void setDrawThreadCount(int count) {
    drawThreads.setCount(count);
}
