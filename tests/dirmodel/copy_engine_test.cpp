// Behaviour of the copy engine: options, answers, and the places where a
// careless copy loses data (same file, into itself, overwrite, move).
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

// Adds nothing to EngineTest. It gives this suite a name of its own, so its tests can be picked by
// filter apart from the deep trees, whose fixture needs a special TearDown.
class CopyTest : public EngineTest {};

// ---- plain copies, modes and owners ------------------------------------------

TEST_F(CopyTest, CopiesFileToNewPathWithDefaultOrSameRights)
{
    // Worked through for 0755 without copySameRights: taking off the execute bits 0111 leaves
    // 0644, and the umask 022 finds nothing more to clear. 0666 loses only the two write bits of
    // the umask and also ends as 0644. With copySameRights the last row keeps 0777, which a plain
    // create under that umask could not give.
    struct Row {
        uint32_t flags;
        mode_t source;
        mode_t expected;
    } rows[] = {
        // Without "Same Rights": the source's bits less the umask (022) and
        // less every execute bit; never more access than the source.
        {copyRecursive, 0755, 0644},
        {copyRecursive, 0600, 0600},
        {copyRecursive, 0640, 0640},
        {copyRecursive, 0666, 0644},
        {copyRecursive, 0400, 0400},
        {copyRecursive | copySameRights, 0754, 0754},
        {copyRecursive | copySameRights, 0600, 0600},
        {copyRecursive | copySameRights, 0777, 0777},  // exact, past the umask
    };
    // Numbers the rows so that each copy creates a new destination. A name used twice would meet
    // the file of the row before, and a replaced file keeps its old mode, so the row would test
    // the wrong thing.
    int i = 0;
    for (const Row& row : rows) {
        std::string src = at("src" + std::to_string(i)), dst = at("dst" + std::to_string(i));
        ++i;
        writeFile(src, "hello\n", row.source);
        Recorder rec;
        CopyParams p = rec.params(row.flags);
        uint32_t flags = copyTree(src, dst, p);
        EXPECT_FALSE(flags & (copyFailed | copyAbort)) << std::oct << row.flags;
        EXPECT_EQ(readFile(dst), "hello\n");
        EXPECT_EQ(modeOf(dst), row.expected) << std::oct << row.source << " flags " << row.flags;
        EXPECT_EQ(readFile(src), "hello\n");
    }
}

TEST_F(CopyTest, DirectoryModesGoThroughTheUmaskEvenWhenReadOnly)
{
    // Unlike files, directories keep their execute bits, without which nothing in them could be
    // reached: 0750 stays 0750. The umask applies even with copySameRights, so 0775 less 022 ends
    // as 0755, where a file would have kept its exact mode.
    struct Row {
        uint32_t flags;
        mode_t source;
        mode_t expected;
    } rows[] = {
        {copyRecursive, 0700, 0700},  // a private directory stays private
        {copyRecursive, 0750, 0750},
        {copyRecursive, 0777, 0755},
        {copyRecursive | copySameRights, 0775, 0755},
        {copyRecursive | copySameRights, 0750, 0750},
        // Read-only: the copy must still be filled, then end read-only.
        {copyRecursive | copySameRights, 0555, 0555},
    };
    int i = 0;
    for (const Row& row : rows) {
        std::string src = at("d" + std::to_string(i)), dst = at("c" + std::to_string(i));
        ++i;
        makeDir(src, 0755);
        writeFile(src + "/inner", "x");
        // The mode is set only after the inner file is written, because a 0555 directory takes no
        // new entries from an ordinary user. Using chmod also sets the exact bits, which mkdir
        // would have passed through the umask.
        chmod(src.c_str(), row.source);
        Recorder rec;
        CopyParams p = rec.params(row.flags);
        uint32_t flags = copyTree(src, dst, p);
        EXPECT_FALSE(flags & (copyFailed | copyAbort));
        EXPECT_EQ(modeOf(dst), row.expected) << std::oct << row.source;
        // For the 0555 row this is the other half of the check: the directory had to be writable
        // while it was filled and read-only at the end. Root passes either way, since mode bits do
        // not hold it back.
        EXPECT_EQ(readFile(dst + "/inner"), "x");
    }
}

TEST_F(CopyTest, SameOwnerChangesOnlyWhatTheRunCreated)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving files away needs root";
    makeDir(at("src"));
    makeDir(at("src/sub"));
    writeFile(at("src/sub/f"), "data");
    writeFile(at("src/top"), "data");
    ASSERT_EQ(chown(at("src").c_str(), 4242, 4343), 0);
    ASSERT_EQ(chown(at("src/sub").c_str(), 4242, 4343), 0);
    ASSERT_EQ(chown(at("src/sub/f").c_str(), 4242, 4343), 0);
    ASSERT_EQ(chown(at("src/top").c_str(), 4242, 4343), 0);
    // The destination exists and belongs to somebody else: merged into, and
    // never given to the source's owner.
    makeDir(at("dst"));
    ASSERT_EQ(chown(at("dst").c_str(), 777, 778), 0);

    // The expected ids are the source's 4242 and 4343 where the matching flag is set, and
    // otherwise those of the root process that creates the copies. Each flag is also tried alone,
    // so an owner change that drags the group along shows up.
    struct Row {
        uint32_t flags;
        uid_t uid;
        gid_t gid;
    } rows[] = {
        {copyRecursive | copyOverwrite, 0, 0},
        {copyRecursive | copyOverwrite | copySameOwner, 4242, 0},
        {copyRecursive | copyOverwrite | copySameGroup, 0, 4343},
        {copyRecursive | copyOverwrite | copySameOwner | copySameGroup, 4242, 4343},
    };
    for (const Row& row : rows) {
        // Only the children go; the directory they are merged into stays from row to row. Each run
        // therefore creates sub, sub/f and top anew, while 777 and 778 on the destination must
        // outlast all four runs.
        removeTree(at("dst/sub"));
        removeTree(at("dst/top"));
        Recorder rec;
        CopyParams p = rec.params(row.flags);
        copyTree(at("src"), at("dst"), p);
        EXPECT_FALSE(p.flags & copyFailed);
        struct stat st;
        ASSERT_EQ(lstat(at("dst").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 777u);
        EXPECT_EQ(st.st_gid, 778u);
        for (const char* rel : {"dst/sub", "dst/sub/f", "dst/top"}) {
            ASSERT_EQ(lstat(at(rel).c_str(), &st), 0) << rel;
            EXPECT_EQ(st.st_uid, row.uid) << rel << " flags " << std::hex << row.flags;
            EXPECT_EQ(st.st_gid, row.gid) << rel << " flags " << std::hex << row.flags;
        }
    }
}

