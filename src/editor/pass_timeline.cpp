/*
 * Keeps the latest timed spans in a ring that several threads write to, and hands them back in the
 * order their slots were claimed. The running count goes on past the ring's size, and its
 * remainder picks the slot.
 */
#include "editor/pass_timeline.h"

#include <array>
#include <atomic>

bool passTimelineOn = false;

namespace {

std::array<PassSpan, PassTimelineSpans> spans{};
std::atomic<std::uint64_t> kept{0};
std::atomic<int> threadsSeen{0};

int threadNumber() {
    thread_local const int number = threadsSeen.fetch_add(1, std::memory_order_relaxed);
    return number;
}

} // namespace

void setPassTimeline(bool on) {
    threadNumber(); // the main thread's first: number 0
    // Resetting the count is enough to forget earlier spans; switching off leaves them readable.
    if (on)
        kept.store(0, std::memory_order_relaxed);
    passTimelineOn = on;
}

std::vector<PassSpan> passTimeline() {
    const std::uint64_t count = kept.load(std::memory_order_acquire);
    // With three spans more than the ring holds, first is 3, since slots 0 to 2 have been
    // overwritten.
    const std::uint64_t first = count > PassTimelineSpans ? count - PassTimelineSpans : 0;
    std::vector<PassSpan> found;
    found.reserve(static_cast<std::size_t>(count - first));
    for (std::uint64_t at = first; at < count; ++at)
        found.push_back(spans[static_cast<std::size_t>(at % PassTimelineSpans)]);
    return found;
}

void keepPassSpan(PassSpanKind kind, int item, std::chrono::steady_clock::time_point start) {
    const auto end = std::chrono::steady_clock::now();
    // The count rises before the slot is filled, so passTimeline must be called when no thread is
    // in here.
    const std::uint64_t at = kept.fetch_add(1, std::memory_order_relaxed);
    spans[static_cast<std::size_t>(at % PassTimelineSpans)] =
        PassSpan{start, end, threadNumber(), kind, item};
}
