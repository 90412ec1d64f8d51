// A save killed at any point (SIGKILL), or stopped by a full disk, leaves
// the setup file as it was before or as the save meant it: never empty,
// never a mix. The saves are real ones, by setup_kill_driver, which stops
// itself at the point the test names, so no kill depends on timing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// Starts one save of B that stops itself at its point `point`: its pid,
// its output in `fd`.
pid_t startStopAt(const std::string& path, long point, int& fd) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const std::string n = std::to_string(point);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(VANTOR_KILL_DRIVER, VANTOR_KILL_DRIVER, "stopat", path.c_str(), n.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    fd = out[0];
    return pid;
}

// What the driver wrote before it stopped (or ended): the writer is held,
// so whatever it wrote is in the pipe already.
std::string pending(int fd) {
    std::string out;
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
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

// The save is killed at every point of its own, one save each: before and
// between the pieces of its writing, at its syncs, before and after its
// rename. Until the rename the old file is there whole; from it on, the
// new one.
TEST_F(SetupKill, KilledAtAnyPointOfASaveLeavesOldOrNewFile) {
    int sawA = 0, sawB = 0, writes = 0;
    bool renamed = false;
    for (long point = 0;; ++point) {
        ASSERT_LT(point, 10000) << "the save never ended";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << textA;
        int fd = -1;
        const pid_t pid = startStopAt(path, point, fd);
        ASSERT_GE(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        const std::string report = pending(fd);
        if (WIFEXITED(status)) {
            close(fd);
            // the save passed fewer points: it ended, saved
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed";
            EXPECT_EQ(readFile(path), textB) << "after a whole save";
            break;
        }
        ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fd);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        SCOPED_TRACE(report);
        ASSERT_EQ(report.rfind("point " + std::to_string(point) + " ", 0), 0u);
        if (report.find(" write ") != std::string::npos) ++writes;
        if (report.find(" renamed ") != std::string::npos) renamed = true;
        const std::string now = readFile(path);
        if (now == textA) {
            ++sawA;
            EXPECT_FALSE(renamed) << "the old file after the rename";
        } else if (now == textB) {
            ++sawB;
            EXPECT_TRUE(renamed) << "the new file before the rename";
        } else {
            FAIL() << "the file is neither the old nor the new content (" << now.size()
                   << " bytes, expected " << textA.size() << " or " << textB.size() << ")";
        }
    }
    std::printf("kills: %d found the old file, %d the new one; %d in the writing\n", sawA, sawB, writes);
    // the writing really came in pieces, and both outcomes were met
    EXPECT_GE(writes, static_cast<int>(textB.size() / 8192));
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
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
