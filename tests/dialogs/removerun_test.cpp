// The remove run controller over real scratch trees.
#include <cstring>

#include <gtest/gtest.h>

#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

// Runs RemoveRunner over a small scratch tree and checks how the run ends, what it reports and
// which files are left. SetUp builds the tree, request() turns names relative to it into a
// RemoveRequest, and remStart() runs it to its end, calling back into a RemoveRecorder that
// answers from queues and keeps what it was told. Time comes from a StepClock, so progress does
// not depend on the speed of the machine. What was removed is judged on the disk, with exists(),
// not by what the runner claims.
class RemoveRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no scratch directory the path is empty and at("t") would be "/t", in the root of
        // the file system. A fatal failure in SetUp keeps GoogleTest from running the test body.
        ASSERT_FALSE(tmp.path().empty());
        mkdir(tmp.at("t").c_str(), 0755);
        mkdir(tmp.at("t/sub").c_str(), 0755);
        writeFile(tmp.at("t/a.o"), "a");
        writeFile(tmp.at("t/b.c"), "b");
        writeFile(tmp.at("t/sub/c.o"), "c");
        writeFile(tmp.at("x y"), "x");
        // Blanks and newlines are legal in file names. These two entries show that a source is
        // taken as one whole path and not split at white space.
        writeFile(tmp.at("p\nq"), "p");
    }
    RemoveRequest request(std::vector<std::string> rels, uint32_t flags)
    {
        RemoveRequest r;
        for (auto& rel : rels)
            r.sources.push_back(tmp.at(rel));
        r.flags = flags;
        return r;
    }
    TempDir tmp;
    StepClock clock;
    RemoveRecorder view;
};

TEST_F(RemoveRunTest, PatternThatDoesNotCompileRemovesNothing)
{
    struct Row {
        const char* first;
        const char* second;
        const char* bad;
    };
    // The broken pattern is the remove pattern in the first and third rows and the keep pattern in
    // the second. The other one compiles, so the message has to name the right one of the two.
    for (Row pats : {Row{"[", "", "["}, Row{"*", "a[b", "a[b"}, Row{"*.[", "*.c", "*.["}}) {
        SCOPED_TRACE(pats.bad);
        RemoveRequest r = request({"t", "x y"}, rmRecursive | rmEmptyDirs);
        r.removePattern = pats.first;
        r.keepPattern = pats.second;
        RemoveRunner runner(view, clock.fn());
        // Stderr is captured around remStart alone, and restored before the expectations, so err
        // holds what the run itself wrote.
        testing::internal::CaptureStderr();
        RunOutcome o = runner.remStart(r);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.end, RunEnd::Failed);
        std::string bad = pats.bad;
        // The pattern is expected in brackets: for "*.[" the message must contain "[*.[]".
        EXPECT_NE(o.message.find("[" + bad + "]"), std::string::npos) << o.message;
        // rfind with position 0 can match at the start only, so this tests for a prefix.
        EXPECT_EQ(err.rfind("remStart: ", 0), 0u);
        EXPECT_TRUE(exists(tmp.at("t/sub/c.o")));
        EXPECT_TRUE(exists(tmp.at("x y")));
        EXPECT_TRUE(view.asked.empty() && view.errors.empty() && view.shown.empty());
    }
}

