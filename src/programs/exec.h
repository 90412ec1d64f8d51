// Command execution for the whole program: file activation, Open, New, the
// Program Starter and the toolbar all start their commands here.
#pragma once

namespace vantor {

// Runs `argument` in `dir` for `mode` (bits: 1 background, 2 terminal,
// 4 editor, 8 association), with XtermCommand and EditCommand; the
// terminal's script becomes CommandFile. 1 when the command was started,
// 0 when nothing was started. Never waits for the command: its shell is
// collected from the event loop once it ends.
int cmdExecCmd(const char* dir, const char* argument, int mode);

}  // namespace vantor
