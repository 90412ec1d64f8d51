// The two panes of a file window and their container, in one of the three
// layout styles, and the callbacks of their drawing areas and scroll bars.
// Exposes, resizes and scrolls only mark what must be painted
// (view/paint.h).
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"

namespace vantor {

// Builds (or rebuilds, in a shown window) the panes in `style`.
int mwinViewStyle(FileWindow* w, int style);

// The pane callbacks (also the hooks of the pointer dispatcher).
void mwinFilesFirstCB(Widget w, XtPointer client, XtPointer call);
void mwinResizeCB(Widget w, XtPointer client, XtPointer call);
void mwinTreeFirstCB(Widget w, XtPointer client, XtPointer call);
void mwinResizeTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrVertTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrHorizTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrVertFilesCB(Widget w, XtPointer client, XtPointer call);
void mwinScrHorizFilesCB(Widget w, XtPointer client, XtPointer call);

}  // namespace vantor
