// The pointer shapes every window shares: the busy watch, six drag cursors
// drawn by this program, and the normal cursor.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

// Cursor kinds, the second argument of SetCursor. 6 shows the copy cursor
// as 2 does; 5 and everything above 9 are no cursor.
enum CursorKind {
    curNormal = 0,   // the window's own setting removed: the parent's shows
    curWatch = 1,    // busy
    curCopy = 2,     // drag over a target that accepts a copy
    curMove = 3,     // drag over a "move" button
    curProp = 4,     // drag over a "properities" button
    curRefused = 7,  // drag over anything that refuses the drop
    curDelete = 8,   // drag over a "delete" button
    curEdit = 9,     // drag over the Program Starter's command field
};
constexpr int curCopyToo = 6;

// A pixmap cursor from X bitmap data (rows padded to bytes, least
// significant bit leftmost), black where shape and mask are set, white
// where only the mask is.
Cursor CreateCursor(const unsigned char* shape, const unsigned char* mask, unsigned int width,
                    unsigned int height, int hotX, int hotY);

// Shows the cursor of the kind on the widget's window; 1 when it was set,
// 0 for a null widget, a kind that is no cursor, or a widget without a
// window. Going back to curNormal from the watch first drops every key,
// button and motion event queued for any window of the display: input
// given while the program was busy was aimed at a window that did not
// respond. A normal cursor after any other kind keeps the input. With the
// test probe on (probe/probe.h), the window's shell publishes _VANTOR_BUSY:
// "1" once the watch shows, "0" once it is gone and the input given
// meanwhile was dropped.
int SetCursor(Widget w, int kind);
// The same without dropping queued input when going back to curNormal: for
// work the user did not ask for (a refresh noticed on its own), whose input
// was aimed at something else that is still responding (Stop of a copy
// whose destination window refreshes meanwhile, for one).
int SetCursorKeepInput(Widget w, int kind);

}  // namespace vantor
