// The file window: one directory shown as a tree pane and a file pane under
// a menu bar and a button bar, in one of three layout styles. This header
// holds the operations through which the window registry makes, shows,
// names and destroys it; the window's record is in window.h.
#pragma once
#include <X11/Intrinsic.h>

#include "filewin/panes.h"
#include "filewin/window.h"

namespace vantor {

// Registers the file window's operations as registry kind 2; start-up calls
// it before the first window is added.
void mwinRegisterKind();

FileWindow* mwinMake();
int mwinView(FileWindow* w);
int mwinDest(FileWindow* w);
const char* mwinName(FileWindow* w);
Widget mwinShell(FileWindow* w);

}  // namespace vantor
