// The recursive walk: filters, callbacks and their flag bits, order, and a
// tree that changes under the walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirtestutil.h"

namespace vantor {
namespace {

using testutil::ScratchDir;
using Names = std::vector<std::string>;

// Records what the walk did, relative to the scratch root.
struct Recorder {
    // Prefix that rel() cuts off. SetUp stores it with a trailing slash, so with root "/tmp/s/"
    // the entry "/tmp/s/top/a.c" is recorded as "top/a.c".
    std::string root;
    // Each list grows in callback order, so comparing it with a literal list checks the order as
    // well as the members. An index into mirrors matches the same index in visited only while
    // every visit came with a second node.
    Names visited, acted, confirmed, errors, mirrors;
    uint32_t confirmAnswer = 0;
    std::string skipAt;      // confirm answers walkSkip for this entry
    std::string failAt;      // act answers walkFailed for this entry
    std::string stopAt;      // visit answers walkStop for this entry
    // Runs inside the visit callback, after the entry is recorded and before the walk gets its
    // answer, which lets a test change the tree at a known point of the walk.
    std::function<void(const std::string&)> onVisit;

    std::string rel(Udch* n) const
    {
        std::string name = DirEntryOf(n)->name;
        // A name outside the root is returned whole. That is how mirror paths such as
        // "/mirror/top/sub" and bare listing names such as "sub" show up in the lists.
        return name.compare(0, root.size(), root) == 0 ? name.substr(root.size()) : name;
    }
};

uint32_t visitCB(Udch* p, Udch* q, void* data)
{
    Recorder* r = static_cast<Recorder*>(data);
    std::string rel = r->rel(p);
    r->visited.push_back(rel);
    if (q)
        r->mirrors.push_back(DirEntryOf(q)->name);
    if (r->onVisit)
        r->onVisit(rel);
    // The entry was recorded above, so the one that stops the walk is still the last in visited.
    return rel == r->stopAt ? walkStop : 0;
}

uint32_t confirmCB(Udch* p, Udch*, void* data)
{
    Recorder* r = static_cast<Recorder*>(data);
    std::string rel = r->rel(p);
    r->confirmed.push_back(rel);
    return rel == r->skipAt ? walkSkip : 0;
}

// Gets the walk record itself instead of the user pointer, hence the detour through userData. A
// failing entry is listed in acted too, because it is recorded before the answer is given.
uint32_t actCB(Udch* p, Udch*, DirWalk* w)
{
    Recorder* r = static_cast<Recorder*>(w->userData);
    std::string rel = r->rel(p);
    r->acted.push_back(rel);
    return rel == r->failAt ? walkFailed : 0;
}

// The node passed here is the mirror side, which is null when the walk was started without one.
uint32_t errorCB(Udch* q, void* data)
{
    Recorder* r = static_cast<Recorder*>(data);
    r->errors.push_back(q ? r->rel(q) : "(none)");
    return 0;
}

class Walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.dir("top");
        s.file("top/a.c");
        s.file("top/b.h");
        s.file("top/.hidden.c");
        s.dir("top/sub");
        s.file("top/sub/c.c");
        s.file("top/sub/d.txt");
        s.dir("top/sub/deep");
        s.file("top/sub/deep/e.c");
        // The link text is relative to top, so it leads to top/sub. A walk that followed it would
        // list c.c and d.txt a second time below top/ln.
        s.link("top/ln", "sub");
        rec.root = s.root() + "/";
        w.visit = visitCB;
        w.confirm = confirmCB;
        w.act = actCB;
        w.onError = errorCB;
        w.userData = &rec;
    }
    // Walks from one entry of the scratch tree, paired with a node under /mirror that no test
    // creates on disk: only its name matters. Both nodes belong to this function and are deleted
    // after the walk, so tests look at the recorder and the returned flag word.
    uint32_t run(const std::string& start = "top")
    {
        std::string p = s.path(start);
        Udch* e = dirAdd(nullptr, p.c_str());
        Udch* m = dirAdd(nullptr, ("/mirror/" + start).c_str());
        uint32_t flags = dirRecursive(e, m, &w);
        dirDelete(e);
        dirDelete(m);
        return flags;
    }
    ScratchDir s;
    Recorder rec;
    DirWalk w;
};

TEST_F(Walk, WithoutRecursionOnlyTheGivenEntry)
{
    run();
    EXPECT_EQ(rec.visited, (Names{"top"}));
    EXPECT_EQ(rec.acted, (Names{"top"}));
    EXPECT_TRUE(rec.confirmed.empty());  // walkConfirm not set
}

