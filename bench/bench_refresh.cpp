// How soon a file window shows what another program changed, side by side
// in one run:
//   a. from a file made by this process (another program to the window) to
//      the window's file pane painted with it: the median of 50 runs with
//      changes watched, against the periodic check alone (watching off by
//      the resource instantRefresh; the check's phase is random, as a
//      user's change is); goal <= 100 ms, against up to 3 s;
//   b. a burst of 100,000 creations by a child process in the shown
//      directory: how often the window read it while the burst lasted, the
//      shortest and the longest gap between two readings, and the time from
//      the burst's end to all entries painted; goal <= 1 reading per 250 ms.
// The program is run traced (VANTOR_TRACE=1, VANTOR_TRACE_READS=1): it
// writes a line, stamped with the system's monotonic clock, as each reading
// starts and as each paint of the file pane ends; the stamps are what is
// measured, so reading the lines late costs nothing.
//
// Usage: bench_refresh VANTOR [WORKDIR] [RUNS] (needs DISPLAY;
// tools/bench-refresh.sh runs it on a private display). WORKDIR (default
// /tmp/vantor-bench-refresh) is emptied first and removed at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

long long monoUs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

[[noreturn]] void die(const std::string& what) {
    fprintf(stderr, "bench_refresh: %s: %s\n", what.c_str(), strerror(errno));
    exit(1);
}

// The program, traced, with its standard error read line by line.
struct Program {
    pid_t pid = -1;
    int errFd = -1;
    std::string pending;

    Program(const std::string& vantor, const std::string& dir, bool instant) {
        int pipefd[2];
        if (pipe(pipefd) != 0) die("pipe");
        pid = fork();
        if (pid < 0) die("fork");
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            dup2(pipefd[1], 2);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1);
            close(pipefd[0]);
            close(pipefd[1]);
            setenv("VANTOR_TRACE", "1", 1);
            setenv("VANTOR_TRACE_READS", "1", 1);
            const char* xrm = instant ? "*instantRefresh: True" : "*instantRefresh: False";
            execl(vantor.c_str(), vantor.c_str(), "-xrm", xrm, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipefd[1]);
        errFd = pipefd[0];
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (errFd >= 0) close(errFd);
    }

    // The next line, or false when none came within `timeoutMs`.
    bool line(std::string& out, int timeoutMs) {
        const long long end = monoUs() + timeoutMs * 1000LL;
        for (;;) {
            size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                out = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return true;
            }
            const long long left = (end - monoUs()) / 1000;
            if (left <= 0) return false;
            struct pollfd p = {errFd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[65536];
            const ssize_t n = read(errFd, buf, sizeof buf);
            if (n <= 0) return false;
            pending.append(buf, static_cast<size_t>(n));
        }
    }
};

// "vantor: files painted <us> <entries>"
bool paintLine(const std::string& l, long long* us, long* entries) {
    return sscanf(l.c_str(), "vantor: files painted %lld %ld", us, entries) == 2;
}
bool readLine(const std::string& l, long long* us) {
    return sscanf(l.c_str(), "vantor: read %lld", us) == 1;
}

void waitPainted(Program& p) {
    std::string l;
    while (p.line(l, 30000))
        if (l.rfind("vantor: painted", 0) == 0) return;
    die("no first paint");
}

void makeFile(const std::string& path) {
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) die(path);
    close(fd);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// a. Milliseconds from each creation to the paint that shows it.
std::vector<double> latencies(const std::string& vantor, const std::string& dir, bool instant,
                              int runs) {
    mkdir(dir.c_str(), 0755);
    Program p(vantor, dir, instant);
    waitPainted(p);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> phase(0, 2999);
    std::vector<double> ms;
    std::string l;
    for (int i = 1; i <= runs; ++i) {
        // a change comes when it comes: the periodic check's phase against
        // it is the user's luck, and watched changes are lone ones (a
        // stream is paced, which b measures)
        usleep(static_cast<useconds_t>(instant ? 300 + phase(rng) / 3 : phase(rng)) * 1000);
        const long long t0 = monoUs();
        makeFile(dir + "/file" + std::to_string(i));
        long long us = 0;
        long entries = 0;
        for (;;) {
            if (!p.line(l, 20000)) die("no paint with file" + std::to_string(i));
            if (paintLine(l, &us, &entries) && entries >= i && us >= t0) break;
        }
        ms.push_back(static_cast<double>(us - t0) / 1000.0);
    }
    return ms;
}

