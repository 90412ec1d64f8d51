// The file pane's own input operations, which the pointer dispatcher
// (pointer.h) calls through the pane's table: the press on an entry, the
// selection by click, shift-click and band, the double click that opens the
// selected entries, and the keyboard.
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"

namespace vantor {

// Modes of mwinSelectOrCopy.
constexpr int kSelectMode = 0;
constexpr int kPressMode = 1;
constexpr int kReleaseMode = 2;

// Whether the rectangle spanned by the two points meets entry `index`'s
// icon or name box (bounds inclusive).
int mwinPointsToWidget(FileWindow* w, int index, int x1, int y1, int x2, int y2);

// Press mode: marks the pressed entry with the press highlight and returns
// 2, or 1 when the press met no entry. Select and release modes: scroll one
// step when the pointer is beyond the top or bottom of the pane, then
// select the entries the rectangle from the press to the pointer meets
// (see fileSelectPass) and count them; 1.
int mwinSelectOrCopy(FileWindow* w, XEvent* event, int mode);

int mwinPress(FileWindow* w, XEvent* event);    // press mode
int mwinSelect(FileWindow* w, XEvent* event);   // select mode, then the soft and copy marks go
int mwinRelease(FileWindow* w, XEvent* event);  // release mode, the same

// Opens the selected entries in display order: enters a directory (the
// pass goes on over the new, unselected entries), opens a plain file with
// its association or the editor, runs a program in a terminal. 1 when a
// selected entry was met, else 0.
int mwinExec(FileWindow* w, XEvent* event);

// The keyboard: arrows, Home, End, Page Up/Down, Return and type-ahead.
// 0 when a movement key had nothing to move from, else 1.
int mwinKey(FileWindow* w, KeySym key, unsigned int state);

}  // namespace vantor
