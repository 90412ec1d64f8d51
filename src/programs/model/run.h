// The one way the program starts commands (cmdExecCmd), without a display.
#pragma once
#include <string>

namespace vantor {

struct CmdSettings {
    std::string xtermCommand = "xterm";
    std::string editCommand = "xterm -e vi";
    std::string tmpDir = "/tmp";
};

// Runs `argument` for `mode` (kCmd* bits) in `dir` (a relative one, "."
// included, is taken from the process's directory at the call, whatever
// the mode): see cmdPlan. The
// terminal's script path goes to *commandFile (the latest one; earlier
// scripts remove themselves once read). 1 when the command was started;
// 0 for an empty argument, a mode without any of the four bits, a script
// that cannot be made, or a process that cannot be started. Never waits
// for the command. With `missing` given, a plain program name (the
// command's first word, or the terminal's) that is not in PATH starts
// nothing: 0, and the name in *missing.
int cmdRun(const std::string& dir, const std::string& argument, int mode,
           const CmdSettings& settings, std::string* commandFile,
           std::string* missing = nullptr);

}  // namespace vantor
