// Pointer and keyboard input of the two panes. Every press, release, motion
// and key of a pane goes through one dispatcher, mwinAction, which tells a
// click from a double click and a band from a drag and calls the pane's
// operations through a table; the same machine serves both panes.
//
// Positions handed to the operations (pressX, pointerX, the event's x and
// y) are content coordinates: the panes' drawing windows keep the pane's
// size and show the content at the scroll offsets, so the input callbacks
// add the offsets back before dispatching. Whatever draws at such a
// position (the rubber band) subtracts them again.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>
#include "filewin/window.h"

namespace vantor {

// Reason of the records built for pointer motion (a drawing area reports
// motion through an event handler, not a callback).
constexpr int reasonMotion = 777;

struct PaneOps {
    int (*onClick)(FileWindow* w, XEvent* event);
    int (*onDoubleClick)(FileWindow* w, XEvent* event);
    int (*onBandSelect)(FileWindow* w, XEvent* event);
    int (*onKey)(FileWindow* w, KeySym key, unsigned int state);
    int (*onDrop)(FileWindow* w, int x, int y);
    int (*onDropTest)(FileWindow* w, int x, int y);
    int (*onPress)(FileWindow* w, XEvent* event);
    int (*onBandEnd)(FileWindow* w, XEvent* event);
};

// The operations of each pane (a missing operation is simply not called):
// the file pane's are fileselect.h's and dragdrop.h's, the tree pane's
// treepane.h's and dragdrop.h's.
extern PaneOps filesPaneOps;
extern PaneOps treePaneOps;

// Dispatcher state shared by all windows: only one press can be under way.
extern int MotionType;
extern int CopiedToClippboard;
extern Time lastEventClickTime;

// The next click is a first click, wherever it lands. The window's
// directory changes call it; so does every press outside the pane that
// counted the last click, once mwinInstallClickForgetting has put the
// program's press dispatcher in place (at start-up, for the display).
void mwinForgetClick();
void mwinInstallClickForgetting(Display* dpy);

int mwinAction(Widget pane, FileWindow* w, XmDrawingAreaCallbackStruct* record,
               const PaneOps* ops);

void mwinInputCB(Widget w, XtPointer window, XtPointer call);
void mwinMotionCB(Widget w, XtPointer window, XEvent* event, Boolean* cont);
void mwinInputTreeCB(Widget w, XtPointer window, XtPointer call);
void mwinMotionTreeCB(Widget w, XtPointer window, XEvent* event, Boolean* cont);


}  // namespace vantor
