// The command line: the toolkit's standard options (-display, -geometry,
// -xrm, ...) are the toolkit's; what remains is --help, --version and the
// directories to open. Read without a display, so that asking for help or
// making a typing error never needs an X server.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace vantor {

struct CommandLine {
    enum Action { kRun, kHelp, kVersion, kBadOption };
    Action action = kRun;
    std::vector<std::string> dirs;  // as given, in order
    std::string badOption;          // the first option nobody knows
};

// argv is left untouched; the toolkit reads it again when the display opens.
CommandLine mainReadCommandLine(int argc, char** argv);

void mainUsage(FILE* out);
void mainVersion(FILE* out);

// Exit statuses of the command line's own answers.
constexpr int kExitUsage = 2;

}  // namespace vantor
