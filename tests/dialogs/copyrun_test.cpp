// The copy run controller over real scratch trees.
#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <cstring>

#include <gtest/gtest.h>

#include "dirmodel/syscalls.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

// Gives each test a new scratch tree with empty `src` and `dst` directories, a clock under the
// test's control and a recorder that stands in for the dialog. The recorder answers the run's
// questions from scripted lists and keeps what it was asked and shown, so tests check both the
// files and the conversation.
class CopyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test builds its paths on an
        // empty root.
        ASSERT_FALSE(tmp.path().empty());
        mkdir(tmp.at("src").c_str(), 0755);
        mkdir(tmp.at("dst").c_str(), 0755);
    }
    void TearDown() override
    {
        // Injected faults and the progress interval are global and outlive the fixture. gtest
        // calls TearDown even when a failed ASSERT left the body early, so the next test starts
        // from the usual values.
        sysFaultClear();
        cpyProgressIntervalMs = 50;
    }
    // Sources are given relative to the scratch root, but `dest` is taken as it stands and must be
    // a full path. The flags stay at the request's defaults, which is why most tests add to them
    // with `|=`.
    CopyRequest request(std::vector<std::string> rels, const std::string& dest)
    {
        CopyRequest r;
        for (auto& rel : rels)
            r.sources.push_back(tmp.at(rel));
        r.destination = dest;
        return r;
    }
    TempDir tmp;
    StepClock clock;
    CopyRecorder view;
};

TEST_F(CopyRunTest, PatternThatDoesNotCompileTouchesNothing)
{
    writeFile(tmp.at("src/a.c"), "a");
    writeFile(tmp.at("dst/a.c"), "old");
    struct Row {
        const char* copy;
        const char* skip;
        const char* list;
        const char* bad;
    };
    const Row rows[] = {
        {"[", "", "", "["},
        {"*", "a[b", "", "a[b"},
        {"*", "", "[z-a]", "[z-a]"},
        {"*.[", "*.o", "", "*.["},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bad);
        CopyRequest r = request({"src/a.c"}, tmp.at("dst"));
        // With overwrite and move on, a run that got going would replace dst/a.c and remove
        // src/a.c. Finding both unchanged shows that the patterns are checked before any file is
        // handled.
        r.flags |= copyOverwrite | copyMove;
        r.copyPattern = row.copy;
        r.skipPattern = row.skip;
        r.listPattern = row.list;
        CopyRunner runner(view, clock.fn());
        testing::internal::CaptureStderr();
        RunOutcome o = runner.cpyStart(r);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.end, RunEnd::Failed);
        // The message quotes the pattern in square brackets, so the pattern "[" is looked for as
        // "[[]". In the last row the skip pattern is valid, and the message must still name the
        // copy pattern.
        EXPECT_NE(o.message.find(std::string("[") + row.bad + "]"), std::string::npos) << o.message;
        EXPECT_EQ(err.rfind("cpyStart: ", 0), 0u) << err;
        EXPECT_FALSE(view.touched());
        EXPECT_EQ(readFile(tmp.at("src/a.c")), "a");
        EXPECT_EQ(readFile(tmp.at("dst/a.c")), "old");
        EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a.c"}));
    }
}