TEST_F(Walk, RecursiveVisitsInNameOrderAndNeverFollowsLinks)
{
    w.flags = walkRecursive;
    run();
    // A directory comes before its children, and siblings are sorted, with '.' ahead of the
    // letters. top/ln is visited and acted on like a file, with nothing below it.
    Names expected{"top", "top/.hidden.c", "top/a.c", "top/b.h", "top/ln", "top/sub",
                   "top/sub/c.c", "top/sub/d.txt", "top/sub/deep", "top/sub/deep/e.c"};
    EXPECT_EQ(rec.visited, expected);
    EXPECT_EQ(rec.acted, expected);
    ASSERT_EQ(rec.mirrors.size(), expected.size());
    // Entry 6 is top/sub/c.c, two levels down, which shows that the mirror path grows along with
    // the walked one.
    EXPECT_EQ(rec.mirrors[6], "/mirror/top/sub/c.c");
}

TEST_F(Walk, PatternsFilterNonDirectoriesOnly)
{
    // In the "*.c" rows top/sub and deep stay although their names do not match, otherwise e.c
    // could not be reached, while the link ln counts as a non-directory and drops out. In the
    // fourth row ln passes the ignore pattern and is removed by walkNoLinks alone.
    struct Case {
        const char* list;
        const char* include;
        const char* ignore;
        uint32_t flags;
        Names expected;
    } cases[] = {
        {"*.c", nullptr, nullptr, walkRecursive,
         {"top", "top/.hidden.c", "top/a.c", "top/sub", "top/sub/c.c", "top/sub/deep", "top/sub/deep/e.c"}},
        {nullptr, "*.c", nullptr, walkRecursive,
         {"top", "top/.hidden.c", "top/a.c", "top/sub", "top/sub/c.c", "top/sub/deep", "top/sub/deep/e.c"}},
        {"", "*", ".*", walkRecursive,
         {"top", "top/a.c", "top/b.h", "top/ln", "top/sub", "top/sub/c.c", "top/sub/d.txt",
          "top/sub/deep", "top/sub/deep/e.c"}},
        {nullptr, nullptr, "*.c", walkRecursive | walkNoLinks,
         {"top", "top/b.h", "top/sub", "top/sub/d.txt", "top/sub/deep"}},
        {nullptr, nullptr, nullptr, walkRecursive | walkDirsOnly, {"top", "top/sub", "top/sub/deep"}},
    };
    for (const Case& c : cases) {
        // The recorder serves all cases, and visited is the only list compared, so it is the only
        // one emptied.
        rec.visited.clear();
        w.listPattern = c.list;
        w.includePattern = c.include;
        w.ignorePattern = c.ignore;
        w.flags = c.flags;
        run();
        EXPECT_EQ(rec.visited, c.expected) << (c.list ? c.list : "-") << " " << (c.include ? c.include : "-")
                                           << " " << (c.ignore ? c.ignore : "-");
    }
}

TEST_F(Walk, NoDirActionDescendsWithoutActing)
{
    w.flags = walkRecursive | walkNoDirAction | walkDirsOnly;
    run();
    EXPECT_EQ(rec.visited, (Names{"top", "top/sub", "top/sub/deep"}));
    EXPECT_TRUE(rec.acted.empty());
}

TEST_F(Walk, ConfirmSkipLeavesADirectoryAlone)
{
    w.flags = walkRecursive | walkConfirm;
    rec.skipAt = "top/sub";
    uint32_t flags = run();
    EXPECT_EQ(rec.acted, (Names{"top", "top/.hidden.c", "top/a.c", "top/b.h", "top/ln"}));
    // The six questions are top, its four non-directories and top/sub. Nothing below top/sub is
    // asked about, and as it sorts last no later question clears its walkSkip from the result.
    EXPECT_EQ(rec.confirmed.size(), 6u);
    EXPECT_TRUE(flags & walkSkip);  // the last answer stays in the word
}

TEST_F(Walk, SkipAnswerIsClearedBeforeTheNextQuestion)
{
    w.flags = walkRecursive | walkConfirm | walkDirsOnly;
    rec.skipAt = "top/sub/deep";
    // If the old bit counted, top itself would be skipped and acted would stay empty.
    w.flags |= walkSkip;  // a stale answer must not skip the first entry
    run();
    EXPECT_EQ(rec.acted, (Names{"top", "top/sub"}));
}

TEST_F(Walk, FailedActionIsReportedAndNotDescended)
{
    w.flags = walkRecursive;
    rec.failAt = "top/sub";
    uint32_t flags = run();
    // The report names the mirror entry, not the source entry whose action failed.
    EXPECT_EQ(rec.errors, (Names{"/mirror/top/sub"}));
    EXPECT_EQ(rec.visited.back(), "top/sub");
    // The failure has been handed to onError by now, and the bit is taken out of the returned
    // word.
    EXPECT_EQ(flags & walkFailed, 0u);
}

TEST_F(Walk, StopEndsTheWholeWalk)
{
    w.flags = walkRecursive;
    rec.stopAt = "top/sub/c.c";
    uint32_t flags = run();
    EXPECT_EQ(rec.visited.back(), "top/sub/c.c");
    // Visit comes before act for each entry, so c.c was seen but not acted on and its parent holds
    // the last action. d.txt and deep, next in order, are never reached.
    EXPECT_EQ(rec.acted.back(), "top/sub");
    EXPECT_TRUE(flags & walkStop);
}

