// The Remove dialog against rm -rf, side by side in one run on the same
// file system: a tree of 20,000 empty files in 200 directories, removed
// with "Recursive Remove (danger)" on, started through the dialog's Start
// callback as the button does it (the whole run: counting pass, pacing,
// progress line, dispatching, the file windows' check afterwards).
// Each repeat builds two fresh trees (untimed, then sync()), and the two
// tools take one each, the order alternating between repeats so that each
// runs as often first as second. Medians of each are compared; the ratio
// printed is rm's time / ours (1.0 or more: as fast as rm), with the ratio
// of the best runs beside it.
//
// Needs a display (tools/bench-dlg-remove.sh runs it under one).
// Usage: bench_dlg_remove SCRATCH_DIR [repeats]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "dialogs/removedlg.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDirs = 200;
constexpr int kFilesPerDir = 100;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void must(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_dlg_remove: %s: %s\n", what.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

double runRm(const std::string& path)
{
    std::vector<std::string> args = {"rm", "-rf", path};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid;
    must(posix_spawnp(&pid, "rm", nullptr, nullptr, argv.data(), environ) == 0, "rm");
    int status = 0;
    waitpid(pid, &status, 0);
    double t = secondsSince(start);
    must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "rm -rf " + path);
    return t;
}

void makeTree(const std::string& root)
{
    must(mkdir(root.c_str(), 0755) == 0, "mkdir " + root);
    for (int d = 0; d < kDirs; ++d) {
        std::string dir = root + "/d" + std::to_string(d);
        must(mkdir(dir.c_str(), 0755) == 0, "mkdir " + dir);
        for (int f = 0; f < kFilesPerDir; ++f) {
            std::string file = dir + "/f" + std::to_string(f);
            int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
            must(fd >= 0, "create " + file);
            close(fd);
        }
    }
}

void pump()
{
    XSync(vantor::display, False);
    while (XtAppPending(vantor::app_context))
        XtAppProcessEvent(vantor::app_context, XtIMAll);
}

double runDialog(Widget parent, vantor::RemoveDialog* r, const std::string& path)
{
    r->sources = {path};
    must(vantor::remView(parent, r) == 1, "remView");
    XmToggleButtonGadgetSetState(r->flagBoxes->toggles[2], True, True);  // recursive
    pump();
    auto start = Clock::now();
    vantor::btnRemOkCB(r->startButton, r, nullptr);
    double t = secondsSince(start);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || r->shell) {
        std::fprintf(stderr, "bench_dlg_remove: the dialog left %s\n", path.c_str());
        std::exit(1);
    }
    pump();
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dlg_remove SCRATCH_DIR [repeats]\n");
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
        std::fprintf(stderr, "bench_dlg_remove: cannot open the display\n");
        return 1;
    }
    Widget shell = nullptr, container = nullptr, form = nullptr;
    must(vantor::winCreate("vantor", &shell, &container, &form, 6, nullptr, nullptr, 0) == 1,
         "winCreate");
    vantor::topShell = shell;
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(shell);
    pump();
    auto* r = static_cast<vantor::RemoveDialog*>(vantor::remMake());

    std::vector<double> ours, theirs;
    std::printf("removing %d files in %d directories, %d times each, order alternating\n",
                kDirs * kFilesPerDir, kDirs, repeats);
    for (int i = 0; i < repeats; ++i) {
        std::string a = scratch + "/tree-a", b = scratch + "/tree-b";
        makeTree(a);
        makeTree(b);
        sync();
        double tOurs, tRm;
        if (i % 2 == 0) {
            tOurs = runDialog(shell, r, a);
            tRm = runRm(b);
        } else {
            tRm = runRm(b);
            tOurs = runDialog(shell, r, a);
        }
        ours.push_back(tOurs);
        theirs.push_back(tRm);
        std::printf("  run %d: dialog %.3f s, rm -rf %.3f s\n", i + 1, tOurs, tRm);
        std::fflush(stdout);
    }
    double mo = median(ours), mt = median(theirs);
    double bo = *std::min_element(ours.begin(), ours.end());
    double bt = *std::min_element(theirs.begin(), theirs.end());
    std::printf("median: dialog %.3f s, rm -rf %.3f s, ratio rm/dialog %.2f (best runs %.2f)\n",
                mo, mt, mt / mo, bt / bo);
    vantor::remDest(r);
    return 0;
}
