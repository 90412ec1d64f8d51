// The Find dialog against find(1), side by side in one run on the same
// tree: 2,000 directories of 100 files each (202,001 entries), searched by
// a name pattern through the dialog's Start callback as the button does it
// (the whole search: the walk, the pacing, the progress line, dispatching,
// and every hit added to the list), against `find DIR -name PATTERN` with
// its output thrown away. Two patterns: "*.c" (a quarter of the names,
// 50,000 hits) and "*" (every entry, 202,001 hits: the list at its
// fullest). The tree is built once (untimed, then sync()); each pattern
// runs `repeats` times per tool, the order alternating so that each runs
// as often first as second. Medians are compared; the ratio printed is
// find's time / ours (1.0 or more: as fast as find), with the ratio of the
// best runs beside it. Then, on the full list, the time of Select All and
// of scrolling to its end, which the window must stay usable through.
//
// Needs a display (tools/bench-dlg-find.sh runs it under one).
// Usage: bench_dlg_find SCRATCH_DIR [repeats]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "dialogs/finddlg.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDirs = 2000;
constexpr int kFilesPerDir = 100;
const char* const kExt[] = {".c", ".h", ".o", ".txt"};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void must(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "bench_dlg_find: %s: %s\n", what.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

double runFind(const std::string& path, const char* pattern) {
    std::vector<std::string> args = {"find", path, "-name", pattern};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid;
    must(posix_spawnp(&pid, "find", &fa, nullptr, argv.data(), environ) == 0, "find");
    int status = 0;
    waitpid(pid, &status, 0);
    double t = secondsSince(start);
    posix_spawn_file_actions_destroy(&fa);
    must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "find " + path);
    return t;
}

void makeTree(const std::string& root) {
    must(mkdir(root.c_str(), 0755) == 0 || errno == EEXIST, "mkdir " + root);
    for (int d = 0; d < kDirs; ++d) {
        std::string dir = root + "/d" + std::to_string(d);
        if (mkdir(dir.c_str(), 0755) != 0) {
            must(errno == EEXIST, "mkdir " + dir);
            continue;  // built by an earlier run
        }
        for (int f = 0; f < kFilesPerDir; ++f) {
            std::string file = dir + "/f" + std::to_string(f) + kExt[f % 4];
            int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
            must(fd >= 0, "create " + file);
            close(fd);
        }
    }
}

void pump() {
    XSync(vantor::display, False);
    while (XtAppPending(vantor::app_context)) XtAppProcessEvent(vantor::app_context, XtIMAll);
}

double runDialog(vantor::FindDialog* r, const std::string& path, const char* pattern,
                 size_t want) {
    XmTextFieldSetString(r->findField->text, const_cast<char*>(pattern));
    XmTextFieldSetString(r->searchField->text, const_cast<char*>(path.c_str()));
    pump();
    auto start = Clock::now();
    vantor::btnFindOkCB(r->startButton, r, nullptr);
    double t = secondsSince(start);
    int count = 0;
    XtVaGetValues(r->foundList, XmNitemCount, &count, nullptr);
    if (r->lastOutcome.end != vantor::FindEnd::Done || static_cast<size_t>(count) != want) {
        std::fprintf(stderr, "bench_dlg_find: %d hits listed for %s, expected %zu\n", count,
                     pattern, want);
        std::exit(1);
    }
    pump();
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dlg_find SCRATCH_DIR [repeats]\n");
        return 2;
    }
    std::string scratch = argv[1];
    int repeats = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;
    repeats += repeats % 2;

    static char arg0[] = "vantor-bench";
    static char* xargv[] = {arg0, nullptr};
    int xargc = 1;
    vantor::appInitState(arg0);
    if (!vantor::appOpenDisplay(&xargc, xargv)) {
        std::fprintf(stderr, "bench_dlg_find: cannot open the display\n");
        return 1;
    }
    Widget shell = nullptr, container = nullptr, form = nullptr;
    must(vantor::winCreate("vantor", &shell, &container, &form, 6, nullptr, nullptr, 0) == 1,
         "winCreate");
    vantor::topShell = shell;
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(shell);
    pump();
    auto* r = static_cast<vantor::FindDialog*>(vantor::fndMake());
    must(vantor::fndView(shell, r) == 1, "fndView");
    pump();

    std::string tree = scratch + "/tree";
    makeTree(tree);
    sync();
    struct Case {
        const char* pattern;
        size_t hits;
    } cases[] = {
        {"*.c", static_cast<size_t>(kDirs) * kFilesPerDir / 4},
        {"*", 1 + static_cast<size_t>(kDirs) * (kFilesPerDir + 1)},
    };
    std::printf("searching %d entries in %d directories, %d times each, order alternating\n",
                kDirs * (kFilesPerDir + 1) + 1, kDirs, repeats);
    runFind(tree, "*.c");  // both start on a warm cache
    for (const Case& c : cases) {
        std::vector<double> ours, theirs;
        for (int i = 0; i < repeats; ++i) {
            double tOurs, tFind;
            if (i % 2 == 0) {
                tOurs = runDialog(r, tree, c.pattern, c.hits);
                tFind = runFind(tree, c.pattern);
            } else {
                tFind = runFind(tree, c.pattern);
                tOurs = runDialog(r, tree, c.pattern, c.hits);
            }
            ours.push_back(tOurs);
            theirs.push_back(tFind);
            std::printf("  %-4s run %d: dialog %.3f s, find %.3f s\n", c.pattern, i + 1, tOurs,
                        tFind);
            std::fflush(stdout);
        }
        double mo = median(ours), mt = median(theirs);
        double bo = *std::min_element(ours.begin(), ours.end());
        double bt = *std::min_element(theirs.begin(), theirs.end());
        std::printf("%-4s (%zu hits) median: dialog %.3f s, find %.3f s, ratio find/dialog %.2f "
                    "(best runs %.2f)\n",
                    c.pattern, c.hits, mo, mt, mt / mo, bt / bo);
    }

    // The list at its fullest: select everything, then show its end.
    auto start = Clock::now();
    vantor::fndSelectAllCB(nullptr, r, nullptr);
    pump();
    double tSelect = secondsSince(start);
    start = Clock::now();
    XmListSetBottomPos(r->foundList, 0);
    pump();
    double tScroll = secondsSince(start);
    std::printf("list of %zu hits: Select All %.3f s, scroll to the end %.3f s\n", r->found.size(),
                tSelect, tScroll);
    vantor::fndDest(r);
    return 0;
}
