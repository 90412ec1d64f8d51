// The tree pane of a file window: layout and drawing of the visible tree
// lines and the current, soft and copy marks (input/treeinput.h answers the
// pointer and the keys).
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"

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
int mwinTreeSelectIcon(FileWindow* w, int line, int on);
int mwinTreeSoftSelectIcon(FileWindow* w, int line, int on);
int mwinTreeCopySelectIcon(FileWindow* w, int line, int on);
int mwinTreeDest(FileWindow* w, int flags);

}  // namespace vantor
