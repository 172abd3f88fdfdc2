// The threads that draw the views of one redraw pass at once.
//
// A redraw pass hands its drawings (one per view that needs one) to runDrawings, which runs
// them on the calling thread and on a small set of threads made once, at the first pass with
// more than one drawing, and joined when the program ends. Each drawing writes only its own
// view's surfaces and reads the model, which nothing changes meanwhile; the caller presents
// each view on its own thread once its drawing is done, in the program's order, while the
// others are still being drawn, and returns when all are done.
//
// How many threads draw (the calling one included): KAVREL_DRAW_THREADS when it holds a
// whole number from 1 on, else the number of cores the process may run on (its affinity
// mask where the system has one, else what std::thread::hardware_concurrency reports);
// never more than MaxDrawThreads, never fewer than 1. With 1, every drawing runs on the calling
// thread in turn.
#pragma once

#include <functional>
#include <span>

// One drawing thread per view at most: more would have nothing to do.
inline constexpr int MaxDrawThreads = 7;

// Runs draw(0), ..., draw(count - 1), each exactly once, possibly at the same time on
// different threads, handed out in that order: a drawing is taken only once each of a
// smaller index has been taken by a thread that runs it straight away, so a drawing may
// wait for one of a smaller index (never for a larger one). On the calling thread it runs
// finish(order[0]), finish(order[1]), ..., each once its drawing has returned, in that
// order, while the drawings still running go on. Returns once every drawing and every
// finish is done. A single drawing (count 1), or a single thread, runs every drawing on the
// calling thread in turn, then every finish. `order` holds each of 0 to count - 1 once. The
// drawings must not throw, touch what a finish changes, or call runDrawings themselves; the
// finishes run one at a time. Assumes only one thread calls it at a time (the main loop's).
void runDrawings(int count, const std::function<void(int)>& draw, std::span<const int> order,
                 const std::function<void(int)>& finish);
// runDrawings with nothing to finish.
void runDrawings(int count, const std::function<void(int)>& draw);

// How many threads runDrawings draws with (the calling one included), once the setting has
// been read: the first call reads it (defaultDrawThreadCount) and later ones keep that.
int drawThreadCount();

// What KAVREL_DRAW_THREADS and the cores the calling thread may run on say now, as above.
int defaultDrawThreadCount();

// Replaces the drawing threads by `count` of them (clamped to 1 to MaxDrawThreads), the
// calling one included, whatever KAVREL_DRAW_THREADS says: for tests and benchmarks that
// compare drawing on one thread with drawing on several. The threads there were are joined
// first. Not while runDrawings runs.
void setDrawThreadCount(int count);
