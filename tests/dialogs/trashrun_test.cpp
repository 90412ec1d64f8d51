// The remove run with "Move to Trash": the same filters, questions, errors
// and Stop as a removal, but the listed entries go whole into the trash.
#include <cstring>

#include <gtest/gtest.h>

#include "dirmodel/syscalls.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

// Checks that a remove run with toTrash set moves the listed entries into a trash directory and
// leaves the rest alone. The recorder adds a separate list for failures reported through
// remTrashError, answered with the same errorAnswer as ordinary errors. The fixture builds a
// scratch tree and points the home trash into it, so the tests can look up both the moved entry
// and its record there. Injected system call faults outlast a single run, so the fixture clears
// them before and after a test.
struct TrashRecorder : RemoveRecorder {
    std::vector<std::string> trashErrors;
    RunAnswer remTrashError(const std::string& p, const std::string& message) override
    {
        trashErrors.push_back(p + " | " + message);
        return errorAnswer;
    }
};

class TrashRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        sysFaultClear();
        mkdir(tmp.at("t").c_str(), 0755);
        mkdir(tmp.at("t/sub").c_str(), 0755);
        writeFile(tmp.at("t/a.o"), "a");
        writeFile(tmp.at("t/b.c"), "b");
        writeFile(tmp.at("t/sub/c.o"), "c");
        writeFile(tmp.at("x y"), "x");
    }
    void TearDown() override { sysFaultClear(); }
    RemoveRequest request(std::vector<std::string> rels, uint32_t flags)
    {
        RemoveRequest r;
        for (auto& rel : rels)
            r.sources.push_back(tmp.at(rel));
        r.flags = flags;
        r.toTrash = true;
        // The trash lies inside the scratch directory, so the user's real one is not used and
        // TempDir clears it away. SetUp does not create it; the run has to.
        r.trashPlaces.homeTrash = tmp.at("Trash");
        r.trashPlaces.uid = geteuid();
        return r;
    }
    // A trashed entry has two parts: the entry itself below files/ and a record of the same name
    // plus ".trashinfo" below info/.
    std::string trashed(const std::string& name) const { return tmp.at("Trash/files/" + name); }
    std::string record(const std::string& name) const
    {
        return tmp.at("Trash/info/" + name + ".trashinfo");
    }
    TempDir tmp;
    StepClock clock;
};

