// The directory tree of a file window.
#include "dirmodel/dirtree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dirmodel/direntry.h"
#include "dirmodel/walker.h"
#include "foundation/strutil.h"

namespace vantor {

// Name and path both start as copies of the given text. Code that knows the full path replaces
// `path` afterwards, so a node made by dirTreeAdd alone has a path equal to its name.
void* dirTreeMake(const void* data)
{
    const char* name = data ? static_cast<const char*>(data) : ".";
    DirTreeNode* t = new (GCalloc(sizeof(DirTreeNode))) DirTreeNode();
    t->name = StrReplace(nullptr, name);
    t->path = StrReplace(nullptr, name);
    return t;
}

// Deleting a node takes its whole branch along: the subtree list is emptied with this same
// destructor, which recurses downwards. `parent` is only a back pointer and is not freed.
int dirTreeDest(void* item)
{
    DirTreeNode* t = static_cast<DirTreeNode*>(item);
    if (!t)
        return 1;
    if (t->subtree)
        UdchEmptyAndDel(t->subtree, dirTreeDest);
    std::free(t->name);
    std::free(t->path);
    std::free(t);
    return 1;
}

// A null item, name or key yields 0, which callers read as a match.
int dirTreeComp(const void* item, const void* key)
{
    const DirTreeNode* t = static_cast<const DirTreeNode*>(item);
    if (!t || !t->name || !key)
        return 0;
    return std::strcmp(t->name, static_cast<const char*>(key));
}

namespace {

// The last node before the place of `name` in the ordered list.
Udch* placeOf(Udch* from, const char* name)
{
    // The comparison looks at `from->next`, so the starting node itself is never tested. A list
    // head such as "TOP" can therefore be passed in, and a later start is valid as long as it
    // still lies before the wanted place.
    while (from->next && dirTreeComp(from->next->item, name) < 0)
        from = from->next;
    return from;
}

// Meaningful only for an `at` that placeOf returned for the same name, since just the one
// following node is checked.
bool holds(const Udch* at, const char* name)
{
    return at->next && dirTreeComp(at->next->item, name) == 0;
}

// The level comes from the list head. Parent and full path are left for the caller to set.
Udch* makeMember(Udch* list, Udch* at, const char* name)
{
    Udch* node = UdchMake(name, dirTreeMake);
    if (!node)
        return nullptr;
    DirTreeNodeOf(node)->level = DirTreeNodeOf(list)->level;
    UdchLinkRun(at, &node, 1);
    return node;
}

bool isDots(const char* n)
{
    return std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0;
}

}  // namespace

Udch* dirTreeAdd(Udch* list, const char* name)
{
    const char* key = name ? name : ".";
    if (!list)
        return UdchMake(key, dirTreeMake);
    Udch* at = placeOf(list, key);
    // A duplicate is refused without a message, unlike dirAdd; callers that want the existing node
    // must look it up first.
    if (holds(at, key))
        return nullptr;
    return makeMember(list, at, key);
}

const char* dirTreeName(const Udch* node)
{
    const DirTreeNode* t = DirTreeNodeOf(node);
    return t ? t->name : nullptr;
}

const char* dirTreePathName(const Udch* node)
{
    const DirTreeNode* t = DirTreeNodeOf(node);
    return t ? t->path : nullptr;
}

int dirTreeSetLevel(Udch* node, int level)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return 0;
    t->level = static_cast<int16_t>(level);
    return 1;
}

int dirTreeSetParent(Udch* node, Udch* parent)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return 0;
    t->parent = parent;
    return 1;
}

static int setMark(Udch* node, uint32_t mark, int on)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return 0;
    if (on)
        t->flags |= mark;
    else
        t->flags &= ~mark;
    return 1;
}

int dirTreeSelect(Udch* node, int on) { return setMark(node, treeSelected, on); }
int dirTreeSoftSelect(Udch* node, int on) { return setMark(node, treeSoft, on); }
int dirTreeCopySelect(Udch* node, int on) { return setMark(node, treeCopy, on); }

