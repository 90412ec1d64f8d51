/*
 * Splits a name into stem, extension and carried number, then writes a new number between stem and
 * extension. The name builder, the start number and the search rest on the same split, so they
 * agree on where the number goes. The search keeps no record of names in use: the caller's create
 * call and its errno decide whether the next number is tried.
 */
#include "dirmodel/freename.h"

#include <cerrno>

namespace vantor {

namespace {

struct NameParts {
    std::string stem;
    std::string ext;
    long carried = 0;  // the number the stem ended in, 0 when none
};

NameParts split(const std::string& name, bool isDir)
{
    NameParts p;
    size_t dot = std::string::npos;
    // A leading dot switches the extension off: ".profile" becomes ".profile (2)", while
    // "a.tar.gz" becomes "a.tar (2).gz".
    if (!isDir && !name.empty() && name[0] != '.')
        dot = name.rfind('.');
    p.stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (dot != std::string::npos)
        p.ext = name.substr(dot);
    // " (N)" at the end of the stem, N >= 2 without leading zeros: the
    // copy of a copy counts on instead of growing a second number.
    const std::string& s = p.stem;
    if (s.size() >= 4 && s.back() == ')') {
        size_t open = s.rfind(" (");
        if (open != std::string::npos && open + 2 < s.size() - 1) {
            std::string digits = s.substr(open + 2, s.size() - 1 - (open + 2));
            // Nine digits at most keep std::stol and the numbers counted on from it within even a
            // 32-bit long.
            bool numeric = digits.size() <= 9 && digits[0] != '0';
            for (char c : digits)
                numeric = numeric && c >= '0' && c <= '9';
            long n = numeric ? std::stol(digits) : 0;
            // A stem that is nothing but " (2)" stays whole, since cutting it would leave an empty
            // stem.
            if (n >= 2 && open > 0) {
                p.carried = n;
                p.stem.erase(open);
            }
        }
    }
    return p;
}

}  // namespace

std::string dirNumberedName(const std::string& name, bool isDir, long k)
{
    NameParts p = split(name, isDir);
    return p.stem + " (" + std::to_string(k) + ")" + p.ext;
}

long dirFirstFreeNumber(const std::string& name, bool isDir)
{
    NameParts p = split(name, isDir);
    return p.carried ? p.carried + 1 : 2;
}

int dirTakeFreeName(const std::string& name, bool isDir,
                    const std::function<int(const char*)>& create, std::string& taken)
{
    NameParts p = split(name, isDir);
    // "a (2).txt" carries 2, so "a (3).txt" is the first candidate.
    long first = p.carried ? p.carried + 1 : 2;
    for (long k = first; k < first + kFreeNameTries; ++k) {
        std::string candidate = p.stem + " (" + std::to_string(k) + ")" + p.ext;
        int rc = create(candidate.c_str());
        if (rc >= 0) {
            taken = candidate;
            return rc;
        }
        if (errno != EEXIST)
            return rc;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace vantor