TEST_F(CopyTest, OwnerChangeFailureIsSilent)
{
    writeFile(at("a"), "data");
    // Someone else's file (or one of another group of ours), so the copy
    // has an owner to change; a copy that already has the source's owner
    // and group is not asked to change them at all.
    bool differs = geteuid() == 0 && chown(at("a").c_str(), 4321, 4321) == 0;
    // Without root a file cannot be given to another user, but its owner may hand it to another
    // group he belongs to. If there is no such group, or getgroups fails and returns -1, differs
    // stays false and the test expects no chown at all.
    if (!differs) {
        gid_t groups[64];
        int n = getgroups(64, groups);
        // The -1 leaves the owner as it is and changes the group alone. The loop ends at the first
        // group that chown accepts.
        for (int i = 0; i < n && !differs; ++i)
            differs = groups[i] != getegid() && chown(at("a").c_str(), -1, groups[i]) == 0;
    }
    sysFaultSet(SysCall::Chown, 1, EPERM, 1000);
    Recorder rec;
    CopyParams p = rec.params(copySameOwner | copySameGroup);
    uint32_t flags = copyTree(at("a"), at("b"), p);
    EXPECT_FALSE(flags & (copyFailed | copyAbort));
    // One hit, not two: owner and group are changed in a single call, and the refusal is not tried
    // again. When the copy already has the right ids, the call is not made and the fault is never
    // met.
    EXPECT_EQ(sysFaultsHit(), differs ? 1 : 0);
    EXPECT_EQ(readFile(at("b")), "data");
    EXPECT_TRUE(rec.errors.empty());

    // The owner and group the copy got by its creation: no change asked.
    writeFile(at("c"), "mine");
    // Has to come before the second copy, so that the zero expected below speaks for that copy
    // alone and not for the chown of the first.
    sysFaultClear();
    copyTree(at("c"), at("d"), p);
    EXPECT_EQ(sysCallCount(SysCall::Chown), 0);
    EXPECT_EQ(readFile(at("d")), "mine");
}

// ---- existing destinations: ask, skip, overwrite, "All" -----------------------

TEST_F(CopyTest, ExistingDestinationFollowsOptionsAndAnswers)
{
    // mustHave and mustLack are masks over the returned flag word. In the third row Cancel at x
    // ends the run, so y is never asked about. In the fourth, copySkip is no answer to this
    // question: x stays old and counts as failed, yet the run goes on and the second answer
    // replaces y, which makes two questions.
    struct Row {
        const char* what;
        uint32_t flags;
        std::vector<uint32_t> answers;   // overwrite question answers
        bool noQuestion;                 // no confirmOverwrite callback
        std::vector<std::string> expect; // contents of x, y after the run
        size_t questions;
        uint32_t mustHave, mustLack;
    } rows[] = {
        {"answer Overwrite each", copyRecursive, {copyYes, copyYes}, false, {"new-x", "new-y"}, 2,
         copyYes, copyFailed},
        {"answer All once", copyRecursive, {copyOverwrite}, false, {"new-x", "new-y"}, 1,
         copyOverwrite, copyFailed},
        {"answer Cancel", copyRecursive, {copyAbort}, false, {"old-x", "old-y"}, 1,
         copyAbort | copyFailed, 0},
        {"unknown answer is an error", copyRecursive, {copySkip, copyYes}, false,
         {"old-x", "new-y"}, 2, copyFailed, copyAbort},
        {"option Overwrite Existing", copyRecursive | copyOverwrite, {}, false,
         {"new-x", "new-y"}, 0, 0, copyFailed},
        {"option Skip Existing", copyRecursive | copySkipExisting, {}, false, {"old-x", "old-y"},
         0, 0, copyFailed},
        {"no question to ask", copyRecursive, {}, true, {"old-x", "old-y"}, 0, copyFailed,
         copyAbort},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both trees are built again for each row, since a row that overwrites x and y would leave
        // nothing old for the next one to find.
        removeTree(at("src"));
        removeTree(at("dst"));
        makeDir(at("src"));
        writeFile(at("src/x"), "new-x");
        writeFile(at("src/y"), "new-y");
        writeFile(at("src/z"), "new-z");
        makeDir(at("dst"));
        writeFile(at("dst/x"), "old-x");
        writeFile(at("dst/y"), "old-y");
        Recorder rec;
        rec.overwriteAnswers.assign(row.answers.begin(), row.answers.end());
        CopyParams p = rec.params(row.flags);
        if (row.noQuestion)
            p.confirmOverwrite = nullptr;
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        EXPECT_EQ(readFile(at("dst/x")), row.expect[0]);
        EXPECT_EQ(readFile(at("dst/y")), row.expect[1]);
        // After Cancel z is not there to check: the children come in name order, so the run
        // stopped at x before it got to z.
        if (!(flags & copyAbort)) {
            EXPECT_EQ(readFile(at("dst/z")), "new-z");  // a new file is never asked about
        }
        EXPECT_EQ(rec.overwriteAsked.size(), row.questions);
        // Compares with the whole mask, so that every bit in it has to be set. For Cancel a plain
        // non-zero test would pass with copyFailed alone. A mask of 0 passes by itself.
        EXPECT_EQ(flags & row.mustHave, row.mustHave) << std::hex << flags;
        EXPECT_EQ(flags & row.mustLack, 0u) << std::hex << flags;
        // Four nodes: the directory itself and x, y, z. The snapshot counts its root, here and in
        // the other size checks.
        EXPECT_EQ(snapshot(at("src")).size(), 4u);  // a copy never touches the source
        // Looks for temporary names left behind by an overwrite. For an entry without a slash
        // rfind gives npos, and npos + 1 wraps round to 0, so the whole name is tested.
        for (const auto& [rel, node] : snapshot(at("dst")))
            EXPECT_FALSE(cpyIsTempName(rel.substr(rel.rfind('/') + 1).c_str())) << rel;
    }
}

