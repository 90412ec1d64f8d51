// The setup file ".vantorrc": which windows were open, where, in which view
// and layout and on which directory, the directory history, and through
// registered sections the associations and the toolbar. Written by "Save
// Options" and on Exit, read once at start-up.
//
// A file that cannot be read as a whole (binary junk, truncated, a huge
// line) is reported on standard error and left alone: the program starts
// with defaults, Exit does not overwrite it (the user may want to repair
// it), and only "Save Options" replaces it.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "main/model/setupfile.h"

namespace vantor {

// Writes the setup file, then the command history. 1 when the file was
// written (or, at Exit, deliberately left alone), 0 otherwise.
int mwinSaveSetup();

// Restores the history, the windows and the registered sections. Windows on
// directories that no longer exist are not opened; they are reported by
// setupReportUnrestored once the program has a window to show the message
// over. Always 0.
int mwinReadSetup();

// Shows (through a zero-length timer, so from the main loop) the message
// listing the directories whose windows could not be restored, once; the
// one standard error line was written when they were read. Nothing when
// every window came back.
void setupReportUnrestored();

// The directories left out by the last mwinReadSetup, in file order.
const std::vector<std::string>& setupUnrestored();

// Whether the last mwinReadSetup found a setup file it could not read (and
// so protects it from Exit).
bool setupFileUnreadable();

// Releases registered at exit (mwinHooks.releaseAtExit runs them all, in
// registration order).
void setupAddRelease(void (*release)());
void setupReleaseAll();

}  // namespace vantor
