/*
 * Turns a request, a file name or a typed command with mode bits, into shell text and prepares
 * what a terminal needs to run it. cmdPlan asks cmdAssocLookup for a matching command, fills in
 * the quoted path and settles between a direct line and a terminal one. For a terminal plan,
 * cmdWriteTerminalScript has to come before cmdTerminalLine, since the line names the script just
 * made. cmdMissingProgram checks a finished plan against the search path without changing it.
 */
#include "programs/model/cmdline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "filewin/model/shellquote.h"
#include "foundation/wildcard.h"

namespace vantor {

namespace {

// Row order decides which row answers when two patterns fit one name. A new row goes in at its
// byte place: '*' is 42, 'R' is 82 and '[' is 91, so README stands between the star rows and the
// bracket rows.
struct Builtin {
    const char* pattern;
    const char* exec;
    const char* mode;
};

// Kept in ascending byte order of the patterns: the first match wins.
const Builtin kBuiltins[] = {
    {"*.[c|h]", "vi", "xterm"},
    {"*.avi", "mpeg", "bg"},
    {"*.bitm", "bitmap", "bg"},
    {"*.bm", "bitmap", "bg"},
    {"*.bmp", "xv", "bg"},
    {"*.cpio", "cpio -itv -I|less", "xterm"},
    {"*.gif", "xv", "bg"},
    {"*.html", "netscape", "bg"},
    {"*.icon", "bitmap", "bg"},
    {"*.jpeg", "xv", "bg"},
    {"*.jpg", "xv", "bg"},
    {"*.mpeg", "mpeg", "bg"},
    {"*.mpg", "mpeg", "bg"},
    {"*.pixm", "pixmap", "bg"},
    {"*.ps", "ghostview", "bg"},
    {"*.tar", "tar -tvf|less", "xterm"},
    {"*.tar.gz", "cat %f|gzip -d|tar -tvf -|less", "xterm"},
    {"*.taz", "cat %f|uncompress|tar -tvf -|less", "xterm"},
    {"*.tgz", "cat %f|gzip -d|tar -tvf -|less", "xterm"},
    {"*.txt", "vi", "xterm"},
    {"*.xpm", "sxpm", "bg"},
    {"README", "vi", "xterm"},
    {"[M|m]akefile", "make -f", "xterm"},
    {"[R|r]eadme", "vi", "xterm"},
};

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool blanksOnly(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// write may take only part of the text, so the loop goes on from the bytes done; an interrupted
// call is repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CmdAssocLookupFn cmdAssocLookup = cmdBuiltinAssociation;

bool cmdBuiltinAssociation(const char* name, CmdAssociation* found) {
    if (!name) return false;
    for (const Builtin& b : kBuiltins) {
        if (IsRegular(b.pattern, name)) {
            if (found) *found = {b.exec, b.mode};
            return true;
        }
    }
    return false;
}

std::string cmdExpandAssociation(const std::string& exec, const std::string& quotedPath,
                                 bool* expanded) {
    std::string out;
    bool any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // A '%' as the last character has no letter after it and is copied as it is. An escaped
        // "\%f" is copied whole, backslash included, and left to the shell.
        bool placeholder = c == '%' && i + 1 < exec.size() &&
                           (exec[i + 1] == 'f' || exec[i + 1] == 'p') &&
                           (i == 0 || exec[i - 1] != '\\');
        if (placeholder) {
            out += quotedPath;
            ++i;
            any = true;
        } else {
            out += c;
        }
    }
    if (expanded) *expanded = any;
    return out;
}

std::string cmdTerminalTitle(const std::string& line) {
    std::string out;
    for (char c : line) {
        // Tested before a character goes in, so an escape pair is never split: at 89 written, a
        // '$' still adds two and the title ends at 91.
        if (out.size() >= 90) break;
        if (std::strchr("\\\"'`$&", c) && c != '\0') out += '\\';
        out += c;
    }
    return out;
}

// For an association, `argument` is a file path and gets quoted; for background or terminal it is
// shell text and goes in as typed. With the built-in rows, "/tmp/a.gif" and kCmdAssociation look
// up "a.gif", find "xv" without a placeholder, and give "xv", the quoted path and " &" as a Direct
// plan.
CmdPlan cmdPlan(const std::string& argument, int mode, const std::string& editCommand) {
    CmdPlan plan;
    if (argument.empty()) return plan;
    std::string text = argument;
    if (mode & kCmdAssociation) {
        CmdAssociation a;
        if (cmdAssocLookup && cmdAssocLookup(baseName(argument).c_str(), &a)) {
            std::string quoted = StrShellQuote(argument);
            bool expanded = false;
            std::string line = cmdExpandAssociation(a.exec, quoted, &expanded);
            if (a.mode == "xterm") {
                if (!expanded) line += " " + quoted;
                plan.kind = CmdPlan::Terminal;
                plan.line = line;
            } else {
                if (!expanded) line += " " + quoted;
                plan.kind = CmdPlan::Direct;
                plan.line = line + " &";
            }
            return plan;
        }
        // Replaces all the bits: with 9 (association and background) an unmatched name opens in
        // the editor rather than being run as a command.
        mode = kCmdEditor;
    }
    if (mode & kCmdBackground) {
        plan.kind = CmdPlan::Direct;
        plan.line = text + " &";
    } else if (mode & kCmdTerminal) {
        plan.kind = CmdPlan::Terminal;
        plan.line = text;
    } else if (mode & kCmdEditor) {
        plan.kind = CmdPlan::Direct;
        plan.line = editCommand;
        // Blanks alone start the editor without a file; quoted, they would name one.
        if (!blanksOnly(text)) plan.line += " " + StrShellQuote(text);
        plan.line += " &";
    }
    return plan;
}

std::string cmdPlainProgram(const std::string& line) {
    // What the shell runs without looking in PATH, or looks up itself.
    static const char* const kShellWords[] = {
        "alias", "bg",     "break",  "case",     "cd",    "command", "continue", "do",
        "done",  "echo",   "elif",   "else",     "esac",  "eval",    "exec",     "exit",
        "export", "false", "fc",     "fg",       "fi",    "for",     "function", "getopts",
        "hash",  "if",     "in",     "jobs",     "kill",  "local",   "printf",   "pwd",
        "read",  "readonly", "return", "select", "set",   "shift",   "test",     "then",
        "time",  "times",  "trap",   "true",     "type",  "ulimit",  "umask",    "unalias",
        "unset", "until",  "wait",   "while",
    };
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    size_t end = line.find_first_of(" \t\n|;&<>()", start);
    std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (word.empty()) return {};
    for (char c : word) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-' || c == '+';
        // One odd character rejects the whole word rather than cutting it: "A=1 prog" stops at '='
        // and gives "", while "cat x|less" gives "cat".
        if (!plain) return {};
    }
    if (word == "." || word == "..") return {};
    for (const char* w : kShellWords)
        if (word == w) return {};
    return word;
}

bool cmdFindInPath(const std::string& name, const char* pathList) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::string list = pathList ? pathList : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        size_t colon = list.find(':', from);
        std::string dir = list.substr(from, colon == std::string::npos ? std::string::npos
                                                                        : colon - from);
        // An empty entry comes from a leading, trailing or doubled colon, or from an empty list;
        // "/bin:" tries "/bin" and then ".".
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st;
        // Directories usually carry the execute bit too, so access alone would accept them.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos) return false;
        from = colon + 1;
    }
}

