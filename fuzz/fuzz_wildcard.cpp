// Wildcard translation and matching: any pattern against any name.
// Input: pattern bytes, a NUL, then the name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/wildcard.h"

using namespace vantor;

namespace {

bool plainText(const std::string& s)
{
    for (unsigned char c : s)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '_' && c != '-')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string pattern = input.substr(0, nul);
    std::string name = nul == std::string::npos ? pattern : input.substr(nul + 1);
    name.resize(std::strlen(name.c_str()));
    if (name.size() > 4096)
        name.resize(4096);

    std::string expr = wildcardTranslate(pattern.c_str());
    if (expr.size() < 2 || expr.front() != '^' || expr.back() != '$')
        __builtin_trap();

    CompiledPattern* h = open_comp(pattern.c_str());
    int m = is_regex(h, name.c_str());
    if (m != 0 && m != 1)
        __builtin_trap();
    if (is_regex(h, name.c_str()) != m)  // a handle is reusable
        __builtin_trap();
    const int ok = comp_ok(h);
    if (!ok && m != 1)  // a refused pattern matches everything
        __builtin_trap();
    close_comp(h);
    if (wildcardCompiles(pattern.c_str()) != ok)
        __builtin_trap();
    if (IsRegular(pattern.c_str(), name.c_str()) != m)
        __builtin_trap();

    // Whatever the bytes, "*" matches, and plain text matches itself only.
    if (!IsRegular("*", name.c_str()))
        __builtin_trap();
    if (plainText(pattern) && pattern.size() <= 1024 && m != (pattern == name))
        __builtin_trap();

    // An escaped byte is literal, whatever the matcher makes of the pair.
    for (size_t i = 0; i < name.size() && i < 8; ++i) {
        const std::string one(1, name[i]);
        CompiledPattern* e = open_comp(("\\" + one).c_str());
        if (!comp_ok(e) || !is_regex(e, one.c_str()) || is_regex(e, "") || is_regex(e, (one + one).c_str()))
            __builtin_trap();
        close_comp(e);
    }
    // So a name with every byte escaped matches itself and nothing longer.
    std::string quoted;
    for (size_t i = 0; i < name.size() && i < 512; ++i) {
        quoted += '\\';
        quoted += name[i];
    }
    const std::string head = name.substr(0, quoted.size() / 2);
    CompiledPattern* q = open_comp(quoted.c_str());
    if (!comp_ok(q) || !is_regex(q, head.c_str()) || is_regex(q, (head + "x").c_str()))
        __builtin_trap();
    close_comp(q);
    return 0;
}
