// What every side-by-side benchmark needs: a clock, a way out on failure,
// the other tool run as a child, the two tools' turns alternating, and
// medians. No display here (benchgui.h adds one), so benchmarks built
// without the GUI can use it.
#pragma once

#include <errno.h>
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

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The seconds `f` takes.
template <class F>
double timed(F&& f) {
    auto start = Clock::now();
    f();
    return secondsSince(start);
}

// The scratch directory, the first argument; without it the usage line
// ("usage: PROGRAM ARGS") and exit status 2.
inline std::string scratchDir(int argc, char** argv, const char* args) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s %s\n", program_invocation_short_name, args);
        std::exit(2);
    }
    return argv[1];
}

// Ends the benchmark with "PROGRAM: what: reason" when !ok; a benchmark
// that went wrong must not print a ratio.
inline void must(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what.c_str(),
                     std::strerror(errno));
        std::exit(1);
    }
}

// Runs a program found on PATH (its output to `out` when given) and returns
// its exit status, 1 when it did not exit normally.
inline int runProgram(std::vector<std::string> args, const char* out = nullptr) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out) posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY, 0);
    pid_t pid;
    int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0) {
        errno = err;
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The seconds a program takes, which must succeed.
inline double timeProgram(const std::vector<std::string>& args, const char* out = nullptr) {
    int status = 0;
    double t = timed([&] { status = runProgram(args, out); });
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
    must(status == 0, line);
    return t;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The repeats asked for on the command line (`dflt` without), at least two
// and even, so that each tool goes first as often as second.
inline int evenRepeats(int argc, char** argv, int index, int dflt) {
    int n = argc > index ? std::max(2, std::atoi(argv[index])) : dflt;
    return n + n % 2;
}

// One round of two tools: `first` goes first in even rounds, `second` in
// odd ones, so that neither always meets the caches the other left.
template <class First, class Second>
void inTurn(int round, First first, Second second) {
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// Times of ours against theirs; the ratio is theirs / ours (1.0 or more:
// as fast as they are).
struct Samples {
    std::vector<double> ours, theirs;
    double ratio() const { return median(theirs) / median(ours); }
    double bestRatio() const { return best(theirs) / best(ours); }
};

// ---- trees to work on ------------------------------------------------------

// `dirs` directories d0.. of `filesPerDir` empty files f0.. each, below a
// new directory `root`.
inline void makeEmptyTree(const std::string& root, int dirs, int filesPerDir, mode_t mode) {
    must(mkdir(root.c_str(), 0755) == 0, "mkdir " + root);
    for (int d = 0; d < dirs; ++d) {
        std::string dir = root + "/d" + std::to_string(d);
        must(mkdir(dir.c_str(), 0755) == 0, "mkdir " + dir);
        for (int f = 0; f < filesPerDir; ++f) {
            std::string file = dir + "/f" + std::to_string(f);
            int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, mode);
            must(fd >= 0, "create " + file);
            close(fd);
        }
    }
}

// Pseudo-random bytes: incompressible, and never holes.
inline void fillRandom(std::vector<char>& buf, uint64_t& state) {
    for (size_t i = 0; i + 8 <= buf.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&buf[i], &state, 8);
    }
}

inline void writeFile(const std::string& path, size_t size, uint64_t& state,
                      std::vector<char>& buf) {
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

// 1 GiB in 8 files.
inline void makeBigTree(const std::string& top) {
    must(mkdir(top.c_str(), 0755) == 0, top);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::vector<char> buf(1 << 20);
    for (int i = 0; i < 8; ++i)
        writeFile(top + "/file" + std::to_string(i), size_t{128} << 20, state, buf);
}

// 20,000 files of 0 to 8 KiB in 200 directories.
inline void makeSmallTree(const std::string& top) {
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

}  // namespace bench
