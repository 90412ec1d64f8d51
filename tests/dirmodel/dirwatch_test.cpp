// Watching directories: what each change is reported as, to whom, once per
// drain however many events came; watches shared between owners and paths;
// directories that go; the watch limit and a queue that overflows.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "dirmodel/dirwatch.h"
#include "dirtestutil.h"

namespace vantor {
namespace {

using testutil::ScratchDir;

using Key = std::pair<const void*, std::string>;
// Collects what a drain reports. Kinds for the same owner and directory are merged with OR, so
// calls is what tells one report from several. The sink keeps a pointer to this object, which must
// outlive its use.
struct Reports {
    std::map<Key, unsigned> got;
    int calls = 0;
    DirWatch::Sink sink() {
        return [this](DirWatch::Owner o, const std::string& d, unsigned k) {
            got[{o, d}] |= k;
            ++calls;
        };
    }
};

// An owner is known by its address alone, and two separate objects are enough to have two
// different ones.
char ownerA, ownerB;
const void* const A = &ownerA;
const void* const B = &ownerB;

TEST(DirWatch, EachChangeIsReportedAsWhatItIs) {
    ScratchDir s;
    s.dir("w");
    s.file("w/old");
    s.dir("w/olddir");
    struct Case {
        const char* name;
        std::function<void()> act;
        unsigned kinds;
    };
    const std::string w = s.path("w");
    // The cases share one directory and depend on their order: "new" from the first is renamed to
    // "newer" by the third and written to by the last.
    const Case cases[] = {
        {"file made", [&] { s.file("w/new"); }, kWatchEntry},
        {"file removed", [&] { unlink((w + "/old").c_str()); }, kWatchEntry},
        {"file renamed", [&] { rename((w + "/new").c_str(), (w + "/newer").c_str()); }, kWatchEntry},
        {"directory made", [&] { s.dir("w/sub"); }, kWatchEntry | kWatchSubdir},
        {"directory removed", [&] { rmdir((w + "/olddir").c_str()); }, kWatchEntry | kWatchSubdir},
        {"file moved in", [&] {
             // The file is made beside w, where nothing is watched, so the rename into w is the
             // only change that counts.
             s.file("outside");
             rename(s.path("outside").c_str(), (w + "/inside").c_str());
         }, kWatchEntry},
        {"content written", [&] { std::ofstream(w + "/newer", std::ios::app) << "more"; }, 0},
    };
    DirWatch dw;
    ASSERT_TRUE(dw.ok());
    ASSERT_TRUE(dw.sync(A, {w}).empty());
    for (const Case& c : cases) {
        Reports r;
        c.act();
        dw.drain(r.sink());
        if (c.kinds == 0) {
            EXPECT_EQ(r.calls, 0) << c.name;
            continue;
        }
        // A rename inside the directory queues two events, one for each name, and still has to
        // arrive as a single report.
        ASSERT_EQ(r.calls, 1) << c.name;
        EXPECT_EQ((r.got[{A, w}]), c.kinds) << c.name;
    }
}

TEST(DirWatch, ABurstIsOneReportPerOwnerAndDirectory) {
    ScratchDir s;
    const std::string a = s.dir("a"), b = s.dir("b");
    DirWatch dw;
    ASSERT_TRUE(dw.sync(A, {a, b}).empty());
    ASSERT_TRUE(dw.sync(B, {a}).empty());
    EXPECT_EQ(dw.watchCount(), 2u) << "one kernel watch per directory";
    for (int i = 0; i < 1000; ++i) s.file("a/f" + std::to_string(i));
    s.dir("b/d");
    Reports r;
    // The second argument bounds the number of reads, here set high enough for the whole burst to
    // fall into one drain.
    dw.drain(r.sink(), 1000);
    // One for each pair: A with a, B with a, A with b.
    EXPECT_EQ(r.calls, 3);
    EXPECT_EQ((r.got[{A, a}]), kWatchEntry);
    EXPECT_EQ((r.got[{B, a}]), kWatchEntry);
    EXPECT_EQ((r.got[{A, b}]), kWatchEntry | kWatchSubdir);
}

TEST(DirWatch, WatchesFollowTheOwnersSets) {
    ScratchDir s;
    const std::string a = s.dir("a"), b = s.dir("b");
    DirWatch dw;
    dw.sync(A, {a, b});
    dw.sync(B, {a});
    // A sync states the owner's complete set, so leaving out a path drops it for that owner only.
    dw.sync(A, {b});  // A no longer shows a: B still does
    s.file("a/x");
    s.file("b/x");
    Reports r;
    dw.drain(r.sink());
    // Uses count, because looking the key up with [] would insert it.
    EXPECT_EQ(r.got.count({A, a}), 0u) << "reported to an owner that dropped it";
    EXPECT_EQ((r.got[{B, a}]), kWatchEntry);
    EXPECT_EQ((r.got[{A, b}]), kWatchEntry);
    dw.removeOwner(B);
    EXPECT_EQ(dw.watchCount(), 1u);
    dw.removeOwner(A);
    EXPECT_EQ(dw.watchCount(), 0u);
    s.file("a/y");
    s.file("b/y");
    Reports none;
    dw.drain(none.sink());
    EXPECT_EQ(none.calls, 0);
}

TEST(DirWatch, TwoPathsToOneDirectoryShareAWatchAndKeepIt) {
    ScratchDir s;
    const std::string real = s.dir("real");
    const std::string link = s.link("link", real);
    DirWatch dw;
    ASSERT_TRUE(dw.sync(A, {link}).empty());
    ASSERT_TRUE(dw.sync(B, {real}).empty());
    // inotify hands out the same descriptor when a directory is added again under another path, so
    // the watch has to be counted by directory and not by path.
    EXPECT_EQ(dw.watchCount(), 1u);
    dw.removeOwner(A);  // the shared watch must survive for B
    s.file("real/x");
    Reports r;
    dw.drain(r.sink());
    // The report carries the path B asked for, although the watch was first made through the link.
    EXPECT_EQ((r.got[{B, real}]), kWatchEntry);
}

TEST(DirWatch, ADirectoryThatGoesIsReportedAndWatchedAnewWhenItComesBack) {
    ScratchDir s;
    const std::string d = s.dir("d");
    DirWatch dw;
    dw.sync(A, {d});
    ASSERT_EQ(rmdir(d.c_str()), 0);
    Reports r;
    dw.drain(r.sink());
    // Tests the one bit, as other kinds may be merged into the same report.
    EXPECT_TRUE((r.got[{A, d}] & kWatchGone));
    EXPECT_FALSE(dw.watching(A, d));
    EXPECT_EQ(dw.watchCount(), 0u);
    // The result lists the paths that could not be watched.
    EXPECT_EQ(dw.sync(A, {d}).size(), 1u) << "a missing directory cannot be watched";
    s.dir("d");
    // The set is the same as before, but the directory is a new one, so sync must add a watch
    // again instead of assuming it still has it.
    EXPECT_TRUE(dw.sync(A, {d}).empty());
    s.file("d/x");
    Reports again;
    dw.drain(again.sink());
    EXPECT_EQ((again.got[{A, d}]), kWatchEntry);
}

// Lets odd calls through and refuses even ones with ENOSPC, the error the kernel gives at the
// watch limit. For two directories the first is watched and the second refused. The counter is
// never reset, so it relies on an even number of earlier calls.
int refuseSecond(int fd, const char* path, uint32_t mask) {
    static int calls = 0;
    if (++calls % 2 == 0) {
        errno = ENOSPC;
        return -1;
    }
    return inotify_add_watch(fd, path, mask);
}

TEST(DirWatch, TheWatchLimitIsReportedForWhatCouldNotBeWatched) {
    ScratchDir s;
    const std::string a = s.dir("a"), b = s.dir("b");
    DirWatch::AddWatchFn saved = DirWatch::addWatchFn;
    DirWatch::addWatchFn = refuseSecond;
    DirWatch dw;
    bool limit = false;
    std::vector<std::string> failed = dw.sync(A, {a, b}, &limit);
    // The hook is shared by all DirWatch objects. It is put back before the first ASSERT, which
    // would leave the test on failure.
    DirWatch::addWatchFn = saved;
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(limit);
    // Which directory was refused depends on the order sync takes them in, so it is read from the
    // result.
    const std::string& unwatched = failed[0];
    const std::string& watched = unwatched == a ? b : a;
    EXPECT_TRUE(dw.watching(A, watched));
    EXPECT_FALSE(dw.watching(A, unwatched));
    // the next sync tries again
    EXPECT_TRUE(dw.sync(A, {a, b}, &limit).empty());
    // limit was true from the first sync, so a successful one has to write false.
    EXPECT_FALSE(limit);
}

long queueLimit() {
    long n = 0;
    FILE* f = fopen("/proc/sys/fs/inotify/max_queued_events", "r");
    if (f) {
        if (fscanf(f, "%ld", &n) != 1) n = 0;
        fclose(f);
    }
    return n;
}

TEST(DirWatch, AnOverflowedQueueMarksEveryWatchedDirectoryLost) {
    const long limit = queueLimit();
    // An unreadable limit comes back as 0 and skips the test, as does one that would need too many
    // file operations.
    if (limit <= 0 || limit > 200000) GTEST_SKIP() << "queue limit " << limit;
    ScratchDir s;
    const std::string a = s.dir("a"), quiet = s.dir("quiet");
    DirWatch dw;
    dw.sync(A, {a});
    dw.sync(B, {quiet});
    // creations and removals: two events each, nothing left on disk
    const std::string f = a + "/f";
    // With a limit of 16384 this makes 8202 rounds and 16404 events. Creation and removal
    // alternate, which keeps the kernel from merging equal neighbouring events.
    for (long i = 0; i < limit / 2 + 10; ++i) {
        close(open(f.c_str(), O_CREAT | O_WRONLY, 0644));
        unlink(f.c_str());
    }
    Reports r;
    size_t read = 0;
    // Drains four reads at a time until nothing is left, with r merging the reports of all rounds.
    // The cap of 1000 rounds keeps a faulty drain from looping forever.
    for (int i = 0; i < 1000 && (read = dw.drain(r.sink(), 4)) > 0;) ++i;
    EXPECT_TRUE((r.got[{A, a}] & kWatchLost));
    // The kernel's overflow event names no watch, so there is no telling whose events were
    // dropped.
    EXPECT_TRUE((r.got[{B, quiet}] & kWatchLost)) << "a quiet directory may have lost events too";
}

TEST(DirWatch, ReadingIsBoundedAndNeverWaits) {
    ScratchDir s;
    const std::string a = s.dir("a");
    DirWatch dw;
    dw.sync(A, {a});
    Reports r;
    EXPECT_EQ(dw.drain(r.sink()), 0u) << "an empty queue";
    for (int i = 0; i < 3000; ++i) s.file("a/a-rather-long-name-to-fill-the-buffer-" + std::to_string(i));
    const size_t first = dw.drain(r.sink(), 1);
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 3000u) << "one read took the whole queue";
    size_t rest = 0, n;
    while ((n = dw.drain(r.sink(), 1)) > 0) rest += n;
    // One event for each file: nothing is lost or counted twice where one bounded read ends and
    // the next begins.
    EXPECT_EQ(first + rest, 3000u);
}

}  // namespace
}  // namespace vantor