TEST_F(CopyRunTest, SeveralSourcesNeedADirectory)
{
    writeFile(tmp.at("src/a"), "a");
    writeFile(tmp.at("src/b"), "b");
    writeFile(tmp.at("dst/file"), "keep");
    CopyRunner runner(view, clock.fn());

    testing::internal::CaptureStderr();
    RunOutcome o = runner.cpyStart(request({"src/a", "src/b"}, tmp.at("dst/file")));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.end, RunEnd::Failed);
    EXPECT_TRUE(o.refused);  // said in the dialog's own box, not as a closing report
    EXPECT_EQ(o.message.rfind("For more as one selection the destination must\nbe a directory "
                              "or none existing file", 0),
              0u);
    // The system's text must stand at the end of the reason with exactly one character after it.
    // For "File exists", 11 characters long, a reason of 20 characters would need it at position
    // 8.
    EXPECT_EQ(o.reason.find(std::strerror(EEXIST)), o.reason.size() - std::strlen(std::strerror(EEXIST)) - 1);
    EXPECT_EQ(readFile(tmp.at("dst/file")), "keep");
    EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"file"}));
    EXPECT_FALSE(view.touched());

    // Nothing there yet: the directory is made (0777 less the umask) and
    // both go into it.
    const mode_t oldMask = ::umask(027);
    o = runner.cpyStart(request({"src/a", "src/b"}, tmp.at("dst/new")));
    ::umask(oldMask);
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(readFile(tmp.at("dst/new/a")), "a");
    EXPECT_EQ(readFile(tmp.at("dst/new/b")), "b");
    struct stat st {};
    ASSERT_EQ(::stat(tmp.at("dst/new").c_str(), &st), 0);
    // 0777 with the mask 027 taken away leaves 0750. The mask belongs to the whole process, so it
    // was put back before the checks, where a failed ASSERT could have skipped that.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

