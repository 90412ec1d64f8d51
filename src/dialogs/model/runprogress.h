// Whole-run progress of the copy and remove dialogs: what a run has to do
// (counted before it starts), how far it got, how fast it goes, and the one
// line of text under the bar; and the pacing that decides when the view
// dispatches its events.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantor {

// Milliseconds of a monotonic clock. Injected wherever time decides
// something, so tests step it instead of sleeping.
using RunClock = std::function<int64_t()>;
RunClock runMonotonicClock();

// What a run has to do; -1 where it is not known (no counting pass).
struct RunTotals {
    int64_t entries = -1;
    int64_t bytes = -1;
};

// Counts the entries and (with `sizes`) the bytes of regular files of each
// path, without following links and descending into directories only when
// `recursive`. Every directory is walked by descriptor; below the paths only
// files are asked for their status, for their size, and anything else only
// where the directory records no type. `perSource`, when given, gets one
// figure per path (its own entries).
//
// A huge tree takes a while to count, so `keepGoing`, when given, is asked
// every few hundred entries (the view dispatches its events there); when it
// answers false the counting stops and the totals are unknown (-1).
using RunKeepGoing = std::function<bool()>;
RunTotals runCountSources(const std::vector<std::string>& paths, bool recursive,
                          std::vector<int64_t>* perSource = nullptr, bool sizes = true,
                          const RunKeepGoing& keepGoing = nullptr);

// The figures of one moment of a run; -1 marks what is not known.
struct RunFigures {
    int64_t entriesDone = 0;
    int64_t entriesTotal = -1;
    int64_t bytesDone = 0;
    int64_t bytesTotal = -1;
    double bytesPerSecond = -1;
    int64_t secondsLeft = -1;
};

// "3 of 120 entries, 1.5 MB of 20.0 MB, 4.0 MB/s, 0:05 left"; parts whose
// figures are unknown are left out, totals that are unknown just show what
// was done ("3 entries, 1.5 MB").
std::string runProgressLine(const RunFigures& f);
// 1023 -> "1023 bytes", 1536 -> "1.5 KB" (powers of 1024).
std::string runSizeText(int64_t bytes);
// 65 -> "1:05", 3725 -> "1:02:05".
std::string runDurationText(int64_t seconds);

// Bytes per second over the last few seconds: a run that slows down (a
// tree of small files after a large one) shows its present speed, not its
// average since the start.
class RunRate {
public:
    explicit RunRate(int64_t windowMs = 3000) : windowMs_(windowMs) {}
    void add(int64_t nowMs, int64_t bytesDone);
    // -1 until the samples span enough time to mean something.
    double bytesPerSecond() const;

private:
    int64_t windowMs_;
    std::deque<std::pair<int64_t, int64_t>> samples_;
};

// Decides when the view dispatches its pending events. The engines already
// call progress at most every cpyProgressIntervalMs within one call, but a
// run calls them once per source, and every call starts with a progress
// call of its own; this keeps dispatching to the interval across the whole
// run, so a list of a thousand small files is not a thousand dispatches.
class RunPacer {
public:
    explicit RunPacer(RunClock clock, int64_t intervalMs = 50);
    // Starts the interval anew (at the start of a run).
    void restart();
    // True when the interval has passed since the last true answer.
    bool due();
    int64_t now() const { return clock_(); }

private:
    RunClock clock_;
    int64_t intervalMs_;
    int64_t last_ = 0;
};

// Figures of a run as it goes: entries and bytes done against the totals
// of the counting pass, and the rate and time left derived from them.
class RunMeter {
public:
    void start(const RunTotals& totals, int64_t nowMs);
    void entryDone(int64_t bytes = 0) { ++entries_; bytes_ += bytes; }
    void entriesDone(int64_t n) { entries_ += n; }
    void bytesDone(int64_t n) { bytes_ += n; }
    // Figures with `extraBytes` of an entry under way added.
    RunFigures figures(int64_t nowMs, int64_t extraBytes = 0);

private:
    RunTotals totals_;
    int64_t entries_ = 0;
    int64_t bytes_ = 0;
    RunRate rate_;
};

}  // namespace vantor
