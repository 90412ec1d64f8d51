// The file pane of a file window: layout of the entries, drawing of the
// visible ones, icon-extension pictures, the entries' marks, the scroll bars
// and the status line.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/view/scrollbars.h"
#include "filewin/window.h"

namespace vantor {

// Index of the entry most recently selected by the pointer, the colormap
// last installed on a file window, and whether the default one is installed.
extern int lastSelected;
extern Colormap lastColormap;
extern int DefaultColormap_Loaded;

int mwinCalc(FileWindow* w);
int mwinRedisp(FileWindow* w);
int mwinDisp(FileWindow* w);
int mwinDispIcon(FileWindow* w, int index);
int mwinLoadIcon(FileWindow* w, int index);
int mwinDispStatus(FileWindow* w);
int mwinShowIcon(FileWindow* w, int index);
int mwinSetFilesScrollBars(FileWindow* w);
int mwinLoadColormap(FileWindow* w);

// Marks of the file pane's entries: set or clear, redraw the entry.
int mwinSelectIcon(FileWindow* w, int index, int on);
int mwinSoftSelectIcon(FileWindow* w, int index, int on);
int mwinCopySelectIcon(FileWindow* w, int index, int on);

}  // namespace vantor