// The function looks at what is on disk, so the file, directory and link have to exist first. With
// one source, a file or link going to an existing directory keeps its last name below it, while a
// directory stands for the destination itself. With several, the last name is always added, even
// below a directory that is not there yet, and a slash at the source's end is dropped.
TEST_F(CopyRunTest, TargetPathFollowsTheDestinationRules)
{
    writeFile(tmp.at("src/x"), "x");
    mkdir(tmp.at("src/d").c_str(), 0755);
    symlink(tmp.at("src/d").c_str(), tmp.at("src/ld").c_str());
    const std::string dst = tmp.at("dst");
    struct Row {
        std::string source, dest;
        bool several;
        std::string want;
    };
    const Row rows[] = {
        {tmp.at("src/x"), dst, false, dst + "/x"},           // file into a directory
        {tmp.at("src/x"), dst + "/", false, dst + "/x"},
        {tmp.at("src/x"), dst + "/y", false, dst + "/y"},    // new name
        {tmp.at("src/d"), dst, false, dst},                  // directory merged into it
        {tmp.at("src/d/"), dst + "/e", false, dst + "/e"},
        {tmp.at("src/ld"), dst, false, dst + "/ld"},         // a link is not a directory
        {tmp.at("src/d"), dst, true, dst + "/d"},
        {tmp.at("src/d/"), dst, true, dst + "/d"},
        {tmp.at("src/x"), dst + "/new", true, dst + "/new/x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cpyTargetPath(row.source, row.dest, row.several), row.want)
            << row.source << " -> " << row.dest;
}

TEST(CopyRunPaths, RelativePathsNameTheWindowsDirectory)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Absolute paths pass unchanged, and relative ones are joined to the base with a single slash
    // whether or not the base ends in one. The last row's expected value allows for a test started
    // in "/", where adding another slash would give "//rel".
    const std::pair<std::pair<const char*, const char*>, std::string> rows[] = {
        {{"/abs/x", "/base"}, "/abs/x"},
        {{"rel/x", "/base"}, "/base/rel/x"},
        {{"rel", "/base/"}, "/base/rel"},
        {{"a b", "/"}, "/a b"},
        {{"", "/base"}, ""},
        {{"rel", ""}, std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "rel"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cpyAbsolute(row.first.first, row.first.second), row.second) << row.first.first;
}

TEST_F(CopyRunTest, SecondStartDuringARunIsRefused)
{
    writeFile(tmp.at("src/a"), "a");
    // The callback is written before the runner exists, so it reaches it through this pointer,
    // which is set before the outer run can ask anything.
    CopyRunner* self = nullptr;
    RunOutcome nested;
    view.onAsk = [&] {
        testing::internal::CaptureStderr();
        // This runs inside the outer `cpyStart`, while its question is open, and is the only way
        // to get a second start during a run on one thread.
        nested = self->cpyStart(request({"src/a"}, tmp.at("dst/other")));
        testing::internal::GetCapturedStderr();
    };
    CopyRunner runner(view, clock.fn());
    self = &runner;
    CopyRequest r = request({"src/a"}, tmp.at("dst"));
    r.flags |= copyAsk;
    EXPECT_EQ(runner.cpyStart(r).end, RunEnd::Succeeded);
    EXPECT_EQ(nested.end, RunEnd::Failed);
    EXPECT_EQ(nested.err, EBUSY);
    EXPECT_FALSE(exists(tmp.at("dst/other")));
    // The refused start must not replace the stored request: it still names the outer run's
    // destination, not dst/other.
    EXPECT_EQ(runner.running().destination, tmp.at("dst"));
    EXPECT_FALSE(runner.busy());
}

TEST_F(CopyRunTest, NamesWithBlanksAndNewlinesStayOneSource)
{
    const std::vector<std::string> odd = {"a b", "c\nd", " lead", "trail ", "x  y"};
    CopyRequest r;
    r.destination = "dst";  // relative: against the window's directory
    r.baseDir = tmp.path();
    for (const auto& n : odd) {
        // Each file holds its own name, so the content check below also shows that no two sources
        // were mixed up.
        writeFile(tmp.at("src/" + n), n);
        r.sources.push_back("src/" + n);
    }
    // Pieces of the names must not exist on their own.
    CopyRunner runner(view, clock.fn());
    RunOutcome o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Succeeded) << o.message;
    EXPECT_EQ(names(tmp.at("dst")), std::set<std::string>(odd.begin(), odd.end()));
    for (const auto& n : odd)
        EXPECT_EQ(readFile(tmp.at("dst/" + n)), n);
    // One entry per source: a name split at a blank or newline would be shown as several.
    EXPECT_EQ(view.shown.size(), odd.size());

    // One such source onto a new name.
    o = runner.cpyStart(request({"src/a b"}, tmp.at("dst/e f")));
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(readFile(tmp.at("dst/e f")), "a b");
}

TEST_F(CopyRunTest, RequestIsTakenAtStartAndLaterEditsDoNotReachTheRun)
{
    writeFile(tmp.at("src/a.c"), "a");
    writeFile(tmp.at("src/b.c"), "b");
    writeFile(tmp.at("src/c.c"), "c");
    CopyRequest r = request({"src/a.c", "src/b.c", "src/c.c"}, tmp.at("dst"));
    r.flags = copyAsk | copyRecursive;
    r.copyPattern = "*.c";
    // Kept because the callback below empties `r` itself, leaving nothing to compare the run's
    // request with.
    const CopyRequest original = r;
    // The dialog's fields change while the first question is open.
    view.onAsk = [&] {
        r.sources.clear();
        r.destination = tmp.at("elsewhere");
        r.copyPattern = "nothing";
        r.skipPattern = "*";
        r.flags = copyMove;
    };
    CopyRunner runner(view, clock.fn());
    RunOutcome o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(view.asked.size(), 3u);  // still asking: copyAsk stayed on
    EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a.c", "b.c", "c.c"}));
    EXPECT_TRUE(exists(tmp.at("src/a.c")));  // not moved
    EXPECT_FALSE(exists(tmp.at("elsewhere")));
    EXPECT_EQ(runner.running().sources, original.sources);
    EXPECT_EQ(runner.running().copyPattern, "*.c");
    EXPECT_EQ(runner.running().flags, original.flags);
}

TEST_F(CopyRunTest, AllHoldsForTheRunOnly)
{
    for (const char* n : {"a", "b", "c"}) {
        writeFile(tmp.at(std::string("src/") + n), std::string("new ") + n);
        writeFile(tmp.at(std::string("dst/") + n), "old");
    }
    CopyRequest r = request({"src/a", "src/b", "src/c"}, tmp.at("dst"));
    const uint32_t stored = r.flags;
    CopyRunner runner(view, clock.fn());
    // One answer is scripted for three existing targets. If All did not hold, questions for b and
    // c would follow, and the list of asked paths would be longer than dst/a alone.
    view.overwriteAnswers = {RunAnswer::All};
    RunOutcome o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(view.overwriteAsked, (std::vector<std::string>{tmp.at("dst/a")}));
    for (const char* n : {"a", "b", "c"})
        EXPECT_EQ(readFile(tmp.at(std::string("dst/") + n)), std::string("new ") + n);
    // All is remembered in the runner's own flags, while the caller's request keeps the flags it
    // had. That is what lets the same request be used again below with the questions back.
    EXPECT_TRUE(runner.runFlags() & copyOverwrite);
    EXPECT_EQ(r.flags, stored);

    // The next run asks again.
    for (const char* n : {"a", "b", "c"})
        writeFile(tmp.at(std::string("dst/") + n), "old");
    // Both runs share one recorder, so the first run's question has to go before the second's are
    // counted.
    view.overwriteAsked.clear();
    // Yes replaces a, Cancel at b ends the run, and c is never reached: two questions, one new
    // file.
    view.overwriteAnswers = {RunAnswer::Yes, RunAnswer::Cancel};
    o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Aborted);
    EXPECT_EQ(view.overwriteAsked.size(), 2u);
    EXPECT_EQ(readFile(tmp.at("dst/a")), "new a");
    EXPECT_EQ(readFile(tmp.at("dst/b")), "old");
    EXPECT_EQ(readFile(tmp.at("dst/c")), "old");
}

