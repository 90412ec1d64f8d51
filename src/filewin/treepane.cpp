/*
 * Draws the directory tree as a column of lines and turns clicks and keys into directory changes
 * or into opening and closing a node's subtree. mwinCalcTree lays the lines out in w->treeLines,
 * and the drawing and hit tests work from that array by line number. A mark is a bit in the node's
 * flags, while the window remembers the line it was last put on, in treeCurrent, treeSoftIndex and
 * treeCopyIndex. Whoever changes a subtree has to call mwinBuildTree, then mwinTreeRedisp, then
 * mwinTreeViewKinds, because line numbers and rectangles from before the rebuild no longer hold.
 */
#include "filewin/treepane.h"

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/filepane.h"
#include "filewin/icons.h"
#include "filewin/loading.h"
#include "filewin/scrollmodel.h"
#include "filewin/trace.h"
#include "foundation/strutil.h"

namespace vantor {

// The window's kept line numbers may be -1 or left over from a longer list, so they pass through
// here before they index treeLines. With 5 lines, 0 to 4 are valid.
static bool validLine(const FileWindow* w, int line) {
    return line >= 0 && line < static_cast<int>(w->treeLines.size());
}

// Null covers both a number out of range and a line whose node carries no data, so callers need
// one test.
static DirTreeNode* nodeAt(const FileWindow* w, int line) {
    return validLine(w, line) ? DirTreeNodeOf(w->treeLines[line].node) : nullptr;
}

// The layout measures text through this callback; ctx is the font that mwinCalcTree puts in
// text.ctx.
static int treeFontWidth(void* ctx, const char* s, int len) {
    return XTextWidth(static_cast<XFontStruct*>(ctx), s, len);
}

// The closed folder's size stands for both folder pictures in the layout, so the open one is drawn
// into a rectangle of the same size. Without the pixmap the layout reserves 16 by 16 pixels.
static int iconW() { return pxmList[kTreeClosedSlot] ? pxmWidth[kTreeClosedSlot] : 16; }
static int iconH() { return pxmList[kTreeClosedSlot] ? pxmHeight[kTreeClosedSlot] : 16; }

int mwinCalcTree(FileWindow* w) {
    if (!w || !w->font) return 0;
    TreeText text;
    text.ctx = w->font;
    text.ascent = w->font->ascent;
    text.descent = w->font->descent;
    text.width = treeFontWidth;
    // The scroll bars come after the layout because they are set from the content size;
    // treeLineCount has to follow the array's size at once.
    treeLayout(*w, iconW(), iconH(), text);
    w->treeLineCount = static_cast<int>(w->treeLines.size());
    mwinSetScrollBars(w);
    return 1;
}

int mwinSetScrollBars(FileWindow* w) {
    // A width of 0 means the pane has no size yet, and there is no visible share to show on a bar.
    if (!w || !w->treeVScroll || w->treeWidth == 0) return 0;
    // One vertical step is a line plus 2 pixels, so 18 for a line height of 16; sideways it is a
    // single pixel. The offsets go by address, so the call can correct them.
    scrSetValues(w->treeVScroll, &w->treeScrollY, w->treeContentHeight, w->treeHeight,
                 w->treeLineHeight + 2);
    scrSetValues(w->treeHScroll, &w->treeScrollX, w->treeContentWidth, w->treeWidth, 1);
    return 1;
}

int mwinTreeRedisp(FileWindow* w) {
    if (!w || !w->treeArea) return 0;
    // The window handle is taken again from a realized widget; otherwise the one stored earlier
    // serves, and with neither nothing is drawn.
    if (XtIsRealized(w->treeArea)) w->treeWindow = XtWindow(w->treeArea);
    if (!w->treeWindow) return 0;
    // Lines paint over themselves, so a clear is needed only when they moved or vanished. The flag
    // is used up here, which keeps an ordinary redraw from flickering.
    if (w->treeLinesChanged) {
        XClearWindow(display, w->treeWindow);
        w->treeLinesChanged = 0;
    }
    mwinTreeDisp(w);
    trace::noteTreeDrawn(w);
    return 1;
}

int mwinTreeDisp(FileWindow* w) {
    if (!w) return 0;
    int first = 0, last = 0;
    treeVisibleRange(*w, &first, &last);
    for (int i = first; i < last; ++i) mwinDispTreeIcon(w, i);
    return 1;
}

void mwinScrollTree(FileWindow* w) {
    if (!w || !w->treeWindow) return;
    // The lines are about to appear at new offsets; without the clear this flag asks for, their
    // old images would stay beside them.
    w->treeLinesChanged = 1;
    mwinTreeRedisp(w);
}

static bool vlineAvail(void* ctx, int c) {
    return dirTreeVLineAvail(static_cast<const Udch*>(ctx), c) != 0;
}

int mwinDispTreeIcon(FileWindow* w, int line) {
    if (!w || !validLine(w, line)) return 0;
    const TreeLine& l = w->treeLines[line];
    DirTreeNode* t = DirTreeNodeOf(l.node);
    if (!t) {
        fprintf(stderr, "mwinTreeDisp: num(%i)==NULL\n", line);
        return 0;
    }
    // One of the three marks is enough for the inverse look, so clearing one mark changes nothing
    // visible while another is set.
    const bool hl = t->flags & (treeSelected | treeSoft | treeCopy);
    if (!w->treeWindow || !treeLineVisible(*w, l)) return 0;
    Display* dpy = display;
    GC gc = w->gc;
    // Rectangles are in content coordinates and the offsets are added: with treeScrollY at -40, a
    // line at y 100 is drawn at 60.
    const int dx = w->treeScrollX, dy = w->treeScrollY;
    const TreeRect& ir = l.iconRect;
    const TreeRect& nr = l.nameRect;
    const int top = std::min(ir.y, nr.y);
    const int h = std::max(ir.height, nr.height);
    const unsigned frameW = static_cast<unsigned>(ir.width + nr.width + DefTrSpaceBetwIconAndName + 1);

    // This wipes the frame an earlier focused highlight may have left, using the same geometry as
    // the drawing at the end. Starting one pixel up and left with sizes one larger, the outline
    // runs just outside icon and name.
    XSetForeground(dpy, gc, w->treeBg);
    XDrawRectangle(dpy, w->treeWindow, gc, ir.x - 1 + dx, top - 1 + dy, frameW,
                   static_cast<unsigned>(h + 1));
    XSetFont(dpy, gc, w->font->fid);
    XSetForeground(dpy, gc, w->treeFg);
    XSetBackground(dpy, gc, w->treeBg);

    // Level 0 is passed on as having no subdirectories, whatever the directory holds.
    const bool hasSub = t->level > 0 && dirTreeHaveSubDir(l.node);
    for (const TreeSegment& s : treeConnectors(l, t->level, hasSub, t->subtree != nullptr,
                                               (t->flags & treeLast) != 0, vlineAvail, l.node,
                                               DefTrSpaceBetwLines)) {
        // For a box x2 and y2 are width and height, so they take no scroll offset; for a line they
        // are its end point and do.
        if (s.kind == TreeSegment::kBox)
            XDrawRectangle(dpy, w->treeWindow, gc, s.x1 + dx, s.y1 + dy, static_cast<unsigned>(s.x2),
                           static_cast<unsigned>(s.y2));
        else
            XDrawLine(dpy, w->treeWindow, gc, s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy);
    }

    // Swapping the two colours is the whole highlight. XDrawImageString also fills the background
    // behind the text, so a line losing its mark needs no clear.
    XSetForeground(dpy, gc, hl ? w->treeBg : w->treeFg);
    XSetBackground(dpy, gc, hl ? w->treeFg : w->treeBg);
    // The open folder means highlighted, not expanded.
    Pixmap pm = pxmList[hl ? kTreeOpenSlot : kTreeClosedSlot];
    if (pm)
        XCopyArea(dpy, pm, w->treeWindow, gc, 0, 0, static_cast<unsigned>(ir.width),
                  static_cast<unsigned>(ir.height), ir.x + dx, ir.y + dy);
    const char* name = t->name ? t->name : "";
    XDrawImageString(dpy, w->treeWindow, gc, nr.x + dx, nr.y + dy + w->font->ascent, name,
                     static_cast<int>(strlen(name)));
    // The frame appears only while the pane has the focus; a marked line without focus stays
    // inverse but unframed.
    if (hl && w->treeFocus) {
        XSetForeground(dpy, gc, w->treeHl);
        XDrawRectangle(dpy, w->treeWindow, gc, ir.x - 1 + dx, top - 1 + dy, frameW,
                       static_cast<unsigned>(h + 1));
    }
    return 1;
}

int mwinPointsToTreeWidget(FileWindow* w, int line, int x1, int y1, int x2, int y2) {
    if (!w || !validLine(w, line)) return 0;
    return treePointsInLine(w->treeLines[line], x1, y1, x2, y2) ? 1 : 0;
}

// Returns 2 when the press hit a line, which gets the copy mark, and 1 otherwise. The directory
// changes only in mwinSelectTree.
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
    // Both marks go before the distance test, so they are removed even when the movement turns out
    // to be a drag.
    mwinTreeSoftSelectIcon(w, w->treeSoftIndex, 0);
    mwinTreeCopySelectIcon(w, w->treeCopyIndex, 0);
    const int x1 = std::min(w->pressX, w->pointerX), x2 = std::max(w->pressX, w->pointerX);
    const int y1 = std::min(w->pressY, w->pointerY), y2 = std::max(w->pressY, w->pointerY);
    // Up to 4 pixels of movement in each direction still count as a click: from 100 to 104 is a
    // click, to 105 is not, and 0 is returned.
    if (x2 - x1 > 4 || y2 - y1 > 4) return 0;
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* t = nodeAt(w, i);
        if (!t) continue;
        if (treePointsInLine(w->treeLines[i], x1, y1, x2, y2)) {
            if (t->flags & treeSelected) return 1;
            // the line array is rebuilt by the change: copy the path first
            std::string target = t->path ? t->path : "";
            return mwinChangePathName(w, target.c_str());
        }
        // The expander counts only where there are subdirectories. It opens or closes the node
        // without making it the window's directory.
        if (treePointsInExpander(w->treeLines[i], x1, y1, x2, y2) &&
            dirTreeHaveSubDir(w->treeLines[i].node)) {
            mwinTreeViewHide(w, i);
            return 1;
        }
    }
    return 1;
}