TEST_F(TrashRunTest, OptionsFiltersAndAnswersDecideWhatGoes)
{
    struct Row {
        const char* what;
        std::vector<std::string> sources;
        uint32_t flags;
        const char* removePattern;
        const char* keepPattern;
        std::vector<RunAnswer> answers;
        RunEnd end;
        std::vector<std::string> inTrash, kept;
    };
    // In "remove filter" the name sub does not match "*.o", yet the directory goes, and c.o with
    // it: the pattern decides about listed files, not about listed directories. Entries land under
    // their last name part, so t/a.o is looked up as a.o.
    const Row rows[] = {
        // A directory goes whole, with or without "Recursive Remove".
        {"file and tree", {"x y", "t"}, rmEmptyDirs, "*", "", {}, RunEnd::Succeeded,
         {"x y", "t", "t/sub/c.o"}, {}},
        {"remove filter", {"t/a.o", "t/b.c", "t/sub"}, rmEmptyDirs, "*.o", "", {},
         RunEnd::Succeeded, {"a.o", "sub", "sub/c.o"}, {"t/b.c"}},
        {"keep filter", {"t/a.o", "t/b.c"}, rmEmptyDirs, "*", "*.c", {}, RunEnd::Succeeded,
         {"a.o"}, {"t/b.c"}},
        {"continue keeps", {"x y", "t/a.o"}, rmAskEach, "*", "", {RunAnswer::Skip, RunAnswer::Yes},
         RunEnd::Succeeded, {"a.o"}, {"x y"}},
        {"cancel", {"x y", "t/a.o"}, rmAskEach, "*", "", {RunAnswer::Cancel}, RunEnd::Aborted, {},
         {"x y", "t/a.o"}},
        {"missing goes on", {"none", "x y"}, rmEmptyDirs, "*", "", {}, RunEnd::Failed, {"x y"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        // What an earlier row trashed must go first. It could satisfy the inTrash checks of this
        // row, and its names would collide with those of the entries moved now.
        removeTree(tmp.at("Trash"));
        removeTree(tmp.at("t"));
        // Builds t anew and writes "x y" again, which an earlier row may have moved away.
        SetUp();
        TrashRecorder v;
        v.askAnswers = row.answers;
        RemoveRunner runner(v, clock.fn());
        RemoveRequest r = request(row.sources, row.flags);
        r.removePattern = row.removePattern;
        r.keepPattern = row.keepPattern;
        RunOutcome o = runner.remStart(r);
        EXPECT_EQ(o.end, row.end) << o.message;
        for (const auto& g : row.inTrash) {
            EXPECT_TRUE(exists(trashed(g))) << g;
            // Only a listed entry has a record of its own. For t/sub/c.o, which went along inside
            // t, there is none to look for.
            if (g.find('/') == std::string::npos) {
                EXPECT_TRUE(exists(record(g))) << g;
            }
        }
        for (const auto& k : row.kept)
            EXPECT_TRUE(exists(tmp.at(k))) << k;
        EXPECT_TRUE(v.errors.empty());  // trash failures have their own report
        // The one row that fails lists "none" first. The recorder's Skip lets the run go on to "x
        // y", so there is exactly one report, and it starts with the missing path.
        if (row.end == RunEnd::Failed) {
            ASSERT_EQ(v.trashErrors.size(), 1u);
            EXPECT_EQ(v.trashErrors[0].rfind(tmp.at("none") + " | ", 0), 0u) << v.trashErrors[0];
        }
    }
}

TEST_F(TrashRunTest, FullDiskIsReportedAndCancelStops)
{
    TrashRecorder v;
    v.errorAnswer = RunAnswer::Cancel;
    RemoveRunner runner(v, clock.fn());
    // Makes writes fail as on a full disk. The fault is taken back right after the run, so that it
    // cannot affect anything later.
    sysFaultSet(SysCall::Write, 1, ENOSPC, 10);
    RunOutcome o = runner.remStart(request({"x y", "t/a.o"}, rmEmptyDirs));
    sysFaultClear();
    EXPECT_EQ(o.end, RunEnd::Aborted);
    ASSERT_EQ(v.trashErrors.size(), 1u);  // Cancel: the second is not tried
    EXPECT_NE(v.trashErrors[0].find("No space left on device"), std::string::npos)
        << v.trashErrors[0];
    // A failed move must leave the source whole and no half of a trash entry: neither a record
    // without its file nor a file without its record.
    EXPECT_EQ(readFile(tmp.at("x y")), "x");
    EXPECT_TRUE(exists(tmp.at("t/a.o")));
    EXPECT_FALSE(exists(record("x y")));
    EXPECT_FALSE(exists(trashed("x y")));
}

TEST_F(TrashRunTest, StopBeforeTheFirstEntryMovesNothing)
{
    TrashRecorder v;
    v.stopAfterFirstDispatch = true;
    clock.step = 60;  // every progress call finds the display due
    RemoveRunner runner(v, clock.fn());
    RunOutcome o = runner.remStart(request({"x y", "t"}, rmEmptyDirs));
    EXPECT_EQ(o.end, RunEnd::Aborted);
    EXPECT_EQ(o.message, "Removing the selected files is aborted");
    // Once the dispatch has asked for a stop, the run does not dispatch again.
    EXPECT_EQ(v.dispatches, 1);
    EXPECT_TRUE(exists(tmp.at("x y")));
    EXPECT_TRUE(exists(tmp.at("t/a.o")));
    EXPECT_FALSE(exists(trashed("x y")));
}

}  // namespace
}  // namespace vantor