TEST_F(RemoveRunTest, OutcomesOfTheOptions)
{
    struct Row {
        const char* what;
        std::vector<std::string> sources;
        uint32_t flags;
        const char* pattern;
        std::vector<RunAnswer> answers;
        RunEnd end;
        int err;  // reason of the first failure, 0: none given
        std::vector<std::string> gone, kept;
    };
    // In "pattern keeps files", a.o and sub/c.o match "*.o" and go, and sub, now empty, goes too.
    // b.c stays, so t cannot be removed: the run ends Failed, yet with err 0. In "missing" the
    // recorder answers the error with Skip, so "x y" is still removed although the run ends
    // Failed.
    const Row rows[] = {
        {"file with blank", {"x y"}, rmEmptyDirs, "*", {}, RunEnd::Succeeded, 0, {"x y"}, {"p\nq", "t"}},
        {"file with newline", {"p\nq", "x y"}, rmEmptyDirs, "*", {}, RunEnd::Succeeded, 0,
         {"p\nq", "x y"}, {"t"}},
        {"tree without recursion", {"t"}, rmEmptyDirs, "*", {}, RunEnd::Failed, ENOTEMPTY, {},
         {"t/a.o"}},
        {"tree", {"t"}, rmEmptyDirs | rmRecursive, "*", {}, RunEnd::Succeeded, 0, {"t"}, {"x y"}},
        {"pattern keeps files", {"t"}, rmEmptyDirs | rmRecursive, "*.o", {}, RunEnd::Failed, 0,
         {"t/a.o", "t/sub"}, {"t/b.c"}},
        {"continue keeps", {"x y", "p\nq"}, rmAskEach, "*", {RunAnswer::Skip, RunAnswer::Yes},
         RunEnd::Succeeded, 0, {"p\nq"}, {"x y"}},
        {"cancel", {"x y", "p\nq"}, rmAskEach, "*", {RunAnswer::Cancel}, RunEnd::Aborted, 0, {},
         {"x y", "p\nq"}},
        {"closed question", {"t"}, rmAskEach | rmRecursive | rmEmptyDirs, "*",
         {RunAnswer::Closed}, RunEnd::Aborted, 0, {}, {"t/a.o", "t/b.c", "t/sub/c.o"}},
        {"missing", {"none", "x y"}, rmEmptyDirs, "*", {}, RunEnd::Failed, ENOENT, {"x y"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rebuilds what the previous row removed, in the same scratch directory. mkdir fails
        // without effect where a directory still exists, and writeFile rewrites the files.
        SetUp();
        // A fresh recorder for each row keeps unused answers and old records out of the next one.
        RemoveRecorder v;
        v.askAnswers = row.answers;
        RemoveRunner runner(v, clock.fn());
        RemoveRequest r = request(row.sources, row.flags);
        r.removePattern = row.pattern;
        RunOutcome o = runner.remStart(r);
        EXPECT_EQ(o.end, row.end) << o.message;
        EXPECT_EQ(o.err, row.err);
        if (row.err) {
            EXPECT_EQ(o.reason, std::strerror(row.err));
        }
        if (row.end == RunEnd::Aborted) {
            EXPECT_EQ(o.message, "Removing the selected files is aborted");
        }
        if (row.end == RunEnd::Failed) {
            EXPECT_EQ(o.message.rfind("Error detected by removing the file list", 0), 0u);
        }
        for (const auto& g : row.gone)
            EXPECT_FALSE(exists(tmp.at(g))) << g;
        for (const auto& k : row.kept)
            EXPECT_TRUE(exists(tmp.at(k))) << k;
    }
}

TEST_F(RemoveRunTest, RequestIsTakenAtStartAndCountsGoPathByPath)
{
    RemoveRequest r = request({"x y", "p\nq", "t"}, rmAskEach | rmRecursive | rmEmptyDirs);
    const RemoveRequest original = r;
    // Spoils the caller's request from inside the first question. A runner that read it live would
    // lose its sources, its flags and its pattern in the middle of the run.
    struct Editing : RemoveRecorder {
        RemoveRequest* live;
        RunAnswer remAsk(const std::string& p) override
        {
            live->flags = 0;
            live->removePattern = "nothing";
            live->sources.clear();
            return RemoveRecorder::remAsk(p);
        }
    } v;
    // live has no initial value, so it must be set before remStart can ask anything.
    v.live = &r;
    clock.step = 60;
    RemoveRunner runner(v, clock.fn());
    RunOutcome o = runner.remStart(r);
    EXPECT_EQ(o.end, RunEnd::Succeeded) << o.message;
    EXPECT_FALSE(exists(tmp.at("t")));
    EXPECT_EQ(v.asked.size(), 5u);  // every file asked: rmAskEach stayed on
    EXPECT_EQ(runner.running().flags, original.flags);
    ASSERT_FALSE(v.figures.empty());
    // Two single files, plus five entries for the tree: t, a.o, b.c, sub and sub/c.o. Directories
    // count here but are not asked about, hence seven entries and five questions.
    EXPECT_EQ(v.figures.back().entriesTotal, 2 + 5);
    EXPECT_EQ(v.figures.back().bytesTotal, 0);  // a removal moves no bytes
    for (size_t i = 1; i < v.figures.size(); ++i)
        EXPECT_GE(v.figures[i].entriesDone, v.figures[i - 1].entriesDone);
}

TEST_F(RemoveRunTest, EmptyListSucceedsWithoutTouchingAnything)
{
    RemoveRunner runner(view, clock.fn());
    RemoveRequest r;
    // Set directly, because request() would put the scratch directory in front of the entry.
    r.sources = {""};
    EXPECT_EQ(runner.remStart(r).end, RunEnd::Succeeded);
    EXPECT_TRUE(exists(tmp.at("t/a.o")));
}

}  // namespace
}  // namespace vantor