// Sets or clears one mark bit of a line's node; redraws when it changed.
static void setMark(FileWindow* w, int line, uint32_t bit, int on) {
    DirTreeNode* t = nodeAt(w, line);
    if (!t) return;
    uint32_t before = t->flags;
    if (on)
        t->flags |= bit;
    else
        t->flags &= ~bit;
    // The comparison saves a redraw when the bit already had the wanted value.
    if (t->flags != before) mwinDispTreeIcon(w, line);
}

int mwinTreeSelectIcon(FileWindow* w, int line, int on) {
    if (!w || !validLine(w, line)) return 0;
    // The soft and copy marks leave the current line first, even when that same line is selected
    // again.
    if (validLine(w, w->treeCurrent)) {
        setMark(w, w->treeCurrent, treeSoft, 0);
        setMark(w, w->treeCurrent, treeCopy, 0);
    }
    if (on && line != w->treeCurrent) {
        if (validLine(w, w->treeCurrent)) setMark(w, w->treeCurrent, treeSelected, 0);
        w->treeCurrent = line;
    }
    setMark(w, line, treeSelected, on);
    return 1;
}

static int markOne(FileWindow* w, int line, int on, uint32_t bit, int* index) {
    if (!w || !validLine(w, line)) return 0;
    // The mark moves: the line that had it is cleared before the new number is stored. Switching
    // off keeps the number, so a later clear can name the same line again.
    if (on) {
        if (*index != line && validLine(w, *index)) setMark(w, *index, bit, 0);
        *index = line;
    }
    setMark(w, line, bit, on);
    return 1;
}

