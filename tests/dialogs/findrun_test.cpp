// The search behind the Find dialog over real scratch trees.
#include "dialogs/model/findrun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dirmodel/syscalls.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

// Records what the search hands over, batch by batch.
struct FindRecorder : FindRunView {
    // Paths of all batches in arrival order, so a test can compare them with the walk order
    // directly.
    std::vector<std::string> hits;
    // One entry per handover, the count of paths in it; the hits list alone can't show how they
    // were split.
    std::vector<size_t> batchSizes;
    std::vector<std::string> states;  // "" for the end
    int dispatches = 0;
    int begins = 0;
    // Asked at every dispatch: true stops the search.
    std::function<bool(int)> onDispatch;

    void fndBegin() override { ++begins; }
    void fndAddHits(const std::vector<std::string>& paths) override {
        batchSizes.push_back(paths.size());
        hits.insert(hits.end(), paths.begin(), paths.end());
    }
    // The pointer is null when the search shows its end, which is stored as "". That lets a test
    // count the ends or check that the last state is one.
    void fndViewState(const std::string* dir) override { states.push_back(dir ? *dir : ""); }
    // The counter goes up before the callback is asked, so the callback sees 1 at the first
    // dispatch. With no callback set the search is let run on.
    bool fndDispatch() override {
        ++dispatches;
        return onDispatch ? onDispatch(dispatches) : false;
    }
};

// Each test gets its own tree. A full walk of it lists 13 paths, the start included. Two
// directories, x.o and old.c, are named like files so that patterns hit directories too, and "out"
// lies beside the start to show up any step outside it.
class FindRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        sysFaultClear();
        // Parents stand before their children, since mkdir makes one level at a time.
        for (const char* d : {"root", "root/x.o", "root/src", "root/old.c", "out"})
            ASSERT_EQ(mkdir(tmp.at(d).c_str(), 0755), 0) << d;
        for (const char* f :
             {"root/a.c", "root/b.o", "root/x.o/y.c", "root/x.o/z.h", "root/src/m.c",
              "root/src/m.h", "root/src/m.o", "root/old.c/k.c", "out/secret.c"})
            writeFile(tmp.at(f), "x");
        // a link in the tree to a directory outside it: listed, never entered
        ASSERT_EQ(symlink(tmp.at("out").c_str(), tmp.at("root/link.c").c_str()), 0);
        clock.step = 100;  // every look at the clock serves the view
    }
    void TearDown() override { sysFaultClear(); }

    // The defaults put no limit on the search: nothing skipped, a filter that passes every name,
    // subdirectories included. A test names just the criteria it is about.
    FindRequest request(const char* find, const char* skip = "", const char* filter = "*",
                        bool recursive = true) {
        FindRequest r;
        r.directory = tmp.at("root");
        r.findPattern = find;
        r.skipPattern = skip;
        r.filterPattern = filter;
        r.recursive = recursive;
        return r;
    }
    // The hits relative to the tree ("." for the start itself).
    std::vector<std::string> rel(const std::vector<std::string>& hits) {
        // With a base of /t/root, /t/root/src/m.c becomes src/m.c. The slash is part of the
        // comparison, so a neighbour such as /t/rootx/a is marked OUTSIDE instead of being cut
        // short.
        std::vector<std::string> out;
        std::string base = tmp.at("root");
        for (const auto& h : hits)
            out.push_back(h == base                                    ? "."
                          : h.substr(0, base.size() + 1) == base + "/" ? h.substr(base.size() + 1)
                                                                       : "OUTSIDE:" + h);
        return out;
    }
    // Makes a new runner for each search, while the view and the clock live on in the fixture. A
    // test that searches more than once must reset the view itself, or the hits of both runs add
    // up.
    FindOutcome run(const FindRequest& r) {
        FindRunner runner(view, clock.fn());
        return runner.fndStart(r);
    }

    TempDir tmp;
    StepClock clock;
    FindRecorder view;
};

using Hits = std::vector<std::string>;

