/*
 * Builds the final outcome of a run, either refused before it began or ended after going through
 * its entries, with a stop taking precedence over failures.
 */
#include "dialogs/model/runoutcome.h"

#include <cstdio>
#include <cstring>

namespace vantor {

RunOutcome runRefusal(const char* who, std::string reason, int err)
{
    std::fprintf(stderr, "%s: %s\n", who, reason.c_str());
    RunOutcome o;
    o.end = RunEnd::Failed;
    o.err = err;
    o.refused = true;
    // Copied before the move on the following line: in the opposite order the message would be
    // taken from a moved-from string.
    o.message = reason;
    o.reason = std::move(reason);
    return o;
}

RunOutcome runEnded(int firstErr, bool stopped, bool failed, const char* abortedText,
                    const char* failedText)
{
    RunOutcome o;
    o.err = firstErr;
    if (firstErr)
        o.reason = std::strerror(firstErr);
    if (stopped) {
        o.end = RunEnd::Aborted;
        o.message = abortedText;
    } else if (failed) {
        o.end = RunEnd::Failed;
        o.message = failedText;
        if (!o.reason.empty())
            o.message += "\n[" + o.reason + "]";
    } else {
        o.end = RunEnd::Succeeded;
    }
    return o;
}

}  // namespace vantor
