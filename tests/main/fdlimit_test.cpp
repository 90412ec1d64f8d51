#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/fdlimit.h"

namespace vantor {
namespace {

// Runs in a child: the limits of the test process itself stay as they are.
// Returns the child's exit status (0: soft limit equal to the hard one).
int inChild(rlim_t startSoft) {
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit rl;
        if (getrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(10);
        if (startSoft < rl.rlim_max) rl.rlim_cur = startSoft;
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(11);
        if (mainRaiseFileLimit() != 1) _exit(12);
        struct rlimit after;
        if (getrlimit(RLIMIT_NOFILE, &after) != 0) _exit(13);
        _exit(after.rlim_cur == after.rlim_max ? 0 : 14);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLimit, SoftLimitIsRaisedToTheHardOne) {
    struct rlimit rl;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &rl), 0);
    if (rl.rlim_max <= 64) GTEST_SKIP() << "hard limit too low to lower the soft one";
    EXPECT_EQ(inChild(64), 0);          // below the common default
    EXPECT_EQ(inChild(rl.rlim_max), 0); // already there: nothing to do
}

}  // namespace
}  // namespace vantor