TEST_F(FindRunTest, CriteriaDecideWhatIsListedInWalkOrder) {
    // The wanted hits are compared as a sequence, so a row fixes the order of the walk as well as
    // the choice of names.
    struct Row {
        const char* what;
        const char* find;
        const char* skip;
        const char* filter;
        bool recursive;
        Hits want;
    };
    const Row rows[] = {
        {"everything, start first, depth first in name order",
         "*",
         "",
         "*",
         true,
         {".", "a.c", "b.o", "link.c", "old.c", "old.c/k.c", "src", "src/m.c", "src/m.h", "src/m.o",
          "x.o", "x.o/y.c", "x.o/z.h"}},
        {"an empty Find lists every name",
         "",
         "",
         "*",
         true,
         {".", "a.c", "b.o", "link.c", "old.c", "old.c/k.c", "src", "src/m.c", "src/m.h", "src/m.o",
          "x.o", "x.o/y.c", "x.o/z.h"}},
        {"directories are searched but listed only when their name matches",
         "*.c",
         "",
         "*",
         true,
         {"a.c", "link.c", "old.c", "old.c/k.c", "src/m.c", "x.o/y.c"}},
        {"skipped names are not listed, skipped directories still searched",
         "*",
         "*.o",
         "*",
         true,
         {".", "a.c", "link.c", "old.c", "old.c/k.c", "src", "src/m.c", "src/m.h", "x.o/y.c",
          "x.o/z.h"}},
        {"the directory filter leaves files out, never directories",
         "*",
         "",
         "*.h",
         true,
         {".", "old.c", "src", "src/m.h", "x.o", "x.o/z.h"}},
        {"not recursive: the members only, the start not listed",
         "*",
         "",
         "*",
         false,
         {"a.c", "b.o", "link.c", "old.c", "src", "x.o"}},
        {"not recursive: the directory filter does not apply",
         "*.o",
         "",
         "*.c",
         false,
         {"b.o", "x.o"}},
        {"a skip pattern of everything lists nothing", "*", "*", "*", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh recorder also drops the counters, which makes the check for one begin hold per
        // row.
        view = FindRecorder();
        FindOutcome o = run(request(row.find, row.skip, row.filter, row.recursive));
        EXPECT_EQ(o.end, FindEnd::Done);
        EXPECT_EQ(rel(view.hits), row.want);
        // The count in the outcome must agree with what was really handed over, also for the row
        // that lists nothing.
        EXPECT_EQ(o.hits, row.want.size());
        EXPECT_EQ(view.begins, 1);
        ASSERT_FALSE(view.states.empty());
        EXPECT_EQ(view.states.back(), "") << "the end is shown last";
    }
}

TEST_F(FindRunTest, SameAnswersWhereTheFileSystemRecordsNoTypes) {
    // Without types in the entries the walk asks the status of what it
    // must know about, and still never enters the link.
    sysHideDirTypes(true);
    // The same pattern and list as in the "*.c" row of the criteria test. A walk that followed
    // link.c would add secret.c to it.
    run(request("*.c"));
    EXPECT_EQ(rel(view.hits), (Hits{"a.c", "link.c", "old.c", "old.c/k.c", "src/m.c", "x.o/y.c"}));
}

TEST_F(FindRunTest, ReadsNoStatusWhereTheEntriesTellTheType) {
    struct stat st;
    if (lstat(tmp.at("root").c_str(), &st) != 0) GTEST_SKIP();
    // only file systems that record types can show it
    DIR* d = opendir(tmp.at("root").c_str());
    ASSERT_NE(d, nullptr);
    bool typed = true;
    // One entry of unknown type is enough to skip the test, because the search would then have to
    // ask for its status.
    while (dirent* e = readdir(d))
        if (e->d_type == DT_UNKNOWN) typed = false;
    closedir(d);
    if (!typed) GTEST_SKIP() << "no types recorded here";
    sysFaultClear();
    // The filter drops files but not directories, so the search must know the type of each entry.
    // It has to get that from the directory entries for the count below to hold.
    run(request("*", "", "*.h"));
    EXPECT_EQ(sysCallCount(SysCall::Stat), 1) << "only the start is asked";
}

TEST_F(FindRunTest, StartThatIsNoDirectoryOrBadPatternSearchesNothing) {
    // The link stands beside the tree, not in it, and leads to a directory that could be searched.
    // The refusal is therefore about the link itself.
    ASSERT_EQ(symlink(tmp.at("root").c_str(), tmp.at("toroot").c_str()), 0);
    struct Row {
        const char* what;
        std::string dir;
        const char* find;
        const char* skip;
        FindEnd end;
    };
    const Row rows[] = {
        {"missing", tmp.at("nothing"), "*", "", FindEnd::NoDirectory},
        {"a file", tmp.at("root/a.c"), "*", "", FindEnd::NoDirectory},
        {"a link to a directory", tmp.at("toroot"), "*", "", FindEnd::NoDirectory},
        {"empty", "", "*", "", FindEnd::NoDirectory},
        {"bad find", tmp.at("root"), "[", "", FindEnd::BadPattern},
        {"bad skip", tmp.at("root"), "*", "a[b", FindEnd::BadPattern},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        view = FindRecorder();
        FindRequest r = request(row.find, row.skip);
        r.directory = row.dir;
        // Captured per row, so that the message checked further down belongs to this search alone.
        testing::internal::CaptureStderr();
        FindOutcome o = run(r);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.end, row.end);
        EXPECT_TRUE(view.hits.empty());
        // The view is neither served nor told of a beginning, so a refused search leaves the hits
        // of the one before on show.
        EXPECT_EQ(view.dispatches, 0);
        EXPECT_EQ(view.begins, 0) << "the last hits stay";
        if (row.end == FindEnd::BadPattern) {
            // Picks the pattern the row got wrong: for "[" that is the find pattern, while for "*"
            // with "a[b" it is the skip pattern.
            EXPECT_EQ(o.badPattern, row.find[0] == '[' ? row.find : row.skip);
            EXPECT_EQ(err.rfind("fndStart: ", 0), 0u) << err;
        }
    }
}

