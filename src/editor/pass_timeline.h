// A timeline of the main loop's steps, for finding where a step's time goes: when it is on,
// the message handling, the move of a drag, each drawing of the redraw pass (a view, the
// perspective view's preparation or one of its bands), each present, the waits of the main
// thread and the status bar's update each leave a span (which thread, what, when it began
// and ended, by std::chrono::steady_clock) in a ring buffer of the last PassTimelineSpans
// spans. Off, as the program starts, a span costs one test of a flag. Meant for the
// benchmarks (bench/editor_loop.cpp prints a drag step's timeline when KAVREL_PASS_TIMELINE
// is set).
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

enum class PassSpanKind : std::uint8_t {
    Message,     // processMessage, from the dispatch to the status bar's update, all of it
    Drag,        // a drag step's move of the selection and its redraw request
    Drawing,     // an orthographic view drawn (item: its ViewId)
    Lit,         // the perspective view cleared and rendered by one render
    Preparation, // the perspective view cleared and prepared for its bands
    Band,        // a band of the perspective view (item: the band's number)
    Present,     // a view presented (item: its ViewId)
    Wait,        // the main thread waiting for a drawing of the pass
    StatusBar,   // the status bar's update
};

struct PassSpan {
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    int thread = 0; // 0 for the thread that turned the timeline on, then 1, 2... in order
    PassSpanKind kind = PassSpanKind::Message;
    int item = 0;
};

inline constexpr int PassTimelineSpans = 4096;

// Whether spans are kept. Turned on or off only while no redraw pass runs.
extern bool passTimelineOn;

// Turns the timeline on (emptied) or off; the calling thread is number 0.
void setPassTimeline(bool on);

// The spans kept since the timeline was turned on, oldest first (the last PassTimelineSpans
// of them). Not while a redraw pass runs.
std::vector<PassSpan> passTimeline();

// Keeps one span. Any thread.
void keepPassSpan(PassSpanKind kind, int item, std::chrono::steady_clock::time_point start);

// A span from its construction to its end, kept only while the timeline is on.
class PassSpanTimer {
public:
    PassSpanTimer(PassSpanKind spanKind, int spanItem) : kind(spanKind), item(spanItem) {
        if (passTimelineOn)
            start = std::chrono::steady_clock::now();
    }
    PassSpanTimer(const PassSpanTimer&) = delete;
    PassSpanTimer& operator=(const PassSpanTimer&) = delete;
    ~PassSpanTimer() {
        if (passTimelineOn)
            keepPassSpan(kind, item, start);
    }

private:
    PassSpanKind kind;
    int item;
    std::chrono::steady_clock::time_point start{};
};
