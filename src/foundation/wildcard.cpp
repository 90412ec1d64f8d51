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

// Length of the bracket expression that starts at pattern[start] (the "["),
// through its closing "]"; 0 when it is never closed.  The extent follows
// the matcher's own rules, so the bracket can be handed over unchanged: a
// "]" right after the "[" (or after a leading "^" or "!") is a member, and
// "[:class:]", "[=x=]" and "[.x.]" inside do not end it.
size_t bracketLength(const char* pattern, size_t start, size_t len)
{
    size_t i = start + 1;
    if (i < len && (pattern[i] == '^' || pattern[i] == '!'))
        ++i;
    if (i < len && pattern[i] == ']')
        ++i;
    while (i < len) {
        char c = pattern[i];
        if (c == ']')
            return i + 1 - start;
        if (c == '[' && i + 1 < len && (pattern[i + 1] == ':' || pattern[i + 1] == '=' || pattern[i + 1] == '.')) {
            char kind = pattern[i + 1];
            size_t j = i + 2;
            while (j + 1 < len && !(pattern[j] == kind && pattern[j + 1] == ']'))
                ++j;
            if (j + 1 >= len)
                return 0;  // the matcher refuses an unterminated class too
            i = j + 2;
            continue;
        }
        ++i;
    }
    return 0;
}

// Appends the bracket expression pattern[start, start+n) to expr.  The
// matcher knows "!" as an ordinary member, so where a "]" follows a leading
// "!" the two trade places ("]" is a member only first); a final "-" stays
// last, where it is literal too.
void appendBracket(std::string& expr, const char* pattern, size_t start, size_t n)
{
    std::string body(pattern + start + 1, n - 2);  // between "[" and the closing "]"
    if (body.size() >= 2 && body[0] == '!' && body[1] == ']') {
        std::string rest = body.substr(1);
        bool dash = rest.size() > 1 && rest.back() == '-';
        if (dash)
            rest.pop_back();
        body = rest + (dash ? "!-" : "!");
    }
    expr += '[';
    expr += body;
    expr += ']';
}

// Appends the character c so that it matches only itself.  In basic syntax
// most characters are ordinary by themselves and only the six below need a
// backslash; a backslash before any other character would make one of the
// matcher's operators ("\(", "\{", "\|", "\?", "\1", ...).
void appendLiteral(std::string& expr, char c)
{
    switch (c) {
    case '.': case '[': case '\\': case '*': case '^': case '$':
        expr += '\\';
        break;
    default:
        break;
    }
    expr += c;
}

}  // namespace

std::string wildcardTranslate(const char* pattern)
{
    if (!pattern)
        pattern = "";
    size_t len = ::strnlen(pattern, kPatternMax);
    std::string expr;
    expr.reserve(2 * len + 2);
    expr += '^';
    for (size_t i = 0; i < len; ++i) {
        char c = pattern[i];
        switch (c) {
        case '*':
            expr += ".*";
            break;
        case '?':
            expr += '.';
            break;
        case '\\':
            // Nothing left to escape: the backslash stands for itself.
            appendLiteral(expr, i + 1 < len ? pattern[++i] : '\\');
            break;
        case '[': {
            size_t n = bracketLength(pattern, i, len);
            if (n == 0) {
                // Unclosed: the "[" alone goes over and the rest is dropped,
                // so the expression surely does not compile and callers can
                // tell (comp_ok).
                expr += '[';
                i = len;
            } else {
                appendBracket(expr, pattern, i, n);
                i += n - 1;
            }
            break;
        }
        default:
            appendLiteral(expr, c);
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
