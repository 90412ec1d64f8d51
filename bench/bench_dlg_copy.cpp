// The Copy/Move dialog's whole path against cp -a, side by side in one run
// on the same file system:
//   (a) 20,000 small files in 200 directories   (b) 1 GiB in 8 files
// Ours is what a user triggers: a file window hands the dialog its list and
// destination, the options cp -a keeps are set (rights, owner, group), and
// the Start callback runs the copy with the counting pass, the bar, the
// progress line and the event dispatching, until the dialog closes.
// Runs alternate the order of the two tools, an even number of times; the
// medians are compared and the ratio printed is cp's time / ours (above 1.0:
// we are faster), with the ratio of the best runs beside it. Written data is
// flushed with sync() between timed steps, untimed.
//
// Usage: DISPLAY=... bench_dlg_copy SCRATCH_DIR [small|big|all] [repeats]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/registry.h"
#include "benchgui.h"
#include "dialogs/copydlg.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"

namespace {

using bench::must;
using bench::runProgram;

void settle() {
    sync();
    bench::pump();
}

vantor::FileWindow* gWindow = nullptr;

// As the window's Copy action and a typed destination with Return do.
double timeDialog(const std::string& src, const std::string& dst) {
    using namespace vantor;
    must(mwinRequestCopyMove(gWindow, {src}, dst.c_str(), 0) == 1, "the dialog did not open");
    auto* d = static_cast<CopyDialog*>(gWindow->copyDialog);
    cpySetBoxes(d, copyRecursive | copySameRights | copySameOwner | copySameGroup);
    bench::pump();
    double t = bench::timed([&] { btnCpyOkCB(d->buttons.start, d, nullptr); });
    must(d->shell == nullptr && d->lastOutcome.end == RunEnd::Succeeded,
         "the copy did not succeed: " + d->lastOutcome.message);
    return t;
}

bool compare(const char* what, const std::string& src, const std::string& scratch, int repeats,
             double goal) {
    bench::Samples s;
    std::string dst = scratch + "/copy";
    // each tool copies into a destination just removed, and its data is
    // written back before the other's turn
    auto turn = [&](std::vector<double>& into, double (*copy)(const std::string&, const std::string&)) {
        runProgram({"rm", "-rf", dst});
        settle();
        into.push_back(copy(src, dst));
        settle();
    };
    auto timeCp = [](const std::string& from, const std::string& to) {
        return bench::timeProgram({"cp", "-a", from, to});
    };
    for (int i = 0; i < repeats; ++i)
        bench::inTurn(i, [&] { turn(s.ours, timeDialog); }, [&] { turn(s.theirs, timeCp); });
    runProgram({"rm", "-rf", dst});
    double ratio = s.ratio();
    std::printf("%s: cp -a %.3f s, dialog %.3f s (medians of %d), ratio %.2f (best %.2f), goal >= %.2f: %s\n",
                what, bench::median(s.theirs), bench::median(s.ours), repeats, ratio, s.bestRatio(),
                goal, ratio >= goal ? "meets the goal" : "MISSES the goal");
    std::fflush(stdout);
    return ratio >= goal;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !getenv("DISPLAY")) {
        std::fprintf(stderr, "usage: DISPLAY=... bench_dlg_copy SCRATCH_DIR [small|big|all] [repeats]\n");
        return 2;
    }
    std::string scratch = argv[1];
    std::string which = argc > 2 ? argv[2] : "all";
    int repeats = bench::evenRepeats(argc, argv, 3, 4);

    bench::openDisplay("bench_dlg_copy");
    using namespace vantor;
    mwinRegisterKind();
    cpyRegisterKind();
    mwinHooks.copyMove = cpyCopyMove;
    must(chdir(scratch.c_str()) == 0, scratch);
    winList = winListAdd(nullptr, "TOP");
    Udch* node = winListAdd(winList, "mainwin");
    must(node != nullptr, "no file window");
    gWindow = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
    mwinView(gWindow);
    bench::pump();

    int failures = 0;
    if (which == "small" || which == "all") {
        std::string src = scratch + "/small";
        runProgram({"rm", "-rf", src});
        bench::makeSmallTree(src);
        settle();
        failures += !compare("(a) 20,000 files in 200 directories", src, scratch, repeats, 0.9);
        runProgram({"rm", "-rf", src});
    }
    if (which == "big" || which == "all") {
        std::string src = scratch + "/big";
        runProgram({"rm", "-rf", src});
        bench::makeBigTree(src);
        settle();
        failures += !compare("(b) 1 GiB in 8 files", src, scratch, repeats, 0.95);
        runProgram({"rm", "-rf", src});
    }
    return failures ? 1 : 0;
}
