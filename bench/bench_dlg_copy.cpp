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
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/copydlg.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void must(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "bench_dlg_copy: %s: %s\n", what.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

// Pseudo-random bytes: incompressible, and never holes.
void fillRandom(std::vector<char>& buf, uint64_t& state) {
    for (size_t i = 0; i + 8 <= buf.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&buf[i], &state, 8);
    }
}

void writeFile(const std::string& path, size_t size, uint64_t& state, std::vector<char>& buf) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    must(fd >= 0, path);
    size_t left = size;
    while (left > 0) {
        fillRandom(buf, state);
        size_t n = std::min(left, buf.size());
        must(write(fd, buf.data(), n) == static_cast<ssize_t>(n), path);
        left -= n;
    }
    close(fd);
}

void makeBigTree(const std::string& top) {
    must(mkdir(top.c_str(), 0755) == 0, top);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::vector<char> buf(1 << 20);
    for (int i = 0; i < 8; ++i) writeFile(top + "/file" + std::to_string(i), size_t{128} << 20, state, buf);
}

void makeSmallTree(const std::string& top) {
    must(mkdir(top.c_str(), 0755) == 0, top);
    uint64_t state = 12345;
    std::vector<char> buf(8192);
    for (int d = 0; d < 200; ++d) {
        std::string dir = top + "/dir" + std::to_string(d);
        must(mkdir(dir.c_str(), 0755) == 0, dir);
        for (int f = 0; f < 100; ++f) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            size_t size = (state >> 33) % 8192;  // 0 .. 8 KiB, 4 KiB on average
            writeFile(dir + "/file" + std::to_string(f) + ".txt", size, state, buf);
        }
    }
}

void pumpAll() {
    XSync(vantor::display, False);
    while (XtAppPending(vantor::app_context)) XtAppProcessEvent(vantor::app_context, XtIMAll);
}

void settle() {
    sync();
    pumpAll();
}

double timeCp(const std::string& src, const std::string& dst) {
    auto start = Clock::now();
    must(runProgram({"cp", "-a", src, dst}) == 0, "cp -a");
    return secondsSince(start);
}

vantor::FileWindow* gWindow = nullptr;

// As the window's Copy action and a typed destination with Return do.
double timeDialog(const std::string& src, const std::string& dst) {
    using namespace vantor;
    must(mwinRequestCopyMove(gWindow, {src}, dst.c_str(), 0) == 1, "the dialog did not open");
    auto* d = static_cast<CopyDialog*>(gWindow->copyDialog);
    cpySetBoxes(d, copyRecursive | copySameRights | copySameOwner | copySameGroup);
    pumpAll();
    auto start = Clock::now();
    btnCpyOkCB(d->buttons.start, d, nullptr);
    double t = secondsSince(start);
    must(d->shell == nullptr && d->lastOutcome.end == RunEnd::Succeeded,
         "the copy did not succeed: " + d->lastOutcome.message);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

bool compare(const char* what, const std::string& src, const std::string& scratch, int repeats,
             double goal) {
    std::vector<double> cp, ours;
    std::string dst = scratch + "/copy";
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            bool oursNow = (turn == 0) == (i % 2 == 0);
            runProgram({"rm", "-rf", dst});
            settle();
            if (oursNow)
                ours.push_back(timeDialog(src, dst));
            else
                cp.push_back(timeCp(src, dst));
            settle();
        }
    }
    runProgram({"rm", "-rf", dst});
    double ratio = median(cp) / median(ours);
    double bestRatio = best(cp) / best(ours);
    std::printf("%s: cp -a %.3f s, dialog %.3f s (medians of %d), ratio %.2f (best %.2f), goal >= %.2f: %s\n",
                what, median(cp), median(ours), repeats, ratio, bestRatio, goal,
                ratio >= goal ? "meets the goal" : "MISSES the goal");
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
    int repeats = argc > 3 ? std::max(2, std::atoi(argv[3]) / 2 * 2) : 4;

    static char arg0[] = "bench_dlg_copy";
    static char* args[] = {arg0, nullptr};
    int n = 1;
    vantor::appInitState(arg0);
    if (!vantor::appOpenDisplay(&n, args)) {
        std::fprintf(stderr, "bench_dlg_copy: cannot open the display\n");
        return 1;
    }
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
    pumpAll();

    int failures = 0;
    if (which == "small" || which == "all") {
        std::string src = scratch + "/small";
        runProgram({"rm", "-rf", src});
        makeSmallTree(src);
        settle();
        failures += !compare("(a) 20,000 files in 200 directories", src, scratch, repeats, 0.9);
        runProgram({"rm", "-rf", src});
    }
    if (which == "big" || which == "all") {
        std::string src = scratch + "/big";
        runProgram({"rm", "-rf", src});
        makeBigTree(src);
        settle();
        failures += !compare("(b) 1 GiB in 8 files", src, scratch, repeats, 0.95);
        runProgram({"rm", "-rf", src});
    }
    return failures ? 1 : 0;
}
