// Benchmarks of the file window, each a side-by-side comparison in one run:
//   1. launch to first complete paint of a 100k-entry directory in the
//      details view, against `ls -l` of the same directory (goal <= 1.5);
//   2. instructions of one full expose of the file pane at 1k and at 1M
//      entries, counted by callgrind (goal <= 1.1);
//   3. resident memory per entry while showing 1M entries in the details
//      view, everything included (goal <= 600 bytes).
// The program reports its first paint on standard error when VANTOR_TRACE
// is set ("vantor: painted ..."), which is what the clock stops at.
//
// Usage: bench_filewin VANTOR [WORKDIR] (needs DISPLAY; tools/bench-filewin.sh
// runs it on a private display). The fixture directories are made once in
// WORKDIR (default /tmp/vantor-bench) and kept for later runs.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

long countEntries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long n = 0;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) ++n;
    closedir(d);
    return n;
}

// A directory of n empty files with 12-byte names, made once.
std::string fixture(const std::string& work, const char* name, long n) {
    std::string dir = work + "/" + name;
    if (countEntries(dir) == n) return dir;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) perror("rm");
    mkdir(work.c_str(), 0755);
    if (mkdir(dir.c_str(), 0755) != 0) {
        perror(dir.c_str());
        exit(1);
    }
    fprintf(stderr, "bench: making %ld files in %s\n", n, dir.c_str());
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    char file[32];
    for (long i = 0; i < n; ++i) {
        snprintf(file, sizeof file, "f%07ld.dat", i);
        int fd = openat(dfd, file, O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) {
            perror(file);
            exit(1);
        }
        close(fd);
    }
    close(dfd);
    return dir;
}

struct Child {
    pid_t pid = -1;
    int errFd = -1;  // read end of the child's standard error
};

Child spawn(const std::vector<std::string>& argv, const std::string& cwd,
            const std::vector<std::string>& env, bool quietStdout) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        perror("pipe");
        exit(1);
    }
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        dup2(pipefd[1], 2);
        if (quietStdout) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
        }
        close(pipefd[0]);
        close(pipefd[1]);
        for (const std::string& e : env) putenv(const_cast<char*>(strdup(e.c_str())));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipefd[1]);
    c.errFd = pipefd[0];
    return c;
}

// Reads the child's standard error until a line contains `marker`; false
// when the child ended first. Everything read is appended to `log`.
bool waitForLine(const Child& c, const char* marker, std::string& log) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(c.errFd, buf, sizeof buf);
        if (n <= 0) return false;
        log.append(buf, static_cast<size_t>(n));
        if (log.find(marker) != std::string::npos) return true;
    }
}

void stop(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.errFd >= 0) close(c.errFd);
    c = Child{};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<std::string> kDetails = {"VANTOR_TRACE=1", "VANTOR_TRACE_VIEW=3"};

double timeLs(const std::string& dir) {
    auto t0 = Clock::now();
    Child c = spawn({"ls", "-l"}, dir, {}, true);
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.errFd);
    return msSince(t0);
}

double timeFirstPaint(const std::string& vantor, const std::string& dir) {
    auto t0 = Clock::now();
    Child c = spawn({vantor}, dir, kDetails, false);
    std::string log;
    if (!waitForLine(c, "vantor: painted", log)) {
        fprintf(stderr, "bench: the program ended before its first paint:\n%s", log.c_str());
        exit(1);
    }
    double ms = msSince(t0);
    stop(c);
    return ms;
}

long long callgrindExpose(const std::string& vantor, const std::string& dir, const std::string& out) {
    Child c = spawn({"valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                     "--toggle-collect=vantor::mwinRedisp*", "--callgrind-out-file=" + out, vantor},
                    dir, {"VANTOR_TRACE=bench-expose", "VANTOR_TRACE_VIEW=3"}, true);
    std::string log;
    bool done = waitForLine(c, "vantor: bench expose done", log);
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.errFd);
    if (!done) {
        fprintf(stderr, "bench: callgrind run failed:\n%s", log.c_str());
        exit(1);
    }
    // "totals:" is what was collected; "summary:" stays 0 when collection
    // is switched by --toggle-collect
    std::ifstream in(out);
    std::string line;
    long long totals = -1;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0) totals = atoll(line.c_str() + 7);
    if (totals <= 0) {
        fprintf(stderr, "bench: nothing collected in %s\n", out.c_str());
        exit(1);
    }
    return totals;
}

long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
    return -1;
}

long rssShowing(const std::string& vantor, const std::string& dir) {
    Child c = spawn({vantor}, dir, kDetails, false);
    std::string log;
    if (!waitForLine(c, "vantor: painted", log)) {
        fprintf(stderr, "bench: the program ended before its first paint:\n%s", log.c_str());
        exit(1);
    }
    long kb = rssKb(c.pid);
    stop(c);
    return kb;
}

const char* verdict(bool ok) { return ok ? "meets the goal" : "MISSES the goal"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !getenv("DISPLAY")) {
        fprintf(stderr, "usage: DISPLAY=... bench_filewin VANTOR [WORKDIR]\n");
        return 2;
    }
    char real[4096];
    std::string vantor = realpath(argv[1], real) ? real : argv[1];
    std::string work = argc > 2 ? argv[2] : "/tmp/vantor-bench";
    std::string d1k = fixture(work, "d1k", 1000);
    std::string d100k = fixture(work, "d100k", 100000);
    std::string d1m = fixture(work, "d1m", 1000000);
    int failures = 0;

    // 1. launch to first paint against ls -l, alternating, medians of 5
    timeLs(d100k);  // the same warm caches for both
    timeFirstPaint(vantor, d100k);
    std::vector<double> ls, paint;
    for (int i = 0; i < 5; ++i) {
        ls.push_back(timeLs(d100k));
        paint.push_back(timeFirstPaint(vantor, d100k));
    }
    double r1 = median(paint) / median(ls);
    printf("1. first paint, 100k entries, details: vantor %.0f ms, ls -l %.0f ms, ratio %.2f "
           "(goal <= 1.5): %s\n",
           median(paint), median(ls), r1, verdict(r1 <= 1.5));
    failures += r1 > 1.5;

    // 2. one full expose at 1k and at 1M entries, in instructions
    long long i1k = callgrindExpose(vantor, d1k, work + "/callgrind.1k");
    long long i1m = callgrindExpose(vantor, d1m, work + "/callgrind.1m");
    double r2 = static_cast<double>(i1m) / static_cast<double>(i1k);
    printf("2. one full expose, details: %lld instructions at 1k, %lld at 1M, ratio %.3f "
           "(goal <= 1.1): %s\n",
           i1k, i1m, r2, verdict(r2 <= 1.1));
    failures += r2 > 1.1;

    // 3. resident memory per entry at 1M entries
    long kb1m = rssShowing(vantor, d1m);
    long kb1k = rssShowing(vantor, d1k);
    double perEntry = kb1m * 1024.0 / 1000000.0;
    printf("3. resident memory showing 1M entries, details: %ld KiB (%ld KiB at 1k), %.0f bytes "
           "per entry, everything included (goal <= 600): %s\n",
           kb1m, kb1k, perEntry, verdict(perEntry <= 600));
    failures += perEntry > 600;
    return failures ? 1 : 0;
}
