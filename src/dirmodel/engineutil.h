// What the copy and remove engines share beside the descriptor helpers.
// Internal to the directory model.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "dirmodel/copyengine.h"
#include "dirmodel/fdutil.h"

namespace vantor {

// Paces callbacks by elapsed time: the first one is always due.
class Pacer {
public:
    bool due()
    {
        if (cpyProgressIntervalMs <= 0)
            return true;
        int64_t now = monotonicMs();
        if (!started_ || now - last_ >= cpyProgressIntervalMs) {
            started_ = true;
            last_ = now;
            return true;
        }
        return false;
    }

private:
    bool started_ = false;
    int64_t last_ = 0;
};

// A run refused for a pattern that does not compile: one line on standard
// error, and the text its error report shows in place of a path (the
// reason, EINVAL, comes with it).
inline std::string badPatternText(const char* function, const char* pattern)
{
    std::fprintf(stderr, "%s: pattern [%s] is not a valid wildcard; nothing done\n", function,
                 pattern);
    return std::string("Pattern \"") + pattern + "\" is not a valid wildcard";
}

}  // namespace vantor