std::string cmdMissingProgram(const CmdPlan& plan, const std::string& xtermCommand,
                              const char* pathList) {
    if (plan.kind == CmdPlan::None) return {};
    if (plan.kind == CmdPlan::Terminal) {
        std::string terminal = cmdPlainProgram(xtermCommand);
        if (!terminal.empty() && !cmdFindInPath(terminal, pathList)) return terminal;
    }
    std::string program = cmdPlainProgram(plan.line);
    if (!program.empty() && !cmdFindInPath(program, pathList)) return program;
    return {};
}

// `line` goes in unquoted, as shell text. `scriptPath` has to be absolute, because the removal
// runs after the cd.
std::string cmdTerminalScript(const std::string& dir, const std::string& line,
                              const std::string& scriptPath) {
    const std::string self = StrShellQuote(scriptPath);
    std::string s;
    // Never run the command elsewhere than asked: "rm *" in the wrong
    // directory is not a small fault.
    s += "cd -- " + StrShellQuote(dir) + " || { rm -f -- " + self +
         "; echo [press return to close window]; read abc; exit 1; }\n";
    s += "rm -f -- " + self + "\n";
    s += line;
    s += "\necho [press return to close window]\nread abc\n";
    return s;
}

// `title` must come from cmdTerminalTitle, as it lands between double quotes; `xtermCommand` is
// inserted raw and may carry options.
std::string cmdTerminalLine(const std::string& xtermCommand, const std::string& title,
                            const std::string& scriptPath) {
    return xtermCommand + " -title \"" + title + "\" -e " + StrShellQuote(scriptPath) + " &";
}

int cmdWriteTerminalScript(const std::string& tmpDir, const std::string& dir,
                           const std::string& line, std::string* path) {
    std::string name = tmpDir;
    if (name.empty() || name.back() != '/') name += '/';
    name += "XzqXXXXXX";
    // mkstemp writes the unique letters over the six X in place, so it needs a writable,
    // zero-ended copy.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    // mkstemp creates the file exclusively with mode 0600.
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        std::fprintf(stderr, "cmdExecCmd: cannot create a command file in %s: %s\n",
                     tmpDir.c_str(), std::strerror(errno));
        return 0;
    }
    std::string made(buf.data());
    // The name is known only now, and the script text holds it. The execute bit is needed because
    // the terminal starts the file itself.
    bool ok = ::fchmod(fd, S_IRWXU) == 0 && writeAll(fd, cmdTerminalScript(dir, line, made));
    // A late write error can show up at close, so that counts as a failed write too.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "cmdExecCmd: cannot write the command file %s\n", made.c_str());
        ::unlink(made.c_str());
        return 0;
    }
    if (path) *path = made;
    return 1;
}

}  // namespace vantor
