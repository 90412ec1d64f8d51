// The directory tree: building, reading, pruning, counting and the
// connector and subdirectory tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "dirtestutil.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

using testutil::ScratchDir;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Names = std::vector<std::string>;

// The head of a list carries no entry of its own, so reading starts at its next node. A null list
// gives no names, which means an unread subtree and an empty one look alike here; tests that care
// compare the subtree pointer itself.
Names nodeNames(const Udch* list)
{
    Names names;
    for (const Udch* n = list ? list->next : nullptr; n; n = n->next)
        names.push_back(dirTreeName(n));
    return names;
}

// Owns a tree for the length of a test. Node pointers taken from it, such as those findPath
// returns, are dead once it goes out of scope.
struct Tree {
    Udch* top = UdchMake("TOP", dirTreeMake);
    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() { UdchEmptyAndDel(top, dirTreeDest); }
};

// The node for an absolute path below the top list, or null.
Udch* findPath(Udch* top, const std::string& path)
{
    Udch* list = top;
    Udch* node = nullptr;
    // Part n of the path is looked up in the current list, then the search steps down into that
    // node's subtree. Part 0 is "/", the name of the node in the top list, so "/tmp/q" is searched
    // as "/", "tmp", "q".
    for (int n = 0;; ++n) {
        const char* part = dirGetName(path.c_str(), n);
        if (!part)
            return node;
        // The path goes on below a node that was never read. The end of the path is tested before
        // this, so an unread node can still be found itself.
        if (!list)
            return nullptr;
        node = UdchFind(list, part, dirTreeComp);
        if (!node)
            return nullptr;
        list = DirTreeNodeOf(node)->subtree;
    }
}

class TreeFs : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.dir("w");
        // Parents come before their children, because ScratchDir::dir makes one level at a time
        // and does not report a failed mkdir.
        for (const char* d : {"w/b", "w/a", "w/-old", "w/#tmp", "w/a/x", "w/a/y", "w/a/x/deep"})
            s.dir(d);
        // Neither the file nor the link to a directory may become a node, which is why the tests
        // expect just four names below w.
        s.file("w/file");
        s.link("w/lnk", "a");
    }
    ScratchDir s;
    Tree t;
};

TEST_F(TreeFs, BuildMakesTheChainAndReadsEveryDirectoryOnTheWay)
{
    std::string target = s.path("w/a");
    EXPECT_EQ(dirTreeBuild(t.top, target.c_str(), 0), 1);
    EXPECT_EQ(nodeNames(t.top), (Names{"/"}));
    Udch* root = t.top->next;
    EXPECT_STREQ(dirTreePathName(root), "/");
    EXPECT_EQ(DirTreeNodeOf(root)->parent, nullptr);

    Udch* w = findPath(t.top, s.path("w"));
    ASSERT_NE(w, nullptr);
    // Sorted by name and not by creation: b was made first, and '#' and '-' come before the
    // letters.
    EXPECT_EQ(nodeNames(DirTreeNodeOf(w)->subtree), (Names{"#tmp", "-old", "a", "b"}));
    Udch* a = findPath(t.top, target);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(dirTreePathName(a)), target);
    EXPECT_EQ(DirTreeNodeOf(a)->parent, w);
    EXPECT_EQ(nodeNames(DirTreeNodeOf(a)->subtree), (Names{"x", "y"}));
    // Levels follow the depth; the listing's last directory is marked.
    Udch* y = findPath(t.top, s.path("w/a/y"));
    EXPECT_EQ(DirTreeNodeOf(y)->level, DirTreeNodeOf(a)->level + 1);
    EXPECT_EQ(DirTreeNodeOf(y)->parent, a);
    EXPECT_TRUE(DirTreeNodeOf(y)->flags & treeLast);
    EXPECT_FALSE(DirTreeNodeOf(findPath(t.top, s.path("w/a/x")))->flags & treeLast);
    // Not read: below the target.
    EXPECT_EQ(DirTreeNodeOf(findPath(t.top, s.path("w/a/x")))->subtree, nullptr);
}

