/*
 * Lays out and paints the lines of the tree pane and keeps its selected, soft and copy marks.
 * mwinCalcTree places the lines and fits the scroll bars; mwinTreeRedisp finds the X window,
 * clears it if asked, and has mwinTreeDisp paint the visible range line by line through
 * mwinDispTreeIcon. The marks are flags of the tree nodes, while treeCurrent, treeSoftIndex and
 * treeCopyIndex are line numbers, so whoever changes the lines has to bring those numbers up to
 * date. Changing a mark repaints its line at once unless the whole pane is already due.
 */
#include "filewin/view/treepane.h"

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/icons.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/probes.h"
#include "filewin/view/scrollbars.h"
#include "foundation/strutil.h"

namespace vantor {

static bool validLine(const FileWindow* w, int line) {
    return line >= 0 && line < static_cast<int>(w->treeLines.size());
}

static DirTreeNode* nodeAt(const FileWindow* w, int line) {
    return validLine(w, line) ? DirTreeNodeOf(w->treeLines[line].node) : nullptr;
}

static int treeFontWidth(void* ctx, const char* s, int len) {
    return XTextWidth(static_cast<XFontStruct*>(ctx), s, len);
}

// The closed folder's size serves for both folder pictures, as either is copied into the same icon
// rectangle; 16 is used while that picture is not loaded.
static int iconW() { return pxmList[kTreeClosedSlot] ? pxmWidth[kTreeClosedSlot] : 16; }
static int iconH() { return pxmList[kTreeClosedSlot] ? pxmHeight[kTreeClosedSlot] : 16; }

int mwinCalcTree(FileWindow* w) {
    if (!w || !w->font) return 0;
    TreeText text;
    text.ctx = w->font;
    text.ascent = w->font->ascent;
    text.descent = w->font->descent;
    text.width = treeFontWidth;
    treeLayout(*w, iconW(), iconH(), text);
    w->treeLineCount = static_cast<int>(w->treeLines.size());
    mwinSetScrollBars(w);
    return 1;
}

int mwinSetScrollBars(FileWindow* w) {
    if (!w || !w->treeVScroll || w->treeWidth == 0) return 0;
    scrSetValues(w->treeVScroll, &w->treeScrollY, w->treeContentHeight, w->treeHeight,
                 w->treeLineHeight + 2);
    scrSetValues(w->treeHScroll, &w->treeScrollX, w->treeContentWidth, w->treeWidth, 1);
    return 1;
}

int mwinTreeRedisp(FileWindow* w) {
    if (!w || !w->treeArea) return 0;
    if (XtIsRealized(w->treeArea)) w->treeWindow = XtWindow(w->treeArea);
    if (!w->treeWindow) return 0;
    if (w->treeLinesChanged) {
        XClearWindow(display, w->treeWindow);
        w->treeLinesChanged = 0;
    }
    mwinTreeDisp(w);
    return 1;
}

int mwinTreeDisp(FileWindow* w) {
    if (!w) return 0;
    int first = 0, last = 0;
    treeVisibleRange(*w, &first, &last);
    for (int i = first; i < last; ++i) mwinDispTreeIcon(w, i);
    return 1;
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
    const bool hl = t->flags & (treeSelected | treeSoft | treeCopy);
    if (!w->treeWindow || !treeLineVisible(*w, l)) return 0;
    Display* dpy = display;
    GC gc = w->gc;
    const int dx = w->treeScrollX, dy = w->treeScrollY;
    const TreeRect& ir = l.iconRect;
    const TreeRect& nr = l.nameRect;
    // The frame takes in both the icon and the name, whichever is taller. With widths 16 and 40
    // and a gap of 4, frameW is 61, so from ir.x 20 it runs from x 19 to 80.
    const int top = std::min(ir.y, nr.y);
    const int h = std::max(ir.height, nr.height);
    const unsigned frameW = static_cast<unsigned>(ir.width + nr.width + DefTrSpaceBetwIconAndName + 1);

    XSetForeground(dpy, gc, w->treeBg);
    XDrawRectangle(dpy, w->treeWindow, gc, ir.x - 1 + dx, top - 1 + dy, frameW,
                   static_cast<unsigned>(h + 1));
    XSetFont(dpy, gc, w->font->fid);
    // The connectors are drawn before the colours are swapped for a marked line, so they look the
    // same with or without a mark.
    XSetForeground(dpy, gc, w->treeFg);
    XSetBackground(dpy, gc, w->treeBg);

    const bool hasSub = t->level > 0 && dirTreeHaveSubDir(l.node);
    for (const TreeSegment& s : treeConnectors(l, t->level, hasSub, t->subtree != nullptr,
                                               (t->flags & treeLast) != 0, vlineAvail, l.node,
                                               DefTrSpaceBetwLines)) {
        // A box carries its width and height in x2 and y2, so the scroll offsets are added to its
        // corner alone; a line has two end points to shift.
        if (s.kind == TreeSegment::kBox)
            XDrawRectangle(dpy, w->treeWindow, gc, s.x1 + dx, s.y1 + dy, static_cast<unsigned>(s.x2),
                           static_cast<unsigned>(s.y2));
        else
            XDrawLine(dpy, w->treeWindow, gc, s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy);
    }

    XSetForeground(dpy, gc, hl ? w->treeBg : w->treeFg);
    XSetBackground(dpy, gc, hl ? w->treeFg : w->treeBg);
    // XCopyArea ignores both colours, so a mark shows in the icon by the open folder and in the
    // name by the swapped colours.
    Pixmap pm = pxmList[hl ? kTreeOpenSlot : kTreeClosedSlot];
    if (pm)
        XCopyArea(dpy, pm, w->treeWindow, gc, 0, 0, static_cast<unsigned>(ir.width),
                  static_cast<unsigned>(ir.height), ir.x + dx, ir.y + dy);
    const char* name = t->name ? t->name : "";
    XDrawImageString(dpy, w->treeWindow, gc, nr.x + dx, nr.y + dy + w->font->ascent, name,
                     static_cast<int>(strlen(name)));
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

// Sets or clears one mark bit of a line's node; redraws when it changed.
static void setMark(FileWindow* w, int line, uint32_t bit, int on) {
    DirTreeNode* t = nodeAt(w, line);
    if (!t) return;
    uint32_t before = t->flags;
    if (on)
        t->flags |= bit;
    else
        t->flags &= ~bit;
    // a pane about to be painted whole shows the mark then
    if (t->flags != before && !w->repaint.marked(kPaintTree)) mwinDispTreeIcon(w, line);
}

int mwinTreeSelectIcon(FileWindow* w, int line, int on) {
    if (!w || !validLine(w, line)) return 0;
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
    // *index moves when a mark is set, not when it is cleared; an old index past the end is
    // skipped.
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

int mwinTreeDest(FileWindow* w, int flags) {
    if (!w) return 0;
    // With bit 0 of flags set the nodes are not touched at all.
    if (!(flags & 1) && validLine(w, w->treeCurrent)) {
        DirTreeNode* t = nodeAt(w, w->treeCurrent);
        if (t) t->flags &= ~treeSelected;
    }
    // The swap gives the memory back, which clear() need not do; the nodes are not freed here, and
    // validLine then rejects each old line number.
    std::vector<TreeLine>().swap(w->treeLines);
    w->treeLineCount = 0;
    return 1;
}

}  // namespace vantor
