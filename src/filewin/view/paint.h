// The one way a file window is painted. Whatever changes what a pane shows
// marks that pane (mwinMarkDirty); a zero-length timer then runs one pass
// that paints each marked part once: the title, the tree pane, the file
// pane and the status line. A timer rather than a work procedure: timers
// are served before further input, so a pane is never left unpainted under
// a stream of pointer motion, yet everything one event changes is painted
// together after it.
#pragma once
#include "filewin/window.h"

namespace vantor {

// Marks parts (RepaintPart bits) and makes sure a pass follows.
void mwinMarkDirty(FileWindow* w, unsigned parts);

// The pass itself: paints what is marked now (tests and the pass's timer).
void mwinPaintPending(FileWindow* w);

// The window goes away: no pass may follow.
void mwinForgetPaint(FileWindow* w);

// Called once for every part painted (a pane, the status line, the title),
// with the part's RepaintPart bit; null by default. Tests count paints
// through it.
using PaintHook = void (*)(FileWindow* w, unsigned part);
extern PaintHook mwinPaintHook;

// Reports one part painted to the hook (the pane code calls it).
void mwinNotePaint(FileWindow* w, unsigned part);

// The offsets of a pane changed (its scroll bars moved): everything visible
// is painted again.
void mwinScrollFiles(FileWindow* w);
void mwinScrollTree(FileWindow* w);

// The title: user@host, the directory and the filter.
void mwinTitle(FileWindow* w);

}  // namespace vantor
