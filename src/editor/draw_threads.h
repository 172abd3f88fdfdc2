// The threads that draw the views of one redraw pass at once.
//
// A redraw pass hands its drawings (one per view that needs one) to runDrawings, which runs
// them on the calling thread and on a small set of threads made once, at the first pass with
// more than one drawing, and joined when the program ends. Each drawing writes only its own
// view's surfaces and reads the model, which nothing changes meanwhile: the caller waits
// until every drawing is done, and presents on its own thread afterwards.
//
// How many threads draw (the calling one included): KAVREL_DRAW_THREADS when it holds a
// whole number from 1 on, else what std::thread::hardware_concurrency reports; never more
// than MaxDrawThreads, never fewer than 1. With 1, every drawing runs on the calling thread
// in turn.
#pragma once

#include <functional>

// One drawing thread per view at most: more would have nothing to do.
inline constexpr int MaxDrawThreads = 7;

// Runs draw(0), ..., draw(count - 1), each exactly once, in no particular order and possibly
// at the same time on different threads, and returns once all of them have returned. A
// single drawing (count 1) runs on the calling thread, with no hand-off. The drawings must
// not throw, and must not call runDrawings themselves. Assumes only one thread calls it at a
// time (the main loop's).
void runDrawings(int count, const std::function<void(int)>& draw);

// How many threads runDrawings draws with (the calling one included), once the setting has
// been read.
int drawThreadCount();

// Replaces the drawing threads by `count` of them (clamped to 1 to MaxDrawThreads), the
// calling one included, whatever KAVREL_DRAW_THREADS says: for tests and benchmarks that
// compare drawing on one thread with drawing on several. The threads there were are joined
// first. Not while runDrawings runs.
void setDrawThreadCount(int count);
