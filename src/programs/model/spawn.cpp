/*
 * Starts shell lines as child processes and collects their ends without blocking. cmdSpawn records
 * each pid in `running`; cmdReapChildren moves ended ones to `finished`, where cmdChildStatus
 * looks. Once cmdChildSignalFd has set it up, SIGCHLD puts a byte in a pipe the caller can poll.
 * On that byte, call cmdDrainSignalFd first and cmdReapChildren second, so that a child ending in
 * between leaves a new byte.
 */
#include "programs/model/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace vantor {

namespace {

std::vector<pid_t> running;
std::deque<std::pair<pid_t, int>> finished;
int signalPipe[2] = {-1, -1};

// errno is put back because the signal may land between a failed call and the check of its errno.
void onChild(int) {
    int saved = errno;
    char b = 1;
    // Full pipe: a byte is already waiting, which is all the reader needs.
    if (::write(signalPipe[1], &b, 1) < 0) {
    }
    errno = saved;
}

}  // namespace

pid_t cmdSpawn(const std::string& dir, const std::string& line) {
    // Everything the child needs is made before fork: after it only
    // async-signal-safe calls run.
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    const char* where = dir.empty() ? "." : dir.c_str();
    pid_t pid = ::fork();
    if (pid < 0) {
        std::fprintf(stderr, "cmdSpawn: cannot start a process: %s\n", std::strerror(errno));
        return -1;
    }
    if (pid == 0) {
        // Ignored signals and the blocked mask survive exec, so the command would inherit them
        // without this reset.
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &dfl, nullptr);
        ::sigaction(SIGPIPE, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(where) != 0) {
            static const char msg[] = "cmdSpawn: cannot change to the command's directory\n";
            if (::write(2, msg, sizeof msg - 1) < 0) {
            }
            ::_exit(126);
        }
        int in = ::open("/dev/null", O_RDONLY);
        // If descriptor 0 was closed, open returns 0 itself, and closing it would undo the
        // redirect.
        if (in >= 0 && in != 0) {
            ::dup2(in, 0);
            ::close(in);
        }
        // A new session: the commands outlive the program and no terminal
        // signal meant for it reaches them.
        ::setsid();
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    running.push_back(pid);
    return pid;
}

int cmdReapChildren() {
    int count = 0;
    for (size_t i = 0; i < running.size();) {
        int status = 0;
        // Asks for each pid by itself rather than for -1, so children started elsewhere keep their
        // status.
        pid_t r = ::waitpid(running[i], &status, WNOHANG);
        if (r == running[i] || (r < 0 && errno == ECHILD)) {
            finished.emplace_back(running[i], r == running[i] ? status : -1);
            if (finished.size() > 64) finished.pop_front();
            // The last entry fills the gap and `i` stays put, so that entry is examined next: [10,
            // 11, 12] without 10 becomes [12, 11].
            running[i] = running.back();
            running.pop_back();
            ++count;
        } else {
            ++i;
        }
    }
    return count;
}

int cmdChildrenRunning() { return static_cast<int>(running.size()); }

// Gives the raw wait status, to be taken apart with WIFEXITED and the like: on Linux, exit code
// 127 reads 32512.
int cmdChildStatus(pid_t pid) {
    for (const auto& f : finished)
        if (f.first == pid) return f.second;
    return -1;
}

int cmdChildSignalFd() {
    if (signalPipe[0] >= 0) return signalPipe[0];
    // Non-blocking at both ends: the handler must not stall on a full pipe, and the drain loop
    // ends when read finds nothing.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "cmdChildSignalFd: cannot make a pipe: %s\n", std::strerror(errno));
        signalPipe[0] = signalPipe[1] = -1;
        return -1;
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onChild;
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGCHLD, &sa, nullptr);
    return signalPipe[0];
}

void cmdDrainSignalFd() {
    if (signalPipe[0] < 0) return;
    char buf[64];
    while (::read(signalPipe[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace vantor
