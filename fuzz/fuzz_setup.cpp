// The setup file's reader on any text: it never crashes, never starts
// anything (the process calls below trap), and whatever it accepts is
// written back and read again as the very same records. The registered
// sections are driven too, by a section that reads its own lines as the
// associations and the toolbar do.
//
// Input: the whole input is the file's text.
#include <spawn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/confstore.h"
#include "foundation/strutil.h"
#include "main/model/setupfile.h"

using namespace vantor;

// Reading a setup file must never run a program: every way to start one
// ends the run as a crash.
extern "C" {
int system(const char*) { __builtin_trap(); }
FILE* popen(const char*, const char*) { __builtin_trap(); }
int execve(const char*, char* const*, char* const*) { __builtin_trap(); }
int execvp(const char*, char* const*) { __builtin_trap(); }
int execv(const char*, char* const*) { __builtin_trap(); }
pid_t fork() { __builtin_trap(); }
int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const*,
                char* const*) { __builtin_trap(); }
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const*,
                 char* const*) { __builtin_trap(); }
}

namespace {

ConfStore* memoryStore(const std::string& text) {
    ConfStore* s = setupFreshStore("/nonexistent-vantor-fuzz/.vantorrc");
    s->data = text;
    return s;
}

void drop(ConfStore* s) {
    s->modified = false;
    confClose(s);
}

// Reads its section the way the associations do: lines undecoded, split by
// the field reader, up to the next section.
int readProbe(ConfStore* s) {
    for (const char* name : {"Association", "Toolbar"}) {
        if (confSectPos(s, name) < 0) continue;
        confReLine(s, 0);
        std::string field;
        while (s->cursor < static_cast<long>(s->data.size()) && s->data[static_cast<size_t>(s->cursor)] != '[') {
            const char* line = confReLine(s, 0);
            if (!line) break;
            Ureadarg(line, field, 0, ':');
            Ureadarg(line, field, 1, ':');
        }
        confRead(s, ':', name, "toolbar");
    }
    return 1;
}

int saveProbe(ConfStore* s) {
    const char* f[] = {"*.c", "xterm -e vi"};
    return confWrite(s, ':', "Association", 2, f);
}

bool same(const SetupWindow& a, const SetupWindow& b) {
    bool common = a.kind == b.kind && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
                  a.state == b.state;
    if (a.kind != SetupWindow::kFileWindow) return common;
    return common && a.index == b.index && a.treeWidth == b.treeWidth && a.fileWidth == b.fileWidth &&
           a.viewMode == b.viewMode && a.layoutStyle == b.layoutStyle && a.hasPath == b.hasPath && a.path == b.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = false;
    if (!registered) {
        setupAddSection({"probe", saveProbe, readProbe});
        registered = true;
    }
    ConfStore* s = memoryStore(std::string(reinterpret_cast<const char*>(data), size));
    SetupRecords first;
    SetupProblem problem;
    int ok = setupParse(s, first, problem);
    setupReadSections(s);
    drop(s);
    if (!ok) {
        if (problem.what.empty() || problem.what.find('\n') != std::string::npos || !first.windows.empty() ||
            !first.history.empty())
            __builtin_trap();
        return 0;
    }
    int starters = 0;
    for (const SetupWindow& w : first.windows) {
        if (w.kind == SetupWindow::kFind) __builtin_trap();  // never restored
        starters += w.kind == SetupWindow::kStarter;
    }
    if (starters > 1 || first.history.size() > static_cast<size_t>(kSetupHistoryMax)) __builtin_trap();

    // What was accepted survives a save and a second reading unchanged,
    // also on top of the text it came from.
    for (int base = 0; base < 2; ++base) {
        ConfStore* t = base ? memoryStore(std::string(reinterpret_cast<const char*>(data), size))
                            : setupFreshStore("/nonexistent-vantor-fuzz/.vantorrc");
        setupWrite(t, first);
        setupSaveSections(t);
        SetupRecords second;
        SetupProblem again;
        // The old text may itself end without a newline before the new
        // sections (continued by an escape): then only a clean base counts.
        if (!setupParse(t, second, again)) {
            if (!base) __builtin_trap();
            drop(t);
            continue;
        }
        drop(t);
        if (second.history != first.history || second.windows.size() != first.windows.size()) __builtin_trap();
        for (size_t i = 0; i < first.windows.size(); ++i)
            if (!same(first.windows[i], second.windows[i])) __builtin_trap();
    }
    return 0;
}
