/*
 * Makes temporary file names that carry the writer's pid and parses that pid back out.
 * tempOwnerPid accepts just the shape tempNameFor puts after the stem, and its 0 for anything else
 * makes tempOwnerGone false, so a foreign name never counts as a leftover.
 */
#include "foundation/tempname.h"

#include <signal.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantor {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}

std::string tempNameFor(const std::string& stem)
{
    unsigned char bytes[kTempRandom];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): uniqueness is all that is needed.
        static unsigned long counter = 0;
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        unsigned long mix = static_cast<unsigned long>(ts.tv_nsec) * 40503UL ^ ++counter * 0x9E3779B9UL;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string name = stem + std::to_string(getpid()) + ".";
    for (unsigned char b : bytes)
        name.push_back(kAlphabet[b % (sizeof kAlphabet - 1)]);
    return name;
}

pid_t tempOwnerPid(const char* rest)
{
    long pid = 0;
    const char* p = rest;
    // The bound ends the loop at 999999999 at most, which fits a 32-bit pid_t; a longer number
    // leaves p on a digit and fails the '.' test.
    while (*p >= '0' && *p <= '9' && pid < 100000000) {
        pid = pid * 10 + (*p - '0');
        ++p;
    }
    if (p == rest || *p != '.' || std::strlen(p + 1) != kTempRandom)
        return 0;
    for (const char* c = p + 1; *c; ++c)
        if (!std::strchr(kAlphabet, *c))
            return 0;
    return static_cast<pid_t>(pid);
}

bool tempOwnerGone(pid_t pid)
{
    // Signal 0 delivers nothing and only probes; zero and negative pids would address process
    // groups.
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace vantor