TEST_F(TreeFs, BuildingTwiceAddsNothing)
{
    std::string target = s.path("w/a");
    dirTreeBuild(t.top, target.c_str(), 0);
    // The fixture's own part: the levels above it (/tmp) are read again
    // too, and other processes make and remove directories there meanwhile.
    auto ours = [&] {
        // The node is looked up anew on each call, so the count does not rest on a pointer from
        // before the second build.
        const Udch* w = findPath(t.top, s.path("w"));
        return w ? dirTreeCount(DirTreeNodeOf(w)->subtree) : -1;
    };
    long before = ours();
    // Without this check a build that never reached w would give -1 both times and pass. The
    // expected count is 6: four directories in w and two in a.
    ASSERT_GT(before, 0);
    EXPECT_EQ(dirTreeBuild(t.top, target.c_str(), 0), 1);
    EXPECT_EQ(ours(), before);
}

TEST_F(TreeFs, ReadAddsOnlyNewDirectoriesAndKeepsOldNodes)
{
    // A node is put straight into the top list under a bare name, so the test reads w alone and
    // not the levels above it.
    Udch* list = dirTreeAddSubTree(dirTreeAdd(t.top, "w"));
    std::string w = s.path("w");
    EXPECT_EQ(dirTreeRead(list, w.c_str(), "*", 0), 6);  // 4 and the dots
    Udch* a = UdchFind(list, "a", dirTreeComp);
    // The selection and the saved pointer are marks: if the second read replaced the node instead
    // of keeping it, the checks below would notice.
    dirTreeSelect(a, 1);
    s.dir("w/c");
    dirTreeRead(list, w.c_str(), "nomatch", 0);  // the filter has no effect
    EXPECT_EQ(nodeNames(list), (Names{"#tmp", "-old", "a", "b", "c"}));
    EXPECT_EQ(UdchFind(list, "a", dirTreeComp), a);
    EXPECT_TRUE(DirTreeNodeOf(a)->flags & treeSelected);
    EXPECT_STREQ(dirTreePathName(UdchFind(list, "c", dirTreeComp)), (w + "/c").c_str());
    // The back links stay consistent.
    Udch* prev = list;
    // The first node must point back to the head, and each later one to the node before it,
    // including c, which was inserted by the second read.
    for (Udch* n = list->next; n; prev = n, n = n->next)
        ASSERT_EQ(n->prev, prev);
}

TEST_F(TreeFs, RecursiveReadListsTheWholeSubtree)
{
    Udch* list = dirTreeAddSubTree(dirTreeAdd(t.top, "w"));
    dirTreeRead(list, s.path("w").c_str(), "*", treeRecursive);
    // Four in w, then x and y in a, then deep in x. Had the link lnk been followed to a, the count
    // would be higher.
    EXPECT_EQ(dirTreeCount(list), 7);
    Udch* a = UdchFind(list, "a", dirTreeComp);
    Udch* x = UdchFind(DirTreeNodeOf(a)->subtree, "x", dirTreeComp);
    EXPECT_EQ(nodeNames(DirTreeNodeOf(x)->subtree), (Names{"deep"}));
    EXPECT_EQ(DirTreeNodeOf(x)->parent, a);
}

