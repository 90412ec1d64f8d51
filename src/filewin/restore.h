// Edit > Restore: moves the selected entries of a trash's files folder
// back to where they were removed from.
#pragma once
#include <X11/Intrinsic.h>

#include "filewin/window.h"

namespace vantor {

// Restores the selected entries when the window shows the files folder of
// a trash; elsewhere says where it works. The number of entries restored.
int mwinRestore(FileWindow* w);
void mwinRestoreCB(Widget w, XtPointer window, XtPointer call);

}  // namespace vantor
