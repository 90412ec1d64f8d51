#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "foundation/wildcard.h"

namespace vantor {
namespace {

TEST(Wildcard, Translation)
{
    struct Case {
        const char* pattern;
        const char* expr;
    } cases[] = {
        {"*", "^.*$"},
        {"*.c", "^.*\\.c$"},
        {"??term", "^..term$"},
        {"[P|p]ackage*", "^[P|p]ackage.*$"},
        {"lib*.so.*", "^lib.*\\.so\\..*$"},
        {"core", "^core$"},
        {"", "^$"},
        {"\\*", "^\\*$"},
        {"[*.]*", "^[*.].*$"},          // brackets reach the matcher as written
        {"a\\", "^a\\\\$"},             // a trailing lone backslash is literal
        {"[[:alpha:]]*", "^[[:alpha:]].*$"},
        // An escaped character is literal: the matcher's own backslash
        // operators never appear.
        {"a\\?", "^a?$"},              {"a\\|b", "^a|b$"},
        {"\\(a\\)", "^(a)$"},          {"core\\{", "^core{$"},
        {"*.bak\\1", "^.*\\.bak1$"},   {"\\.", "^\\.$"},
        {"\\[", "^\\[$"},              {"\\]", "^]$"},
        {"\\\\", "^\\\\$"},          {"^a$", "^\\^a\\$$"},
        // A bracket ends at its own "]", not at one that is a member.
        {"[]*]*", "^[]*].*$"},           {"[[:alpha:]*]", "^[[:alpha:]*]$"},
        {"[^]a]", "^[^]a]$"},            {"[!]a]", "^[]a!]$"},
        {"[!]-]", "^[]!-]$"},            {"[\\]", "^[\\]$"},
        {"abc[", "^abc[$"},              {"[!]", "^[$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardTranslate(c.pattern), c.expr) << c.pattern;
    EXPECT_EQ(wildcardTranslate(nullptr), "^$");
}

struct MatchCase {
    const char* pattern;
    const char* name;
    int match;
};

TEST(Wildcard, Matching)
{
    MatchCase cases[] = {
        {"*", "anything", 1},   {"*", ".hidden", 1},  {"*", "", 1},
        {"*.c", "a.c", 1},      {"*.c", ".c", 1},     {"*.c", "a.cc", 0},  {"*.c", "ac", 0},
        {"a.b", "axb", 0},      {"a?b", "axb", 1},    {"a.b", "a.b", 1},
        {"\\*", "*", 1},        {"\\*", "a", 0},      {"\\*", "**", 0},
        {"[abc]*", "a", 1},     {"[abc]*", "apple", 1}, {"[abc]*", "bz", 1}, {"[abc]*", "dog", 0},
        {"x+y", "x+y", 1},      {"x+y", "xxy", 0},    {"(a)", "(a)", 1},   {"(a)", "a", 0},
        {"a{2}", "a{2}", 1},    {"a|b", "a|b", 1},    {"a|b", "a", 0},
        {"[M|m]ail*", "Mail", 1}, {"[M|m]ail*", "mailbox", 1}, {"[M|m]ail*", "|ail", 1},
        {"[M|m]ail*", "Xail", 0},
        {"abc[", "whatever", 1},  // does not compile: matches everything
        {"", "", 1},            {"", "a", 0},
        {"a\\", "a\\", 1},      {"a\\", "a", 0},      {"\\", "\\", 1},
        {"^a", "^a", 1},        {"^a", "a", 0},       {"a$b", "a$b", 1},
        {"core", "core", 1},    {"core", "core.1", 0}, {"core", "xcore", 0},
        {"[[:digit:]]*", "1abc", 1}, {"[[:digit:]]*", "abc", 0},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(IsRegular(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// A backslash makes the next character literal, also where the matcher
// would read the pair as one of its operators.
TEST(Wildcard, EscapedCharactersAreLiteral)
{
    MatchCase cases[] = {
        {"a\\?", "a?", 1},      {"a\\?", "a", 0},       {"a\\?", "ab", 0},
        {"a\\|b", "a|b", 1},    {"a\\|b", "a", 0},      {"a\\|b", "b", 0},
        {"a\\+", "a+", 1},      {"a\\+", "aa", 0},      {"a\\+", "a", 0},
        {"\\(a\\)", "(a)", 1},  {"\\(a\\)", "a", 0},
        {"a\\(", "a(", 1},      {"a\\(", "zzz", 0},
        {"x\\{2\\}", "x{2}", 1}, {"x\\{2\\}", "xx", 0},
        {"core\\{", "core{", 1}, {"core\\{", "core", 0},
        {"*.bak\\1", "f.bak1", 1}, {"*.bak\\1", "f.bak", 0}, {"*.bak\\1", "zzz", 0},
        {"\\w", "w", 1},        {"\\w", "x", 0},        {"\\<a", "<a", 1},
        {"\\a\\b\\c", "abc", 1}, {"\\?", "?", 1},       {"\\?", "x", 0},
        {"\\.", ".", 1},        {"\\.", "x", 0},        {"\\[x]", "[x]", 1},
        {"\\[x]", "x", 0},      {"\\]", "]", 1},        {"\\\\", "\\", 1},
        {"\\^", "^", 1},        {"a\\$", "a$", 1},      {"a\\$", "a", 0},
        {"a$", "a$", 1},          {"a$", "a", 0},           {"^", "^", 1},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(IsRegular(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;

    // Every byte, escaped, compiles and matches exactly itself.
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::string pattern = {'\\', c};
        const std::string self(1, c);
        CompiledPattern* h = open_comp(pattern.c_str());
        EXPECT_EQ(comp_ok(h), 1) << "byte " << b;
        EXPECT_EQ(is_regex(h, self.c_str()), 1) << "byte " << b;
        EXPECT_EQ(is_regex(h, ""), 0) << "byte " << b;
        EXPECT_EQ(is_regex(h, (self + self).c_str()), 0) << "byte " << b;
        EXPECT_EQ(is_regex(h, b == 'x' ? "y" : "x"), 0) << "byte " << b;
        close_comp(h);
    }
}

// A "]" first in a bracket is a member, and classes inside do not end it.
TEST(Wildcard, BracketExtent)
{
    MatchCase cases[] = {
        {"[]*]", "]", 1},        {"[]*]", "*", 1},        {"[]*]", ".", 0},
        {"[]*]", "]]", 0},       {"[]*]*", "]abc", 1},    {"[]*]*", "abc", 0},
        {"[[:alpha:]*]", "a", 1}, {"[[:alpha:]*]", "*", 1}, {"[[:alpha:]*]", ".", 0},
        {"[[:alpha:]*]", "1", 0}, {"[[:alpha:]*]", "a*", 0},
        {"[^]a]", "]", 0},       {"[^]a]", "a", 0},       {"[^]a]", "b", 1},
        {"[!]a]", "!", 1},       {"[!]a]", "]", 1},       {"[!]a]", "a", 1},
        {"[!]a]", "b", 0},       {"[!]-]", "-", 1},       {"[!]-]", "!", 1},
        {"[!]-]", "]", 1},       {"[!]-]", "a", 0},       {"[!]-a]", "^", 1},
        {"[!]-a]", "!", 1},      {"[!]-a]", "b", 0},
        {"[!a]", "!", 1},        {"[!a]", "a", 1},        {"[!a]", "b", 0},
        {"[\\]", "\\", 1},       {"[\\]", "a", 0},
        {"[[.-.]x]", "-", 1},    {"[[=a=]]", "a", 1},
        {"[M|m]ail*", "|ail", 1}, {"[.]*", ".x", 1},       {"[.]*", "x", 0},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(IsRegular(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// Which patterns the matcher takes.  One it refuses still matches every
// name (a filter typo shows everything); callers that act on the matches
// ask comp_ok first and refuse it.
TEST(Wildcard, PatternsThatDoNotCompile)
{
    struct Case {
        const char* pattern;
        int compiles;
    } cases[] = {
        {"*.o[", 0},        // unclosed bracket
        {"[z-a]*.o", 0},    // empty range
        {"[[:foo:]]", 0},   // no such class
        {"[[:alpha:]", 0},  // the class closes, the bracket does not
        {"[]", 0},          // "]" first is a member: still open
        {"[!]", 0},
        {"abc[", 0},
        {"*.bak\\1", 1},   // the literal name "x.bak1", no back reference
        {"core\\{", 1},    // the literal name "core{"
        {"a\\(", 1},
        {"[]]", 1},
        {"*", 1},
        {"", 1},
        {"a\\", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcardCompiles(c.pattern), c.compiles) << c.pattern;
        CompiledPattern* h = open_comp(c.pattern);
        EXPECT_EQ(comp_ok(h), c.compiles) << c.pattern;
        if (!c.compiles) {
            EXPECT_EQ(is_regex(h, "anything"), 1) << c.pattern;
            EXPECT_EQ(is_regex(h, ""), 1) << c.pattern;
        }
        close_comp(h);
    }
    EXPECT_EQ(comp_ok(nullptr), 0);
    EXPECT_EQ(wildcardCompiles(nullptr), 1);  // no pattern is the empty one
}

TEST(Wildcard, HandleMatchesManyNames)
{
    CompiledPattern* h = open_comp("*.txt");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(is_regex(h, "a.txt"), 1);
    EXPECT_EQ(is_regex(h, "a.txt.gz"), 0);
    EXPECT_EQ(is_regex(h, "b.txt"), 1);
    EXPECT_EQ(is_regex(h, nullptr), 0);
    EXPECT_EQ(close_comp(h), 1);
    EXPECT_EQ(is_regex(nullptr, "x"), 0);
    EXPECT_EQ(close_comp(nullptr), 0);
}

TEST(Wildcard, LongPatternIsReadUpTo1024Characters)
{
    std::string pattern(1024, 'a');
    pattern += std::string(476, 'b');  // 1500 in all; the b's are never read
    EXPECT_EQ(IsRegular(pattern.c_str(), std::string(1024, 'a').c_str()), 1);
    EXPECT_EQ(IsRegular(pattern.c_str(), pattern.c_str()), 0);

    // 1500 stars expand to 3000 expression bytes: the expression grows.
    std::string stars(1500, '*');
    EXPECT_EQ(wildcardTranslate(stars.c_str()).size(), 2u * 1024 + 2);
    EXPECT_EQ(IsRegular(stars.c_str(), "x"), 1);

    // A backslash as the 1024th character has nothing left to escape.
    std::string cut(1023, 'a');
    cut += "\\*";
    EXPECT_EQ(IsRegular(cut.c_str(), (std::string(1023, 'a') + "\\").c_str()), 1);
}

// Names are bytes: a name that is not valid in the user's character set,
// or that holds a newline, still matches "*" while a UTF-8 locale is set.
TEST(Wildcard, OddBytesMatchUnderMultibyteLocale)
{
    std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "C.UTF-8") && !std::setlocale(LC_ALL, "C.utf8"))
        GTEST_SKIP() << "no UTF-8 locale";
    MatchCase cases[] = {
        {"*", "\xff\xfe", 1},       {"*", "bad\x80name", 1}, {"*", "two\nlines", 1},
        {"*.c", "\xe9t\xe9.c", 1},  {"?", "\xff", 1},        {"a*b", "a\nb", 1},
        {"*", "caf\xc3\xa9", 1},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(IsRegular(c.pattern, c.name), c.match) << c.pattern;
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace vantor