int mwinTreeSoftSelectIcon(FileWindow* w, int line, int on) {
    return markOne(w, line, on, treeSoft, &w->treeSoftIndex);
}

int mwinTreeCopySelectIcon(FileWindow* w, int line, int on) {
    return markOne(w, line, on, treeCopy, &w->treeCopyIndex);
}

// The expanded line's last child, or -1.
static int lastChildLine(FileWindow* w, int line) {
    DirTreeNode* t = nodeAt(w, line);
    // The subtree starts with a head element, so a head without a successor is an expanded node
    // with no children.
    if (!t || !t->subtree || !t->subtree->next) return -1;
    Udch* last = UdchLast(t->subtree);
    // Children are listed below their parent, so the search need not look at or above the line.
    for (int i = line + 1; i < static_cast<int>(w->treeLines.size()); ++i)
        if (w->treeLines[i].node == last) return i;
    return -1;
}

int mwinTreeViewKinds(FileWindow* w, int line) {
    if (!w || !validLine(w, line)) return 0;
    int last = lastChildLine(w, line);
    if (last < 0) return 0;
    // The first and last child give the block to bring into view. Only a positive step scrolls,
    // and kScrNotify lets the bar's callback move the pane.
    int steps = treeShowChildren(*w, w->treeLines[line], w->treeLines[last]);
    if (steps > 0) scrAddValue(w->treeVScroll, steps, kScrAdd | kScrNotify);
    return 1;
}

