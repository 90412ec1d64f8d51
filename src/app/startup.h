// The program's start-up: fills the global state, opens the display, makes
// the built-in pictures, restores the previous run and opens the first file
// window, then runs the toolkit's main loop.
#pragma once

namespace vantor {

// Steps that belong to subsystems built on top of the file windows: loading
// the help texts and restoring the previous run from the setup file. Each
// is skipped while null; main sets them before calling vantorMain.
struct StartupSteps {
    int (*loadHelp)() = nullptr;   // before the registry is made
    int (*readSetup)() = nullptr;  // after it: history, windows, lists
};
extern StartupSteps startupSteps;

// Runs the whole start-up sequence and the main loop; does not return.
[[noreturn]] void vantorMain(int argc, char** argv);

}  // namespace vantor
