// The program's start-up: reads the command line, fills the global state,
// opens the display, makes the built-in pictures, puts the layers together
// (wiring.h), opens the file windows, then runs the toolkit's main loop.
#pragma once
#include <string>
#include <vector>

namespace vantor {

// Runs the whole start-up sequence and the main loop; does not return.
[[noreturn]] void vantorMain(int argc, char** argv);

// Opens one file window per directory argument, relative ones taken from
// the working directory at the time of the call. An argument that is not a
// directory one can enter costs one line on standard error and is left out.
// Returns the number of windows opened.
int mainOpenDirectories(const std::vector<std::string>& dirs);

}  // namespace vantor
