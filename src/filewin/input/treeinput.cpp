// The tree pane's input: pointer presses and clicks on its lines, the
// expanders, double clicks and the keyboard. Each ends in a change of
// directory or a reload of the tree lines (loading), which marks what the
// view paints afterwards.
#include "filewin/input/treeinput.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/loading.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/view/filepane.h"
#include "filewin/view/treepane.h"
#include "foundation/strutil.h"

namespace vantor {

static bool validLine(const FileWindow* w, int line) {
    return line >= 0 && line < static_cast<int>(w->treeLines.size());
}

// Null for an index outside the lines, so callers test the result instead of the index.
static DirTreeNode* nodeAt(const FileWindow* w, int line) {
    return validLine(w, line) ? DirTreeNodeOf(w->treeLines[line].node) : nullptr;
}

// Only marks the line under the press; the directory changes when mwinSelectTree handles the
// finished click. The position comes from pressX and pressY, so the event goes unused. Returns 2
// on a hit, 1 otherwise.
int mwinTreePress(FileWindow* w, XEvent*) {
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        if (mwinPointsToTreeWidget(w, i, w->pressX, w->pressY, w->pressX, w->pressY)) {
            mwinTreeCopySelectIcon(w, i, 1);
            return 2;
        }
    }
    return 1;
}

int mwinSelectTree(FileWindow* w, XEvent*) {
    // Both marks go before the distance test, so a press that turned into a drag leaves none
    // behind.
    mwinTreeSoftSelectIcon(w, w->treeSoftIndex, 0);
    mwinTreeCopySelectIcon(w, w->treeCopyIndex, 0);
    const int x1 = std::min(w->pressX, w->pointerX), x2 = std::max(w->pressX, w->pointerX);
    const int y1 = std::min(w->pressY, w->pointerY), y2 = std::max(w->pressY, w->pointerY);
    // Up to 4 pixels on each axis still count as a click: a press at (10,20) ending at (13,24)
    // spans 3 and 4 and goes on, while an end at (15,20) spans 5 and returns 0.
    if (x2 - x1 > 4 || y2 - y1 > 4) return 0;
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* t = nodeAt(w, i);
        if (!t) continue;
        if (treePointsInLine(w->treeLines[i], x1, y1, x2, y2)) {
            // The selected line is answered without a change, which would read the directory again
            // and add to the history.
            if (t->flags & treeSelected) return 1;
            // the line array is rebuilt by the change: copy the path first
            std::string target = t->path ? t->path : "";
            return mwinChangePathName(w, target.c_str());
        }
        if (treePointsInExpander(w->treeLines[i], x1, y1, x2, y2) &&
            dirTreeHaveSubDir(w->treeLines[i].node)) {
            mwinTreeViewHide(w, i);
            return 1;
        }
    }
    return 1;
}

// The expanded line's last child, or -1.
static int lastChildLine(FileWindow* w, int line) {
    DirTreeNode* t = nodeAt(w, line);
    if (!t || !t->subtree || !t->subtree->next) return -1;
    Udch* last = UdchLast(t->subtree);
    for (int i = line + 1; i < static_cast<int>(w->treeLines.size()); ++i)
        if (w->treeLines[i].node == last) return i;
    return -1;
}

// Callers reload the tree first, because the lines must be the freshly built ones.
// treeShowChildren turns the parent and its last child into the steps to scroll; zero or less
// leaves the scrollbar alone.
int mwinTreeViewKinds(FileWindow* w, int line) {
    if (!w || !validLine(w, line)) return 0;
    int last = lastChildLine(w, line);
    if (last < 0) return 0;
    int steps = treeShowChildren(*w, w->treeLines[line], w->treeLines[last]);
    if (steps > 0) scrAddValue(w->treeVScroll, steps, kScrAdd | kScrNotify);
    return 1;
}

// Opens or closes the line whose node carries treeSelected. The keyboard passes a null event and
// skips the pointer test; a button event must lie on that line, or 0 comes back.
int mwinExecTree(FileWindow* w, XEvent* event) {
    if (!w) return 0;
    int line = -1;
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* t = nodeAt(w, i);
        if (t && (t->flags & treeSelected)) {
            line = i;
            break;
        }
    }
    if (line < 0) return 0;
    if (event && (event->type == ButtonPress || event->type == ButtonRelease)) {
        int x = event->xbutton.x, y = event->xbutton.y;
        if (!treePointsInLine(w->treeLines[line], x, y, x, y)) return 0;
    }
    SetCursor(w->shell, curWatch);
    Udch* node = w->treeLines[line].node;
    DirTreeNode* t = DirTreeNodeOf(node);
    if (t->subtree) {
        // The children's lines still point at the nodes freed here until the reload below builds
        // the array again, so nothing in between may look at them.
        UdchEmptyAndDel(t->subtree, dirTreeDest);
        t->subtree = nullptr;
    } else {
        Udch* sub = dirTreeAddSubTree(node);
        // w->path serves as the node's path because the selected line is that of the window's
        // directory; mwinTreeViewHide can be given another line and passes t->path.
        if (sub) dirTreeRead(sub, w->path, w->filter, 0);
    }
    mwinReload(w, kReloadTree, kTreeSelectPath);
    mwinTreeViewKinds(w, line);
    SetCursor(w->shell, curNormal);
    return 1;
}