TEST_F(TreeFs, RelativePathBuildsTheCurrentDirectory)
{
    char saved[4096];
    ASSERT_EQ(getcwd(saved, sizeof saved), saved);
    ASSERT_EQ(chdir(s.path("w/a").c_str()), 0);
    dirTreeBuild(t.top, "x", 0);
    // The working directory belongs to the whole process, so it is put back before the next check
    // that could end the test early and leave later tests in a removed directory.
    ASSERT_EQ(chdir(saved), 0);
    Udch* a = findPath(t.top, s.path("w/a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nodeNames(DirTreeNodeOf(a)->subtree), (Names{"x", "y"}));
    // The last part of the relative path is not followed: the current directory is the one read,
    // and x stays an unread node in it.
    EXPECT_EQ(DirTreeNodeOf(UdchFind(DirTreeNodeOf(a)->subtree, "x", dirTreeComp))->subtree, nullptr);
}

TEST_F(TreeFs, VanishedCurrentDirectoryFallsBackToHome)
{
    char saved[4096];
    ASSERT_EQ(getcwd(saved, sizeof saved), saved);
    const char* oldHome = std::getenv("HOME");
    // The value is copied because setenv may invalidate the string getenv returned. After that,
    // oldHome only tells whether HOME was set at all, so that an unset one is not restored as
    // empty.
    std::string savedHome = oldHome ? oldHome : "";
    std::string gone = s.dir("gone");
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // Removing the directory while the process stands in it makes getcwd fail, which is what
    // starts the fallback.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    setenv("HOME", s.path("w/b").c_str(), 1);
    CaptureStderr();
    EXPECT_EQ(dirTreeBuild(t.top, "relative", 0), 1);
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("dirTreeBuild: can not get current working directory, using [" + s.path("w/b") + "]"),
              std::string::npos) << err;
    EXPECT_NE(findPath(t.top, s.path("w/b")), nullptr);

    // With HOME naming a directory that does not exist either, the last resort is "/".
    setenv("HOME", s.path("missing").c_str(), 1);
    CaptureStderr();
    Tree other;
    EXPECT_EQ(dirTreeBuild(other.top, "relative", 0), 1);
    EXPECT_NE(GetCapturedStderr().find("using [/]"), std::string::npos);
    EXPECT_EQ(nodeNames(other.top), (Names{"/"}));

    ASSERT_EQ(chdir(saved), 0);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(TreeFs, PathTooLongIsRefused)
{
    std::string p = "/" + std::string(kPathMax + 100, 'x');
    CaptureStderr();
    EXPECT_EQ(dirTreeBuild(t.top, p.c_str(), 0), 0);
    EXPECT_NE(GetCapturedStderr().find("is too long"), std::string::npos);
    // The refusal comes before anything is added, so not even the "/" node is left behind.
    EXPECT_EQ(dirTreeCount(t.top), 0);
}

TEST_F(TreeFs, PruningDeletesVanishedDirectoriesOnly)
{
    dirTreeBuild(t.top, s.path("w/a/x").c_str(), 0);
    Udch* w = findPath(t.top, s.path("w"));
    ASSERT_NE(findPath(t.top, s.path("w/a/x/deep")), nullptr);
    std::string from = s.path("w/a"), to = s.path("w/moved");
    ASSERT_EQ(rename(from.c_str(), to.c_str()), 0);
    s.dir("w/new");
    // Refreshing only removes. The subtree of a goes with it, while moved and new, both present on
    // disk, get no node until the directory is read again.
    EXPECT_EQ(dirTreeRefresh(w, 0), 1);
    EXPECT_EQ(nodeNames(DirTreeNodeOf(w)->subtree), (Names{"#tmp", "-old", "b"}));
    // A directory replaced by a link to a directory is no directory.
    ASSERT_EQ(rmdir(s.path("w/b").c_str()), 0);
    // The link leads to an existing directory, so a status that followed links would wrongly keep
    // b.
    s.link("w/b", "moved");
    EXPECT_EQ(dirTreeRefrRec(DirTreeNodeOf(w)->subtree, 0), 1);
    EXPECT_EQ(nodeNames(DirTreeNodeOf(w)->subtree), (Names{"#tmp", "-old"}));
    EXPECT_EQ(dirTreeRefrRec(nullptr, 0), 0);
}

TEST_F(TreeFs, RefreshOfAVanishedNodeDeletesIt)
{
    Udch* list = dirTreeAddSubTree(dirTreeAdd(t.top, "w"));
    dirTreeRead(list, s.path("w").c_str(), "*", 0);
    ASSERT_EQ(rmdir(s.path("w/b").c_str()), 0);
    // The node passed in is itself deleted, so its pointer must not be used afterwards; the test
    // looks it up in place and keeps none.
    EXPECT_EQ(dirTreeRefresh(UdchFind(list, "b", dirTreeComp), 0), 1);
    EXPECT_EQ(nodeNames(list), (Names{"#tmp", "-old", "a"}));
}

TEST_F(TreeFs, HaveSubDirIsDeterminedOnceAndCached)
{
    Udch* list = dirTreeAddSubTree(dirTreeAdd(t.top, "w"));
    dirTreeRead(list, s.path("w").c_str(), "*", 0);
    Udch* a = UdchFind(list, "a", dirTreeComp);
    Udch* b = UdchFind(list, "b", dirTreeComp);
    // Only w has been read, so the nodes below a do not exist yet and the answer has to come from
    // the disk.
    EXPECT_EQ(dirTreeHaveSubDir(a), 1);
    EXPECT_EQ(dirTreeHaveSubDir(b), 0);
    s.dir("w/b/late");
    EXPECT_EQ(dirTreeHaveSubDir(b), 0);  // not tested again
    EXPECT_TRUE(DirTreeNodeOf(b)->flags & treeSubKnown);
    // A link to a directory is not a subdirectory; nor is a plain file.
    s.dir("w/-old/l");
    ASSERT_EQ(rmdir(s.path("w/-old/l").c_str()), 0);
    s.link("w/-old/l", "../a");
    s.file("w/-old/f");
    EXPECT_EQ(dirTreeHaveSubDir(UdchFind(list, "-old", dirTreeComp)), 0);
}

TEST_F(TreeFs, UnreadableDirectoryAddsNothing)
{
    std::string closed = s.path("w/a");
    chmod(closed.c_str(), 0000);
    // Root may read a directory of mode 0000, so the reading runs as an unprivileged user. The
    // checks are folded into one result, 0 when they all hold.
    auto child = testutil::runAsNobody([&] {
        Tree tree;
        Udch* list = dirTreeAddSubTree(dirTreeAdd(tree.top, "a"));
        // The node was added by the bare name "a", so its path is replaced with the full one for
        // dirTreeHaveSubDir to look in the closed directory.
        DirTreeNodeOf(tree.top->next)->path = StrReplace(DirTreeNodeOf(tree.top->next)->path, closed.c_str());
        int read = dirTreeRead(list, closed.c_str(), "*", 0);
        int has = dirTreeHaveSubDir(tree.top->next);
        bool known = DirTreeNodeOf(tree.top->next)->flags & treeSubKnown;
        // The 2 stands for the dots, which are counted even though nothing could be read; in a
        // readable w the same call gives 4 more.
        return read == 2 && has == 0 && known && list->next == nullptr ? 0 : 1;
    });
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
}

TEST(TreeModel, AddRefusesDuplicatesSilentlyAndTakesTheHeadsLevel)
{
    Tree t;
    Udch* sub = dirTreeAddSubTree(dirTreeAdd(t.top, "/"));
    EXPECT_EQ(DirTreeNodeOf(sub)->level, 1);
    EXPECT_EQ(DirTreeNodeOf(sub)->parent, t.top->next);
    // Asking again returns the list already there, so nodes hanging below it are not lost.
    EXPECT_EQ(dirTreeAddSubTree(t.top->next), sub);
    Udch* b = dirTreeAdd(sub, "b");
    dirTreeAdd(sub, "a");
    CaptureStderr();
    EXPECT_EQ(dirTreeAdd(sub, "b"), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(nodeNames(sub), (Names{"a", "b"}));
    EXPECT_EQ(DirTreeNodeOf(b)->level, 1);
    EXPECT_EQ(dirTreeAddSubTree(nullptr), nullptr);

    // Without a list the node stands alone and belongs to the caller, hence the UdchDelete at the
    // end. A null name becomes ".".
    Udch* lone = dirTreeAdd(nullptr, nullptr);
    EXPECT_STREQ(dirTreeName(lone), ".");
    EXPECT_STREQ(dirTreePathName(lone), ".");
    EXPECT_EQ(dirTreeSetLevel(lone, 3), 1);
    EXPECT_EQ(DirTreeNodeOf(lone)->level, 3);
    EXPECT_EQ(dirTreeSetParent(lone, b), 1);
    EXPECT_EQ(DirTreeNodeOf(lone)->parent, b);
    dirTreeSoftSelect(lone, 1);
    dirTreeCopySelect(lone, 1);
    dirTreeCopySelect(lone, 0);
    // Equality, not a bit test: clearing the copy mark must leave the soft one and nothing else.
    EXPECT_EQ(DirTreeNodeOf(lone)->flags, treeSoft);
    UdchDelete(lone, dirTreeDest);
}

TEST(TreeModel, CountOfTwentyWithOneReadFive)
{
    Tree t;
    Udch* root = dirTreeAdd(t.top, "/");
    Udch* sub = dirTreeAddSubTree(root);
    for (int i = 0; i < 20; ++i)
        dirTreeAdd(sub, ("d" + std::to_string(i)).c_str());
    Udch* inner = dirTreeAddSubTree(UdchFind(sub, "d7", dirTreeComp));
    for (int i = 0; i < 5; ++i)
        dirTreeAdd(inner, ("e" + std::to_string(i)).c_str());
    // 1 for "/", 20 below it and 5 below d7; the list heads are not counted.
    EXPECT_EQ(dirTreeCount(t.top), 26);
    EXPECT_EQ(dirTreeCount(nullptr), 0);
}

TEST(TreeModel, VerticalLineNeedsAFollowingSiblingOfTheAncestor)
{
    Tree t;
    Udch* root = dirTreeAdd(t.top, "/");
    Udch* top = dirTreeAddSubTree(root);
    Udch* a = dirTreeAdd(top, "a");
    dirTreeAdd(top, "b");
    // The search for a vertical line climbs the parent links, and this tree is put together
    // without a directory read, so the test sets them itself.
    for (Udch* n = top->next; n; n = n->next)
        DirTreeNodeOf(n)->parent = root;
    Udch* aSub = dirTreeAddSubTree(a);
    Udch* a1 = dirTreeAdd(aSub, "a1");
    DirTreeNodeOf(a1)->parent = a;
    Udch* b = UdchFind(top, "b", dirTreeComp);
    Udch* bSub = dirTreeAddSubTree(b);
    Udch* b1 = dirTreeAdd(bSub, "b1");
    DirTreeNodeOf(b1)->parent = b;

    // The second argument is the number of steps up from the node: for a1, 1 is a and 2 is "/".
    // Zero and negative steps give 0.
    EXPECT_EQ(dirTreeVLineAvail(a1, 1), 1);  // a has b after it
    EXPECT_EQ(dirTreeVLineAvail(b1, 1), 0);  // b is last
    EXPECT_EQ(dirTreeVLineAvail(a1, 0), 0);
    EXPECT_EQ(dirTreeVLineAvail(a1, -2), 0);
    EXPECT_EQ(dirTreeVLineAvail(a1, 2), 0);  // "/" has no sibling
    CaptureStderr();
    // Five steps run past "/", the last ancestor a1 has. The answer is then 1, along with a
    // message on stderr.
    EXPECT_EQ(dirTreeVLineAvail(a1, 5), 1);
    EXPECT_NE(GetCapturedStderr().find("dirTreeVLineAvail: can't get Information for level (5) on Path [a1]"),
              std::string::npos);
}

TEST(TreeModel, BuildingForRootGivesTheRootWithItsDirectories)
{
    Tree t;
    EXPECT_EQ(dirTreeBuild(t.top, "/", 0), 1);
    EXPECT_EQ(nodeNames(t.top), (Names{"/"}));
    Udch* sub = DirTreeNodeOf(t.top->next)->subtree;
    Names names = nodeNames(sub);
    // This is the machine's real root, so its names cannot be listed here; the test only asks for
    // some, without the dots.
    EXPECT_FALSE(names.empty());
    for (const std::string& n : names) {
        EXPECT_NE(n, ".");
        EXPECT_NE(n, "..");
    }
    // Joining a name to "/" must not double the slash, as in "//tmp".
    EXPECT_STREQ(dirTreePathName(UdchFind(sub, "tmp", dirTreeComp)), "/tmp");
}

}  // namespace
}  // namespace vantor
