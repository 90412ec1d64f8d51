// What the keyboard does alike in every window, whoever made the widget:
// the kit's own fields, the ones inside the toolkit's prompt, command and
// file selection boxes, and the buttons of every dialog.
//
// - A text field never takes a control character from the user: C0 controls
//   and DEL are dropped from what is typed (Ctrl+B, Ctrl+G, ...) and from
//   what is pasted or dropped in; a one-line field drops newlines and tabs
//   too. Text the program puts in itself (a name read from the disk, which
//   may hold any byte) is kept byte for byte.
// - Home, End, Ctrl+A and Ctrl+E go to the start and the end of the line,
//   in the toolkit's boxes too, which bind Home and End to their list.
//   While a field has the keyboard, Ctrl+A and Ctrl+E are the field's even
//   where the window's menu has them as accelerators: editing keys typed in
//   a field edit it. So Find's Ctrl+A, "select every hit", moves to the
//   start of the line when typed in one of its fields, and selects the hits
//   when typed anywhere else in the window (the list, a button).
// - Each button of a dialog's button row is reached with Tab and Shift+Tab
//   (tabStop).
#pragma once
#include <X11/Intrinsic.h>

#include <string>

namespace vantor {

// Gives every text field and text widget created on `dpy` from now on the
// line keys and the refusal of control characters. Once per display (a
// second call does nothing); start-up calls it when it opens the display.
void guardFields(Display* dpy);

// What a field keeps of `text` given by the user: no C0 control and no DEL,
// and for a one-line field no newline and no tab either. Bytes of 0x80 and
// above (UTF-8 sequences, Latin-1) stay.
std::string fieldUserText(const std::string& text, bool oneLine);

// Makes the button a tab group of its own, so that Tab and Shift+Tab stop
// on it; without this the buttons of a row share their parent's tab group
// and only the arrow keys move between them. Sticky, so that it stays a
// stop in a hierarchy that orders its tab groups explicitly elsewhere.
// Null is ignored.
void tabStop(Widget button);

}  // namespace vantor
