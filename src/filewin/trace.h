// Instrumentation for the end-to-end tests and benchmarks, off unless the
// environment sets VANTOR_TRACE. With it, a file window mirrors what a user
// reads off the screen into properties of its shell window, so a test can
// read them back (xprop) instead of guessing from pixels:
//   _VANTOR_STATUS  the status line shown in the message area
//   _VANTOR_STATE   "view V layout L entries N path P"
//   _VANTOR_BUTTONS "name x y" per line: the middle of each tool button
//   _VANTOR_TREE    "x y path" per visible tree line: the middle of its name
//   _VANTOR_ENTRIES "x y marks name" per visible entry of the file pane, in
//                   display order: the middle of its name; marks "-" or
//                   any of s (selected), o (drop target), c (pressed)
//   _VANTOR_CURSOR  the cursor kind a drag over this window shows last
//   _VANTOR_CONTROLS "name x y" per line: the middle of each control of a
//                   dialog or program window (publishControls)
// and every window (file window, dialog, editor) mirrors its message area:
//   _VANTOR_MESSAGE the text the message area shows now
// (positions in the shell window's coordinates, for clicking there)
// and the first time a window is idle with both panes drawn it writes
//   vantor: painted <entries> <path>
// to standard error. VANTOR_TRACE=bench-expose additionally replays one full
// expose of the file pane after that first paint, under callgrind's
// instrumentation when the program runs under it, and then exits.
// VANTOR_TRACE_VIEW=1|2|3 opens new windows in that view (benchmarks start
// in the details view without a setup file). VANTOR_TRACE_READS=1 adds, for
// the refresh benchmark, a line as the reading of a directory starts and
// one per paint of a file pane, stamped with the system's monotonic clock in
// microseconds:
//   vantor: read <us> <path>
//   vantor: files painted <us> <entries>
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <utility>
#include <vector>

namespace vantor {
struct FileWindow;

namespace trace {

bool enabled();
// The view new windows open in: 1 unless the trace asks for another.
int initialView();
void noteStatus(FileWindow* w, const char* text);
void noteState(FileWindow* w);
// A pane was drawn; once both panes of a shown window were, the first idle
// moment reports the paint.
void notePaneDrawn(FileWindow* w);
void noteTreeDrawn(FileWindow* w);
// The file pane's entries or their marks changed: publish them when idle.
void noteEntries(FileWindow* w);
// A drag shows the cursor kind on the window.
void noteCursor(FileWindow* w, int kind);
// A directory is read into the window; its file pane was painted.
void noteRead(FileWindow* w);
void noteFilesPainted(FileWindow* w);
// The window goes away: drop a pending report about it.
void forget(FileWindow* w);
// A message area shows `text` (kitHooks.mesgShown while tracing).
void noteMessage(Widget label, const char* text);
// Any property on the window of the shell that holds `w` (when realized).
void noteProperty(Widget w, const char* name, const std::string& value);

// A dialog or program window names its controls for the tests to click:
// each one's middle, in the shell window's coordinates. Absent controls
// (null) are left out. Only when controlsWanted(shell): the trace is on and
// the shell realized (before that its controls may not all exist).
using Controls = std::vector<std::pair<std::string, Widget>>;
bool controlsWanted(Widget shell);
void publishControls(Widget shell, const Controls& controls);

}  // namespace trace
}  // namespace vantor