TEST_F(Walk, CallerBitsAreCarriedThrough)
{
    w.flags = walkRecursive | 0x1000 | 0x4000;
    uint32_t flags = run();
    EXPECT_EQ(flags & 0x5000u, 0x5000u);
}

TEST_F(Walk, ListingIsReadBeforeTheFirstChildIsVisited)
{
    w.flags = walkRecursive;
    rec.onVisit = [this](const std::string& rel) {
        // The first child of top in name order. The new file would sort behind all the others, so
        // a listing read piece by piece could still pick it up at the end.
        if (rel == "top/.hidden.c")
            s.file("top/zz-late");
    };
    run();
    for (const std::string& v : rec.visited)
        EXPECT_NE(v, "top/zz-late");
}

// The classic escape: a directory of the tree is replaced by a link to a
// directory outside between its classification and the descent.
TEST_F(Walk, DirectorySwappedForALinkIsNotFollowed)
{
    s.dir("outside");
    s.file("outside/secret");
    w.flags = walkRecursive;
    rec.onVisit = [this](const std::string& rel) {
        // By now top/sub has been classified as a directory. It moves aside and the link takes
        // over its name before the walk opens it.
        if (rel == "top/sub") {
            ASSERT_EQ(rename(s.path("top/sub").c_str(), s.path("top/sub.moved").c_str()), 0);
            ASSERT_EQ(symlink(s.path("outside").c_str(), s.path("top/sub").c_str()), 0);
        }
    };
    run();
    for (const std::string& v : rec.visited)
        EXPECT_EQ(v.find("secret"), std::string::npos) << v;
    EXPECT_EQ(rec.visited.back(), "top/sub");
}

TEST_F(Walk, DirectorySwappedForAnotherDirectoryIsNotEntered)
{
    s.dir("outside");
    s.file("outside/secret");
    w.flags = walkRecursive;
    rec.onVisit = [this](const std::string& rel) {
        // The replacement is a real directory this time, so checking for a link is not enough: the
        // walk has to notice that the name now leads to a different directory.
        if (rel == "top/sub") {
            ASSERT_EQ(rename(s.path("top/sub").c_str(), s.path("top/sub.moved").c_str()), 0);
            ASSERT_EQ(rename(s.path("outside").c_str(), s.path("top/sub").c_str()), 0);
        }
    };
    run();
    for (const std::string& v : rec.visited)
        EXPECT_EQ(v.find("secret"), std::string::npos) << v;
}

TEST_F(Walk, StartingAtALinkToADirectoryDoesNotDescend)
{
    w.flags = walkRecursive;
    run("top/ln");
    EXPECT_EQ(rec.visited, (Names{"top/ln"}));
}

TEST_F(Walk, UnreadableDirectoryIsActedOnButYieldsNoChildren)
{
    std::string sub = s.path("top/sub");
    chmod(sub.c_str(), 0000);
    std::string top = s.path("top");
    // Mode 0000 does not keep root out, so the walk runs under another user. The lambda has its
    // own recorder and walk record, and its outcome is reduced to an exit code of 0 or 1.
    auto child = testutil::runAsNobody([&] {
        Recorder r;
        r.root = s.root() + "/";
        DirWalk walk;
        walk.visit = visitCB;
        walk.act = actCB;
        walk.userData = &r;
        walk.flags = walkRecursive;
        Udch* e = dirAdd(nullptr, top.c_str());
        dirRecursive(e, nullptr, &walk);
        dirDelete(e);
        Names expected{"top", "top/.hidden.c", "top/a.c", "top/b.h", "top/ln", "top/sub"};
        return r.visited == expected && r.acted == expected ? 0 : 1;
    });
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
}

TEST_F(Walk, EntryFromAListingWalksByItsFullPath)
{
    char saved[4096];
    ASSERT_EQ(getcwd(saved, sizeof saved), saved);
    // Away from the scratch tree the bare name "sub" leads nowhere, so the walk can only succeed
    // by using the directory the listing was read from.
    ASSERT_EQ(chdir("/"), 0);
    testutil::EntryList l;
    dirReadDir(l.head, s.path("top").c_str(), "*", 0);
    w.flags = walkRecursive | walkDirsOnly;
    dirRecursive(UdchFind(l.head, "sub", dirComp), nullptr, &w);
    ASSERT_EQ(chdir(saved), 0);
    // The start entry keeps its bare listing name. Its child lost the root prefix in rel(), so the
    // walk must have built the full path for it.
    EXPECT_EQ(rec.visited, (Names{"sub", "top/sub/deep"}));
}

TEST(WalkArgs, NullRecordAndNullEntry)
{
    // Without a record there are no flags to return, hence 0. Without an entry the caller's flags
    // come back unchanged.
    EXPECT_EQ(dirRecursive(nullptr, nullptr, nullptr), 0u);
    DirWalk w;
    w.flags = walkRecursive | 0x2000;
    EXPECT_EQ(dirRecursive(nullptr, nullptr, &w), walkRecursive | 0x2000);
}

}  // namespace
}  // namespace vantor
