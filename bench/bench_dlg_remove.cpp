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
#include <sys/stat.h>

#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchgui.h"
#include "dialogs/removedlg.h"
#include "kit/controls.h"

namespace {

using bench::must;
constexpr int kDirs = 200;
constexpr int kFilesPerDir = 100;

double runDialog(Widget parent, vantor::RemoveDialog* r, const std::string& path)
{
    r->sources = {path};
    must(vantor::remView(parent, r) == 1, "remView");
    XmToggleButtonGadgetSetState(r->flagBoxes->toggles[2], True, True);  // recursive
    bench::pump();
    double t = bench::timed([&] { vantor::btnRemOkCB(r->startButton, r, nullptr); });
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || r->shell) {
        std::fprintf(stderr, "bench_dlg_remove: the dialog left %s\n", path.c_str());
        std::exit(1);
    }
    bench::pump();
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string scratch = bench::scratchDir(argc, argv, "SCRATCH_DIR [repeats]");
    int repeats = bench::evenRepeats(argc, argv, 2, 6);

    Widget shell = bench::openTopWindow();
    auto* r = static_cast<vantor::RemoveDialog*>(vantor::remMake());

    bench::Samples s;
    std::printf("removing %d files in %d directories, %d times each, order alternating\n",
                kDirs * kFilesPerDir, kDirs, repeats);
    for (int i = 0; i < repeats; ++i) {
        std::string a = scratch + "/tree-a", b = scratch + "/tree-b";
        bench::makeEmptyTree(a, kDirs, kFilesPerDir, 0644);
        bench::makeEmptyTree(b, kDirs, kFilesPerDir, 0644);
        sync();
        bench::inTurn(i, [&] { s.ours.push_back(runDialog(shell, r, a)); },
                      [&] { s.theirs.push_back(bench::timeProgram({"rm", "-rf", b})); });
        std::printf("  run %d: dialog %.3f s, rm -rf %.3f s\n", i + 1, s.ours.back(),
                    s.theirs.back());
        std::fflush(stdout);
    }
    std::printf("median: dialog %.3f s, rm -rf %.3f s, ratio rm/dialog %.2f (best runs %.2f)\n",
                bench::median(s.ours), bench::median(s.theirs), s.ratio(), s.bestRatio());
    vantor::remDest(r);
    return 0;
}
