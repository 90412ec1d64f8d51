/*
 * Reads the descriptor limits and sets the soft one only when it differs from the hard one; a
 * failing system call is reported and gives 0.
 */
#include "main/fdlimit.h"

#include <sys/resource.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vantor {

// RLIM_INFINITY is a sentinel, printed as a word instead of a number.
static std::string limitText(rlim_t n) {
    return n == RLIM_INFINITY ? std::string("unlimited") : std::to_string(static_cast<unsigned long long>(n));
}

int mainRaiseFileLimit() {
    struct rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) {
        fprintf(stderr, "mainRaiseFileLimit: cannot read the open-file limit: %s\n", strerror(errno));
        return 0;
    }
    if (rl.rlim_cur == rl.rlim_max) return 1;
    // The copy leaves the old soft limit in rl for the failure message.
    struct rlimit raised = rl;
    raised.rlim_cur = rl.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        fprintf(stderr, "mainRaiseFileLimit: cannot raise the open-file limit from %s to %s: %s\n",
                limitText(rl.rlim_cur).c_str(), limitText(rl.rlim_max).c_str(), strerror(errno));
        return 0;
    }
    return 1;
}

}  // namespace vantor
