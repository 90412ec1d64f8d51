// The progress line, the rate, and the pacing of event dispatching.
#include <gtest/gtest.h>

#include <climits>

#include "dirmodel/copyengine.h"
#include "dirmodel/syscalls.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

TEST(RunProgressLine, FormatsWhatIsKnown)
{
    struct Row {
        RunFigures f;
        const char* want;
    };
    const Row rows[] = {
        {{3, 120, 1536, 20 * 1024 * 1024, 4.0 * 1024 * 1024, 5},
         "3 of 120 entries, 1.5 KB of 20.0 MB, 4.0 MB/s, 0:05 left"},
        {{1, 1, 1, 1, -1, -1}, "1 of 1 entry, 1 byte of 1 byte"},
        {{0, 0, 0, 0, -1, -1}, "0 of 0 entries"},
        {{7, 9, 0, 0, 0, -1}, "7 of 9 entries"},  // only directories: no bytes, no rate
        {{12, -1, 0, -1, -1, -1}, "12 entries"},  // not counted, nothing copied yet
        {{1, -1, 5000, -1, 2500, -1}, "1 entry, 4.9 KB, 2.4 KB/s"},
        {{40, 50, 1023, 2048, -1, -1}, "40 of 50 entries, 1023 bytes of 2.0 KB"},
        {{2, 4, 1048575, 1048576, 100, 3725}, "2 of 4 entries, 1.0 MB of 1.0 MB, 100 bytes/s, 1:02:05 left"},
        {{0, 3, 0, int64_t(5) << 40, 1e9, 5497}, "0 of 3 entries, 0 bytes of 5.0 TB, 953.7 MB/s, 1:31:37 left"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runProgressLine(row.f), row.want);
}

TEST(RunProgressLine, SizesAndDurations)
{
    const std::pair<int64_t, const char*> sizes[] = {
        {0, "0 bytes"},         {1023, "1023 bytes"},   {1024, "1.0 KB"},
        {1048524, "1023.9 KB"}, {1048575, "1.0 MB"},    {int64_t(3) << 30, "3.0 GB"},
        {INT64_MAX, "8.0 EB"},
    };
    for (auto& s : sizes)
        EXPECT_EQ(runSizeText(s.first), s.second) << s.first;
    const std::pair<int64_t, const char*> times[] = {
        {-4, "0:00"}, {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3599, "59:59"},
        {3600, "1:00:00"}, {360000, "100:00:00"},
    };
    for (auto& t : times)
        EXPECT_EQ(runDurationText(t.first), t.second) << t.first;
}

TEST(RunRate, FollowsTheLastSecondsOnly)
{
    RunRate rate(3000);
    rate.add(0, 0);
    EXPECT_LT(rate.bytesPerSecond(), 0);
    rate.add(100, 1000);
    EXPECT_LT(rate.bytesPerSecond(), 0);  // too short to mean anything
    // 10 s at 1 MB/s, then 4 s at 1 KB/s: the window shows the slow part.
    int64_t bytes = 1000;
    for (int64_t t = 200; t <= 10000; t += 100)
        rate.add(t, bytes += 100000);
    EXPECT_NEAR(rate.bytesPerSecond(), 1e6, 1e4);
    for (int64_t t = 10100; t <= 14000; t += 100)
        rate.add(t, bytes += 100);
    EXPECT_NEAR(rate.bytesPerSecond(), 1000, 50);
}

TEST(RunMeter, TimeLeftFromTheRate)
{
    RunMeter m;
    m.start({10, 10000}, 0);
    m.bytesDone(1000);
    RunFigures f = m.figures(1000);
    EXPECT_DOUBLE_EQ(f.bytesPerSecond, 1000);
    EXPECT_EQ(f.secondsLeft, 9);
    // More found than counted (files grew): never more than everything.
    m.entriesDone(12);
    m.bytesDone(20000);
    f = m.figures(2000);
    EXPECT_EQ(f.entriesTotal, 12);
    EXPECT_EQ(f.bytesTotal, 21000);
    EXPECT_EQ(f.secondsLeft, 0);
}

TEST(RunPacer, DueOncePerInterval)
{
    StepClock clock;
    struct Row {
        int64_t step;
        int calls;
        int wantDue;
    };
    const Row rows[] = {
        {0, 1000, 0},    // no time passes: never
        {1, 1000, 20},   // 1 ms per call: every 50th
        {10, 100, 20},
        {49, 3, 1},
        {50, 10, 10},
        {200, 5, 5},     // slow steps: every one
    };
    for (const Row& row : rows) {
        clock.step = row.step;
        RunPacer pacer(clock.fn(), 50);
        int due = 0;
        for (int i = 0; i < row.calls; ++i)
            due += pacer.due();
        EXPECT_EQ(due, row.wantDue) << "step " << row.step;
    }
}

// Through the engine: however many small sources, one dispatch per 50 ms of
// work; however large a file, no gap of more than 50 ms between two.
TEST(RunPacer, DispatchesByTimeThroughTheEngine)
{
    TempDir tmp;
    mkdir(tmp.at("src").c_str(), 0755);
    mkdir(tmp.at("dst").c_str(), 0755);
    CopyRequest r;
    for (int i = 0; i < 300; ++i) {
        writeFile(tmp.at("src/f" + std::to_string(i)), "x");
        r.sources.push_back(tmp.at("src/f" + std::to_string(i)));
    }
    r.destination = tmp.at("dst");

    StepClock clock;
    clock.step = 1;
    std::vector<int64_t> at;
    struct Timed : CopyRecorder {
        StepClock* c;
        std::vector<int64_t>* at;
        bool cpyDispatch() override
        {
            at->push_back(c->now);
            return CopyRecorder::cpyDispatch();
        }
    } view;
    view.c = &clock;
    view.at = &at;
    CopyRunner runner(view, clock.fn());
    int64_t start = clock.now;
    ASSERT_EQ(runner.cpyStart(r).end, RunEnd::Succeeded);
    int64_t elapsed = clock.now - start;
    EXPECT_GE(at.size(), 1u);
    EXPECT_LE(static_cast<int64_t>(at.size()), elapsed / 50 + 1);
    EXPECT_LT(at.size(), r.sources.size() / 10);

    // One large file, the engine calling at every block (plain writes).
    cpyProgressIntervalMs = 0;
    sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
    writeFile(tmp.at("big"), std::string(64 << 20, 'b'));
    r.sources = {tmp.at("big")};
    r.destination = tmp.at("dst/big");
    clock.step = 7;
    at.clear();
    start = clock.now;
    ASSERT_EQ(runner.cpyStart(r).end, RunEnd::Succeeded);
    sysFaultClear();
    cpyProgressIntervalMs = 50;
    ASSERT_GE(at.size(), 2u);
    // Every reading of the clock is a step of work; the run's own readings
    // before the first block add a few.
    EXPECT_LE(at[0] - start, 50 + 3 * clock.step);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_LE(at[i] - at[i - 1], 50 + 2 * clock.step);
}

TEST(RunPacer, StopFromTheDispatchEndsTheRun)
{
    TempDir tmp;
    mkdir(tmp.at("dst").c_str(), 0755);
    writeFile(tmp.at("big"), std::string(32 << 20, 'b'));
    cpyProgressIntervalMs = 0;
    StepClock clock;
    clock.step = 60;
    CopyRecorder view;
    view.stopAfterFirstDispatch = true;
    CopyRunner runner(view, clock.fn());
    CopyRequest r;
    r.sources = {tmp.at("big")};
    r.destination = tmp.at("dst");
    RunOutcome o = runner.cpyStart(r);
    cpyProgressIntervalMs = 50;
    EXPECT_EQ(o.end, RunEnd::Aborted);
    EXPECT_EQ(view.dispatches, 1);
    EXPECT_TRUE(names(tmp.at("dst")).empty());
}

// Counting a huge tree takes time of its own: the view is served while it
// counts, and a Stop given then ends the run before anything is touched.
TEST(RunPacer, CountingDispatchesAndAStopThenTouchesNothing)
{
    TempDir tmp;
    mkdir(tmp.at("dst").c_str(), 0755);
    mkdir(tmp.at("tree").c_str(), 0755);
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        writeFile(tmp.at("tree/f" + std::to_string(i)), "");
    StepClock clock;
    clock.step = 60;  // every reading is a due interval
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while counting" : "counting served");
        CopyRecorder copyView;
        copyView.stopAfterFirstDispatch = stop;
        CopyRunner copier(copyView, clock.fn());
        CopyRequest c;
        c.sources = {tmp.at("tree")};
        c.destination = tmp.at("dst/copy");
        RunOutcome co = copier.cpyStart(c);

        RemoveRecorder removeView;
        removeView.stopAfterFirstDispatch = stop;
        RemoveRunner remover(removeView, clock.fn());
        RemoveRequest r;
        r.sources = {stop ? tmp.at("tree") : tmp.at("dst/copy")};
        r.flags = rmRecursive | rmEmptyDirs;
        RunOutcome ro = remover.remStart(r);
        if (stop) {
            EXPECT_EQ(co.end, RunEnd::Aborted);
            EXPECT_EQ(ro.end, RunEnd::Aborted);
            EXPECT_EQ(copyView.dispatches, 1);
            EXPECT_EQ(removeView.dispatches, 1);
            EXPECT_FALSE(exists(tmp.at("dst/copy")));
            EXPECT_EQ(names(tmp.at("tree")).size(), static_cast<size_t>(kFiles));
        } else {
            EXPECT_EQ(co.end, RunEnd::Succeeded);
            EXPECT_EQ(ro.end, RunEnd::Succeeded);
            // the counting pass alone asks every 256 entries
            EXPECT_GE(copyView.dispatches, kFiles / 256);
            EXPECT_GE(removeView.dispatches, kFiles / 256);
            EXPECT_FALSE(exists(tmp.at("dst/copy")));
        }
    }
}

}  // namespace
}  // namespace vantor
