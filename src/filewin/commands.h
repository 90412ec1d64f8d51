// The file window's menu bar and the actions of its buttons. Commands that
// belong to a dialog or another part of the program go through mwinHooks
// (dialogops.h).
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"
#include "kit/menu.h"

namespace vantor {

extern MnuMenu menu[];    // the menu bar: File Edit View Sorting Options Window History Help
extern MnuItem itemHist[];  // 20 history rows, a separator, "Home"
extern const MnuHelp menuHelp[];  // help keys of the menu bar's items (the history rows take theirs apart)

// One row of the button bar: widget name, built-in picture, help key and
// action.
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
// Opens another file window (defined with the window's construction).
void btnNewWindowCB(Widget w, XtPointer window, XtPointer call);
void mwinSelectAllCB(Widget w, XtPointer window, XtPointer call);
void mwinUnSelectAllCB(Widget w, XtPointer window, XtPointer call);
void mwinQuitCB(Widget w, XtPointer window, XtPointer call);
void mwinExitCB(Widget w, XtPointer window, XtPointer call);
void mwinNewCB(Widget w, XtPointer window, XtPointer call);
void mwinMkdirCB(Widget w, XtPointer window, XtPointer call);
void mwinOpenCB(Widget w, XtPointer window, XtPointer call);
void mwinFindCB(Widget w, XtPointer window, XtPointer call);
void mwinCommandCB(Widget w, XtPointer window, XtPointer call);
void btnCopyCB(Widget w, XtPointer window, XtPointer call);
void btnMoveCB(Widget w, XtPointer window, XtPointer call);
void btnLinkCB(Widget w, XtPointer window, XtPointer call);
void mwinGrepCB(Widget w, XtPointer window, XtPointer call);
void btnMwinDelCB(Widget w, XtPointer window, XtPointer call);
void mwinSelectSomeCB(Widget w, XtPointer window, XtPointer call);
void mwinCopySelectionCB(Widget w, XtPointer window, XtPointer call);
void mwinPropCB(Widget w, XtPointer window, XtPointer call);
void mwinFilterCB(Widget w, XtPointer window, XtPointer call);
void mwinViewToolbarCB(Widget w, XtPointer window, XtPointer call);
void mwinAssociateCB(Widget w, XtPointer window, XtPointer call);
void mwinIconExtensionCB(Widget w, XtPointer window, XtPointer call);
void mwinToolbarCB(Widget w, XtPointer window, XtPointer call);
void mwinSaveOptionsCB(Widget w, XtPointer window, XtPointer call);
void mwinHelpCB(Widget w, XtPointer window, XtPointer call);
void AboutProduct(Widget w, XtPointer window, XtPointer call);

// The message box of the commands that do not exist ("Link", "grep"); 1.
int NotImplemented(Widget parent);

// Makes `item` the chosen item of the sort-key group: the one chosen before
// becomes sensitive again, this one insensitive. 0 for a null item.
int mwinCurrentSort(FileWindow* w, Widget item);

// Sets the view mode (1 large icons, 2 small icons, 3 details) and redraws.
void mwinSetView(FileWindow* w, int mode);

// Closes the window, asking first when it is the last file window; the
// deletion's result, or 0.
int mwinQuit(FileWindow* w);

// Leaves the program without asking: saves the setup, closes every window
// through the registry (a refusing window stops it there, returning 0; the
// windows closed so far stay closed), releases everything and exits with
// status 0.
int mwinExit();

// 1 while Exit runs (from its setup save until the process ends, or until a
// refusing window ends it): what is saved on the way out may be treated
// differently from an explicit "Save Options".
extern int mwinExiting;

}  // namespace vantor
