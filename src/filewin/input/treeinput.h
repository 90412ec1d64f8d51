// The tree pane's input, as the pointer dispatcher and the keyboard reach
// it: press, click (select a line or open/close it at its expander), double
// click (open or close the current line) and keys.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"

namespace vantor {

int mwinTreePress(FileWindow* w, XEvent* event);
int mwinSelectTree(FileWindow* w, XEvent* event);
int mwinExecTree(FileWindow* w, XEvent* event);
int mwinTreeViewHide(FileWindow* w, int line);
int mwinTreeViewKinds(FileWindow* w, int line);
int mwinTreeKey(FileWindow* w, KeySym key, unsigned int state);

}  // namespace vantor
