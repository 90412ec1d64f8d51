// The panes' scroll bars as widgets; the arithmetic is model/scrollmodel.h.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

// Fits a bar to content c in view v with step s, keeping the pane's offset
// *offset consistent with it (set directly: no callback runs).
int scrSetValues(Widget bar, int* offset, int content, int view, int step);
// Moves a bar's value (kScrAdd, kScrSub, kScrSet); with kScrNotify its
// value-changed callbacks run, which scroll the pane.
int scrAddValue(Widget bar, int amount, int flags);

}  // namespace vantor
