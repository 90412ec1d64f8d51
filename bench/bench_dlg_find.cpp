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
#include <sys/stat.h>
#include <unistd.h>

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchgui.h"
#include "dialogs/finddlg.h"
#include "kit/controls.h"

namespace {

using bench::must;
constexpr int kDirs = 2000;
constexpr int kFilesPerDir = 100;
const char* const kExt[] = {".c", ".h", ".o", ".txt"};

double runFind(const std::string& path, const char* pattern) {
    return bench::timeProgram({"find", path, "-name", pattern}, "/dev/null");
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

double runDialog(vantor::FindDialog* r, const std::string& path, const char* pattern,
                 size_t want) {
    XmTextFieldSetString(r->findField->text, const_cast<char*>(pattern));
    XmTextFieldSetString(r->searchField->text, const_cast<char*>(path.c_str()));
    bench::pump();
    double t = bench::timed([&] { vantor::btnFindOkCB(r->startButton, r, nullptr); });
    int count = 0;
    XtVaGetValues(r->foundList, XmNitemCount, &count, nullptr);
    if (r->lastOutcome.end != vantor::FindEnd::Done || static_cast<size_t>(count) != want) {
        std::fprintf(stderr, "bench_dlg_find: %d hits listed for %s, expected %zu\n", count,
                     pattern, want);
        std::exit(1);
    }
    bench::pump();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scratch = bench::scratchDir(argc, argv, "SCRATCH_DIR [repeats]");
    int repeats = bench::evenRepeats(argc, argv, 2, 6);

    Widget shell = bench::openTopWindow();
    auto* r = static_cast<vantor::FindDialog*>(vantor::fndMake());
    must(vantor::fndView(shell, r) == 1, "fndView");
    bench::pump();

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
        bench::Samples s;
        for (int i = 0; i < repeats; ++i) {
            bench::inTurn(i, [&] { s.ours.push_back(runDialog(r, tree, c.pattern, c.hits)); },
                          [&] { s.theirs.push_back(runFind(tree, c.pattern)); });
            std::printf("  %-4s run %d: dialog %.3f s, find %.3f s\n", c.pattern, i + 1,
                        s.ours.back(), s.theirs.back());
            std::fflush(stdout);
        }
        std::printf("%-4s (%zu hits) median: dialog %.3f s, find %.3f s, ratio find/dialog %.2f "
                    "(best runs %.2f)\n",
                    c.pattern, c.hits, bench::median(s.ours), bench::median(s.theirs), s.ratio(),
                    s.bestRatio());
    }

    // The list at its fullest: select everything, then show its end.
    double tSelect = bench::timed([&] {
        vantor::fndSelectAllCB(nullptr, r, nullptr);
        bench::pump();
    });
    double tScroll = bench::timed([&] {
        XmListSetBottomPos(r->foundList, 0);
        bench::pump();
    });
    std::printf("list of %zu hits: Select All %.3f s, scroll to the end %.3f s\n", r->found.size(),
                tSelect, tScroll);
    vantor::fndDest(r);
    return 0;
}
