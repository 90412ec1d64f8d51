// The link engine: paths by their text, the links made, and what is in
// the way of one.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "copy_testutil.h"
#include "dirmodel/linkengine.h"

namespace vantor {
namespace {

using namespace copytest;

TEST(LinkPaths, NormalisedByTextAlone)
{
    // None of these paths has to exist. ".." removes the part before it and has no effect at the
    // root, so "/a/b/../../.." ends at "/" instead of failing.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"/", "/"},
        {"/a/b/c", "/a/b/c"},
        {"/a//b///c/", "/a/b/c"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/../../..", "/"},
        {"/../x", "/x"},
        {"/a/..b/c..", "/a/..b/c.."},  // names that only look like ".."
    };
    for (const Row& r : rows)
        EXPECT_EQ(lnkNormalPath(r.in), r.out) << r.in;
}

TEST(LinkPaths, RelativeFromTheLinksDirectory)
{
    // The shared leading directories are dropped, and each one left in fromDir becomes a "..":
    // from /a/b/c to /x nothing is shared, which gives three. The comparison goes by whole names,
    // or "/a" would pass as a parent of "/ab/x".
    struct Row {
        const char* target;
        const char* fromDir;
        const char* out;
    } rows[] = {
        {"/a/b/x", "/a/b", "x"},                 // same directory
        {"/a/c/x", "/a/b", "../c/x"},            // sibling
        {"/a/b/c/d/x", "/a/b", "c/d/x"},         // deeper
        {"/x", "/a/b/c", "../../../x"},          // up several levels
        {"/etc/passwd", "/", "etc/passwd"},      // from the root
        {"/", "/a/b", "../.."},                  // to the root
        {"/a/b", "/a/b", "."},
        {"/a/b", "/a/b/c", ".."},                // its own parent
        {"/ab/x", "/a", "../ab/x"},              // a common prefix is not a common directory
        {"/a/./b//x", "/a/b/../b/", "x"},        // both normalised first
    };
    for (const Row& r : rows)
        EXPECT_EQ(lnkRelativePath(r.target, r.fromDir), r.out) << r.target << " from " << r.fromDir;
}

// Records the questions and reports of a link run.
struct LinkRecorder {
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, int>> errors;
    // Taken from the front, one for each question. When none is left the answer is copyAbort, so
    // an unexpected question ends the run instead of replacing something.
    std::deque<uint32_t> answers;
    static uint32_t onAsk(const char* link, const char*, void* u)
    {
        auto* r = static_cast<LinkRecorder*>(u);
        r->asked.push_back(link);
        if (r->answers.empty())
            return copyAbort;
        uint32_t a = r->answers.front();
        r->answers.pop_front();
        return a;
    }
    static uint32_t onError(const char* path, void* u)
    {
        // Reads errno inside the callback, so the engine has to report a failure with errno still
        // set to its cause.
        static_cast<LinkRecorder*>(u)->errors.emplace_back(path, errno);
        return 0;
    }
    // Ties the callbacks to this recorder through userData, so the recorder must outlive the
    // parameters. The flags are the ones the run starts with.
    LinkParams params(uint32_t flags = 0)
    {
        LinkParams p;
        p.confirmOverwrite = onAsk;
        p.onError = onError;
        p.userData = this;
        p.flags = flags;
        return p;
    }
};

// Gives each test a new tree with one source file and a links directory that holds nothing but the
// empty directory deep.
struct LinkCase : ::testing::Test {
    TempDir tmp;
    LinkRecorder rec;
    void SetUp() override
    {
        ASSERT_TRUE(tmp.ok());
        makeDir(tmp / "data");
        makeDir(tmp / "data/sub");
        writeFile(tmp / "data/sub/file.txt", "payload");
        makeDir(tmp / "links");
        makeDir(tmp / "links/deep");
    }
};

TEST_F(LinkCase, RelativeAndAbsoluteLinksLeadToTheSource)
{
    // The relative text depends on where the link lies: from links/deep it takes two ".." to reach
    // the common parent, from data/sub none.
    struct Row {
        const char* link;
        bool relative;
        std::string text;
    } rows[] = {
        {"links/rel", true, "../data/sub/file.txt"},
        {"links/deep/rel", true, "../../data/sub/file.txt"},
        {"data/sub/near", true, "file.txt"},
        {"links/abs", false, tmp / "data/sub/file.txt"},
    };
    for (const Row& r : rows) {
        LinkParams p = rec.params();
        std::string made;
        // The source is named with a detour the link must not keep.
        uint32_t flags = MakeLink(tmp / "links/../data/./sub/file.txt", tmp / r.link, r.relative,
                                  &p, &made);
        EXPECT_FALSE(flags & (copyFailed | copyAbort)) << r.link;
        EXPECT_EQ(made, tmp / r.link);
        // The text comes from the normalised source, with neither the ".." nor the "." of the
        // given path.
        EXPECT_EQ(linkOf(tmp / r.link), r.text) << r.link;
        struct stat viaLink, direct;
        ASSERT_EQ(stat((tmp / r.link).c_str(), &viaLink), 0) << r.link;
        ASSERT_EQ(stat((tmp / "data/sub/file.txt").c_str(), &direct), 0);
        // stat follows links, so equal inodes show that the text really leads to the file and does
        // not merely look right.
        EXPECT_EQ(viaLink.st_ino, direct.st_ino) << r.link;
    }
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(LinkCase, ExistingEntryIsReplacedOnlyAsAnswered)
{
    std::string src = tmp / "data/sub/file.txt";
    // copyAbort leaves the old file alone, copyYes puts the link in its place, and copyRename
    // keeps the file and makes the link under the free name "x (2)".
    struct Row {
        uint32_t answer;
        const char* expectLink;  // the text at links/x afterwards ("" : the old file)
        const char* expectExtra; // what "x (2)" holds
    } rows[] = {
        {copyAbort, "", "<none>"},
        {copyYes, "../data/sub/file.txt", "<none>"},
        {copyRename, "", "../data/sub/file.txt"},
    };
    for (const Row& r : rows) {
        // Both names are cleared first, because a leftover "x (2)" would change the name the
        // rename answer picks and the check at the end of the row.
        copytest::removeTree(tmp / "links/x (2)");
        copytest::removeTree(tmp / "links/x");
        writeFile(tmp / "links/x", "old");
        rec.answers = {r.answer};
        rec.asked.clear();
        LinkParams p = rec.params();
        uint32_t flags = MakeLink(src, tmp / "links/x", true, &p);
        EXPECT_EQ(rec.asked, std::vector<std::string>{tmp / "links/x"});
        // Of the three answers only copyAbort may set this bit in the result.
        EXPECT_EQ((flags & copyAbort) != 0, r.answer == copyAbort);
        if (*r.expectLink) {
            EXPECT_EQ(linkOf(tmp / "links/x"), r.expectLink);
        } else {
            EXPECT_EQ(readFile(tmp / "links/x"), "old");
        }
        EXPECT_EQ(exists(tmp / "links/x (2)") ? linkOf(tmp / "links/x (2)") : "<none>",
                  r.expectExtra);
    }
    // Nothing but the names above is left behind (no temporary link).
    Snapshot s = snapshot(tmp / "links");
    // The count holds because the rename row comes last and leaves both names in place.
    EXPECT_EQ(s.size(), 4u) << describe(s);  // "", deep, x, x (2)
}

TEST_F(LinkCase, AllReplacesTheRestWithoutAsking)
{
    writeFile(tmp / "links/a", "old a");
    writeFile(tmp / "links/b", "old b");
    // A single answer for two occupied names. Had the second call asked as well, it would have
    // found the queue empty and been aborted.
    rec.answers = {copyOverwrite};
    LinkParams p = rec.params();
    MakeLink(tmp / "data/sub", tmp / "links/a", false, &p);
    // The answer is stored in the caller's parameters, which is how it reaches the next call. The
    // same p must be passed on for it to last.
    EXPECT_TRUE(p.flags & copyOverwrite);
    MakeLink(tmp / "data/sub", tmp / "links/b", false, &p);
    EXPECT_EQ(rec.asked.size(), 1u);
    EXPECT_EQ(linkOf(tmp / "links/a"), tmp / "data/sub");
    EXPECT_EQ(linkOf(tmp / "links/b"), tmp / "data/sub");

    // Without anyone to ask, nothing is replaced.
    writeFile(tmp / "links/c", "old c");
    // No callbacks and no overwrite flag: an occupied name then counts as a failure, not as
    // consent.
    LinkParams quiet;
    EXPECT_TRUE(MakeLink(tmp / "data/sub", tmp / "links/c", false, &quiet) & copyFailed);
    EXPECT_EQ(readFile(tmp / "links/c"), "old c");
}

TEST_F(LinkCase, WhatMustNotBeReplacedIsRefusedBeforeAsking)
{
    // Makes data/alias lead to the source file. A link at data/sub/file.txt pointing to alias
    // would replace the payload and close a loop.
    makeLink("sub/file.txt", tmp / "data/alias");
    struct Row {
        const char* source;
        const char* link;
        int err;
    } rows[] = {
        {"data/sub/file.txt", "data/sub/file.txt", EINVAL},  // the source itself
        {"data/alias", "data/sub/file.txt", EINVAL},         // what the source leads to
        {"data/sub/file.txt", "links/deep", EISDIR},         // a directory
        {"data/sub/file.txt", "missing/x", ENOENT},          // no directory to hold it
    };
    for (const Row& r : rows) {
        rec.errors.clear();
        rec.answers = {copyOverwrite};
        // Overwriting is already allowed and an answer is waiting as well, so the refusals cannot
        // come from a missing permission.
        LinkParams p = rec.params(copyOverwrite);
        uint32_t flags = MakeLink(tmp / r.source, tmp / r.link, false, &p);
        EXPECT_TRUE(flags & copyFailed) << r.link;
        ASSERT_EQ(rec.errors.size(), 1u) << r.link;
        EXPECT_EQ(rec.errors[0].second, r.err) << r.link;
    }
    // The list is not cleared between the rows, so this covers all four.
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_EQ(readFile(tmp / "data/sub/file.txt"), "payload");
    EXPECT_EQ(linkOf(tmp / "data/alias"), "sub/file.txt");
}

TEST_F(LinkCase, FailedReplacementKeepsTheOldEntryAndLeavesNoTemporary)
{
    writeFile(tmp / "links/x", "old");
    rec.answers = {copyYes};
    LinkParams p = rec.params();
    sysFaultClear();
    // Makes the first rename fail. The new link is made under a temporary name and renamed over
    // the old entry, so at this point both exist and the temporary one has to be removed.
    sysFaultSet(SysCall::Rename, 1, EIO);
    uint32_t flags = MakeLink(tmp / "data/sub/file.txt", tmp / "links/x", true, &p);
    // Cleared before the checks, so that no fault setting outlives the call under test.
    sysFaultClear();
    EXPECT_TRUE(flags & copyFailed);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].second, EIO);
    EXPECT_EQ(readFile(tmp / "links/x"), "old");
    // The three are the directory itself, deep and x. A forgotten temporary link would make it
    // four.
    EXPECT_EQ(snapshot(tmp / "links").size(), 3u) << describe(snapshot(tmp / "links"));
}

}  // namespace
}  // namespace vantor
