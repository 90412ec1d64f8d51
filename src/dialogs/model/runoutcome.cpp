#include "dialogs/model/runoutcome.h"

#include <cstdio>

namespace vantor {

RunOutcome runRefusal(const char* who, std::string reason, int err)
{
    std::fprintf(stderr, "%s: %s\n", who, reason.c_str());
    RunOutcome o;
    o.end = RunEnd::Failed;
    o.err = err;
    o.refused = true;
    o.message = reason;
    o.reason = std::move(reason);
    return o;
}

}  // namespace vantor
