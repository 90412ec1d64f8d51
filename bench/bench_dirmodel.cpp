// Directory model against ls, side by side in one run.
//
//   bench_dirmodel [--dir BASE] [--runs N] SIZE...
//
// For each SIZE a directory of that many entries (files, subdirectories and
// symbolic links, names of about 12 bytes) is generated below BASE (default
// $TMPDIR or /tmp, in "vantor-bench-dirmodel") and kept for later runs. Then:
//   1. dirReadDir alone (names read, in name order) against
//      `LC_ALL=C ls -1 >/dev/null` (names read and sorted byte-wise);
//   2. reading, the status of every entry and a sort by name with
//      directories first (what a details view needs) against
//      `LC_ALL=C ls -l >/dev/null`;
//   3. resident bytes per entry after step 2's work, measured in a fresh
//      process with everything still held.
// Each side runs as a fresh process, timed from fork to exit (wall and CPU
// time); each figure is the best of N runs (default 5, 3 from 500k entries
// up), ours and ls's alternating so both meet the same cache state.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"

using namespace vantor;

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// ---- the generated directories --------------------------------------------

// A name of 12 bytes, unique per index, in no particular order.
std::string entryName(long i)
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long h = static_cast<unsigned long>(i) * 2654435761ul;
    std::string name;
    for (int k = 0; k < 5; ++k) {
        name += digits[h % 36];
        h /= 36;
    }
    unsigned long v = static_cast<unsigned long>(i);
    std::string tail;
    for (int k = 0; k < 7; ++k) {
        tail += digits[v % 36];
        v /= 36;
    }
    return name + tail;
}

bool generate(const std::string& dir, long n)
{
    std::string done = dir + ".complete";
    struct stat st;
    if (stat(done.c_str(), &st) == 0)
        return true;
    std::fprintf(stderr, "generating %ld entries in %s ...\n", n, dir.c_str());
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0 || mkdir(dir.c_str(), 0755) != 0) {
        std::perror(dir.c_str());
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd < 0)
        return false;
    // 80 % files, 10 % directories, 10 % links (a few of them dangling).
    for (long i = 0; i < n; ++i) {
        std::string name = entryName(i);
        int kind = static_cast<int>(i % 10);
        int rc = 0;
        if (kind == 3) {
            rc = mkdirat(dfd, name.c_str(), 0755);
        } else if (kind == 7) {
            std::string target = i % 20 == 7 ? "missing-target" : entryName(i - 1);
            rc = symlinkat(target.c_str(), dfd, name.c_str());
        } else {
            int fd = openat(dfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                if (kind == 1 && write(fd, "some data\n", 10) != 10)
                    rc = -1;
                close(fd);
            } else {
                rc = -1;
            }
        }
        if (rc != 0) {
            std::perror(name.c_str());
            close(dfd);
            return false;
        }
    }
    close(dfd);
    int fd = open(done.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0)
        close(fd);
    return true;
}

// ---- the work being measured ------------------------------------------------

struct DetailsView {
    Udch* list = nullptr;
    std::vector<Udch*> icons;
};

int compareDirsFirst(long i, long j, void* c)
{
    DetailsView* v = static_cast<DetailsView*>(c);
    Udch* p = v->icons[static_cast<size_t>(i)];
    Udch* q = v->icons[static_cast<size_t>(j)];
    bool pd = dirType(p) == dirTypeDir, qd = dirType(q) == dirTypeDir;
    if (pd != qd)
        return pd ? -1 : 1;
    return std::strcmp(DirEntryOf(p)->name, DirEntryOf(q)->name);
}

void swapIcons(long i, long j, void* c)
{
    DetailsView* v = static_cast<DetailsView*>(c);
    std::swap(v->icons[static_cast<size_t>(i)], v->icons[static_cast<size_t>(j)]);
}

Udch* readOnly(const std::string& dir)
{
    Udch* list = UdchMake("TOP", dirMake);
    dirReadDir(list, dir.c_str(), "*", 0);
    return list;
}

// What a details view does before drawing: read, status for every entry,
// sort with directories first.
DetailsView details(const std::string& dir)
{
    DetailsView v;
    v.list = readOnly(dir);
    for (Udch* n = v.list->next; n; n = n->next) {
        dirStat(n);
        v.icons.push_back(n);
    }
    OTT_qsort(&v, 0, static_cast<long>(v.icons.size()) - 1, compareDirsFirst, swapIcons);
    return v;
}

// ---- running one side -------------------------------------------------------

struct Cost {
    double wall = 1e300;  // ms from fork to exit
    double cpu = 1e300;   // ms of user and system time of the child
};

