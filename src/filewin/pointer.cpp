/*
 * Turns button, key and motion events in the two panes into calls through a table of hooks, a
 * PaneOps for each pane. The callbacks go through dispatch, which shifts a copy of the event into
 * content coordinates, notes the band colours in the window and hands over to mwinAction. A press
 * stores the start point and a mode in MotionType, motion redraws the rubber band, and release
 * decides between click, double click, end of band and end of drag. That mode and the last click
 * time are globals, so both panes of every window share them. The functions at the end set and
 * clear the marks of entries.
 */
#include "filewin/pointer.h"

#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <cstdlib>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "filewin/cursors.h"
#include "filewin/filepane.h"
#include "filewin/treepane.h"

namespace vantor {

// Bits set by a press: 1 for a possible band, 2 for a drag, during which no band is drawn.
int MotionType = 0;
int CopiedToClippboard = 0;
// Event time of the last release, compared with the next one to find a double click. A double
// click sets it to 0, so that a quick third click starts a new pair.
Time lastEventClickTime = 0;

// With all hooks null the files pane ignores input, because mwinAction and release test a hook
// before calling it.
PaneOps filesPaneOps = {};
PaneOps treePaneOps = {mwinSelectTree, mwinExecTree, nullptr,     mwinTreeKey,
                       nullptr,        nullptr,      mwinTreePress, nullptr};

// The rubber band, drawn in window coordinates.
static void drawBand(FileWindow* w, Widget pane, Pixel colour, int dx, int dy) {
    if (!XtIsRealized(pane)) return;
    // The press and pointer positions are content coordinates, so the scroll offsets are added
    // back here. Taking the smaller coordinate as the corner lets the band grow in any direction:
    // a press at 50 and a pointer at 20 give a corner at 20 and a width of 30, before the offset.
    int x = std::min(w->pressX, w->pointerX) + dx, y = std::min(w->pressY, w->pointerY) + dy;
    unsigned width = static_cast<unsigned>(std::abs(w->pressX - w->pointerX));
    unsigned height = static_cast<unsigned>(std::abs(w->pressY - w->pointerY));
    XSetForeground(display, theGC, colour);
    XDrawRectangle(display, XtWindow(pane), theGC, x, y, width, height);
}

static void paneOffsets(FileWindow* w, Widget pane, int* dx, int* dy) {
    // A pane other than treeArea gets the offsets of the files pane.
    const bool tree = pane == w->treeArea;
    *dx = tree ? w->treeScrollX : w->scrollX;
    *dy = tree ? w->treeScrollY : w->scrollY;
}

static void release(Widget pane, FileWindow* w, XEvent* ev, const PaneOps* t) {
    SetCursor(w->shell, curNormal);
    w->pointerX = ev->xbutton.x;
    w->pointerY = ev->xbutton.y;
    CopiedToClippboard = 0;
    if (!(MotionType & 2) && t->onBandSelect) {
        int dx, dy;
        paneOffsets(w, pane, &dx, &dy);
        drawBand(w, pane, w->bandEraseColor, dx, dy);
    }
    // Up to 4 pixels of travel on each axis still count as a click: press at 100 and release at
    // 104 is unmoved, at 105 it is a band or a drag.
    const bool unmoved = std::abs(w->pressX - w->pointerX) <= 4 && std::abs(w->pressY - w->pointerY) <= 4;
    if (unmoved && static_cast<unsigned long>(ev->xbutton.time - lastEventClickTime) <=
                       static_cast<unsigned long>(MultiClickTimeout)) {
        if (t->onBandEnd) t->onBandEnd(w, ev);
        if (t->onDoubleClick) t->onDoubleClick(w, ev);
        // The early return also skips storing the time at the end, which would undo this reset.
        lastEventClickTime = 0;
        w->pressX = w->pressY = 0;
        return;
    }
    if (!unmoved) {
        if (MotionType & 1) {
            if (t->onBandEnd) t->onBandEnd(w, ev);
        } else if (MotionType & 2) {
            // a drag ended: dropping is handled with the drag itself
            SetCursor(w->shell, curNormal);
            // Returning here keeps the drop from being recorded as the first click of a pair.
            MotionType = 0;
            return;
        }
    } else if (t->onClick) {
        t->onClick(w, ev);
    }
    lastEventClickTime = ev->xbutton.time;
}

int mwinAction(Widget pane, FileWindow* w, XmDrawingAreaCallbackStruct* r, const PaneOps* t) {
    if (!w || !r || !r->event || !t) return 1;
    XEvent* ev = r->event;
    if (r->reason == XmCR_INPUT) {
        if (ev->type == KeyPress) {
            KeySym key = NoSymbol;
            // Only the keysym is needed, so no buffer is given for the text.
            XLookupString(&ev->xkey, nullptr, 0, &key, nullptr);
            if (t->onKey) t->onKey(w, key, ev->xkey.state);
        } else if (ev->type == ButtonPress && ev->xbutton.button == Button1) {
            // Mode 1 holds when the pane has no press hook; otherwise the hook's result replaces
            // it. The start point is stored first, so the hook already finds it in the window.
            MotionType = 1;
            w->pressX = w->pointerX = ev->xbutton.x;
            w->pressY = w->pointerY = ev->xbutton.y;
            if (t->onPress) MotionType = t->onPress(w, ev);
        } else if (ev->type == ButtonRelease && ev->xbutton.button == Button1) {
            release(pane, w, ev, t);
        }
    } else if (r->reason == reasonMotion && ev->type == MotionNotify &&
               (ev->xmotion.state & Button1Mask)) {
        // The order matters: the old band is erased while pointerX and pointerY still hold its
        // corner, then the hook updates the selection, and the new band is drawn last so that
        // entries repainted by the hook do not cover it.
        if (!(MotionType & 2) && t->onBandSelect) {
            int dx, dy;
            paneOffsets(w, pane, &dx, &dy);
            drawBand(w, pane, w->bandEraseColor, dx, dy);
            w->pointerX = ev->xmotion.x;
            w->pointerY = ev->xmotion.y;
            t->onBandSelect(w, ev);
            drawBand(w, pane, w->bandColor, dx, dy);
        }
    }
    return 1;
}

// Window coordinates to content coordinates.
static XEvent toContent(const XEvent* ev, int dx, int dy) {
    // With a scroll offset of -100, window x 30 becomes content x 130. Key events pass through
    // unchanged.
    XEvent e = *ev;
    if (e.type == ButtonPress || e.type == ButtonRelease) {
        e.xbutton.x -= dx;
        e.xbutton.y -= dy;
    } else if (e.type == MotionNotify) {
        e.xmotion.x -= dx;
        e.xmotion.y -= dy;
    }
    return e;
}

static void dispatch(Widget pane, FileWindow* w, XmDrawingAreaCallbackStruct* r, const PaneOps* ops,
                     Pixel fg, Pixel bg) {
    if (!r || !r->event) return;
    // A press of any button gives the pane the keyboard focus, so that later keys arrive here.
    if (r->event->type == ButtonPress) XmProcessTraversal(pane, XmTRAVERSE_CURRENT);
    int dx, dy;
    paneOffsets(w, pane, &dx, &dy);
    XEvent e = toContent(r->event, dx, dy);
    XmDrawingAreaCallbackStruct copy = *r;
    // The shifted event lives on this stack frame, so hooks must not keep a pointer to it after
    // they return.
    copy.event = &e;
    w->bandColor = fg;
    w->bandEraseColor = bg;
    mwinAction(pane, w, &copy, ops);
}

void mwinInputCB(Widget pane, XtPointer window, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(window);
    dispatch(pane, w, static_cast<XmDrawingAreaCallbackStruct*>(call), &filesPaneOps, w->filesFg,
             w->filesBg);
}

void mwinInputTreeCB(Widget pane, XtPointer window, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(window);
    dispatch(pane, w, static_cast<XmDrawingAreaCallbackStruct*>(call), &treePaneOps, w->treeFg,
             w->treeBg);
}

static void motion(Widget pane, FileWindow* w, XEvent* event, const PaneOps* ops, Pixel fg, Pixel bg) {
    // Motion comes from an event handler, which has no Motif callback record, so one is made up
    // here to share the path of the input callbacks.
    XmDrawingAreaCallbackStruct r;
    r.reason = reasonMotion;
    r.event = event;
    r.window = XtWindow(pane);
    PaneOps noKey = *ops;
    noKey.onKey = nullptr;
    dispatch(pane, w, &r, &noKey, fg, bg);
}

void mwinMotionCB(Widget pane, XtPointer window, XEvent* event, Boolean*) {
    FileWindow* w = static_cast<FileWindow*>(window);
    motion(pane, w, event, &filesPaneOps, w->filesFg, w->filesBg);
}

void mwinMotionTreeCB(Widget pane, XtPointer window, XEvent* event, Boolean*) {
    FileWindow* w = static_cast<FileWindow*>(window);
    motion(pane, w, event, &treePaneOps, w->treeFg, w->treeBg);
}

// Sets or clears one mark of an entry; returns whether the entry changed.
static bool markEntry(FileWindow* w, int index, uint32_t bit, int on) {
    DirEntry* e = DirEntryOf(w->icons[index]->entry);
    if (!e) return false;
    // Clearing a mark that is not set skips the repaint. Setting one always repaints and returns
    // true, even if the bit was there before. The index must already be checked by the caller.
    if (!on && !(e->flags & bit)) return false;
    if (on)
        e->flags |= bit;
    else
        e->flags &= ~bit;
    mwinDispIcon(w, index);
    return true;
}

int mwinSelectIcon(FileWindow* w, int index, int on) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    markEntry(w, index, dirFlagSelected, on);
    return 1;
}

static int markOne(FileWindow* w, int index, int on, uint32_t bit, int* kept) {
    // Keeps the mark on one entry at a time, remembered in *kept. With *kept at 3, marking 7
    // clears 3, stores 7 and marks 7. Clearing a mark leaves *kept as it is.
    if (!w || index < 0 || index >= w->iconCount) return 0;
    if (on && index != *kept) {
        // The remembered index may be negative or beyond the present list, so it is checked before
        // use.
        if (*kept >= 0 && *kept < w->iconCount) markEntry(w, *kept, bit, 0);
        *kept = index;
    }
    markEntry(w, index, bit, on);
    return 1;
}

int mwinSoftSelectIcon(FileWindow* w, int index, int on) {
    return markOne(w, index, on, dirFlagSoft, &w->softIndex);
}

int mwinCopySelectIcon(FileWindow* w, int index, int on) {
    return markOne(w, index, on, dirFlagCopy, &w->copyIndex);
}

}  // namespace vantor
