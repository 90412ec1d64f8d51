#include "filewin/input/pointer.h"

#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <algorithm>
#include <cstdlib>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "filewin/cursors.h"
#include "filewin/input/dragdrop.h"
#include "filewin/input/fileselect.h"
#include "filewin/input/treeinput.h"
#include "filewin/probes.h"
#include "filewin/view/band.h"
#include "filewin/view/filepane.h"
#include "filewin/view/treepane.h"
#include "kit/xdnd.h"

namespace vantor {

int MotionType = 0;
int CopiedToClippboard = 0;
Time lastEventClickTime = 0;

// Where the last counted release was: the second click of a double click
// must land on the same spot of the same pane, or two quick clicks on two
// entries would open the second one.
static Widget lastClickPane = nullptr;
static int lastClickX = 0, lastClickY = 0;

void mwinForgetClick() {
    lastEventClickTime = 0;
    lastClickPane = nullptr;
}

// Every press of the program passes here first. A press anywhere but in
// the pane that counted the last click (a tool button, a menu, a dialog,
// another pane or window) comes between the two clicks of a double click:
// the next click there is a first click again, however soon it follows.
static XtEventDispatchProc previousPressDispatcher = nullptr;
static Display* pressDispatcherDisplay = nullptr;

static Boolean pressDispatcher(XEvent* ev) {
    if (lastClickPane &&
        XtWindowToWidget(ev->xany.display, ev->xbutton.window) != lastClickPane)
        mwinForgetClick();
    return previousPressDispatcher ? previousPressDispatcher(ev) : False;
}

void mwinInstallClickForgetting(Display* dpy) {
    if (!dpy || pressDispatcherDisplay == dpy) return;
    previousPressDispatcher = XtSetEventDispatcher(dpy, ButtonPress, pressDispatcher);
    pressDispatcherDisplay = dpy;
}

PaneOps filesPaneOps = {mwinSelect, mwinExec,    mwinSelect, mwinKey,
                        mwinCopy,   mwinCanCopy, mwinPress,  mwinRelease};
PaneOps treePaneOps = {mwinSelectTree, mwinExecTree,    nullptr,       mwinTreeKey,
                       mwinTreeCopy,   mwinTreeCanCopy, mwinTreePress, nullptr};

// The pane's scroll offsets: events come in window coordinates, the
// layout is in content coordinates.
static void paneOffsets(FileWindow* w, Widget pane, int* dx, int* dy) {
    const bool tree = pane && pane == w->treeArea;
    *dx = tree ? w->treeScrollX : w->scrollX;
    *dy = tree ? w->treeScrollY : w->scrollY;
}

// Button 1 released. A drop or a double click ends the gesture; any other
// release counts as a click for the next double click.
static void release(Widget pane, FileWindow* w, XEvent* ev, const PaneOps* t) {
    SetCursor(w->shell, curNormal);
    probe::cursorShown(w, curNormal);
    w->pointerX = ev->xbutton.x;
    w->pointerY = ev->xbutton.y;
    CopiedToClippboard = 0;
    if (!(MotionType & 2) && t->onBandSelect) mwinDrawBand(w, pane, w->bandEraseColor);
    const bool unmoved =
        std::abs(w->pressX - w->pointerX) <= 4 && std::abs(w->pressY - w->pointerY) <= 4;
    const bool samePlace = pane == lastClickPane && std::abs(w->pointerX - lastClickX) <= 4 &&
                           std::abs(w->pointerY - lastClickY) <= 4;
    // unsigned: a clock that wrapped round is no double click
    if (unmoved && samePlace &&
        static_cast<unsigned long>(ev->xbutton.time - lastEventClickTime) <=
            static_cast<unsigned long>(MultiClickTimeout)) {
        if (pane && pane == w->treeArea) {
            // the tree's lines are rebuilt by its action: no mark may stay
            mwinTreeSoftSelectIcon(w, w->treeSoftIndex, 0);
            mwinTreeCopySelectIcon(w, w->treeCopyIndex, 0);
        }
        if (t->onBandEnd) t->onBandEnd(w, ev);
        if (t->onDoubleClick) t->onDoubleClick(w, ev);
        lastEventClickTime = 0;
        if (winGetListFromObj(w)) w->pressX = w->pressY = 0;
        return;
    }
    if (!unmoved) {
        if (MotionType & 1) {
            if (t->onBandEnd) t->onBandEnd(w, ev);
        } else if (MotionType & 2) {
            // over another program that took the drag, the drop is its;
            // the internal one then finds no window of ours and only
            // clears the marks
            xdndSourceRelease(ev->xbutton.time);
            mwinRunWindowProg(1);
            // the drop ran a dialog's nested loops: the window may be gone
            if (winGetListFromObj(w)) SetCursor(w->shell, curNormal);
            MotionType = 0;
            return;
        }
    }
    // counted before the click acts: a click that changes the directory
    // forgets itself (the spot shows another line or entry then)
    lastEventClickTime = ev->xbutton.time;
    lastClickPane = pane;
    lastClickX = w->pointerX;
    lastClickY = w->pointerY;
    if (unmoved && t->onClick) t->onClick(w, ev);
}

// A button-motion event that another client sent (it has not come from the
// pointer): only the cursor answers, for the pane's own drop test.
static void foreignMotion(Widget pane, FileWindow* w, const PaneOps* t) {
    Window win = 0;
    int x = 0, y = 0;
    if (!CursorWindowAndXY(&win, &x, &y)) return;
    bool accepted = false;
    if (t->onDropTest && pane && XtIsRealized(pane) && XtWindow(pane) == win) {
        int dx, dy;
        paneOffsets(w, pane, &dx, &dy);
        accepted = t->onDropTest(w, x - dx, y - dy) != 0;
    }
    SetCursor(w->shell, accepted ? curCopy : curRefused);
    probe::cursorShown(w, accepted ? curCopy : curRefused);
}

// Follows a band: takes every further button motion already queued and
// uses the last position, so that a slow redraw does not lag behind.
static void followBand(Widget pane, FileWindow* w, XEvent* ev, const PaneOps* t) {
    mwinDrawBand(w, pane, w->bandEraseColor);
    XEvent last = *ev;
    XEvent next;
    bool compressed = false;
    while (display && XCheckMaskEvent(display, ButtonMotionMask, &next)) {
        last = next;
        compressed = true;
    }
    if (compressed) {
        // queued events carry window coordinates
        int dx, dy;
        paneOffsets(w, pane, &dx, &dy);
        last.xmotion.x -= dx;
        last.xmotion.y -= dy;
    }
    w->pointerX = last.xmotion.x;
    w->pointerY = last.xmotion.y;
    t->onBandSelect(w, &last);
    mwinDrawBand(w, pane, w->bandColor);
}

static void motion(Widget pane, FileWindow* w, XEvent* ev, const PaneOps* t) {
    if (!(ev->xmotion.state & Button1Mask)) return;
    if (ev->xmotion.send_event) {
        foreignMotion(pane, w, t);
        return;
    }
    if (MotionType & 2) {
        if (!CopiedToClippboard) {
            mwinFillClipboard(w, pane && pane == w->treeArea);
            CopiedToClippboard = 1;
        }
        const int answer = mwinRunWindowProg(0);
        const int reply = xdndSourceMotion(w->shell, w, ev->xmotion.time);
        const int kind = reply == xdndNoPeer ? dropAnswerCursor(answer) : dropReplyCursor(reply);
        SetCursor(w->shell, kind);
        probe::cursorShown(w, kind);
        return;
    }
    if (t->onBandSelect) followBand(pane, w, ev, t);
}

int mwinAction(Widget pane, FileWindow* w, XmDrawingAreaCallbackStruct* r, const PaneOps* t) {
    if (!w || !r || !r->event || !t) return 1;
    XEvent* ev = r->event;
    if (r->reason == XmCR_INPUT) {
        if (ev->type == KeyPress) {
            KeySym key = NoSymbol;
            XLookupString(&ev->xkey, nullptr, 0, &key, nullptr);
            if (t->onKey) t->onKey(w, key, ev->xkey.state);
        } else if (ev->type == ButtonPress && ev->xbutton.button == Button1) {
            MotionType = 1;
            w->pressX = w->pointerX = ev->xbutton.x;
            w->pressY = w->pointerY = ev->xbutton.y;
            if (t->onPress) MotionType = t->onPress(w, ev);
        } else if (ev->type == ButtonRelease && ev->xbutton.button == Button1) {
            release(pane, w, ev, t);
        }
    } else if (r->reason == reasonMotion && ev->type == MotionNotify) {
        motion(pane, w, ev, t);
    }
    return 1;
}

// Window coordinates to content coordinates.
static XEvent toContent(const XEvent* ev, int dx, int dy) {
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
    if (r->event->type == ButtonPress) XmProcessTraversal(pane, XmTRAVERSE_CURRENT);
    int dx, dy;
    paneOffsets(w, pane, &dx, &dy);
    XEvent e = toContent(r->event, dx, dy);
    XmDrawingAreaCallbackStruct copy = *r;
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

static void motion(Widget pane, FileWindow* w, XEvent* event, const PaneOps* ops, Pixel fg,
                   Pixel bg) {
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

}  // namespace vantor
