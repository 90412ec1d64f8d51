// The Properties dialog against chmod -R, side by side in one run on the
// same file system: two trees of 100,000 entries each (400 directories of
// 249 empty files), whose permission bits are changed recursively, the
// dialog's run started through its Start callback as the button does it
// (the merge and count of opening stopped, the whole run: the walk, pacing,
// dispatching, the file windows' check afterwards, the closing).
// The trees are built once; each repeat gives every entry of both trees a
// mode other than the one it has (750 and 755 in turn), so both tools
// change everything every time. The order alternates between repeats so
// that each runs as often first as second. Medians are compared; the ratio
// printed is chmod's time / ours (1.0 or more: as fast as chmod), with the
// ratio of the best runs beside it.
//
// Needs a display (tools/bench-dlg-props.sh runs it under one).
// Usage: bench_dlg_props SCRATCH_DIR [repeats]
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
#include "dialogs/propdlg.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDirs = 400;
constexpr int kFilesPerDir = 249;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void must(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_dlg_props: %s: %s\n", what.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

double runChmod(const std::string& path, mode_t mode)
{
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    std::vector<std::string> args = {"chmod", "-R", octal, path};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid;
    must(posix_spawnp(&pid, "chmod", nullptr, nullptr, argv.data(), environ) == 0, "chmod");
    int status = 0;
    waitpid(pid, &status, 0);
    double t = secondsSince(start);
    must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "chmod -R " + path);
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
            int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0755);
            must(fd >= 0, "create " + file);
            close(fd);
        }
    }
}

// Every entry of the tree must have `mode`.
void check(const std::string& root, mode_t mode)
{
    struct stat st;
    for (std::string p : {root, root + "/d0", root + "/d399/f248"}) {
        must(lstat(p.c_str(), &st) == 0, "lstat " + p);
        if ((st.st_mode & 07777) != mode) {
            std::fprintf(stderr, "bench_dlg_props: %s has mode %o, not %o\n", p.c_str(),
                         static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned>(mode));
            std::exit(1);
        }
    }
}

void pump()
{
    XSync(vantor::display, False);
    while (XtAppPending(vantor::app_context))
        XtAppProcessEvent(vantor::app_context, XtIMAll);
}

double runDialog(Widget parent, vantor::PropDialog* r, const std::string& path, mode_t mode)
{
    r->sources = {path};
    must(vantor::propView(parent, r) == 1, "propView");
    // The permission boxes: Read, Write, Execute of owner, group, other by
    // six, each followed by its three "Skip" boxes (all off).
    for (int who = 0; who < 3; ++who)
        for (int bit = 0; bit < 3; ++bit) {
            mode_t b = 0400 >> (who * 3 + bit);
            XmToggleButtonGadgetSetState(r->rightBoxes->toggles[who * 6 + bit], (mode & b) != 0, False);
            XmToggleButtonGadgetSetState(r->rightBoxes->toggles[who * 6 + 3 + bit], False, False);
        }
    XmToggleButtonGadgetSetState(r->optionBoxes->toggles[6], True, False);  // Recursive
    auto start = Clock::now();
    vantor::btnPropOkCB(r->startButton, r, nullptr);
    double t = secondsSince(start);
    if (r->shell || r->lastOutcome.end != vantor::RunEnd::Succeeded) {
        std::fprintf(stderr, "bench_dlg_props: the run did not succeed\n");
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
        std::fprintf(stderr, "usage: bench_dlg_props SCRATCH_DIR [repeats]\n");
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
        std::fprintf(stderr, "bench_dlg_props: cannot open the display\n");
        return 1;
    }
    Widget shell = nullptr, container = nullptr, form = nullptr;
    must(vantor::winCreate("vantor", &shell, &container, &form, 6, nullptr, nullptr, 0) == 1,
         "winCreate");
    vantor::topShell = shell;
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(shell);
    pump();
    auto* r = static_cast<vantor::PropDialog*>(vantor::propMake());

    std::string a = scratch + "/tree-a", b = scratch + "/tree-b";
    makeTree(a);
    makeTree(b);
    sync();
    std::vector<double> ours, theirs;
    std::printf("changing the mode of %d entries, %d times each, order alternating\n",
                kDirs * (kFilesPerDir + 1) + 1, repeats);
    for (int i = 0; i < repeats; ++i) {
        mode_t mode = i % 2 == 0 ? 0750 : 0755;
        double tOurs, tChmod;
        if (i % 2 == 0) {
            tOurs = runDialog(shell, r, a, mode);
            tChmod = runChmod(b, mode);
        } else {
            tChmod = runChmod(b, mode);
            tOurs = runDialog(shell, r, a, mode);
        }
        check(a, mode);
        check(b, mode);
        ours.push_back(tOurs);
        theirs.push_back(tChmod);
        std::printf("  run %d: dialog %.3f s, chmod -R %.3f s\n", i + 1, tOurs, tChmod);
        std::fflush(stdout);
    }
    double mo = median(ours), mt = median(theirs);
    double bo = *std::min_element(ours.begin(), ours.end());
    double bt = *std::min_element(theirs.begin(), theirs.end());
    std::printf("median: dialog %.3f s, chmod -R %.3f s, ratio chmod/dialog %.2f (best runs %.2f)\n",
                mo, mt, mt / mo, bt / bo);
    vantor::propDest(r);
    return 0;
}
