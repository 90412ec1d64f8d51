// The file window's menu bar and the actions of its buttons. Rows whose
// command belongs to a dialog or program not built yet carry no callback:
// the item is there (with its accelerator) and does nothing when chosen.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/filewin.h"
#include "kit/menu.h"

namespace vantor {

extern MnuMenu menu[];    // the menu bar: File Edit View Sorting Options Window History Help
extern MnuItem itemHist[];  // 20 history rows, a separator, "Home"

// One row of the button bar: widget name, built-in picture, help key and
// action (null: not built yet).
struct FileButtonRow {
    const char* name;
    int icon;
    const char* helpKey;
    XtCallbackProc callback;
};
extern const FileButtonRow fileButtons[kFileButtons];

void mwinViewLrgIconsCB(Widget w, XtPointer window, XtPointer call);
void mwinViewSmlIconsCB(Widget w, XtPointer window, XtPointer call);
void mwinViewDetailsCB(Widget w, XtPointer window, XtPointer call);
void btnVerticalCB(Widget w, XtPointer window, XtPointer call);
void btnHorizontalCB(Widget w, XtPointer window, XtPointer call);
void btnFixedCB(Widget w, XtPointer window, XtPointer call);
void btnParentCB(Widget w, XtPointer window, XtPointer call);
void btnNewWindowCB(Widget w, XtPointer window, XtPointer call);
void mwinSelectAllCB(Widget w, XtPointer window, XtPointer call);
void mwinUnSelectAllCB(Widget w, XtPointer window, XtPointer call);
void mwinQuitCB(Widget w, XtPointer window, XtPointer call);
void mwinExitCB(Widget w, XtPointer window, XtPointer call);

// Sets the view mode (1 large icons, 2 small icons, 3 details) and redraws.
void mwinSetView(FileWindow* w, int mode);

// Closes the window, asking first when it is the last file window; the
// deletion's result, or 0.
int mwinQuit(FileWindow* w);

// Leaves the program: closes every window through the registry (a refusing
// window stops it, returning 0) and exits with status 0.
int mwinExit();

}  // namespace vantor