TEST_F(CopyTest, AllAnswerCarriesOverToLaterRunsThroughTheFlagWord)
{
    writeFile(at("a"), "A");
    writeFile(at("b"), "B");
    writeFile(at("a2"), "old");
    writeFile(at("b2"), "old");
    Recorder rec;
    rec.overwriteAnswers = {copyOverwrite};
    // The word starts at 0 and is shared by both runs. The answer copyOverwrite given in the first
    // is kept in p.flags, so the second finds the option set and does not ask. New parameters for
    // the second file would bring the question back.
    CopyParams p = rec.params(0);
    copyTree(at("a"), at("a2"), p);
    copyTree(at("b"), at("b2"), p);  // the dialog's next source, same word
    EXPECT_EQ(rec.overwriteAsked.size(), 1u);
    EXPECT_EQ(readFile(at("b2")), "B");
}

TEST_F(CopyTest, ReplacedFileKeepsItsModeAndExistingLinkIsReplacedNotWrittenThrough)
{
    writeFile(at("src"), "new");
    writeFile(at("dst"), "old", 0600);
    writeFile(at("victim"), "precious");
    makeLink(at("victim"), at("dstlink"));
    Recorder rec;
    CopyParams p = rec.params(copyOverwrite);
    copyTree(at("src"), at("dst"), p);
    copyTree(at("src"), at("dstlink"), p);
    EXPECT_FALSE(p.flags & copyFailed);
    EXPECT_EQ(readFile(at("dst")), "new");
    // The mode belongs to the destination that was there: had the source's mode been taken, a file
    // kept private with 0600 might become readable to others just by being overwritten.
    EXPECT_EQ(modeOf(at("dst")), 0600u);
    EXPECT_EQ(readFile(at("dstlink")), "new");
    struct stat st;
    // lstat is needed here, because stat would follow a link that was still in place and report
    // the regular file behind it. The check on victim then shows that the new data did not go
    // through the link.
    ASSERT_EQ(lstat(at("dstlink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(at("victim")), "precious");
}

TEST_F(CopyTest, FileOverDirectoryIsAnErrorWithoutAQuestion)
{
    writeFile(at("f"), "x");
    makeDir(at("d"));
    writeFile(at("d/keep"), "k");
    Recorder rec;
    CopyParams p = rec.params(0);
    uint32_t flags = copyTree(at("f"), at("d"), p);
    EXPECT_TRUE(flags & copyFailed);
    // Neither copyOverwrite nor an answer is given, so a plain file would have led to a question
    // here. A directory is not replaced by a file whatever the answer, so the error has to come
    // before the question.
    EXPECT_TRUE(rec.overwriteAsked.empty());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].second, EISDIR);
    EXPECT_EQ(readFile(at("d/keep")), "k");
}

// ---- the per-entry question -------------------------------------------------------

TEST_F(CopyTest, AskForCopyingAnswersDecidePerEntry)
{
    // Answers are used up in the order of the visit, the directory first. In the third row a is
    // copied, Cancel falls on b, and c is not reached. In the last row a single Skip covers the
    // whole tree, as a directory that is skipped is not entered either.
    struct Row {
        std::vector<uint32_t> answers;  // the directory, then a, b, c
        std::vector<bool> copied;  // a, b, c
        bool aborted;
    } rows[] = {
        {{copyYes, copyYes, copyYes, copyYes}, {true, true, true}, false},
        {{copyYes, copyYes, copySkip, copyYes}, {true, false, true}, false},
        {{copyYes, copyYes, copyAbort}, {true, false, false}, true},
        {{copySkip}, {false, false, false}, false},  // the directory itself skipped
    };
    for (const Row& row : rows) {
        removeTree(at("src"));
        removeTree(at("dst"));
        makeDir(at("src"));
        for (const char* n : {"a", "b", "c"})
            writeFile(at(std::string("src/") + n), n);
        Recorder rec;
        rec.confirmAnswers.assign(row.answers.begin(), row.answers.end());
        CopyParams p = rec.params(copyRecursive | copyAsk);
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        EXPECT_EQ((flags & copyAbort) != 0, row.aborted);
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(exists(at(std::string("dst/") + names[i])), row.copied[i]) << names[i];
        EXPECT_EQ(snapshot(at("src")).size(), 4u);
    }
}

// ---- recursion, merging, filters ---------------------------------------------------

TEST_F(CopyTest, DirectoryWithoutRecursiveIsAnError)
{
    makeDir(at("src"));
    writeFile(at("src/f"), "x");
    Recorder rec;
    CopyParams p = rec.params(0);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_TRUE(flags & copyFailed);
    ASSERT_EQ(rec.errors.size(), 1u);
    // Errors of the copying itself carry the destination path. Only a failed removal at the end of
    // a move names the source, as a later test shows.
    EXPECT_EQ(rec.errors[0].first, at("dst"));
    EXPECT_EQ(rec.errors[0].second, EISDIR);
    EXPECT_FALSE(exists(at("dst")));
}

TEST_F(CopyTest, RecursiveCopyMergesIntoExistingDirectory)
{
    makeDir(at("src"));
    makeDir(at("src/sub"));
    writeFile(at("src/sub/new"), "n");
    writeFile(at("src/top"), "t");
    makeDir(at("dst"), 0700);
    makeDir(at("dst/sub"), 0711);
    writeFile(at("dst/sub/mine"), "m");
    Recorder rec;
    // copySameRights is set on purpose: it governs the directories the run creates, and the modes
    // 0700 and 0711 of those it merges into have to stay even with it.
    CopyParams p = rec.params(copyRecursive | copySameRights);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_EQ(readFile(at("dst/sub/new")), "n");
    EXPECT_EQ(readFile(at("dst/sub/mine")), "m");
    EXPECT_EQ(readFile(at("dst/top")), "t");
    EXPECT_EQ(modeOf(at("dst")), 0700u);  // existing directories are never changed
    EXPECT_EQ(modeOf(at("dst/sub")), 0711u);
}

TEST_F(CopyTest, ChildrenComeInNameOrderAndCallbacksSeeFullPaths)
{
    makeDir(at("src"));
    // Created out of order, so that a listing in order of creation would not pass for a sorted
    // one.
    for (const char* n : {"b", "a", "c"})
        writeFile(at(std::string("src/") + n), n);
    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    copyTree(at("src"), at("dst"), p);
    std::vector<std::string> expected = {at("src") + " -> " + at("dst")};
    for (const char* n : {"a", "b", "c"})
        expected.push_back(at(std::string("src/") + n) + " -> " + at(std::string("dst/") + n));
    // The lists are compared whole, which also shows that the directory comes before its children
    // and that each entry is announced exactly once.
    EXPECT_EQ(rec.shown, expected);
}

TEST_F(CopyTest, PatternsSelectEntries)
{
    // In the first row sub fails the include pattern by its own name, so sub/c.c is lost with it
    // although it would match. In the last row b.h is present although it does not match, because
    // it is named by the caller, while sub/d.o is found by listing and dropped.
    struct Row {
        const char* list;
        const char* include;
        const char* ignore;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } rows[] = {
        // The include pattern applies to directories too: 'sub' is not entered.
        {"", "*.c", "", {"a.c"}, {"b.h", "sub"}},
        {"", "*", "*.h", {"a.c", "sub", "sub/c.c", "sub/d.o"}, {"b.h"}},
        {"", "", "sub", {"a.c", "b.h"}, {"sub"}},
        // The listing filter drops files but passes every directory.
        // (The sources named by the caller are never filtered by it.)
        {"*.c", "", "", {"a.c", "b.h", "sub", "sub/c.c"}, {"sub/d.o"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.list) + "|" + row.include + "|" + row.ignore);
        removeTree(at("src"));
        removeTree(at("dst"));
        makeDir(at("src"));
        makeDir(at("src/sub"));
        writeFile(at("src/a.c"), "a");
        writeFile(at("src/b.h"), "b");
        writeFile(at("src/sub/c.c"), "c");
        writeFile(at("src/sub/d.o"), "d");
        // Made beforehand because the three sources are copied one by one and nothing in the run
        // would create their common parent.
        makeDir(at("dst"));
        Recorder rec;
        // One set of parameters serves the three calls below, so p.flags gathers a failure from
        // any of them and one check after the loop is enough.
        CopyParams p = rec.params(copyRecursive);
        p.listPattern = row.list;
        p.includePattern = row.include;
        p.ignorePattern = row.ignore;
        // The top directory is named by the caller, so its children are copied
        // one by one, as the dialog does with several sources.
        for (const char* n : {"a.c", "b.h", "sub"}) {
            Entry s(at(std::string("src/") + n)), d(at(std::string("dst/") + n));
            RecursiveCopy(s, d, &p);
        }
        EXPECT_FALSE(p.flags & copyFailed);
        for (const auto& rel : row.present)
            EXPECT_TRUE(exists(at("dst/" + rel))) << rel;
        for (const auto& rel : row.absent)
            EXPECT_FALSE(exists(at("dst/" + rel))) << rel;
    }
}

// ---- links, devices, pipes ----------------------------------------------------

TEST_F(CopyTest, LinksAreCopiedAsLinksOrFollowed)
{
    makeDir(at("src"));
    writeFile(at("src/target"), "T", 0640);
    makeDir(at("src/dir"));
    makeLink("target", at("src/rel"));     // relative: resolves in src, not the cwd
    makeLink(at("src/dir"), at("src/dirlink"));
    makeLink("nowhere", at("src/dangling"));
    makeLink(".", at("src/self"));          // leads back into its own tree

    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    copyTree(at("src"), at("plain"), p);
    EXPECT_FALSE(p.flags & copyFailed);
    // A link is copied by its text, without resolving it. A relative one therefore points at the
    // file of that name in the copy, an absolute one still leads back to the source tree, and one
    // that leads nowhere is no error.
    EXPECT_EQ(linkOf(at("plain/rel")), "target");
    EXPECT_EQ(linkOf(at("plain/dirlink")), at("src/dir"));
    EXPECT_EQ(linkOf(at("plain/dangling")), "nowhere");
    EXPECT_EQ(linkOf(at("plain/self")), ".");

    Recorder rec2;
    CopyParams p2 = rec2.params(copyRecursive | copyFollowLinks | copySameRights);
    copyTree(at("src"), at("followed"), p2);
    struct stat st;
    ASSERT_EQ(lstat(at("followed/rel").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(at("followed/rel")), "T");
    EXPECT_EQ(modeOf(at("followed/rel")), 0640u);  // the target's rights, not the link's
    // Links to directories are not followed, and each one is reported: the
    // run is no complete copy without them.
    EXPECT_FALSE(exists(at("followed/dirlink")));
    EXPECT_FALSE(exists(at("followed/self")));
    EXPECT_FALSE(exists(at("followed/dangling")));
    EXPECT_TRUE(p2.flags & copyFailed);
    // The errors come in name order: dangling, dirlink, self. rel lies between them and is copied,
    // and target comes after the last of them, so its presence proves that no error ended the run.
    ASSERT_EQ(rec2.errors.size(), 3u);
    EXPECT_EQ(rec2.errors[0].first, at("followed/dangling"));
    EXPECT_EQ(rec2.errors[0].second, ENOENT);
    EXPECT_EQ(rec2.errors[1].first, at("followed/dirlink"));
    EXPECT_EQ(rec2.errors[1].second, EISDIR);
    EXPECT_EQ(rec2.errors[2].first, at("followed/self"));
    // self leads to src, a directory the run is already inside, so following it would go round
    // without end. That gives ELOOP, where dirlink, which leads to a directory elsewhere in the
    // tree, gives EISDIR.
    EXPECT_EQ(rec2.errors[2].second, ELOOP);
    EXPECT_EQ(readFile(at("followed/target")), "T");  // the rest is copied
}

TEST_F(CopyTest, LinkReplacesExistingFileOfThatName)
{
    makeLink("somewhere", at("l"));
    writeFile(at("dst"), "old");
    Recorder rec;
    CopyParams p = rec.params(0);
    copyTree(at("l"), at("dst"), p);
    // A link is subject to the same question as a file when its name is taken; no option answers
    // it here, so it must be asked once.
    EXPECT_EQ(rec.overwriteAsked.size(), 1u);
    EXPECT_EQ(linkOf(at("dst")), "somewhere");
}

TEST_F(CopyTest, DevicesPipesAndSocketsAreRefused)
{
    makeDir(at("src"));
    ASSERT_EQ(mkfifo(at("src/pipe").c_str(), 0644), 0);
    std::vector<std::string> specials = {"pipe"};
    // Making a device node takes privilege, so it joins the list only if the call works. The same
    // goes for the socket below. The checks count specials.size() and not a fixed number, so the
    // test holds with one, two or three of them.
    if (mknod(at("src/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        specials.push_back("null");
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::string sockPath = at("src/sock");
    // The strict comparison leaves room for the closing zero byte. With a long temporary directory
    // the path does not fit sun_path, and the socket is left out instead of being cut short.
    if (sock >= 0 && sockPath.size() < sizeof addr.sun_path) {
        std::strcpy(addr.sun_path, sockPath.c_str());
        if (bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            specials.push_back("sock");
    }
    writeFile(at("src/plain"), "p");
    for (uint32_t extra : {0u, copyFollowLinks, copyMove}) {
        removeTree(at("dst"));
        sysFaultClear();
        if (extra == copyMove)  // to another file system: a rename would take them along
            sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, 1000000);
        Recorder rec;
        CopyParams p = rec.params(copyRecursive | extra);
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        EXPECT_TRUE(flags & copyFailed);
        EXPECT_EQ(rec.errors.size(), specials.size());
        for (const auto& [path, err] : rec.errors)
            EXPECT_EQ(err, ENOTSUP) << path;
        for (const auto& n : specials) {
            EXPECT_FALSE(exists(at("dst/" + n))) << n;
            // Matters most with copyMove: an entry that was refused has no copy, so removing its
            // source would lose it.
            EXPECT_TRUE(exists(at("src/" + n))) << n;
        }
        EXPECT_EQ(readFile(at("dst/plain")), "p");
        if (extra == copyMove)
            writeFile(at("src/plain"), "p");
    }
    if (sock >= 0)
        close(sock);
}

// ---- the mends: same file, into itself, path limit ------------------------------

TEST_F(CopyTest, DestinationThatIsTheSourceByAnyPathIsRefused)
{
    makeDir(at("a"));
    makeDir(at("a/sub"));
    writeFile(at("a/f"), "precious");
    // Both names share one inode. No comparison of paths can find this, only one of device and
    // inode numbers.
    ASSERT_EQ(link(at("a/f").c_str(), at("a/hard").c_str()), 0);
    makeLink(at("a"), at("via"));
    const std::string paths[] = {
        at("a/f"),            // the same text
        at("a/hard"),         // a second hard link
        at("a/./f"),          // "." components
        at("a/sub/../f"),     // ".." components
        at("via/f"),          // a linked directory on the way
        at("a//f"),
    };
    // The pairs with copyMove are where the data is at stake: to replace a file by itself and then
    // remove the source would leave nothing. Each pair of flags and path has to end in the same
    // single EINVAL, before any question.
    for (uint32_t flags : {0u, copyOverwrite, copyOverwrite | copyMove, copySkipExisting | copyMove}) {
        for (const auto& dst : paths) {
            SCOPED_TRACE(dst + " flags " + std::to_string(flags));
            Recorder rec;
            CopyParams p = rec.params(flags);
            uint32_t result = copyTree(at("a/f"), dst, p);
            EXPECT_TRUE(result & copyFailed);
            ASSERT_EQ(rec.errors.size(), 1u);
            EXPECT_EQ(rec.errors[0].second, EINVAL);
            EXPECT_TRUE(rec.overwriteAsked.empty());
            EXPECT_EQ(readFile(at("a/f")), "precious");
            EXPECT_EQ(readFile(at("a/hard")), "precious");
        }
    }
}

TEST_F(CopyTest, CopyOrMoveIntoItsOwnTreeIsRefusedAtTheStart)
{
    makeDir(at("a"));
    makeDir(at("a/sub"));
    writeFile(at("a/sub/f"), "x");
    makeLink(at("a/sub"), at("l"));
    // Two of these are the directory itself, the last one spelled with "..". The other three do
    // not exist yet, so it is their parent that has to be resolved: l/new lies in a/sub only once
    // the link l is followed.
    const std::string dests[] = {at("a"), at("a/new"), at("a/sub/new"), at("l/new"),
                                 at("a/sub/..")};
    for (uint32_t extra : {0u, copyMove}) {
        for (const auto& dst : dests) {
            SCOPED_TRACE(dst);
            Snapshot before = snapshot(at("a"));
            Recorder rec;
            CopyParams p = rec.params(copyRecursive | copyOverwrite | extra);
            uint32_t flags = copyTree(at("a"), dst, p);
            EXPECT_TRUE(flags & copyFailed);
            ASSERT_EQ(rec.errors.size(), 1u);
            EXPECT_EQ(rec.errors[0].second, EINVAL);
            // Equal snapshots show that the refusal came before anything was made. A check made
            // too late would leave a new directory inside a.
            EXPECT_EQ(snapshot(at("a")), before);
        }
    }
    // A sibling whose name merely starts the same is not inside.
    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    EXPECT_FALSE(copyTree(at("a"), at("ab"), p) & copyFailed);
    EXPECT_EQ(readFile(at("ab/sub/f")), "x");
}

TEST_F(CopyTest, PathBeyondTheLimitIsReportedAndTheRunGoesOn)
{
    // A source path just under the limit whose copy, under a longer
    // destination prefix, passes it.
    std::string src = at("s");
    makeDir(src);
    std::string deep = src;
    // Each step adds 61 bytes, a slash and 60 letters. The loop ends with deep between kPathMax -
    // 200 and kPathMax - 140 bytes, which leaves room for the file names below.
    while (deep.size() + 200 < kPathMax) {
        deep += "/" + std::string(60, 'd');
        makeDir(deep);
    }
    // Makes the full source path exactly kPathMax - 20 bytes. The name is 119 to 179 bytes long.
    // The destination prefix is 39 bytes longer than the source's, 40 letters against one, so the
    // copy's path would be kPathMax + 19.
    std::string longName(kPathMax - 20 - deep.size() - 1, 'n');  // at most NAME_MAX
    writeFile(deep + "/" + longName, "far");
    // Sorts after the long name in the same directory, so it is copied only if the run goes on
    // after the refusal. zlast does the same for the top level, once the run has come all the way
    // back up.
    writeFile(deep + "/short", "near");
    writeFile(src + "/zlast", "z");
    std::string dst = at(std::string(40, 'D'));
    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    uint32_t flags = copyTree(src, dst, p);
    EXPECT_TRUE(flags & copyFailed);
    EXPECT_FALSE(flags & copyAbort);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].second, ENAMETOOLONG);
    EXPECT_GT(rec.errors[0].first.size(), kPathMax);
    std::string deepDst = dst + deep.substr(src.size());
    EXPECT_EQ(readFile(deepDst + "/short"), "near");
    EXPECT_EQ(readFile(dst + "/zlast"), "z");  // the run went on after the refusal
}

// ---- overwrite and stop never leave half a file -------------------------------------

TEST_F(CopyTest, StoppedCopyRemovesItsPartialFileAndKeepsTheOldOne)
{
    // Big enough that a second progress call comes before the file is complete, which the Stop
    // below depends on. The 17 odd bytes keep the size off any block boundary.
    std::string big(3 * 1024 * 1024 + 17, 'b');
    writeFile(at("big"), big);
    writeFile(at("old"), "old contents");
    for (bool fallback : {false, true}) {
        for (const char* dst : {"old", "fresh"}) {
            SCOPED_TRACE(std::string(dst) + (fallback ? " read/write" : " copy_file_range"));
            sysFaultClear();
            // Without this fault the move to fresh would be a mere rename: no data block, no
            // progress call and nothing to stop.
            sysFaultAdd(SysCall::RenameNoReplace, 1, EXDEV, 1000000);  // another disk
            if (fallback)
                sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, 1000000);
            Recorder rec;
            // The value is the number of progress calls let through before Stop, so 1 stops at the
            // second; the test of a huge file uses 0 to stop at the first.
            rec.abortAfterProgress = 1;  // the second data block says Stop
            CopyParams p = rec.params(copyOverwrite | copyMove);
            uint32_t flags = copyTree(at("big"), at(dst), p);
            EXPECT_TRUE(flags & copyAbort);
            EXPECT_GE(rec.progress.size(), 2u);
            // The run is a move, so this guards the only complete data: the source may go only
            // after its copy is finished.
            EXPECT_EQ(readFile(at("big")), big);
            if (std::string(dst) == "old")
                EXPECT_EQ(readFile(at("old")), "old contents");
            else
                EXPECT_FALSE(exists(at("fresh")));
            // Three nodes: the top directory, big and old. A partial file under a temporary name
            // would be a fourth, and so would fresh.
            EXPECT_EQ(snapshot(tmp.path()).size(), 3u) << describe(snapshot(tmp.path()));
        }
    }
}

TEST_F(CopyTest, FullDiskEndsTheRunAsAbortedAndKeepsEverything)
{
    makeDir(at("src"));
    writeFile(at("src/a"), std::string(200000, 'a'));
    writeFile(at("src/b"), std::string(200000, 'b'));
    makeDir(at("dst"));
    // An existing a keeps the move from being done by renaming, which must not replace a file. The
    // data of src/a therefore has to be written, and the write meets the full disk.
    writeFile(at("dst/a"), "old a");
    for (SysCall kind : {SysCall::CopyRange, SysCall::Write}) {
        sysFaultClear();
        // EXDEV from copy_file_range makes the engine turn to read and write, so that the ENOSPC
        // set below is met in the other of the two ways to write data.
        if (kind == SysCall::Write)
            sysFaultAdd(SysCall::CopyRange, 1, EXDEV, 1000000);
        sysFaultAdd(kind, 1, ENOSPC, 1000000);
        Recorder rec;
        CopyParams p = rec.params(copyRecursive | copyOverwrite | copyMove | copyAsk);
        rec.confirmDefault = copyYes;
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        EXPECT_EQ(flags & (copyAbort | copyWriteFailed), copyAbort | copyWriteFailed);
        EXPECT_TRUE(rec.errors.empty());  // ends as aborted, without a report
        EXPECT_EQ(readFile(at("dst/a")), "old a");
        EXPECT_FALSE(exists(at("dst/b")));
        EXPECT_EQ(readFile(at("src/a")), std::string(200000, 'a'));
        // Just the directory and the old a: b was never started, and the partial copy of a is
        // gone.
        EXPECT_EQ(snapshot(at("dst")).size(), 2u) << describe(snapshot(at("dst")));
    }
}

TEST_F(CopyTest, TotalsAreSixtyFourBit)
{
    // A sparse file past 4 GiB: the first progress call shows its size, then
    // Stop, so nothing big is ever written. (It holds some data: holes are
    // not copied, so a file of nothing but a hole makes no progress call.)
    int fd = open(at("huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "data", 4), 4);
    // 5 GiB + 3 is 5368709123. Cut to 32 bits it would come out as 1073741827, so a total kept in
    // a narrower type anywhere on the way fails the comparison below.
    const int64_t size = (int64_t{5} << 30) + 3;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    Recorder rec;
    rec.abortAfterProgress = 0;
    CopyParams p = rec.params(0);
    copyTree(at("huge"), at("copy"), p);
    ASSERT_FALSE(rec.progress.empty());
    EXPECT_EQ(rec.progress[0].second, size);
    EXPECT_GT(rec.progress[0].first, 0);
    EXPECT_FALSE(exists(at("copy")));
}

TEST_F(CopyTest, ProgressReachesTheSizeAndTheBarIsReset)
{
    std::string data(1 << 20, 'q');
    writeFile(at("f"), data);
    for (bool fallback : {false, true}) {
        sysFaultClear();
        if (fallback)
            sysFaultSet(SysCall::CopyRange, 1, EOPNOTSUPP, 1000000);
        removeTree(at("g"));
        Recorder rec;
        CopyParams p = rec.params(0);
        copyTree(at("f"), at("g"), p);
        ASSERT_GE(rec.progress.size(), 2u);
        int64_t last = 0;
        // Stops one short of the end, because the last call is not data but the reset of the bar
        // to 0 of 100, checked by itself below. The calls before it must rise strictly and end at
        // exactly the file's size.
        for (size_t i = 0; i + 1 < rec.progress.size(); ++i) {
            EXPECT_GT(rec.progress[i].first, last);
            last = rec.progress[i].first;
            EXPECT_EQ(rec.progress[i].second, static_cast<int64_t>(data.size()));
        }
        EXPECT_EQ(last, static_cast<int64_t>(data.size()));
        EXPECT_EQ(rec.progress.back(), std::make_pair(int64_t{0}, int64_t{100}));
        EXPECT_EQ(readFile(at("g")), data);
    }
}

TEST_F(CopyTest, ProgressIsPacedByTimeNotByFile)
{
    // With 50 ms between calls, 300 small files must give fewer than 100 calls. One call for each
    // file would give at least 300, while calls paced by time reach 100 only if the run takes
    // about five seconds.
    cpyProgressIntervalMs = 50;
    makeDir(at("src"));
    for (int i = 0; i < 300; ++i)
        writeFile(at("src/f" + std::to_string(i)), "small");
    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    copyTree(at("src"), at("dst"), p);
    EXPECT_EQ(snapshot(at("dst")).size(), 301u);
    EXPECT_GE(rec.progress.size(), 1u);
    EXPECT_LT(rec.progress.size(), 100u);
}

TEST_F(CopyTest, EmptyAndProcStyleFilesAreCopied)
{
    writeFile(at("empty"), "");
    Recorder rec;
    CopyParams p = rec.params(0);
    copyTree(at("empty"), at("e2"), p);
    EXPECT_TRUE(exists(at("e2")));
    EXPECT_EQ(readFile(at("e2")), "");
    // A file that says it is empty but yields data.
    copyTree("/proc/self/status", at("status"), p);
    EXPECT_FALSE(p.flags & copyFailed);
    // Files under /proc give a size of 0, so a copy that trusted the size would create an empty
    // file and report success. Finding this field shows that the data was read until it ended.
    EXPECT_NE(readFile(at("status")).find("Name:"), std::string::npos);
}

// ---- moves --------------------------------------------------------------------------

TEST_F(CopyTest, MoveWithinOneFileSystemRenames)
{
    makeDir(at("src"));
    writeFile(at("src/f"), "x");
    ino_t ino = inodeOf(at("src"));
    Recorder rec;
    CopyParams p = rec.params(copyRecursive | copyMove);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_FALSE(exists(at("src")));
    // A rename keeps the inode, while a copy would get a new one. Together with the empty progress
    // list this shows that no data was copied.
    EXPECT_EQ(inodeOf(at("dst")), ino);
    EXPECT_TRUE(rec.progress.empty());
}

TEST_F(CopyTest, MoveOntoExistingFileAsksInsteadOfReplacing)
{
    writeFile(at("a"), "new");
    writeFile(at("b"), "old");
    Recorder rec;
    // The first run finds b taken and asks; Cancel must leave both files as they were. The second
    // run has new parameters, so it asks again and is allowed to replace b, and only then does a
    // disappear.
    rec.overwriteAnswers = {copyAbort};
    CopyParams p = rec.params(copyMove);
    copyTree(at("a"), at("b"), p);
    EXPECT_EQ(rec.overwriteAsked.size(), 1u);
    EXPECT_EQ(readFile(at("a")), "new");
    EXPECT_EQ(readFile(at("b")), "old");
    Recorder rec2;
    CopyParams p2 = rec2.params(copyMove);
    copyTree(at("a"), at("b"), p2);
    EXPECT_FALSE(exists(at("a")));
    EXPECT_EQ(readFile(at("b")), "new");
}

TEST_F(CopyTest, MoveWithFiltersOrQuestionsCopiesEntryByEntry)
{
    // Renaming src as a whole would carry b.o and sub/d.o along, so any filter or question rules
    // that out. The six answers of the last row go to src, a.c, b.o, sub, sub/c.c and sub/d.o in
    // that order.
    struct Row {
        const char* what;
        uint32_t flags;
        const char* list;
        const char* ignore;
        std::vector<uint32_t> answers;
        std::vector<std::string> moved, kept;
    } rows[] = {
        {"ignore pattern", copyRecursive | copyMove, "", "*.o", {}, {"a.c", "sub/c.c"},
         {"b.o", "sub/d.o"}},
        {"listing filter", copyRecursive | copyMove, "*.c", "", {}, {"a.c", "sub/c.c"},
         {"b.o", "sub/d.o"}},
        {"questions", copyRecursive | copyMove | copyAsk, "", "",
         {copyYes, copyYes, copySkip, copyYes, copyYes, copySkip}, {"a.c", "sub/c.c"},
         {"b.o", "sub/d.o"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        removeTree(at("src"));
        removeTree(at("dst"));
        makeDir(at("src"));
        makeDir(at("src/sub"));
        writeFile(at("src/a.c"), "a");
        writeFile(at("src/b.o"), "b");
        writeFile(at("src/sub/c.c"), "c");
        writeFile(at("src/sub/d.o"), "d");
        // Taken before the run, to be compared afterwards: the file has to keep its inode, while
        // the directory it lands in must be a new one.
        ino_t fileInode = inodeOf(at("src/sub/c.c"));
        ino_t dirInode = inodeOf(at("src/sub"));
        Recorder rec;
        rec.confirmAnswers.assign(row.answers.begin(), row.answers.end());
        CopyParams p = rec.params(row.flags);
        p.listPattern = row.list;
        p.ignorePattern = row.ignore;
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        // Directories are copied entry by entry; a file that passed its
        // filter and question is simply renamed.
        EXPECT_NE(inodeOf(at("dst/sub")), dirInode);
        EXPECT_EQ(inodeOf(at("dst/sub/c.c")), fileInode);
        // Directories that keep a file stay, quietly: that is what was asked.
        EXPECT_FALSE(flags & copyFailed);
        EXPECT_TRUE(rec.errors.empty());
        for (const auto& rel : row.moved) {
            EXPECT_FALSE(exists(at("src/" + rel))) << rel;
            EXPECT_TRUE(exists(at("dst/" + rel))) << rel;
        }
        for (const auto& rel : row.kept) {
            EXPECT_TRUE(exists(at("src/" + rel))) << rel;
            EXPECT_FALSE(exists(at("dst/" + rel))) << rel;
        }
    }
}

TEST_F(CopyTest, MoveThatCannotRenameCopiesThenRemoves)
{
    makeDir(at("src"));
    makeDir(at("src/sub"));
    writeFile(at("src/sub/f"), "f");
    makeLink("sub/f", at("src/l"));
    Snapshot before = snapshot(at("src"));
    // EXDEV is what the kernel answers to a rename across file systems, so the path of copying and
    // then removing can be tested on a single disk.
    sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, 1000000);
    Recorder rec;
    CopyParams p = rec.params(copyRecursive | copyMove | copySameRights);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_FALSE(exists(at("src")));
    // The entries are recorded relative to their root, so two trees of different names can be
    // equal. The link's text is relative too and stays the same; copySameRights is needed for the
    // file modes to match.
    EXPECT_EQ(snapshot(at("dst")), before);
}

TEST_F(CopyTest, MoveToAnotherFileSystem)
{
    TempDir other("/dev/shm");
    struct stat a, b;
    // An equal st_dev means both directories are on one file system, where the move would be a
    // plain rename and the test would show nothing beyond the others.
    if (!other.ok() || stat(other.path().c_str(), &a) != 0 || stat(tmp.path().c_str(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    makeDir(at("src"));
    makeDir(at("src/sub"));
    writeFile(at("src/sub/f"), std::string(500000, 'f'));
    // 0751 has execute bits, which a copy without copySameRights would drop, so the snapshot
    // comparison also checks the rights across file systems.
    writeFile(at("src/g"), "g", 0751);
    Snapshot before = snapshot(at("src"));
    Recorder rec;
    CopyParams p = rec.params(copyRecursive | copyMove | copySameRights);
    uint32_t flags = copyTree(at("src"), other / "moved", p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_FALSE(exists(at("src")));
    EXPECT_EQ(snapshot(other / "moved"), before);
    EXPECT_FALSE(rec.progress.empty());
    // And a single file back.
    Recorder rec2;
    CopyParams p2 = rec2.params(copyMove);
    copyTree(other / "moved/g", at("g"), p2);
    EXPECT_EQ(readFile(at("g")), "g");
    EXPECT_FALSE(exists(other / "moved/g"));
}

TEST_F(CopyTest, MoveWithSkipExistingLeavesTheSource)
{
    writeFile(at("a"), "new");
    writeFile(at("b"), "old");
    Recorder rec;
    CopyParams p = rec.params(copyMove | copySkipExisting);
    uint32_t flags = copyTree(at("a"), at("b"), p);
    EXPECT_FALSE(flags & copyFailed);
    // The skipped source was never copied. Removing it as part of the move would destroy the only
    // "new", although the run rightly reports no failure.
    EXPECT_EQ(readFile(at("a")), "new");
    EXPECT_EQ(readFile(at("b")), "old");
}

TEST_F(CopyTest, FailedRemovalOfAMovedSourceIsReportedWithTheSource)
{
    makeDir(at("src"));
    writeFile(at("src/f"), "f");
    sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, 1000000);
    // Hits only the first unlink, which is the removal of src/f once its copy is done. The rename
    // fault set just before stays in force; without it no removal would be needed.
    sysFaultAdd(SysCall::Unlink, 1, EACCES, 1);
    Recorder rec;
    CopyParams p = rec.params(copyRecursive | copyMove);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_TRUE(flags & copyFailed);
    // One report only: src cannot be removed either while f is still in it, but that follows from
    // the first error and is not reported again.
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].first, at("src/f"));
    EXPECT_EQ(rec.errors[0].second, EACCES);
    EXPECT_EQ(readFile(at("src/f")), "f");  // the copy is complete and the source stays
    EXPECT_EQ(readFile(at("dst/f")), "f");
}

// ---- the single-entry operations -------------------------------------------------------

TEST_F(CopyTest, CopyFileDoesNotDescendAndCpyRemoveRemovesMovedSources)
{
    makeDir(at("src"));
    writeFile(at("src/f"), "f");
    Recorder rec;
    CopyParams p = rec.params(copyRecursive);
    {
        Entry s(at("src")), d(at("dst"));
        // copyRecursive only allows a directory to be copied at all. The walk through its children
        // is not part of this call, so the directory is created empty.
        CopyFile(s, d, &p);
    }
    EXPECT_TRUE(exists(at("dst")));
    EXPECT_FALSE(exists(at("dst/f")));
    {
        Entry s(at("src/f")), d(at("src/f"));
        uint32_t flags = CopyFile(s, d, &p);
        // copyReport marks an error that nobody has been told about yet, with its cause in errno.
        // The caller has to read errno before another call can change it.
        EXPECT_EQ(flags & (copyFailed | copyReport), copyFailed | copyReport);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_TRUE(rec.errors.empty());  // the caller reports
    }
    CopyParams m = rec.params(copyMove);
    {
        Entry e(at("src/f"));
        cpyRemove(e, &m);
    }
    EXPECT_FALSE(exists(at("src/f")));
    {
        Entry e(at("src"));
        m.flags |= copyReport;  // an error waits: nothing is removed
        cpyRemove(e, &m);
        EXPECT_TRUE(exists(at("src")));
        m.flags &= ~copyReport;
        // With the mark cleared the same call goes through. It can remove src because f, its only
        // entry, was removed above.
        cpyRemove(e, &m);
        EXPECT_FALSE(exists(at("src")));
    }
}

TEST_F(CopyTest, ErrorAnswerCancelStopsTheRun)
{
    makeDir(at("src"));
    ASSERT_EQ(mkfifo(at("src/a").c_str(), 0644), 0);
    writeFile(at("src/b"), "b");
    Recorder rec;
    // The pipe a sorts before b and is refused, which leads to the error callback. Its answer ends
    // the run there, so b, though an ordinary file, must not be copied.
    rec.errorAnswer = copyAbort;
    CopyParams p = rec.params(copyRecursive);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_EQ(flags & (copyAbort | copyFailed), copyAbort | copyFailed);
    EXPECT_FALSE(exists(at("dst/b")));
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