TEST_F(CopyRunTest, RenameKeepsBothAndAsksAgainForTheNext)
{
    for (const char* n : {"a.txt", "b.txt"}) {
        writeFile(tmp.at(std::string("src/") + n), std::string("new ") + n);
        writeFile(tmp.at(std::string("dst/") + n), std::string("old ") + n);
    }
    writeFile(tmp.at("dst/a (2).txt"), "an earlier copy");
    CopyRequest r = request({"src/a.txt", "src/b.txt"}, tmp.at("dst"));
    CopyRunner runner(view, clock.fn());
    view.overwriteAnswers = {RunAnswer::Rename, RunAnswer::Rename};
    RunOutcome o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(view.overwriteAsked, (std::vector<std::string>{tmp.at("dst/a.txt"), tmp.at("dst/b.txt")}));
    // The number goes before the extension and is the first free one from 2. "a (2).txt" is taken,
    // so a becomes "a (3).txt", while b gets "b (2).txt".
    EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a.txt", "a (2).txt", "a (3).txt",
                                                              "b.txt", "b (2).txt"}));
    EXPECT_EQ(readFile(tmp.at("dst/a.txt")), "old a.txt");
    EXPECT_EQ(readFile(tmp.at("dst/a (2).txt")), "an earlier copy");
    EXPECT_EQ(readFile(tmp.at("dst/a (3).txt")), "new a.txt");
    EXPECT_EQ(readFile(tmp.at("dst/b (2).txt")), "new b.txt");
    // Rename settles a single file. Had it been stored in the run's flags, b would have been
    // renamed without a question.
    EXPECT_FALSE(runner.runFlags() & (copyOverwrite | copyRename));
}

TEST_F(CopyRunTest, ClosedQuestionAbortsAndReplacesNothing)
{
    writeFile(tmp.at("src/a"), "new");
    writeFile(tmp.at("src/b"), "new");
    writeFile(tmp.at("dst/a"), "old");
    struct Row {
        uint32_t flags;
        bool overwriteQuestion;
    };
    // The flags are assigned, not added, so each row has just these. The first and third rows are
    // stopped at the overwrite question, the second at the question `copyAsk` brings before a file
    // is copied.
    for (Row row : {Row{copyRecursive, true}, Row{copyRecursive | copyAsk, false},
                    Row{copyRecursive | copyMove, true}}) {
        SCOPED_TRACE(row.flags);
        CopyRecorder v;
        (row.overwriteQuestion ? v.overwriteAnswers : v.askAnswers) = {RunAnswer::Closed};
        CopyRunner runner(v, clock.fn());
        CopyRequest r = request({"src/a", "src/b"}, tmp.at("dst"));
        r.flags = row.flags;
        RunOutcome o = runner.cpyStart(r);
        EXPECT_EQ(o.end, RunEnd::Aborted);
        EXPECT_EQ(o.message, "Copying the selected files is aborted");
        EXPECT_EQ(readFile(tmp.at("dst/a")), "old");
        EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a"}));  // b never started
        // Matters most in the move row: a source may not be removed when its copy was never made.
        EXPECT_EQ(readFile(tmp.at("src/a")), "new");
        EXPECT_TRUE(exists(tmp.at("src/b")));
    }
}

