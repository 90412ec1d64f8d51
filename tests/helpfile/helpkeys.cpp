/*
 * Collects the help keys that C++ sources name and reads a help file into entries, so that the two
 * can be compared. scanSourceTree passes file after file to scanHelpKeys, which has lex turn the
 * text into tokens and keeps a stack of open brackets to tell which call and argument a string
 * literal stands in. readHelpFile goes over its file twice, first as raw lines and then through
 * the configuration store, and collects problems on both passes. entryFault judges a single entry
 * by its own texts. The functions share constant lookup tables and no changing state.
 */
#include "helpkeys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/confstore.h"
#include "foundation/strutil.h"

namespace vantor::helpcheck {

namespace {

// White space, comments, numbers and character literals yield no token. Looking at a neighbouring
// token therefore steps over them: in f(1, "X") the token before the literal is still the comma.
enum class Tok { Ident, String, Punct };

struct Token {
    Tok kind;
    // For a String this is the content without quotes or prefix, with escapes left as written in
    // the source.
    std::string text;
    // Counted from 1; for a raw string over several lines, the line where it starts.
    int line;
};

// The cast matters because the ctype functions are undefined for negative values other than EOF,
// and a plain char above 0x7F may be negative.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A deliberately small C++ lexer: enough to tell code from comments, string
// literals from the rest, and to follow brackets and commas.
std::vector<Token> lex(const std::string& s) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    int line = 1;
    // Moves i forward and counts the newlines passed, for block comments and raw strings, which
    // may span lines.
    auto advance = [&](size_t to) {
        for (; i < to && i < n; ++i)
            if (s[i] == '\n') line++;
    };
    while (i < n) {
        char c = s[i];
        if (c == '\n') {
            line++;
            i++;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            i++;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') i++;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            // A block comment without an end runs to the end of the text.
            advance(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (identStart(c)) {
            size_t j = i;
            while (j < n && identChar(s[j])) j++;
            std::string word = s.substr(i, j - i);
            // String prefixes: u8"", L"", R"()" and the like.
            if (j < n && s[j] == '"' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                // The delimiter stands between the quote and the parenthesis. For R"ab(x)ab" the
                // closing mark becomes )ab" and the content is x, so quotes and backslashes inside
                // are plain text.
                size_t open = s.find('(', j);
                if (open == std::string::npos) break;
                std::string delim = ")" + s.substr(j + 1, open - j - 1) + "\"";
                size_t close = s.find(delim, open);
                // Without a closing mark the rest of the text is the literal, and the min below
                // keeps the jump within it.
                if (close == std::string::npos) close = n;
                out.push_back({Tok::String, s.substr(open + 1, close - open - 1), line});
                advance(std::min(n, close + delim.size()));
                continue;
            }
            if (j < n && s[j] == '"' && (word == "u8" || word == "u" || word == "U" || word == "L")) {
                i = j;
                continue;  // the literal itself follows
            }
            out.push_back({Tok::Ident, word, line});
            i = j;
            continue;
        }
        // The separator has to be consumed with the number: in 1'000 it would otherwise open a
        // character literal and swallow the code behind it.
        if (std::isdigit(static_cast<unsigned char>(c))) {  // numbers, with ' separators
            while (i < n && (identChar(s[i]) || s[i] == '.' || s[i] == '\'')) i++;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            std::string text;
            // A newline ends the literal as well, so a lone apostrophe, as in the text of an
            // #error line, does not swallow the code after it.
            while (j < n && s[j] != c && s[j] != '\n') {
                if (s[j] == '\\' && j + 1 < n) {
                    // Both characters of an escape are taken together, so an escaped quote does
                    // not end the literal.
                    text += s[j];
                    text += s[j + 1];
                    j += 2;
                    continue;
                }
                text += s[j++];
            }
            // A character literal is consumed without a token, so a quoted bracket or comma does
            // not upset the bracket stack or the argument count.
            if (c == '"') out.push_back({Tok::String, text, line});
            i = j + 1;
            continue;
        }
        // Two-character operators that contain '=' must not look like an
        // assignment.
        if (i + 1 < n && s[i + 1] == '=' && std::strchr("=!<>+-*/%&|^", c)) {
            out.push_back({Tok::Punct, s.substr(i, 2), line});
            i += 2;
            continue;
        }
        out.push_back({Tok::Punct, std::string(1, c), line});
        i++;
    }
    return out;
}

// Accepts capitals, with digits allowed after the first letter, then an underscore and at least
// one identifier character. F1_x passes; _X, ABC_ and Abc_D do not.
bool keyShaped(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && (std::isupper(static_cast<unsigned char>(t[i])) ||
                            (i > 0 && std::isdigit(static_cast<unsigned char>(t[i])))))
        i++;
    if (i == 0 || i >= t.size() || t[i] != '_' || i + 1 >= t.size()) return false;
    for (size_t k = i + 1; k < t.size(); ++k)
        if (!identChar(t[k])) return false;
    return true;
}

// Calls whose literals name something else than a help text.
const std::set<std::string> kOtherNames = {
    "getenv", "secure_getenv", "setenv", "unsetenv", "putenv",
    "XInternAtom", "XmInternAtom", "XInternAtoms",
};

// Literals shaped like help keys that name something else and stand where
// no call above tells them apart.
const std::set<std::string> kNotHelpKeys = {};

// Where a help key is passed: function and the argument positions (0-based).
const std::map<std::string, std::vector<int>> kRoutes = {
    {"defMesgArea", {1}}, {"txtCreate", {4}}, {"comCreate", {3}},
    {"radCreate", {2}},   {"hlpView", {1}},   {"dlgMakeButtons", {4, 5}},
};

struct Frame {
    char open;
    std::string callee;  // identifier just before '(' ("" otherwise)
    // Commas seen directly inside this bracket so far, which makes it the 0-based argument
    // position. Commas in a nested bracket count for the nested frame.
    int arg = 0;
};

}  // namespace

// Walks the tokens once, pushing a frame for an opening bracket and popping one for a closing
// bracket. A literal inside a call from kOtherNames is dropped before anything else is tried;
// otherwise it is reported when its place calls for a help key or when its shape does. Repeated
// uses of a key are all kept, in source order.
std::vector<KeyUse> scanHelpKeys(const std::string& source, const std::string& file) {
    std::vector<Token> toks = lex(source);
    std::vector<KeyUse> out;
    std::vector<Frame> stack;
    for (size_t k = 0; k < toks.size(); ++k) {
        const Token& t = toks[k];
        if (t.kind == Tok::Punct) {
            const char c = t.text[0];
            if (t.text.size() == 1 && (c == '(' || c == '[' || c == '{')) {
                std::string callee;
                if (c == '(' && k > 0 && toks[k - 1].kind == Tok::Ident) callee = toks[k - 1].text;
                stack.push_back({c, callee, 0});
            } else if (t.text.size() == 1 && (c == ')' || c == ']' || c == '}')) {
                // Bracket kinds are not compared and a surplus closer is passed over, since both
                // branches of an #if are read and may leave brackets unbalanced.
                if (!stack.empty()) stack.pop_back();
            } else if (t.text == "," && !stack.empty()) {
                stack.back().arg++;
            }
            continue;
        }
        if (t.kind != Tok::String) continue;

        // Looks through the whole stack and not just the innermost call, so the literal in
        // getenv(pick("MY_VAR")) is left out too.
        bool other = std::any_of(stack.begin(), stack.end(), [](const Frame& f) {
            return f.open == '(' && kOtherNames.count(f.callee);
        });
        if (other) continue;

        // The literal must be the entire argument. In "MY" "KEY" or prefix + "KEY" a neighbour is
        // neither bracket nor comma, and the piece alone is no key.
        bool wholeArg = k > 0 && k + 1 < toks.size() &&
                        (toks[k - 1].text == "(" || toks[k - 1].text == ",") &&
                        (toks[k + 1].text == ")" || toks[k + 1].text == ",");
        bool routed = false;
        if (wholeArg && !stack.empty() && stack.back().open == '(') {
            // In hlpView(w, "start") one comma has been counted, so arg is 1 and matches the
            // table; the literal is taken although it is not shaped like a key.
            auto r = kRoutes.find(stack.back().callee);
            if (r != kRoutes.end())
                routed = std::count(r->second.begin(), r->second.end(), stack.back().arg) > 0;
        }
        // helpKey = "X"; helpKey[i] = "X";
        if (!routed && k >= 2 && toks[k - 1].text == "=") {
            size_t j = k - 2;
            if (toks[j].text == "]") {
                int depth = 0;
                // Walks back to the '[' that matches the last ']'. For helpKey[idx[i]] the depth
                // goes 1, 2, 1, 0. Testing j for 0 before the decrement keeps the unsigned index
                // from wrapping.
                for (;; --j) {
                    if (toks[j].text == "]") depth++;
                    if (toks[j].text == "[" && --depth == 0) break;
                    if (j == 0) break;
                }
                if (j > 0) j--;
            }
            std::string name = toks[j].text;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            // A lower-case substring match, so names such as m_helpKey or HelpKeys count as well.
            routed = toks[j].kind == Tok::Ident && name.find("helpkey") != std::string::npos;
        }
        // kNotHelpKeys is consulted for shape alone; a routed literal is reported even if it is
        // listed there.
        if (routed || (keyShaped(t.text) && !kNotHelpKeys.count(t.text)))
            out.push_back({t.text, file, t.line});
    }
    return out;
}

std::map<std::string, std::vector<KeyUse>> scanSourceTree(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::vector<KeyUse>> keys;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext == ".cpp" || ext == ".h") files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes the uses under a key come out the same
    // on every run.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string rel = fs::relative(p, dir).string();
        for (auto& use : scanHelpKeys(ss.str(), rel)) keys[use.key].push_back(use);
    }
    return keys;
}

