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

// Reads the driver's output until its first "saved" line, for at most 30 s.
bool firstSaveReported(int fd) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.find("saved 1\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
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
    std::uniform_int_distribution<int> delayUs(0, 120000);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 100; ++round) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(VANTOR_KILL_DRIVER, VANTOR_KILL_DRIVER, "loop", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // The kill falls at a random moment once the saves are under way: a
        // driver slow to start (a sanitizer's) is not killed before its first.
        EXPECT_TRUE(firstSaveReported(out[0])) << "round " << round << ": the driver reported no save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(out[0]);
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