TEST_F(CopyRunTest, FullDiskFailsWithTheSystemsReasonAndLeavesNoPartialFile)
{
    // Large enough to need more than one write, or the fault in the "second write" row would not
    // be reached.
    const std::string big(300 * 1024, 'x');
    writeFile(tmp.at("src/big"), big);
    writeFile(tmp.at("src/next"), "n");
    writeFile(tmp.at("dst/big"), "old");
    struct Row {
        const char* what;
        bool forceWrite;  // copy_file_range unavailable: plain writes
        SysCall kind;
        long nth;
    };
    const Row rows[] = {
        {"first write", true, SysCall::Write, 1},
        {"second write", true, SysCall::Write, 2},
        {"copy_file_range", false, SysCall::CopyRange, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sysFaultClear();
        // ENOSYS from the first call on sends the engine to plain writes, where the next fault
        // waits. The third row leaves this out so that ENOSPC comes from copy_file_range itself.
        if (row.forceWrite)
            sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
        sysFaultAdd(row.kind, row.nth, ENOSPC, LONG_MAX);
        CopyRecorder v;
        CopyRunner runner(v, clock.fn());
        CopyRequest r = request({"src/big", "src/next"}, tmp.at("dst"));
        r.flags |= copyOverwrite;
        RunOutcome o = runner.cpyStart(r);
        // The faults end with the run, so they cannot disturb the checks or the next row.
        sysFaultClear();
        EXPECT_EQ(o.end, RunEnd::Failed);
        EXPECT_FALSE(o.refused);  // it ran: a closing report
        EXPECT_EQ(o.err, ENOSPC);
        EXPECT_EQ(o.reason, "No space left on device");
        EXPECT_NE(o.message.find("No space left on device"), std::string::npos);
        // The old file survives although overwriting was allowed, so the target may not be emptied
        // or removed before the new data is complete.
        EXPECT_EQ(readFile(tmp.at("dst/big")), "old");
        EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"big"}));  // no temp, no next
        EXPECT_EQ(readFile(tmp.at("src/big")), big);
    }
}

TEST_F(CopyRunTest, ErrorsAreReportedAndTheFirstReasonEndsTheRun)
{
    writeFile(tmp.at("src/a"), "a");
    CopyRequest r = request({"src/missing", "src/a"}, tmp.at("dst"));
    CopyRunner runner(view, clock.fn());
    RunOutcome o = runner.cpyStart(r);
    // Going on after an error does not make the run a success: src/a is copied, yet the outcome is
    // Failed with the reason of the missing first source.
    EXPECT_EQ(o.end, RunEnd::Failed);
    EXPECT_EQ(o.reason, std::strerror(ENOENT));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind(std::strerror(ENOENT), 0), 0u);
    EXPECT_EQ(readFile(tmp.at("dst/a")), "a");  // Continue went on

    view.errorAnswer = RunAnswer::Closed;
    // Removes the copy the first run made. Its absence afterwards then shows that closing the
    // error box stopped the run before src/a.
    unlink(tmp.at("dst/a").c_str());
    o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Aborted);
    EXPECT_FALSE(exists(tmp.at("dst/a")));
}

TEST_F(CopyRunTest, CopyLinksReportsEveryLinkToADirectoryItLeavesOut)
{
    mkdir(tmp.at("src/t").c_str(), 0755);
    mkdir(tmp.at("src/t/sub").c_str(), 0755);
    writeFile(tmp.at("src/t/sub/f"), "f");
    // "self" leads back to the directory it lies in, so following it would never end: ELOOP.
    // "subl" leads to a sibling directory, which is left out with EISDIR.
    symlink(".", tmp.at("src/t/self").c_str());
    symlink("sub", tmp.at("src/t/subl").c_str());
    CopyRequest r = request({"src/t"}, tmp.at("dst/copy"));
    r.flags |= copyFollowLinks;
    CopyRunner runner(view, clock.fn());
    RunOutcome o = runner.cpyStart(r);
    EXPECT_EQ(o.end, RunEnd::Failed);
    EXPECT_FALSE(o.message.empty());
    ASSERT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(view.errors[0], std::string(std::strerror(ELOOP)) + " | " + tmp.at("dst/copy/self"));
    EXPECT_EQ(view.errors[1], std::string(std::strerror(EISDIR)) + " | " + tmp.at("dst/copy/subl"));
    // Neither link leaves an entry behind, not even as a link, but the real directory is copied in
    // full.
    EXPECT_EQ(names(tmp.at("dst/copy")), (std::set<std::string>{"sub"}));
    EXPECT_EQ(readFile(tmp.at("dst/copy/sub/f")), "f");
}

