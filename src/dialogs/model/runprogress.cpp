/*
 * Counts the listed paths ahead of a run and turns the entries and bytes done into paced figures,
 * a rate and text. A run may count first, hands the totals to the meter's start, and asks the
 * meter for figures when the pacer says they are due; those figures then become the progress line.
 * Times are milliseconds, and the times given to one meter must come from one clock. In the
 * progress line a negative total, rate or remaining time means unknown, and that part is left out.
 */
#include "dialogs/model/runprogress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "dirmodel/syscalls.h"
#include "dirmodel/walker.h"

namespace vantor {

RunClock runMonotonicClock()
{
    return [] {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Widened before multiplying, so the seconds cannot overflow a narrower type; nanoseconds
        // are cut to whole milliseconds.
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    };
}

namespace {

// Entries between two questions to keepGoing: asking costs a clock read,
// an entry costs a directory-entry read.
constexpr int64_t kCountAskEvery = 256;

// One directory and everything below it; an explicit stack of open
// readers, so a deep tree costs no native stack. False when keepGoing
// stopped it.
bool countTree(const std::string& path, const struct stat& top, bool sizes, RunTotals& t,
               const RunKeepGoing& keepGoing)
{
    std::vector<std::unique_ptr<DirReader>> stack;
    auto first = std::make_unique<DirReader>();
    if (!first->open(AT_FDCWD, path.c_str(), &top))
        return true;  // the run itself reports what cannot be read
    stack.push_back(std::move(first));
    while (!stack.empty()) {
        // The reference stays valid when a subdirectory is pushed below: the vector may move its
        // pointers, but the readers themselves stay where they are.
        DirReader& r = *stack.back();
        const char* name;
        unsigned char type;
        if (!r.next(name, type)) {
            stack.pop_back();
            continue;
        }
        ++t.entries;
        if (keepGoing && t.entries % kCountAskEvery == 0 && !keepGoing())
            return false;
        if (type == DT_DIR) {
            auto sub = std::make_unique<DirReader>();
            if (sub->open(r.fd(), name))
                stack.push_back(std::move(sub));
            continue;
        }
        // An entry of unknown type needs its status because it may be a directory to descend into;
        // among known types only a regular file is asked, and only when sizes are wanted.
        if (type != DT_UNKNOWN && (type != DT_REG || !sizes))
            continue;
        struct stat st;
        if (sysStatAt(r.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            t.bytes += st.st_size;
        } else if (S_ISDIR(st.st_mode)) {
            auto sub = std::make_unique<DirReader>();
            if (sub->open(r.fd(), name, &st))
                stack.push_back(std::move(sub));
        }
    }
    return true;
}

}  // namespace

RunTotals runCountSources(const std::vector<std::string>& paths, bool recursive,
                          std::vector<int64_t>* perSource, bool sizes,
                          const RunKeepGoing& keepGoing)
{
    RunTotals t{0, 0};
    if (perSource)
        perSource->clear();
    for (const std::string& p : paths) {
        int64_t before = t.entries;
        struct stat st;
        if (sysStatAt(AT_FDCWD, p.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            ++t.entries;
            if (S_ISREG(st.st_mode) && sizes)
                t.bytes += st.st_size;
            else if (S_ISDIR(st.st_mode) && recursive && !countTree(p, st, sizes, t, keepGoing)) {
                if (perSource)
                    perSource->clear();
                return RunTotals{};
            }
        }
        // One element per path, 0 for a path whose status could not be read, so the indexes match
        // those of the listed paths as removeAll expects.
        if (perSource)
            perSource->push_back(t.entries - before);
    }
    return t;
}

std::string runSizeText(int64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double v = static_cast<double>(bytes) / 1024;
    // 1536 bytes give 1.5 and stay in KB; the bound on the index keeps the loop inside the table.
    size_t u = 0;
    // Rounding decides the unit: 1023.96 KB shows as "1.0 MB", not "1024.0 KB".
    while (v >= 1023.95 && u + 1 < sizeof units / sizeof units[0]) {
        v /= 1024;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
    return buf;
}

std::string runDurationText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char buf[48];
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05"; 65 seconds
    // show as "1:05".
    int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%" PRId64 ":%02d:%02d", h, static_cast<int>(m),
                      static_cast<int>(s));
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(m), static_cast<int>(s));
    return buf;
}

std::string runProgressLine(const RunFigures& f)
{
    std::string line;
    if (f.entriesTotal >= 0)
        line = std::to_string(f.entriesDone) + " of " + std::to_string(f.entriesTotal) +
               (f.entriesTotal == 1 ? " entry" : " entries");
    else
        line = std::to_string(f.entriesDone) + (f.entriesDone == 1 ? " entry" : " entries");
    // A run without bytes (removing, or only directories) says nothing of them.
    if (f.bytesTotal > 0)
        line += ", " + runSizeText(f.bytesDone) + " of " + runSizeText(f.bytesTotal);
    else if (f.bytesTotal < 0 && f.bytesDone > 0)
        line += ", " + runSizeText(f.bytesDone);
    if (f.bytesPerSecond >= 0 && (f.bytesTotal != 0 || f.bytesDone > 0))
        line += ", " + runSizeText(static_cast<int64_t>(f.bytesPerSecond)) + "/s";
    if (f.secondsLeft >= 0)
        line += ", " + runDurationText(f.secondsLeft) + " left";
    return line;
}

// The oldest sample goes only once the second one is itself a full window old. With a window of
// 5000 ms and samples at 0, 1000 and 6000, the one at 0 is dropped and the span is still 5000.
void RunRate::add(int64_t nowMs, int64_t bytesDone)
{
    samples_.emplace_back(nowMs, bytesDone);
    // Keep one sample older than the window, so the window is spanned fully.
    while (samples_.size() > 2 && nowMs - samples_[1].first >= windowMs_)
        samples_.pop_front();
}

double RunRate::bytesPerSecond() const
{
    if (samples_.size() < 2)
        return -1;
    int64_t span = samples_.back().first - samples_.front().first;
    // Over a very short span a single burst would give a wild rate, so -1 stands for no rate yet;
    // 500000 bytes over 2000 ms give 250000 per second.
    if (span < 250)
        return -1;
    return static_cast<double>(samples_.back().second - samples_.front().second) * 1000.0 /
           static_cast<double>(span);
}

RunPacer::RunPacer(RunClock clock, int64_t intervalMs)
    : clock_(std::move(clock)), intervalMs_(intervalMs)
{
    restart();
}

void RunPacer::restart()
{
    last_ = clock_();
}

bool RunPacer::due()
{
    int64_t now = clock_();
    if (now - last_ < intervalMs_)
        return false;
    // Counted from this call, not from when the interval ran out, so a long gap yields one due
    // answer and not a burst of them.
    last_ = now;
    return true;
}

void RunMeter::start(const RunTotals& totals, int64_t nowMs)
{
    totals_ = totals;
    entries_ = bytes_ = 0;
    rate_ = RunRate();
    // The zero sample is the baseline, so the first later figures can already give a rate.
    rate_.add(nowMs, 0);
}

// Each call also adds a rate sample, so asking for figures changes the meter; extraBytes count in
// this result only and are not kept in the sum.
RunFigures RunMeter::figures(int64_t nowMs, int64_t extraBytes)
{
    RunFigures f;
    f.entriesDone = entries_;
    f.entriesTotal = totals_.entries;
    f.bytesDone = bytes_ + extraBytes;
    f.bytesTotal = totals_.bytes;
    // A count is a moment's picture: what was added since never shows as
    // more than everything.
    if (f.entriesTotal >= 0 && f.entriesDone > f.entriesTotal)
        f.entriesTotal = f.entriesDone;
    if (f.bytesTotal >= 0 && f.bytesDone > f.bytesTotal)
        f.bytesTotal = f.bytesDone;
    rate_.add(nowMs, f.bytesDone);
    f.bytesPerSecond = rate_.bytesPerSecond();
    // Needs the raised total from above, which keeps the remainder from going negative. With
    // 750000 bytes left at 300000 per second, 2.5 + 0.5 gives 3 seconds.
    if (f.bytesTotal > 0 && f.bytesPerSecond > 0)
        f.secondsLeft = static_cast<int64_t>(
            static_cast<double>(f.bytesTotal - f.bytesDone) / f.bytesPerSecond + 0.5);
    return f;
}

}  // namespace vantor