struct Burst {
    int reads = 0;
    double burstMs = 0, shortestGapMs = 0, longestGapMs = 0, settleMs = 0;
};

// b. A child makes `files` files as fast as it can.
Burst burst(const std::string& vantor, const std::string& dir, long files) {
    mkdir(dir.c_str(), 0755);
    Program p(vantor, dir, true);
    waitPainted(p);
    int pipefd[2];
    if (pipe(pipefd) != 0) die("pipe");
    const long long start = monoUs();
    const pid_t child = fork();
    if (child == 0) {
        close(pipefd[0]);
        char name[32];
        int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        for (long i = 0; i < files; ++i) {
            snprintf(name, sizeof name, "b%07ld", i);
            int fd = openat(dfd, name, O_CREAT | O_EXCL | O_WRONLY, 0644);
            if (fd < 0) _exit(1);
            close(fd);
        }
        const long long end = monoUs();
        if (write(pipefd[1], &end, sizeof end) != static_cast<ssize_t>(sizeof end)) _exit(1);
        _exit(0);
    }
    close(pipefd[1]);
    std::vector<long long> reads;
    long long end = 0, lastPaint = 0;
    bool ended = false;
    std::string l;
    for (;;) {
        if (!ended) {
            struct pollfd pf = {pipefd[0], POLLIN, 0};
            if (poll(&pf, 1, 0) > 0) {
                if (read(pipefd[0], &end, sizeof end) != static_cast<ssize_t>(sizeof end))
                    die("burst");
                ended = true;
                waitpid(child, nullptr, 0);
            }
        }
        if (!p.line(l, 120000)) die("the window stopped reporting");
        long long us = 0;
        long entries = 0;
        if (readLine(l, &us) && us >= start) reads.push_back(us);
        if (paintLine(l, &us, &entries) && entries == files) {
            lastPaint = us;
            if (!ended) {
                if (read(pipefd[0], &end, sizeof end) != static_cast<ssize_t>(sizeof end))
                    die("burst");
                waitpid(child, nullptr, 0);
            }
            break;
        }
    }
    close(pipefd[0]);
    Burst b;
    b.burstMs = static_cast<double>(end - start) / 1000.0;
    b.settleMs = static_cast<double>(lastPaint - end) / 1000.0;
    for (long long r : reads)
        if (r <= end) ++b.reads;
    for (size_t i = 1; i < reads.size(); ++i) {
        const double gap = static_cast<double>(reads[i] - reads[i - 1]) / 1000.0;
        if (i == 1 || gap < b.shortestGapMs) b.shortestGapMs = gap;
        b.longestGapMs = std::max(b.longestGapMs, gap);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_refresh VANTOR [WORKDIR] [RUNS]\n");
        return 2;
    }
    const std::string vantor = argv[1];
    const std::string work = argc > 2 ? argv[2] : "/tmp/vantor-bench-refresh";
    const int runs = argc > 3 ? atoi(argv[3]) : 50;
    const std::string rm = "rm -rf '" + work + "'";
    if (system(rm.c_str()) != 0) die("rm");
    if (mkdir(work.c_str(), 0755) != 0) die(work);

    const std::vector<double> watched = latencies(vantor, work + "/watched", true, runs);
    const std::vector<double> periodic = latencies(vantor, work + "/periodic", false, runs);
    const double mw = median(watched), mp = median(periodic);
    printf("a. file made by another process -> its entry painted, median of %d runs\n", runs);
    printf("   watched %8.1f ms   periodic check alone %8.1f ms   ratio %.3f   goal <= 100 ms: %s\n",
           mw, mp, mw / mp, mw <= 100.0 ? "met" : "NOT met");
    printf("   watched: fastest %.1f ms, slowest %.1f ms\n",
           *std::min_element(watched.begin(), watched.end()),
           *std::max_element(watched.begin(), watched.end()));

    const long files = 100000;
    const Burst b = burst(vantor, work + "/burst", files);
    const double allowed = b.burstMs / 250.0 + 1.0;  // one per 250 ms, and the first at once
    printf("b. burst of %ld creations in %.0f ms by another process\n", files, b.burstMs);
    printf("   readings during it %d (allowed %.1f: one per 250 ms)   shortest gap %.0f ms   "
           "longest gap %.0f ms   all painted %.0f ms after its end   goal: %s\n",
           b.reads, allowed, b.shortestGapMs, b.longestGapMs, b.settleMs,
           b.reads <= allowed ? "met" : "NOT met");
    if (system(rm.c_str()) != 0) die("rm");
    return 0;
}