TEST_F(CopyRunTest, EmptyListDoesNothing)
{
    CopyRunner runner(view, clock.fn());
    CopyRequest r = request({}, tmp.at("dst"));
    r.sources = {"", ""};
    // Having nothing to copy is an outcome of its own, neither a success nor a failure, and the
    // view is not called for it.
    EXPECT_EQ(runner.cpyStart(r).end, RunEnd::Nothing);
    EXPECT_FALSE(view.touched());
}

TEST_F(CopyRunTest, WholeRunFiguresCountEntriesAndBytes)
{
    mkdir(tmp.at("src/tree").c_str(), 0755);
    mkdir(tmp.at("src/tree/sub").c_str(), 0755);
    writeFile(tmp.at("src/tree/f1"), std::string(1000, 'a'));
    writeFile(tmp.at("src/tree/sub/f2"), std::string(2000, 'b'));
    symlink("f1", tmp.at("src/tree/link").c_str());
    writeFile(tmp.at("src/top"), std::string(500, 'c'));
    cpyProgressIntervalMs = 0;  // the engine calls at every step, the pacer decides
    clock.step = 60;            // every call is due
    for (bool count : {true, false}) {
        SCOPED_TRACE(count);
        CopyRecorder v;
        CopyRunner runner(v, clock.fn());
        // Each pass gets its own destination, so the second does not meet the first one's files
        // and ask about them.
        CopyRequest r = request({"src/tree", "src/top"}, tmp.at(count ? "dst/c" : "dst/n"));
        r.countFirst = count;
        RunOutcome o = runner.cpyStart(r);
        ASSERT_EQ(o.end, RunEnd::Succeeded) << o.message;
        ASSERT_FALSE(v.figures.empty());
        const RunFigures& last = v.figures.back();
        EXPECT_EQ(last.entriesTotal, count ? 6 : -1);  // tree, sub, f1, f2, link, top
        // 1000 + 2000 + 500 = 3500. The link counts as an entry but adds no bytes, and -1 stands
        // for a total that was not counted.
        EXPECT_EQ(last.bytesTotal, count ? 3500 : -1);
        // Figures may repeat but never go back, and with totals known they may not pass them
        // either.
        for (size_t i = 1; i < v.figures.size(); ++i) {
            EXPECT_GE(v.figures[i].bytesDone, v.figures[i - 1].bytesDone);
            EXPECT_GE(v.figures[i].entriesDone, v.figures[i - 1].entriesDone);
            if (count) {
                EXPECT_LE(v.figures[i].bytesDone, 3500);
            }
        }
        // " of " belongs in the text only when there is a total to name, so its presence has to
        // equal `count`.
        EXPECT_EQ(v.lines.back().find(" of ") != std::string::npos, count) << v.lines.back();
    }
}