// Returns the existing list if there is one, so repeated calls are harmless. The head carries what
// its members inherit: for a node of level 2 the head gets level 3 and that node as parent.
Udch* dirTreeAddSubTree(Udch* node)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return nullptr;
    if (!t->subtree) {
        t->subtree = UdchMake("TOP", dirTreeMake);
        DirTreeNode* head = DirTreeNodeOf(t->subtree);
        head->parent = node;
        head->level = static_cast<int16_t>(t->level + 1);
    }
    return t->subtree;
}

// The listing of one directory is merged into the ordered list in a single
// pass, so a directory with many subdirectories costs no more than reading it.
int dirTreeRead(Udch* list, const char* path, const char* filter, int options)
{
    if (!list || !path)
        return 0;
    // A temporary list of directory entries, owned here and deleted on both ways out.
    Udch* listing = UdchMake("TOP", dirMake);
    int result = dirReadDir(listing, path, filter, dirReadDirsOnly);
    if (result == 0) {
        dirDelete(listing);
        return 0;
    }
    // "." and ".." are no subdirectories: the last real one is the last.
    Udch* last = nullptr;
    // The tail of the listing cannot be taken instead, because some names sort before the dots:
    // with "-x" as the sole subdirectory, the tail is "..".
    for (Udch* m = listing->next; m; m = m->next)
        if (!isDots(DirEntryOf(m)->name))
            last = m;

    std::string base(path);
    // The root already ends in a slash: "/" and "bin" give "/bin", while "/usr" and "lib" give
    // "/usr/lib".
    if (base != "/")
        base += '/';
    Udch* parent = DirTreeNodeOf(list)->parent;
    Udch* at = list;
    for (Udch* m = listing->next; m; m = m->next) {
        const char* name = DirEntryOf(m)->name;
        if (isDots(name))
            continue;
        // The search resumes from the previous place, which works because listing and tree list
        // are both in strcmp order.
        at = placeOf(at, name);
        Udch* node = nullptr;
        if (holds(at, name)) {
            // A node already present keeps its subtree, marks and path. Reading only adds nodes;
            // vanished directories are removed by dirTreeRefrRec.
            node = at->next;
        } else {
            node = makeMember(list, at, name);
            if (!node)
                continue;
            DirTreeNode* t = DirTreeNodeOf(node);
            t->parent = parent;
            t->path = StrReplace(t->path, (base + name).c_str());
            if (m == last)
                t->flags |= treeLast;
        }
        at = node;
        if (options & treeRecursive) {
            Udch* sub = dirTreeAddSubTree(node);
            result = dirTreeRead(sub, DirTreeNodeOf(node)->path, filter, options);
        }
    }
    dirDelete(listing);
    return result;
}

namespace {

// The directory to build from when the given path is relative: the current
// directory, else the home directory, else the root. The tree must be built
// somewhere; ending the program here would lose every open window.
std::string startDirectory()
{
    char cwd[kPathMax + 1];
    // getcwd fails, for example, when the current directory has been deleted.
    if (getcwd(cwd, sizeof cwd))
        return cwd;
    std::perror("dirTreeBuild");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/' && std::strlen(home) <= kPathMax && UFileIsDir(home)) {
        std::fprintf(stderr, "dirTreeBuild: can not get current working directory, using [%s]\n",
                     home);
        return home;
    }
    std::fprintf(stderr, "dirTreeBuild: can not get current working directory, using [/]\n");
    return "/";
}

}  // namespace

