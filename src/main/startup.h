// The program's start-up: reads the command line, fills the global state,
// opens the display, makes the built-in pictures, puts the layers together
// (wiring.h), opens the file windows, then runs the toolkit's main loop.
#pragma once
#include <string>
#include <vector>

namespace vantor {

// Runs the whole start-up sequence and the main loop; does not return.
[[noreturn]] void vantorMain(int argc, char** argv);

// Raises the soft limit of open descriptors to the hard limit: a deep tree
// copy holds one descriptor per level. Failure costs one line on standard
// error, nothing more. Returns 1 when the soft limit equals the hard one
// afterwards.
int mainRaiseFileLimit();

// Opens one file window per directory argument, relative ones taken from
// the working directory at the time of the call. An argument that is not a
// directory one can enter costs one line on standard error and is left out.
// Returns the number of windows opened.
int mainOpenDirectories(const std::vector<std::string>& dirs);

}  // namespace vantor