// readable ends up false when either the plain open or the store's open fails. In the second case
// problems may already hold findings from the raw pass.
HelpFile readHelpFile(const std::string& path) {
    HelpFile hf;
    std::ifstream raw(path, std::ios::binary);
    if (!raw) return hf;
    hf.readable = true;

    // The store takes an unescaped '#' for the start of a comment, so a text
    // holding one would silently lose its end.
    std::string phys;
    int lineNo = 0;
    while (std::getline(raw, phys)) {
        lineNo++;
        if (!phys.empty() && phys[0] == '#') continue;
        for (size_t i = 0; i < phys.size(); ++i) {
            // The character after a backslash is skipped, so \# passes, while in \\# the backslash
            // itself is escaped and the '#' is reported.
            if (phys[i] == '\\') {
                i++;
                continue;
            }
            if (phys[i] == '#') {
                hf.problems.push_back("line " + std::to_string(lineNo) +
                                      ": unescaped '#' starts a comment and cuts the text");
                break;
            }
        }
    }

    ConfStore* store = confOpen(path.c_str(), "");
    if (!store) {
        hf.readable = false;
        return hf;
    }
    // Points into hf.entries, whose elements stay in place while the map grows. Null before the
    // first section and after a repeated section header.
    HelpEntry* cur = nullptr;
    std::string key;
    std::set<std::string> seenFields;
    std::string f0, f1, f2;
    while (const char* line = confReLine(store, 0)) {
        Ureadarg(line, f0, 0, '=');
        if (f0.empty() && !*line) continue;
        if (!f0.empty() && f0[0] == '[') {
            // Drops the first and last character, so [MWIN_NEW] gives MWIN_NEW; a lone bracket
            // gives an empty key.
            key = f0.size() >= 2 ? f0.substr(1, f0.size() - 2) : "";
            if (hf.entries.count(key)) {
                hf.problems.push_back("[" + key + "]: section repeated; the program ignores the second");
                // Keeps the texts of the first section from being overwritten; the lines that
                // follow take the branch for text outside a section.
                cur = nullptr;
            } else {
                cur = &hf.entries[key];
            }
            seenFields.clear();
            continue;
        }
        if (!cur) {
            if (!f0.empty()) hf.problems.push_back("'" + f0 + "': text outside any section");
            continue;
        }
        Ureadarg(line, f1, 1, '=');
        // A third field exists when the value holds another unescaped '='. The message quotes the
        // last 30 characters kept, so the author finds the spot: of 50 characters it shows those
        // from index 20.
        if (Ureadarg(line, f2, 2, '='))
            hf.problems.push_back("[" + key + "] " + f0 + ": unescaped '=' cuts the text at \"" +
                                  f1.substr(f1.size() > 30 ? f1.size() - 30 : 0) + "\"");
        // A repeated field is reported and still stored below, so the entry holds its last value.
        if (!seenFields.insert(f0).second)
            hf.problems.push_back("[" + key + "] " + f0 + ": given twice");
        if (f0 == "Thema") {
            cur->title = f1;
            cur->hasTitle = true;
        } else if (f0 == "MesgArea") {
            cur->status = f1;
            cur->hasStatus = true;
        } else if (f0 == "Help") {
            cur->help = f1;
            cur->hasHelp = true;
        } else {
            hf.problems.push_back("[" + key + "] '" + f0 + "': not a field the program reads");
        }
    }
    confClose(store);
    return hf;
}