// Opens or closes the selected line's subtree. A button event has to lie on that line; the Return
// key passes no event and skips the test.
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
    // A non-null subtree is what marks a node as expanded, so the pointer must be null before the
    // lines are rebuilt, or they would be built from freed elements.
    if (t->subtree) {
        UdchEmptyAndDel(t->subtree, dirTreeDest);
        t->subtree = nullptr;
    } else {
        Udch* sub = dirTreeAddSubTree(node);
        if (sub) dirTreeRead(sub, w->path, w->filter, 0);
    }
    // The line number is used again after the rebuild: children come and go below their parent, so
    // its own number stays the same.
    mwinBuildTree(w, 4);
    mwinTreeRedisp(w);
    mwinTreeViewKinds(w, line);
    SetCursor(w->shell, curNormal);
    return 1;
}

int mwinTreeViewHide(FileWindow* w, int line) {
    if (!w || !validLine(w, line)) return 0;
    SetCursor(w->shell, curWatch);
    // The node pointer is kept because a directory change below rebuilds the lines, after which
    // the number may mean another node.
    Udch* node = w->treeLines[line].node;
    DirTreeNode* t = DirTreeNodeOf(node);
    const bool expanding = !t->subtree;
    if (!expanding) {
        std::string nodePath = t->path ? t->path : "";
        // The window's directory would vanish from the tree with the
        // subtree: go up to the node first. "Inside" means below it by whole
        // components ("/usr2" is not inside "/usr").
        const size_t n = nodePath.size();
        // For node "/usr" n is 4: "/usr/lib" has a slash there and is below, "/usr2" has a 2 and
        // is not. The root needs its own case, since "/usr" has "u" at index 1.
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
    mwinBuildTree(w, 5);
    mwinTreeRedisp(w);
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
    // The line found is already current, so this drops its soft and copy marks and makes sure it
    // is drawn as selected.
    mwinTreeSelectIcon(w, w->treeCurrent, 1);
    SetCursor(w->shell, curNormal);
    return 1;
}

// Asks for component 0, 1, 2 and so on; the first number without a name is the count.
static int componentCount(const char* path) {
    int n = 0;
    while (dirGetName(path, n)) ++n;
    return n;
}

// Only lines now in the tree are found, by exact text; a directory inside a collapsed node gives
// -1.
static int lineOfPath(FileWindow* w, const char* path) {
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        DirTreeNode* t = nodeAt(w, i);
        if (t && t->path && strcmp(t->path, path) == 0) return i;
    }
    return -1;
}

// Each key is first turned into a target line, and one shared ending changes to that line's path.
// Return is the exception: it toggles the subtree and leaves at once.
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
        // The search starts at the current line, or at 0 when there is none, and takes the first
        // path with more components than the window's own.
        for (int i = std::max(cur, 0); i < count && target < 0; ++i) {
            DirTreeNode* t = nodeAt(w, i);
            if (t && t->path && componentCount(t->path) > depth) target = i;
        }
    } else if (count > 0) {
        int page = 1;
        const TreeLine& l0 = w->treeLines[0];
        int lh = std::max(l0.iconRect.height, l0.nameRect.height);
        // A page is the number of whole lines that fit: a height of 200 with lines of 16 gives 12.
        // It is at least 1, so paging still moves in a tiny pane.
        if (lh > 0) page = std::max(1, w->treeHeight / lh);
        target = treeKeyTarget(key, cur, count, page);
    }
    // Latin-1 characters are their own key symbols, so the key compares directly with a name's
    // first byte, case included. Arrow keys lie above this range and do not ring the bell.
    if (target < 0 && !(state & ControlMask) && key >= 32 && key <= 256) {
        const unsigned char c = static_cast<unsigned char>(key);
        auto starts = [&](int i) {
            DirTreeNode* t = nodeAt(w, i);
            return t && t->name && static_cast<unsigned char>(t->name[0]) == c;
        };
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

// Empties the line array but leaves the nodes alone. Bit 0 of flags keeps the current node's
// selected mark; without it the mark is cleared first, while the line still leads to its node.
int mwinTreeDest(FileWindow* w, int flags) {
    if (!w) return 0;
    if (!(flags & 1) && validLine(w, w->treeCurrent)) {
        DirTreeNode* t = nodeAt(w, w->treeCurrent);
        if (t) t->flags &= ~treeSelected;
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<TreeLine>().swap(w->treeLines);
    w->treeLineCount = 0;
    return 1;
}

}  // namespace vantor