int dirTreeBuild(Udch* top, const char* path, int options)
{
    if (!top || !path)
        return 0;
    // A relative path is replaced by the start directory, not joined to it.
    std::string full = path[0] == '/' ? std::string(path) : startDirectory();
    if (full.size() > kPathMax) {
        std::fprintf(stderr, "dirTreeBuild: Path [%s] is too long\n", full.c_str());
        return 0;
    }
    std::string acc;
    Udch* current = top;
    // Walks down one component at a time. For "/usr/lib" the parts are "/", "usr" and "lib", and
    // `acc` grows through "/", "/usr" and "/usr/lib"; the fourth call returns null and ends the
    // loop.
    for (int n = 0;; ++n) {
        const char* part = dirGetName(full.c_str(), n);
        if (!part)
            break;
        // dirGetName answers from a static buffer that its next call overwrites, hence the copy.
        std::string component(part);
        if (!acc.empty() && acc != "/")
            acc += '/';
        acc += component;
        // Reading the level above has usually created this node already. One the listing did not
        // supply is added here, so the descent can continue.
        Udch* node = UdchFind(current, component.c_str(), dirTreeComp);
        if (!node) {
            node = dirTreeAdd(current, component.c_str());
            if (!node)
                break;
            DirTreeNode* t = DirTreeNodeOf(node);
            t->path = StrReplace(t->path, acc.c_str());
            t->parent = DirTreeNodeOf(current)->parent;
        }
        current = dirTreeAddSubTree(node);
        dirTreeRead(current, acc.c_str(), "*", options);
    }
    return 1;
}

int dirTreeRefrRec(Udch* list, int options)
{
    if (!list)
        return 0;
    Udch* n = list->next;
    while (n) {
        // Fetched first because UdchDelete may take `n` away.
        Udch* next = n->next;
        DirTreeNode* t = DirTreeNodeOf(n);
        if (t && t->path && UFileIsDir(t->path))
            dirTreeRefrRec(t->subtree, options);
        else
            UdchDelete(n, dirTreeDest);
        n = next;
    }
    return 1;
}

// When the directory is gone, the node itself is deleted with its branch, yet the result is still
// 1; the caller must not use `node` afterwards without checking.
int dirTreeRefresh(Udch* node, int options)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return 0;
    if (t->path && UFileIsDir(t->path))
        dirTreeRefrRec(t->subtree, options);
    else
        UdchDelete(node, dirTreeDest);
    return 1;
}

// Counts all descendants but no list heads: members a and b, with two nodes below a, give 4.
long dirTreeCount(const Udch* list)
{
    if (!list)
        return 0;
    long count = 0;
    for (const Udch* n = list->next; n; n = n->next) {
        ++count;
        count += dirTreeCount(DirTreeNodeOf(n)->subtree);
    }
    return count;
}

namespace {

// Whether the directory holds a subdirectory: stops at the first one, so a
// huge directory costs only as much of a read as it takes to find one.
bool hasSubdirectory(const char* path)
{
    DirReader reader;
    if (!reader.open(AT_FDCWD, path, nullptr, true))
        return false;
    const char* name;
    unsigned char type;
    while (reader.next(name, type)) {
        // typeOf is given the recorded type along with the name, so an entry whose type was not
        // recorded can still be settled.
        if (reader.typeOf(name, type) == DT_DIR)
            return true;
    }
    return false;
}

}  // namespace

int dirTreeHaveSubDir(Udch* node)
{
    DirTreeNode* t = DirTreeNodeOf(node);
    if (!t)
        return 0;
    if (!(t->flags & treeSubKnown)) {
        // Members already loaded answer without touching the disk. The result is stored in the
        // flags, so later calls do not read the directory again.
        if ((t->subtree && t->subtree->next) || (t->path && hasSubdirectory(t->path)))
            t->flags |= treeHasSub;
        else
            t->flags &= ~treeHasSub;
        t->flags |= treeSubKnown;
    }
    return (t->flags & treeHasSub) ? 1 : 0;
}

// Climbs `d` parents and tells whether that ancestor has a following sibling, meaning a vertical
// line continues past it. For "lib" under "usr" with d = 1, the answer depends on whether a node
// follows "usr". Running out of parents is reported and answered with 1.
int dirTreeVLineAvail(const Udch* node, int d)
{
    if (d <= 0 || !node)
        return 0;
    const Udch* at = node;
    for (int i = 0; i < d; ++i) {
        const DirTreeNode* t = DirTreeNodeOf(at);
        at = t ? t->parent : nullptr;
        if (!at) {
            const char* p = dirTreePathName(node);
            std::fprintf(stderr, "dirTreeVLineAvail: can't get Information for level (%i) on Path [%s]\n",
                         d, p ? p : "");
            return 1;
        }
    }
    return at->next ? 1 : 0;
}

}  // namespace vantor
