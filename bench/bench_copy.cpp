// Copy and remove engines against cp -a and rm -rf, side by side in one run
// on the same file system:
//   (a) 1 GiB in 8 files            (b) 20,000 small files in 200 directories
// and, with "move", both trees moved across file systems (the scratch
// directory and OTHER_DIR, by default /dev/shm) in each direction against
// mv; a move by copying syncs its copies before removing the sources, which
// mv does not, so the ratio shows the price of that safety too.
// Each measurement is repeated with the order of the two tools alternating
// (copy, then remove that copy), an even number of times, so each tool runs
// as often second as first; the median of each is taken, and the ratio
// printed is their time / ours (above 1.0: we are faster), with the ratio
// of the best runs beside it.
// Between timed steps the written data is flushed with sync(), untimed, so
// neither tool pays for the other's write-back.
//
// Usage: bench_copy SCRATCH_DIR [big|small|all|move] [repeats] [OTHER_DIR]
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchutil.h"
#include "dirmodel/copyengine.h"
#include "dirmodel/direntry.h"

namespace {

using bench::best;
using bench::makeBigTree;
using bench::makeSmallTree;
using bench::median;
using bench::must;
using bench::runProgram;

void removeAll(const std::string& path)
{
    runProgram({"rm", "-rf", path});
}

double timeCp(const std::string& src, const std::string& dst)
{
    return bench::timeProgram({"cp", "-a", src, dst});
}

// What cp -a keeps that the engine can keep too: rights, owner and group.
const uint32_t kFlags = vantor::copyRecursive | vantor::copySameRights |
                        vantor::copySameOwner | vantor::copySameGroup;

// The dialog's callbacks cost what the dialog makes them cost; these only
// count, so the engine's own share of calling them is measured.
long gCalls = 0;
uint32_t countProgress(int64_t, int64_t, void*)
{
    ++gCalls;
    return 0;
}
uint32_t countPair(vantor::Udch*, vantor::Udch*, void*)
{
    ++gCalls;
    return 0;
}

// The engine's copy, or with copyMove its move, as the dialog starts it.
double timeEngine(const std::string& src, const std::string& dst, uint32_t more)
{
    vantor::CopyParams p;
    p.flags = kFlags | more;
    p.progress = countProgress;
    p.showFiles = countPair;
    vantor::Udch* s = vantor::dirAdd(nullptr, src.c_str());
    vantor::Udch* d = vantor::dirAdd(nullptr, dst.c_str());
    uint32_t flags = 0;
    double t = bench::timed([&] { flags = vantor::RecursiveCopy(s, d, &p); });
    vantor::dirDelete(s);
    vantor::dirDelete(d);
    must(!(flags & (vantor::copyFailed | vantor::copyAbort)),
         more & vantor::copyMove ? "RecursiveCopy (move)" : "RecursiveCopy");
    return t;
}

double timeOurCopy(const std::string& src, const std::string& dst)
{
    return timeEngine(src, dst, 0);
}

double timeRm(const std::string& path)
{
    return bench::timeProgram({"rm", "-rf", path});
}

double timeOurRemove(const std::string& path)
{
    auto visit = [](const char*, void*) -> uint32_t {
        ++gCalls;
        return 0;
    };
    uint32_t flags = 0;
    double t = bench::timed([&] {
        flags = vantor::RecursiveRemove(path.c_str(), "*", "", visit, nullptr, nullptr,
                                        vantor::rmRecursive | vantor::rmEmptyDirs, nullptr);
    });
    must(!(flags & (vantor::rmFailed | vantor::rmAbort)), "RecursiveRemove");
    return t;
}

void settle()
{
    sync();
}

// One case: copies and removals, alternating who goes first.
void runCase(const char* name, const std::string& scratch, void (*make)(const std::string&),
             int repeats)
{
    std::string src = scratch + "/" + name + "-src";
    std::string a = scratch + "/" + name + "-cp";
    std::string b = scratch + "/" + name + "-ours";
    removeAll(src);
    removeAll(a);
    removeAll(b);
    make(src);
    settle();
    // Warm the source into the page cache for both alike.
    runProgram({"sh", "-c", "cat \"$0\"/* \"$0\"/*/* >/dev/null 2>&1; true", src});

    // One untimed round first, so the memory both tools' page cache comes
    // from has been used once (on a virtual machine, first use of a page is
    // far slower than reuse).
    timeCp(src, a);
    settle();
    timeRm(a);
    settle();

    // Each copy is removed before the other tool copies, so both always
    // write into memory just freed by a removal, never into fresh memory.
    std::vector<double> cpCopy, ourCopy, rmTime, ourRm;
    for (int i = 0; i < repeats; ++i)
        bench::inTurn(
            i,
            [&] {
                cpCopy.push_back(timeCp(src, a));
                settle();
                rmTime.push_back(timeRm(a));
                settle();
            },
            [&] {
                ourCopy.push_back(timeOurCopy(src, b));
                settle();
                ourRm.push_back(timeOurRemove(b));
                settle();
            });
    removeAll(src);
    settle();

    auto samples = [](const char* what, const std::vector<double>& v) {
        std::printf("  %-14s", what);
        for (double t : v)
            std::printf(" %7.3f", t);
        std::printf("\n");
    };
    samples("cp -a", cpCopy);
    samples("vantor copy", ourCopy);
    samples("rm -rf", rmTime);
    samples("vantor remove", ourRm);
    // Medians, and the best of each: on a shared machine a disk stall can
    // hit either tool, and the best run shows what each costs undisturbed.
    double c1 = median(cpCopy), c2 = median(ourCopy), r1 = median(rmTime), r2 = median(ourRm);
    double b1 = best(cpCopy), b2 = best(ourCopy), q1 = best(rmTime), q2 = best(ourRm);
    std::printf("%-6s copy:   cp -a  %7.3f s   vantor %7.3f s   ratio %.2f   best %.2f  (goal >= 1.0)\n",
                name, c1, c2, c1 / c2, b1 / b2);
    std::printf("%-6s remove: rm -rf %7.3f s   vantor %7.3f s   ratio %.2f   best %.2f  (goal >= 0.9)\n",
                name, r1, r2, r1 / r2, q1 / q2);
    std::fflush(stdout);
}

double timeMv(const std::string& src, const std::string& dst)
{
    return bench::timeProgram({"mv", src, dst});
}

double timeOurMove(const std::string& src, const std::string& dst)
{
    return timeEngine(src, dst, vantor::copyMove);
}

// Moves a tree across file systems and back with each tool in turn.
void runMove(const char* name, const std::string& disk, const std::string& other,
             void (*make)(const std::string&), int repeats)
{
    std::string here = disk + "/" + name + "-mv";
    std::string there = other + "/" + name + "-mv";
    removeAll(here);
    removeAll(there);
    make(here);
    settle();
    std::vector<double> mvOut, mvBack, ourOut, ourBack;
    for (int i = 0; i < repeats; ++i)
        bench::inTurn(
            i,
            [&] {
                mvOut.push_back(timeMv(here, there));
                settle();
                mvBack.push_back(timeMv(there, here));
                settle();
            },
            [&] {
                ourOut.push_back(timeOurMove(here, there));
                settle();
                ourBack.push_back(timeOurMove(there, here));
                settle();
            });
    removeAll(here);
    removeAll(there);
    settle();
    double a1 = median(mvOut), a2 = median(ourOut), b1 = median(mvBack), b2 = median(ourBack);
    std::printf("%-6s move to other fs:   mv %7.3f s   vantor %7.3f s   ratio %.2f   best %.2f\n",
                name, a1, a2, a1 / a2, best(mvOut) / best(ourOut));
    std::printf("%-6s move back to disk:  mv %7.3f s   vantor %7.3f s   ratio %.2f   best %.2f\n",
                name, b1, b2, b1 / b2, best(mvBack) / best(ourBack));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string scratch =
        bench::scratchDir(argc, argv, "SCRATCH_DIR [big|small|all|move] [repeats] [OTHER_DIR]");
    std::string which = argc > 2 ? argv[2] : "all";
    int repeats = bench::evenRepeats(argc, argv, 3, 5);
    mkdir(scratch.c_str(), 0755);
    struct statvfs vfs;
    must(statvfs(scratch.c_str(), &vfs) == 0, scratch);
    double freeGiB = static_cast<double>(vfs.f_bavail) * vfs.f_frsize / (1 << 30);
    double needGiB = which == "small" ? 1 : 3.5;  // the source and two copies, and room
    std::printf("scratch %s: %.1f GiB free, %d repeats, median times\n", scratch.c_str(),
                freeGiB, repeats);
    if (freeGiB < needGiB) {
        std::fprintf(stderr, "bench_copy: need %.1f GiB free in %s\n", needGiB, scratch.c_str());
        return 1;
    }
    vantor::cpyProgressIntervalMs = 50;
    if (which == "big" || which == "all")
        runCase("big", scratch, makeBigTree, repeats);
    if (which == "small" || which == "all")
        runCase("small", scratch, makeSmallTree, repeats);
    if (which == "move") {
        std::string other = argc > 4 ? argv[4] : "/dev/shm";
        struct stat a, b;
        must(stat(scratch.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0, other);
        if (a.st_dev == b.st_dev) {
            std::fprintf(stderr, "bench_copy: %s is on the file system of %s\n", other.c_str(),
                         scratch.c_str());
            return 1;
        }
        std::printf("moving between %s and %s\n", scratch.c_str(), other.c_str());
        runMove("big", scratch, other, makeBigTree, repeats);
        runMove("small", scratch, other, makeSmallTree, repeats);
    }
    return 0;
}