TEST_F(FindRunTest, StopKeepsWhatWasFoundAndEndsOnce) {
    // True at the third dispatch alone. A search that went on would get false at the fourth, and
    // the count of dispatches would give it away.
    view.onDispatch = [](int n) { return n == 3; };
    FindOutcome o = run(request("*"));
    EXPECT_EQ(o.end, FindEnd::Stopped);
    EXPECT_EQ(view.dispatches, 3) << "no dispatch after the stop";
    // Hits found before the stop but not yet handed over must still reach the view, or the two
    // numbers differ.
    EXPECT_EQ(view.hits.size(), o.hits);
    EXPECT_GT(o.hits, 0u);
    // 13 is the length of the full walk, so this proves the search was really cut short.
    EXPECT_LT(o.hits, 13u);
    EXPECT_EQ(std::count(view.states.begin(), view.states.end(), ""), 1);
    // what was found is the start of the full walk
    Hits all = {".", "a.c", "b.o", "link.c", "old.c", "old.c/k.c", "src"};
    Hits got = rel(view.hits);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << got.size();
}

TEST_F(FindRunTest, HitsArriveInBatchesOnlyWhenTheViewIsServed) {
    // A big flat directory: the clock lets the view in only now and then,
    // and every hit reaches it exactly once, in order.
    mkdir(tmp.at("root/many").c_str(), 0755);
    // The numbers are padded to five digits so that name order is number order: f00002.c sorts
    // before f00010.c. The check for sorted hits relies on it.
    for (int i = 0; i < 3000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05d.c", i);
        writeFile(tmp.at("root/many/") + name, "");
    }
    clock.step = 7;  // due every eighth look at the clock (interval 50)
    // No other name in the tree begins with f, neither "root" nor "many", so the hits are exactly
    // the 3000 files.
    FindOutcome o = run(request("f*"));
    EXPECT_EQ(o.hits, 3000u);
    ASSERT_EQ(view.hits.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(view.hits.begin(), view.hits.end()));
    EXPECT_GT(view.batchSizes.size(), 1u) << "a big directory does not freeze the view";
    EXPECT_LT(view.batchSizes.size(), 100u) << "nor is it one dispatch per name";
    EXPECT_GT(view.dispatches, 0);
}

