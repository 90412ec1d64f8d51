// The file pane of a file window: layout of the entries, drawing of the
// visible ones, icon-extension pictures, the scroll bars, the status line and
// the release of the shown directory's records.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/filewin.h"

namespace vantor {

// Index of the entry most recently selected by the pointer, the colormap
// last installed on a file window, and whether the default one is installed.
extern int lastSelected;
extern Colormap lastColormap;
extern int DefaultColormap_Loaded;

// The icon-extension list lives with the associations; until they register
// this hook no name has a picture of its own. Returns 1 when a pattern of
// the list matches the name.
using IconExtensionMatchFn = int (*)(const char* name);
extern IconExtensionMatchFn mwinIconExtensionMatch;

int mwinCalc(FileWindow* w);
int mwinRedisp(FileWindow* w);
int mwinRedraw(FileWindow* w, int recalc);
int mwinDisp(FileWindow* w);
int mwinDispIcon(FileWindow* w, int index);
int mwinLoadIcon(FileWindow* w, int index);
int mwinDispStatus(FileWindow* w);
int mwinShowIcon(FileWindow* w, int index);
int mwinSetFilesScrollBars(FileWindow* w);
int mwinLoadColormap(FileWindow* w);
int mwinFilesDest(FileWindow* w);

// Redraws the visible slice after the scroll offsets changed.
void mwinScrollFiles(FileWindow* w);

// Scroll bars: fits a bar to content c in view v with step s, keeping the
// pane's offset *offset consistent with it; moves a bar's value.
int scrSetValues(Widget bar, int* offset, int content, int view, int step);
int scrAddValue(Widget bar, int amount, int flags);

}  // namespace vantor