// Returns the first fault found. Presence, blankness and placeholders are checked for all three
// parts before lengths and repetition, so the later checks work on real texts.
std::string entryFault(const HelpEntry& e) {
    auto placeholder = [](const std::string& t) {
        static const char* const marks[] = {
            "title not availiable", "no status availiable", "no help availaible",
            "TODO", "FIXME", "TBD", "XXX", "...", "\xE2\x80\xA6",
        };
        // Matched anywhere in the text and byte for byte, odd spellings included; three dots at
        // the end of a title are enough.
        for (const char* m : marks)
            if (t.find(m) != std::string::npos) return true;
        return false;
    };
    auto blank = [](const std::string& t) {
        // all_of is true for an empty range, so an empty text counts as blank too.
        return std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); });
    };
    struct Part {
        const char* name;
        const std::string& text;
        bool present;
    } parts[] = {{"Thema", e.title, e.hasTitle}, {"MesgArea", e.status, e.hasStatus},
                 {"Help", e.help, e.hasHelp}};
    for (const Part& p : parts) {
        if (!p.present) return std::string("no ") + p.name + " line";
        if (blank(p.text)) return std::string(p.name) + " is empty";
        if (placeholder(p.text)) return std::string(p.name) + " is a placeholder: " + p.text;
    }
    if (e.title.find('\n') != std::string::npos || e.title.size() > 60)
        return "Thema must be one short line (60 characters at most)";
    // The message area is one line under the window.
    if (e.status.find('\n') != std::string::npos || e.status.size() > 80)
        return "MesgArea must fit the message line (one line, 80 characters at most), has " +
               std::to_string(e.status.size());
    if (e.status == e.title) return "MesgArea only repeats the title";
    // 119 is refused and 120 passes.
    if (e.help.size() < 120) return "Help is too thin to help (" + std::to_string(e.help.size()) + " characters)";
    return "";
}

}  // namespace vantor::helpcheck
