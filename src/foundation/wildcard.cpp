// Shell-style wildcards, translated to anchored POSIX basic regular
// expressions.
//
// Names are bytes, not text: a file name need not be valid in the user's
// character set and may hold a newline.  Under a multibyte locale (the
// toolkit sets one from the environment) the C library's matcher lets '.'
// fail on bytes that do not form a character, so a "*" filter would hide
// such files.  Compiling and matching under the C locale makes every byte
// one character.
#include "foundation/wildcard.h"

#include <locale.h>
#include <regex.h>

#include <cstring>

namespace vantor {

struct CompiledPattern {
    regex_t re;
    bool compiled = false;  // false: the expression did not compile and matches everything
};

namespace {

constexpr size_t kPatternMax = 1024;  // pattern bytes read

// Runs the matcher's calls under the C locale and restores the thread's
// locale afterwards, also when newlocale is unavailable (then the calls run
// under whatever is current, which is the best we can do).
class CLocaleScope {
public:
    CLocaleScope()
    {
        static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale)
            old_ = ::uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (old_)
            ::uselocale(old_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_ = static_cast<locale_t>(0);
};

}  // namespace

std::string wildcardTranslate(const char* pattern)
{
    if (!pattern)
        pattern = "";
    size_t len = ::strnlen(pattern, kPatternMax);
    std::string expr;
    expr.reserve(2 * len + 2);
    expr += '^';
    bool inBracket = false;
    for (size_t i = 0; i < len; ++i) {
        char c = pattern[i];
        if (inBracket) {
            expr += c;
            if (c == ']')
                inBracket = false;
            continue;
        }
        switch (c) {
        case '*':
            expr += ".*";
            break;
        case '?':
            expr += '.';
            break;
        case '.':
            expr += "\\.";
            break;
        case '\\':
            if (i + 1 < len) {
                expr += '\\';
                expr += pattern[++i];
            } else {
                // Nothing left to escape: the backslash stands for itself.
                expr += "\\\\";
            }
            break;
        case '[':
            expr += '[';
            inBracket = true;
            break;
        default:
            expr += c;
            break;
        }
    }
    expr += '$';
    return expr;
}

CompiledPattern* open_comp(const char* pattern)
{
    CompiledPattern* handle = new CompiledPattern;
    std::string expr = wildcardTranslate(pattern);
    CLocaleScope cLocale;
    handle->compiled = ::regcomp(&handle->re, expr.c_str(), REG_NOSUB) == 0;
    return handle;
}

int is_regex(const CompiledPattern* handle, const char* name)
{
    if (!handle || !name)
        return 0;
    if (!handle->compiled)
        return 1;
    CLocaleScope cLocale;
    return ::regexec(&handle->re, name, 0, nullptr, 0) == 0;
}

int comp_ok(const CompiledPattern* handle)
{
    return handle && handle->compiled ? 1 : 0;
}

int wildcardCompiles(const char* pattern)
{
    CompiledPattern* handle = open_comp(pattern ? pattern : "");
    int ok = comp_ok(handle);
    close_comp(handle);
    return ok;
}

int close_comp(CompiledPattern* handle)
{
    if (!handle)
        return 0;
    if (handle->compiled)
        ::regfree(&handle->re);
    delete handle;
    return 1;
}

int IsRegular(const char* pattern, const char* name)
{
    CompiledPattern* handle = open_comp(pattern);
    int match = is_regex(handle, name);
    close_comp(handle);
    return match;
}

}  // namespace vantor
