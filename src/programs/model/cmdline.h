// How a request to run something becomes one shell command line.
//
// Everything here is text: no process is started. A file name reaches the
// shell only through StrShellQuote, so it stays exactly one word whatever
// it holds (blanks, quotes, "$(...)", a leading "-", a newline).
#pragma once
#include <string>

namespace vantor {

// Modes (bit values), as the file windows pass them.
constexpr int kCmdBackground = 1;
constexpr int kCmdTerminal = 2;
constexpr int kCmdEditor = 4;
constexpr int kCmdAssociation = 8;

// What an association lookup gives for a file name: the command text
// ("%f" or "%p" stand for the file) and its mode text ("xterm" runs it in
// a terminal, anything else in the background).
struct CmdAssociation {
    std::string exec;
    std::string mode;
};

// Finds the first association whose pattern matches `name` (a final path
// component). The association list lives above this library; until it
// exists cmdAssocLookup is cmdBuiltinAssociation.
using CmdAssocLookupFn = bool (*)(const char* name, CmdAssociation* found);
extern CmdAssocLookupFn cmdAssocLookup;

// The built-in associations, tried in ascending byte order of their
// patterns.
bool cmdBuiltinAssociation(const char* name, CmdAssociation* found);

// The association's command with every unescaped "%f"/"%p" replaced by
// `quotedPath`; *expanded tells whether any placeholder was replaced.
std::string cmdExpandAssociation(const std::string& exec, const std::string& quotedPath,
                                 bool* expanded);

// The terminal's title for a command line: \ " ' ` $ & get a backslash,
// and copying stops once 90 or more characters are written.
std::string cmdTerminalTitle(const std::string& line);

// What a request resolves to.
struct CmdPlan {
    enum Kind { None, Direct, Terminal } kind = None;
    // Direct: the whole line for /bin/sh (ends in " &"). Terminal: the
    // command the terminal's script runs.
    std::string line;
};

// Resolves argument and mode as the file windows and the Program Starter
// ask: association first, then the lowest of background, terminal and
// editor. `editCommand` is the editor's command line.
CmdPlan cmdPlan(const std::string& argument, int mode, const std::string& editCommand);

// The first word of a shell command line when it is a plain program name
// (letters, digits, ".", "_", "-", "+"; no slash, quote, expansion or
// assignment) that is not one of the shell's own words (built-ins and
// keywords); "" otherwise: such commands are left to the shell to judge.
std::string cmdPlainProgram(const std::string& line);

// Whether `name` is an executable regular file in a directory of
// `pathList` (colon-separated; an empty entry is the working directory;
// null: the shell's default "/usr/bin:/bin").
bool cmdFindInPath(const std::string& name, const char* pathList);

// The plain program a plan would start that is not in `pathList`: the
// terminal's (for a terminal plan) or the command's first word; "" when
// each was found or is not plain.
std::string cmdMissingProgram(const CmdPlan& plan, const std::string& xtermCommand,
                              const char* pathList);

// The script a terminal runs: it changes to `dir` (and stops there when it
// cannot), removes itself at once (so no later command can take it away
// before it was read), runs `line` and waits for Return.
std::string cmdTerminalScript(const std::string& dir, const std::string& line,
                              const std::string& scriptPath);

// The line that starts the terminal on the script.
std::string cmdTerminalLine(const std::string& xtermCommand, const std::string& title,
                            const std::string& scriptPath);

// Creates the script in `tmpDir` (mode 0700, a new file of a unique name
// beginning "Xzq"); its path in *path. 0 when it cannot be created or
// written (nothing is left behind then).
int cmdWriteTerminalScript(const std::string& tmpDir, const std::string& dir,
                           const std::string& line, std::string* path);

}  // namespace vantor
