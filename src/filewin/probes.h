// What the test support (probe/probe.h) publishes of a file window, read by
// the end-to-end scripts and the benchmarks. Only a build with VANTOR_PROBE
// has it (filewin/probes.cpp); without, these are empty inline functions.
// Under VANTOR_TRACE the window mirrors what a user reads off the screen
// into properties of its shell window (positions in the shell window's
// coordinates, for clicking there):
//   _VANTOR_STATUS  the status line shown in the message area
//   _VANTOR_STATE   "view V layout L entries N path P"
//   _VANTOR_BUTTONS "name x y" per line: the middle of each tool button,
//                   and "treedown" for the tree's lower scroll arrow
//   _VANTOR_TREE    "x y path" per visible tree line: the middle of its name
//   _VANTOR_ENTRIES "x y marks name" per visible entry of the file pane, in
//                   display order: the middle of its name; marks "-" or
//                   any of s (selected), o (drop target), c (pressed)
//   _VANTOR_CURSOR  the cursor kind a drag over this window shows last
// The first time a window is idle with both panes drawn it writes
//   vantor: painted <entries> <path>
// to standard error. VANTOR_TRACE=bench-expose then replays one full expose
// of the file pane, under callgrind's instrumentation when the program runs
// under it, and exits. VANTOR_TRACE_VIEW=1|2|3 opens new windows in that
// view (benchmarks start in the details view without a setup file).
// VANTOR_TRACE_READS=1 adds, for the refresh benchmark, a line as the
// reading of a directory starts and one per paint of a file pane, stamped
// with the system's monotonic clock in microseconds:
//   vantor: read <us> <path>
//   vantor: files painted <us> <entries>
// Requests a window hands to the dialogs are written as
//   vantor: request copyMove|remove|link ... [name]...
#pragma once
#include <string>
#include <vector>

#include "probe/probe.h"

namespace vantor {
struct FileWindow;

namespace probe {

#ifdef VANTOR_PROBE

// The view new windows open in: 1 unless the trace asks for another.
int initialView();
// One pass of the window's painting ended; `parts` are the kPaint* bits of
// what it drew (filewin/view/paint.h).
void painted(FileWindow* w, unsigned parts);
// An entry was drawn again on its own (its marks may have changed).
void entryDrawn(FileWindow* w);
// A drag shows the cursor kind on the window.
void cursorShown(FileWindow* w, int kind);
// A directory starts to be read into the window.
void readStarts(FileWindow* w);
// A request to a dialog: `what` ("copyMove move=", "remove source=" with
// `value` after it, or "link"), the names and where they go (or nullptr).
void request(const char* what, int value, const std::vector<std::string>& names,
             const char* destination);
// The window goes away: drop a pending report about it.
void forget(FileWindow* w);

#else

constexpr int initialView() { return 1; }
inline void painted(FileWindow*, unsigned) {}
inline void entryDrawn(FileWindow*) {}
inline void cursorShown(FileWindow*, int) {}
inline void readStarts(FileWindow*) {}
inline void request(const char*, int, const std::vector<std::string>&, const char*) {}
inline void forget(FileWindow*) {}

#endif

}  // namespace probe
}  // namespace vantor