// Both sides run the same way: a fresh process started from here, timed
// from fork to exit, so neither profits from the other's heap or pays for
// its own start alone. CPU time is shown too: on a shared machine the wall
// time also counts waiting for a processor.
Cost runChild(const std::string& dir, const std::vector<std::string>& args, bool cLocale)
{
    double start = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        if (cLocale)
            setenv("LC_ALL", "C", 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    Cost c;
    c.wall = nowMs() - start;
    c.cpu = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
            (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed in %s\n", args[0].c_str(), dir.c_str());
    return c;
}

// The work of one side in this (fresh) process; like ls, it leaves the
// freeing to the end of the process.
int doWork(const std::string& what, const std::string& dir)
{
    if (what == "read")
        readOnly(dir);
    else
        details(dir);
    return 0;
}

// ---- memory -----------------------------------------------------------------

long residentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident * sysconf(_SC_PAGESIZE);
}

// Runs in a fresh process (see main), so no memory freed by earlier runs
// hides the cost.
int measureMemory(const std::string& dir)
{
    malloc_trim(0);
    long before = residentBytes();
    DetailsView v = details(dir);
    malloc_trim(0);
    long after = residentBytes();
    size_t n = v.icons.size();
    std::printf("%.1f %zu\n", n ? static_cast<double>(after - before) / n : 0.0, n);
    return 0;
}

double memoryPerEntry(const std::string& self, const std::string& dir)
{
    std::string cmd = "'" + self + "' --measure-memory '" + dir + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    double perEntry = -1;
    size_t n = 0;
    if (std::fscanf(p, "%lf %zu", &perEntry, &n) != 2)
        perEntry = -1;
    pclose(p);
    return perEntry;
}

void row(long n, const char* what, const Cost& ours, const Cost& theirs, const char* goal)
{
    std::printf("%9ld  %-36s %9.1f %9.1f %6.2f %9.1f %9.1f %6.2f  %s\n", n, what, ours.wall, theirs.wall,
                ours.wall / theirs.wall, ours.cpu, theirs.cpu, ours.cpu / theirs.cpu, goal);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-bench-dirmodel";
    int runsWanted = 0;
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--measure-memory" && i + 1 < argc)
            return measureMemory(argv[i + 1]);
        if (a == "--work" && i + 2 < argc)
            return doWork(argv[i + 1], argv[i + 2]);
        if (a == "--dir" && i + 1 < argc)
            base = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runsWanted = std::atoi(argv[++i]);
        else if (std::atol(a.c_str()) > 0)
            sizes.push_back(std::atol(a.c_str()));
        else {
            std::fprintf(stderr, "usage: %s [--dir BASE] [--runs N] SIZE...\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {10000, 100000};
    mkdir(base.c_str(), 0755);
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return 1;
    self[len] = '\0';

    std::printf("%9s  %-36s %9s %9s %6s %9s %9s %6s  %s\n", "entries", "work", "wall ms", "ls", "ratio",
                "cpu ms", "ls", "ratio", "goal");
    for (long n : sizes) {
        std::string dir = base + "/n" + std::to_string(n);
        if (!generate(dir, n))
            return 1;
        int runs = runsWanted > 0 ? runsWanted : n >= 500000 ? 3 : 5;
        // Warm the caches for both sides.
        runChild(dir, {self, "--work", "details", "."}, false);
        runChild(dir, {"ls", "-l"}, true);

        struct Pair {
            const char* label;
            const char* work;
            const char* lsOption;
            const char* goal;
        } pairs[] = {
            {"1 read, name order vs ls -1", "read", "-1", "<= 1.2"},
            {"2 read+status+dirs-first vs ls -l", "details", "-l", "<= 1.0"},
        };
        for (const Pair& p : pairs) {
            Cost ours, theirs;
            for (int r = 0; r < runs; ++r) {
                Cost o = runChild(dir, {self, "--work", p.work, "."}, false);
                Cost t = runChild(dir, {"ls", p.lsOption}, true);
                ours.wall = std::min(ours.wall, o.wall);
                ours.cpu = std::min(ours.cpu, o.cpu);
                theirs.wall = std::min(theirs.wall, t.wall);
                theirs.cpu = std::min(theirs.cpu, t.cpu);
            }
            row(n, p.label, ours, theirs, n >= 100000 ? p.goal : "");
        }

        double perEntry = memoryPerEntry(self, dir);
        std::printf("%9ld  %-36s %9.1f bytes/entry resident%s\n", n, "3 memory after details work", perEntry,
                    n >= 1000000 ? "  (goal <= 400)" : "");
        std::fflush(stdout);
    }
    return 0;
}