int mwinTreeViewHide(FileWindow* w, int line) {
    if (!w || !validLine(w, line)) return 0;
    SetCursor(w->shell, curWatch);
    Udch* node = w->treeLines[line].node;
    DirTreeNode* t = DirTreeNodeOf(node);
    const bool expanding = !t->subtree;
    if (!expanding) {
        std::string nodePath = t->path ? t->path : "";
        // The window's directory would vanish from the tree with the
        // subtree: go up to the node first. "Inside" means below it by whole
        // components ("/usr2" is not inside "/usr").
        const size_t n = nodePath.size();
        // For node /usr and path /usr/lib, n is 4 and path[4] is '/', so the window is below it.
        // The root needs its own case: n is 1, and path[1] of /usr is already a letter.
        const bool below = strcmp(w->path, nodePath.c_str()) != 0 &&
                           StringBegins(w->path, nodePath.c_str()) == 0 &&
                           (nodePath == "/" || w->path[n] == '/');
        if (below) {
            if (!mwinChangePathName(w, nodePath.c_str())) {
                SetCursor(w->shell, curNormal);
                return 0;  // the window stays where it is, and so does the subtree
            }
            // the change rebuilt the lines; find the node's line again
            line = -1;
            for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i)
                if (w->treeLines[i].node == node) line = i;
            if (line < 0) {
                SetCursor(w->shell, curNormal);
                return 0;
            }
        }
        UdchEmptyAndDel(t->subtree, dirTreeDest);
        t->subtree = nullptr;
    } else {
        Udch* sub = dirTreeAddSubTree(node);
        if (sub) dirTreeRead(sub, t->path, w->filter, 0);
    }
    mwinReload(w, kReloadTree, kTreeKeepMarks);
    mwinTreeViewKinds(w, line);
    // Lines above the current one came or went (expanding or collapsing
    // alike): the current line is wherever the selected node is now.
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* n = nodeAt(w, i);
        if (n && (n->flags & treeSelected)) {
            w->treeCurrent = i;
            break;
        }
    }
    mwinTreeSelectIcon(w, w->treeCurrent, 1);
    SetCursor(w->shell, curNormal);
    return 1;
}

static int componentCount(const char* path) {
    int n = 0;
    while (dirGetName(path, n)) ++n;
    return n;
}

static int lineOfPath(FileWindow* w, const char* path) {
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* t = nodeAt(w, i);
        if (t && t->path && strcmp(t->path, path) == 0) return i;
    }
    return -1;
}

int mwinTreeKey(FileWindow* w, KeySym key, unsigned int state) {
    if (!w) return 0;
    const int count = static_cast<int>(w->treeLines.size());
    const int cur = w->treeCurrent;
    int target = -1;
    if (key == XK_Return) {
        mwinExecTree(w, nullptr);
        return 1;
    }
    if (key == XK_Left) {
        if (componentCount(w->path) > 0) {
            std::string parent = dirname(w->path) ? dirname(w->path) : "";
            target = lineOfPath(w, parent.c_str());
        }
    } else if (key == XK_Right) {
        const int depth = componentCount(w->path);
        // Takes the first line from the current one down whose path has more components than the
        // window's: with /usr shown and open, that is its first child, such as /usr/bin.
        for (int i = std::max(cur, 0); i < count && target < 0; ++i) {
            DirTreeNode* t = nodeAt(w, i);
            if (t && t->path && componentCount(t->path) > depth) target = i;
        }
    } else if (count > 0) {
        int page = 1;
        const TreeLine& l0 = w->treeLines[0];
        int lh = std::max(l0.iconRect.height, l0.nameRect.height);
        // A page is the pane height divided by the first line's height: 300 with a 16 pixel icon
        // and an 18 pixel name gives 300 / 18 = 16. Without a laid-out height it stays 1.
        if (lh > 0) page = std::max(1, w->treeHeight / lh);
        target = treeKeyTarget(key, cur, count, page);
    }
    // Latin-1 keysyms equal their character codes, so the key compares directly with a name's
    // first byte. Arrow keysyms lie far above 256 and do not reach this search, even when they
    // found no line.
    if (target < 0 && !(state & ControlMask) && key >= 32 && key <= 256) {
        const unsigned char c = static_cast<unsigned char>(key);
        auto starts = [&](int i) {
            DirTreeNode* t = nodeAt(w, i);
            return t && t->name && static_cast<unsigned char>(t->name[0]) == c;
        };
        // Starts after the current line and wraps: with current 5 of 8 lines the order is 6, 7,
        // then 0 to 4. Repeating a letter thus steps through the matches. The current line is not
        // tried, so a sole match there rings the bell.
        for (int i = cur + 1; i < count && target < 0; ++i)
            if (starts(i)) target = i;
        for (int i = 0; i < cur && target < 0; ++i)
            if (starts(i)) target = i;
        if (target < 0) XBell(display, 0);
    }
    if (target < 0) return 1;
    DirTreeNode* t = nodeAt(w, target);
    if (!t || !t->path) return 1;
    std::string dest = t->path;
    return mwinChangePathName(w, dest.c_str());
}

}  // namespace vantor
