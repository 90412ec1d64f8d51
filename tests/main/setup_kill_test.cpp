// A save killed at any moment (SIGKILL), or stopped by a full disk, leaves
// the setup file as it was before or as the save meant it: never empty,
// never a mix. The saves are real ones, by setup_kill_driver.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#ifndef VANTOR_KILL_DRIVER
#error "VANTOR_KILL_DRIVER must name the driver program"
#endif

namespace {

std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the driver and returns what it printed.
std::string driverOutput(const std::string& args) {
    std::string cmd = std::string(VANTOR_KILL_DRIVER) + " " + args;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::string();
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Reads the driver's output until its "saved N" line, for at most 30 s.
bool saveReported(int fd, int n, std::string& seen) {
    const std::string line = "saved " + std::to_string(n) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.find(line) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[256];
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) return false;
        seen.append(buf, static_cast<size_t>(got));
    }
    return true;
}

bool firstSaveReported(int fd) {
    std::string seen;
    return saveReported(fd, 1, seen);
}

// Starts the saving loop on `path`: its pid, its output in `fd`.
pid_t startLoop(const std::string& path, int& fd) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(VANTOR_KILL_DRIVER, VANTOR_KILL_DRIVER, "loop", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    fd = out[0];
    return pid;
}

// How long one save takes on this machine and build, in microseconds: the
// kills must fall across whole saves, also when a sanitizer's build or a
// loaded machine makes a save ten times slower than here.
long savePeriodUs(const std::string& path) {
    int fd = -1;
    pid_t pid = startLoop(path, fd);
    if (pid < 0) return 0;
    std::string seen;
    long us = 0;
    if (saveReported(fd, 1, seen)) {
        const auto start = std::chrono::steady_clock::now();
        if (saveReported(fd, 5, seen))
            us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count() /
                                   4);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fd);
    return us;
}

class SetupKill : public ::testing::Test {
protected:
    std::string dir, path, textA, textB;
    void SetUp() override {
        char t[] = "/tmp/vantor-setupkill-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        path = dir + "/.vantorrc";
        textA = driverOutput("print '" + path + "' A");
        textB = driverOutput("print '" + path + "' B");
        ASSERT_GT(textA.size(), 100000u);
        ASSERT_NE(textA, textB);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
    }
};

TEST_F(SetupKill, KilledAtRandomMomentsLeavesOldOrNewFile) {
    std::ofstream(path, std::ios::binary) << textA;
    std::mt19937 rng(std::random_device{}());
    // Kills spread over about three saves: some land before the save under
    // way has renamed its file (the old content stays), some after.
    const long period = savePeriodUs(path);
    ASSERT_GT(period, 0) << "the driver reported no saves";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << textA;
    std::uniform_int_distribution<long> delayUs(0, std::max(120000L, 3 * period));
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 100; ++round) {
        int fd = -1;
        pid_t pid = startLoop(path, fd);
        ASSERT_GE(pid, 0);
        // The kill falls at a random moment once the saves are under way: a
        // driver slow to start (a sanitizer's) is not killed before its first.
        EXPECT_TRUE(firstSaveReported(fd)) << "round " << round << ": the driver reported no save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended on its own (status " << status << ")";
        std::string now = readFile(path);
        if (now == textA)
            ++sawA;
        else if (now == textB)
            ++sawB;
        else
            FAIL() << "round " << round << ": the file is neither the old nor the new content (" << now.size()
                   << " bytes, expected " << textA.size() << " or " << textB.size() << ")";
    }
    std::printf("kills: %d found the old file, %d the new one\n", sawA, sawB);
    // Saves really happened in between: the file changed to B at times.
    EXPECT_GT(sawB, 0);
    EXPECT_GT(sawA, 0);
}

TEST_F(SetupKill, FullDiskLeavesTheOldFile) {
    std::ofstream(path, std::ios::binary) << textA;
    for (long limit : {0L, 4096L, static_cast<long>(textB.size() / 2), static_cast<long>(textB.size()) - 1}) {
        SCOPED_TRACE(limit);
        std::string cmd = std::string(VANTOR_KILL_DRIVER) + " limit '" + path + "' " + std::to_string(limit) +
                          " 2>/dev/null";
        EXPECT_EQ(system(cmd.c_str()), 0) << "the save did not fail";
        EXPECT_EQ(readFile(path), textA);
    }
    // No temporary file of the failed saves is left behind.
    std::string ls = driverOutput("2>/dev/null; ls -A '" + dir + "'");
    EXPECT_EQ(ls, ".vantorrc\n");
}

}  // namespace