// The files inside a copied directory count as much as files named alone:
// their bytes go into the run's figures whether or not the engine made a
// progress call while each was copied (small files get none).
TEST_F(CopyRunTest, BytesOfFilesInsideDirectoriesCount)
{
    mkdir(tmp.at("src/tree").c_str(), 0755);
    int64_t inTree = 0;
    for (int d = 0; d < 3; ++d) {
        std::string dir = tmp.at("src/tree/d" + std::to_string(d));
        mkdir(dir.c_str(), 0755);
        for (int f = 0; f < 5; ++f) {
            writeFile(dir + "/f" + std::to_string(f), std::string(1000 + 100 * f, 'x'));
            // Each directory adds 1000 + 1100 + 1200 + 1300 + 1400 = 6000 bytes, so the three come
            // to 18000. With the 307200 of "last" the run's total is 325200.
            inTree += 1000 + 100 * f;
        }
    }
    const int64_t lastSize = 300 * 1024;
    writeFile(tmp.at("src/last"), std::string(lastSize, 'y'));
    const struct {
        const char* what;
        int engineIntervalMs;
    } rows[] = {
        {"a progress call at every step", 0},
        {"only the first call of each source", INT_MAX},
    };
    clock.step = 60;  // every call the engine makes is shown
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        cpyProgressIntervalMs = row.engineIntervalMs;
        CopyRecorder v;
        CopyRunner runner(v, clock.fn());
        // The row with interval 0 copies to dst/a, the other to dst/b, so neither finds files
        // already there.
        std::string dest = tmp.at(std::string("dst/") + (row.engineIntervalMs ? "b" : "a"));
        RunOutcome o = runner.cpyStart(request({"src/tree", "src/last"}, dest));
        ASSERT_EQ(o.end, RunEnd::Succeeded) << o.message;
        ASSERT_FALSE(v.figures.empty());
        EXPECT_EQ(v.figures.back().bytesTotal, inTree + lastSize);
        int64_t most = 0;
        for (size_t i = 0; i < v.figures.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(v.figures[i].bytesDone, v.figures[i - 1].bytesDone);
            }
            most = std::max(most, v.figures[i].bytesDone);
        }
        // The last progress call is made while "last" is copied, after the
        // whole tree: everything shows as done.
        EXPECT_EQ(most, inTree + lastSize) << v.lines.back();
        EXPECT_EQ(v.lines.back().find("0 bytes of"), std::string::npos) << v.lines.back();
    }
}

TEST_F(CopyRunTest, CountingReadsStatusOfFilesOnly)
{
    mkdir(tmp.at("src/t").c_str(), 0755);
    for (int d = 0; d < 5; ++d) {
        std::string dir = tmp.at("src/t/d" + std::to_string(d));
        mkdir(dir.c_str(), 0755);
        // The link points to nothing. It must still count as an entry, without a status call being
        // spent on it.
        symlink("nowhere", (dir + "/l").c_str());
        writeFile(dir + "/f", std::string(d * 10, 'z'));
    }
    // Clearing the faults also sets the call counts back to zero. The 8 status calls expected
    // first would otherwise still be in the 3 expected later.
    sysFaultClear();
    std::vector<int64_t> per;
    RunTotals t = runCountSources({tmp.at("src/t"), tmp.at("src/t/d1/f")}, true, &per);
    // The top directory, then directory, link and file in each of the five, then the file named on
    // its own: 1 + 15 + 1 = 17.
    EXPECT_EQ(t.entries, 1 + 5 * 3 + 1);
    // src/t/d1/f is reached through the tree and named as a source too, so its 10 bytes count
    // twice: 100 + 10 = 110.
    EXPECT_EQ(t.bytes, (0 + 10 + 20 + 30 + 40) + 10);
    // Entries per source, in the order given: 16 for the tree and 1 for the file.
    EXPECT_EQ(per, (std::vector<int64_t>{16, 1}));
    // The two sources, the check that the top directory opened is the one
    // classified, and the files.
    EXPECT_EQ(sysCallCount(SysCall::Stat), 2 + 1 + 5);

    // Without sizes (a removal) only the paths themselves are asked.
    sysFaultClear();
    t = runCountSources({tmp.at("src/t"), tmp.at("src/t/d1/f")}, true, nullptr, false);
    EXPECT_EQ(t.entries, 17);
    EXPECT_EQ(t.bytes, 0);
    EXPECT_EQ(sysCallCount(SysCall::Stat), 2 + 1);

    // With false the directory is not entered and counts as one entry, whatever it holds.
    t = runCountSources({tmp.at("src/t")}, false);
    EXPECT_EQ(t.entries, 1);
    EXPECT_EQ(t.bytes, 0);
}

}  // namespace
}  // namespace vantor
