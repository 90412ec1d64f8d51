// Running a piece of a test as an ordinary user.
//
// Root ignores permission bits, so a test about an unreadable directory or a
// read-only one sees nothing as root: the part that depends on them runs in
// a forked child that first drops to user and group "nobody" (65534). The
// child cannot use the test framework's assertions (a child's failures are
// lost with it), so the body returns a small number, 0 for success, and the
// parent checks it. Whatever the child must reach has to be reachable by
// nobody: search rights on every directory of the path.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace vantor {
namespace testutil {

constexpr uid_t kNobodyId = 65534;

struct AsUserResult {
    // The rights could not be dropped and the body did not run: the only
    // case for a skip, since the test would check nothing.
    bool dropFailed = false;
    // The body's value when it returned (0 to 125); 128 plus the signal
    // when the child was killed, -1 when there was no child. A crash or a
    // sanitizer's abort fails the test instead of skipping it.
    int code = -1;
    // Why the rights could not be dropped, or how the child ended badly.
    std::string why;
};

namespace asuser_detail {

// What the child sends back when it could not drop its rights.
struct DropFailure {
    char call[16];
    int err;
};

inline void reportDropFailure(int fd, const char* call, int err)
{
    DropFailure f{};
    std::strncpy(f.call, call, sizeof f.call - 1);
    f.err = err;
    ssize_t n = write(fd, &f, sizeof f);
    (void)n;  // nothing left to tell anyone if even this fails
    _exit(127);
}

// Supplementary groups first (root's own group would otherwise still open
// group-readable files), then the group, then the user; afterwards getting
// root back must be impossible.
inline void dropToNobody(int fd)
{
    if (setgroups(0, nullptr) != 0)
        reportDropFailure(fd, "setgroups", errno);
    if (setgid(kNobodyId) != 0)
        reportDropFailure(fd, "setgid", errno);
    if (setuid(kNobodyId) != 0)
        reportDropFailure(fd, "setuid", errno);
    if (setuid(0) == 0)
        reportDropFailure(fd, "setuid(0)", EPERM);
}

}  // namespace asuser_detail

// Runs `body` in a child process as user and group nobody (65534) when the
// test runs as root; an ordinary user runs it unchanged in the child.
inline AsUserResult runAsNobody(const std::function<int()>& body)
{
    AsUserResult r;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        r.why = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    pid_t pid = fork();
    if (pid < 0) {
        r.why = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return r;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0)
            asuser_detail::dropToNobody(pipeFds[1]);
        close(pipeFds[1]);
        // _exit: the parent's buffered output and exit handlers stay the
        // parent's.
        int code = body();
        _exit(code >= 0 && code <= 125 ? code : 125);
    }
    close(pipeFds[1]);
    asuser_detail::DropFailure f{};
    ssize_t got;
    do
        got = read(pipeFds[0], &f, sizeof f);
    while (got < 0 && errno == EINTR);
    close(pipeFds[0]);

    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);

    if (got == static_cast<ssize_t>(sizeof f)) {
        r.dropFailed = true;
        r.why = "cannot drop to user nobody (" + std::to_string(kNobodyId) + "): " + f.call +
                ": " + std::strerror(f.err) + "; root ignores permission bits, so this checks nothing";
        return r;
    }
    if (waited != pid) {
        r.why = std::string("waitpid: ") + std::strerror(errno);
    } else if (WIFEXITED(status)) {
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.code = 128 + WTERMSIG(status);
        r.why = std::string("the child was killed by ") + strsignal(WTERMSIG(status));
    }
    return r;
}

}  // namespace testutil
}  // namespace vantor
