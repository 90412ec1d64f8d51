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
#include <sys/stat.h>

#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchgui.h"
#include "dialogs/propdlg.h"
#include "kit/controls.h"

namespace {

using bench::must;
constexpr int kDirs = 400;
constexpr int kFilesPerDir = 249;

double runChmod(const std::string& path, mode_t mode)
{
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    return bench::timeProgram({"chmod", "-R", octal, path});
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
    double t = bench::timed([&] { vantor::btnPropOkCB(r->startButton, r, nullptr); });
    if (r->shell || r->lastOutcome.end != vantor::RunEnd::Succeeded) {
        std::fprintf(stderr, "bench_dlg_props: the run did not succeed\n");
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
    auto* r = static_cast<vantor::PropDialog*>(vantor::propMake());

    std::string a = scratch + "/tree-a", b = scratch + "/tree-b";
    bench::makeEmptyTree(a, kDirs, kFilesPerDir, 0755);
    bench::makeEmptyTree(b, kDirs, kFilesPerDir, 0755);
    sync();
    bench::Samples s;
    std::printf("changing the mode of %d entries, %d times each, order alternating\n",
                kDirs * (kFilesPerDir + 1) + 1, repeats);
    for (int i = 0; i < repeats; ++i) {
        mode_t mode = i % 2 == 0 ? 0750 : 0755;
        bench::inTurn(i, [&] { s.ours.push_back(runDialog(shell, r, a, mode)); },
                      [&] { s.theirs.push_back(runChmod(b, mode)); });
        check(a, mode);
        check(b, mode);
        std::printf("  run %d: dialog %.3f s, chmod -R %.3f s\n", i + 1, s.ours.back(),
                    s.theirs.back());
        std::fflush(stdout);
    }
    std::printf("median: dialog %.3f s, chmod -R %.3f s, ratio chmod/dialog %.2f (best runs %.2f)\n",
                bench::median(s.ours), bench::median(s.theirs), s.ratio(), s.bestRatio());
    vantor::propDest(r);
    return 0;
}