TEST_F(FindRunTest, UnreadableDirectoryYieldsNothingAndTheSearchGoesOn) {
    struct Row {
        const char* what;
        bool byFault;  // else by its permissions (not for root, who reads anyway)
    };
    for (Row row : {Row{"old.c cannot be opened", true}, Row{"old.c may not be read", false}}) {
        SCOPED_TRACE(row.what);
        // Root may read a directory whatever its mode, so this row would find k.c after all. The
        // loop goes on instead of skipping the test, as the other row has run.
        if (!row.byFault && geteuid() == 0) continue;
        view = FindRecorder();
        sysFaultClear();
        // opens in name order: 1 the start, 2 old.c, 3 src, 4 x.o
        if (row.byFault)
            sysFaultSet(SysCall::Open, 2, EACCES);
        else
            chmod(tmp.at("root/old.c").c_str(), 0);
        FindOutcome o = run(request("*"));
        // Put back before the checks, so that the directory can be read again when the tree is
        // removed. After the row with the fault it changes nothing.
        chmod(tmp.at("root/old.c").c_str(), 0755);
        EXPECT_EQ(o.end, FindEnd::Done);
        // The tree has four directories counting the start, and the one that could not be opened
        // is not counted.
        EXPECT_EQ(o.directories, 3u);
        // old.c is still listed, as its name comes from reading the start. Just k.c inside it is
        // missing.
        EXPECT_EQ(rel(view.hits), (Hits{".", "a.c", "b.o", "link.c", "old.c", "src", "src/m.c",
                                        "src/m.h", "src/m.o", "x.o", "x.o/y.c", "x.o/z.h"}));
    }
}

TEST_F(FindRunTest, DirectorySwappedForALinkMidRunIsNotEntered) {
    // While the walk is in old.c, x.o (already listed as a directory) is
    // replaced by a link to the outside directory.
    bool swapped = false;
    std::string xo = tmp.at("root/x.o");
    view.onDispatch = [&](int) {
        // The walk goes old.c, src, x.o, so at this point x.o is known but not yet entered. The
        // flag keeps the swap from being done twice.
        if (!swapped && view.states.back() == tmp.at("root/old.c")) {
            swapped = true;
            rename(xo.c_str(), tmp.at("x.o.away").c_str());
            symlink(tmp.at("out").c_str(), xo.c_str());
        }
        return false;
    };
    FindOutcome o = run(request("*"));
    // Without this the test would pass unnoticed if the moment for the swap never came.
    EXPECT_TRUE(swapped);
    EXPECT_EQ(o.end, FindEnd::Done);
    Hits got = rel(view.hits);
    EXPECT_EQ(std::count(got.begin(), got.end(), "x.o"), 1);
    // A walk through the link would join names below x.o, inside the tree by their spelling. The
    // check for OUTSIDE would not notice that, so the name is looked for here.
    EXPECT_EQ(std::count(got.begin(), got.end(), "x.o/secret.c"), 0);
    for (const auto& h : got) EXPECT_EQ(h.rfind("OUTSIDE:", 0), std::string::npos) << h;
}

TEST_F(FindRunTest, PathsAreJoinedWholeWhateverTheNames) {
    // A blank, a newline, a leading dash and shell characters must all come through as plain parts
    // of a name.
    writeFile(tmp.at("root/x y"), "");
    writeFile(tmp.at("root/p\nq"), "");
    writeFile(tmp.at("root/-n $(touch z)"), "");
    struct Row {
        std::string dir;
        bool recursive;
    };
    // One start with two trailing slashes and one with a single slash, searched with and without
    // subdirectories. Neither may leave a double slash in a hit.
    for (Row row : {Row{tmp.at("root") + "//", true}, Row{tmp.at("root") + "/", false}}) {
        view = FindRecorder();
        FindRequest r = request("*");
        r.directory = row.dir;
        r.recursive = row.recursive;
        run(r);
        Hits got = rel(view.hits);
        for (const char* n : {"x y", "p\nq", "-n $(touch z)"})
            EXPECT_EQ(std::count(got.begin(), got.end(), n), 1) << n;
        for (const auto& h : view.hits) EXPECT_EQ(h.find("//"), std::string::npos) << h;
    }
    // the root directory itself: "/bin", never "//bin"
    view = FindRecorder();
    FindRequest r = request("*");
    r.directory = "/";
    // Keeps the search to the members of "/" instead of the whole machine.
    r.recursive = false;
    run(r);
    ASSERT_FALSE(view.hits.empty());
    // The length check also rules out "/" itself, since a search that is not recursive does not
    // list its start.
    for (const auto& h : view.hits) EXPECT_TRUE(h.size() > 1 && h[0] == '/' && h[1] != '/') << h;
}

}  // namespace
}  // namespace vantor
