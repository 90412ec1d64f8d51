// The tree pane of a file window: layout and drawing of the visible tree
// lines, the current, soft and copy marks, expanding and collapsing, the
// keyboard, and the pane's operations for the pointer dispatcher.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/filewin.h"

namespace vantor {

// Built-in slots of the tree's folder icons.
constexpr int kTreeClosedSlot = 116;
constexpr int kTreeOpenSlot = 117;

int mwinCalcTree(FileWindow* w);
int mwinTreeRedisp(FileWindow* w);
int mwinTreeDisp(FileWindow* w);
int mwinDispTreeIcon(FileWindow* w, int line);
int mwinSetScrollBars(FileWindow* w);
int mwinPointsToTreeWidget(FileWindow* w, int line, int x1, int y1, int x2, int y2);
int mwinTreePress(FileWindow* w, XEvent* event);
int mwinSelectTree(FileWindow* w, XEvent* event);
int mwinTreeSelectIcon(FileWindow* w, int line, int on);
int mwinTreeSoftSelectIcon(FileWindow* w, int line, int on);
int mwinTreeCopySelectIcon(FileWindow* w, int line, int on);
int mwinExecTree(FileWindow* w, XEvent* event);
int mwinTreeViewHide(FileWindow* w, int line);
int mwinTreeViewKinds(FileWindow* w, int line);
int mwinTreeKey(FileWindow* w, KeySym key, unsigned int state);
int mwinTreeDest(FileWindow* w, int flags);

// Redraws the visible slice after the tree's scroll offsets changed.
void mwinScrollTree(FileWindow* w);

}  // namespace vantor
