/*
 * Finds where file names can be inserted in a shell command line as words of their own, and builds
 * the new line. scanLine cuts the line into words, comments and separating blanks, using skip
 * functions that call each other for nested quotes and brackets. cmdDropPlace moves the cursor to
 * a word boundary with that result, and cmdDropNames quotes the names and splices them in. The
 * line is just read as text: nothing is expanded or run.
 */
#include "programs/model/cmddrop.h"

#include <algorithm>

#include "filewin/model/shellquote.h"

namespace vantor {

namespace {

// Operators such as ";" and "|" are not blanks, so "a;b" counts as one word and a drop inside it
// lands after the "b".
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The skip* functions start just after an opening quote or bracket, move `i`
// past its closing one and say whether there was one (false: `i` is at the
// end of the line).

bool skipSingle(const std::string& s, size_t& i) {
    // A backslash has no meaning between single quotes, so the next quote is the closing one.
    size_t close = s.find('\'', i);
    if (close == std::string::npos) {
        i = s.size();
        return false;
    }
    i = close + 1;
    return true;
}

bool skipBack(const std::string& s, size_t& i) {
    while (i < s.size()) {
        if (s[i] == '\\') {
            // A backslash as the last character has nothing to escape; the construct counts as
            // unclosed.
            if (i + 1 >= s.size()) break;
            i += 2;
        } else if (s[i++] == '`') {
            return true;
        }
    }
    i = s.size();
    return false;
}

// Declared ahead because skipDouble and skipNested call each other, as in "$(echo "a b")" with its
// outer quotes.
bool skipNested(const std::string& s, size_t& i, char open, char close);

// A single quote is ordinary text here; backslash, backquote, "$(" and "${" keep their meaning.
bool skipDouble(const std::string& s, size_t& i) {
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= s.size()) break;
            i += 2;
        } else if (c == '$' && i + 1 < s.size() && (s[i + 1] == '(' || s[i + 1] == '{')) {
            char open = s[i + 1];
            i += 2;
            if (!skipNested(s, i, open, open == '(' ? ')' : '}')) return false;
        } else if (c == '`') {
            ++i;
            if (!skipBack(s, i)) return false;
        } else {
            ++i;
        }
    }
    i = s.size();
    return false;
}

// "$(...)", "$((...))" and "${...}": quotes inside are the shell's own, and
// brackets of the same kind nest.
bool skipNested(const std::string& s, size_t& i, char open, char close) {
    // The opening bracket is already behind i. For "$((1+2))" the second "(" raises depth to 2,
    // and the two ")" bring it to 1 and then 0, with i just past the end.
    int depth = 1;
    while (i < s.size()) {
        char c = s[i];
        bool ok = true;
        if (c == '\'') {
            ++i;
            ok = skipSingle(s, i);
        } else if (c == '"') {
            ++i;
            ok = skipDouble(s, i);
        } else if (c == '`') {
            ++i;
            ok = skipBack(s, i);
        } else if (c == '\\') {
            if (i + 1 >= s.size()) break;
            i += 2;
        } else {
            ++i;
            if (c == open) {
                ++depth;
            } else if (c == close && --depth == 0) {
                return true;
            }
        }
        if (!ok) return false;
    }
    i = s.size();
    return false;
}

// The word covers the bytes from start up to, but not including, end.
struct Word {
    size_t start = 0, end = 0;
    bool complete = true;
    // Ends in a redirection operator, which takes the next word as its file.
    bool redirects = false;
};

struct Scan {
    std::vector<Word> words;
    std::vector<std::pair<size_t, size_t>> comments;  // from "#" to the line's end
    std::vector<bool> separator;                      // blanks between words
};

// Must be called on a character that is not blank; it then moves i by at least one, which lets
// scanLine come to an end.
Word scanWord(const std::string& s, size_t& i) {
    Word w;
    w.start = i;
    // True while the latest characters form a redirection operator. In "2>&1" the ">" sets it, "&"
    // keeps it and "1" clears it; "2>&" ends with it set.
    bool operatorTail = false;
    while (i < s.size() && !isBlank(s[i])) {
        char c = s[i];
        bool closed = true;
        bool plain = false;
        if (c == '\\') {
            // A backslash before a newline joins the lines: still this word.
            if (i + 1 >= s.size()) {
                i = s.size();
                closed = false;
            } else {
                i += 2;
            }
        } else if (c == '\'') {
            ++i;
            closed = skipSingle(s, i);
        } else if (c == '"') {
            ++i;
            closed = skipDouble(s, i);
        } else if (c == '`') {
            ++i;
            closed = skipBack(s, i);
        } else if (c == '$' && i + 1 < s.size() && (s[i + 1] == '(' || s[i + 1] == '{')) {
            char open = s[i + 1];
            i += 2;
            closed = skipNested(s, i, open, open == '(' ? ')' : '}');
        } else {
            plain = true;
            ++i;
        }
        if (!closed) {
            w.complete = false;
            break;
        }
        if (!plain) {
            operatorTail = false;
        } else if (c == '<' || c == '>') {
            operatorTail = true;
        } else if (!(operatorTail && (c == '&' || c == '|' || c == '-'))) {
            operatorTail = false;
        }
    }
    w.end = i;
    // An unclosed quote leaves the loop before the flag is cleared, as in >"abc, so completeness
    // is tested too.
    w.redirects = w.complete && operatorTail;
    return w;
}

Scan scanLine(const std::string& s) {
    Scan scan;
    // Blanks that are quoted or escaped stay false, so a drop after one still gets its own
    // separating blank.
    scan.separator.assign(s.size(), false);
    size_t i = 0;
    while (i < s.size()) {
        if (isBlank(s[i])) {
            scan.separator[i++] = true;
            continue;
        }
        // Reached just at the start of a word; the "#" in "a#b" is consumed by scanWord.
        if (s[i] == '#') {
            size_t end = s.find('\n', i);
            if (end == std::string::npos) end = s.size();
            scan.comments.emplace_back(i, end);
            i = end;
            continue;
        }
        scan.words.push_back(scanWord(s, i));
    }
    return scan;
}

}  // namespace

CmdDropPlace cmdDropPlace(const std::string& line, size_t cursor) {
    const Scan scan = scanLine(line);
    const std::vector<Word>& words = scan.words;
    size_t at = std::min(cursor, line.size());
    for (const auto& c : scan.comments)
        if (at > c.first && at <= c.second) at = c.first;
    // k: the number of words before the drop.
    size_t k = 0;
    // A word that never ends runs to the end of the line: a cursor there is
    // still inside it.
    while (k < words.size() && words[k].complete && words[k].end <= at) ++k;
    // In "cat 'a b' c" with the cursor at 6, the quoted word spans 4 to 9, so the drop moves to 9.
    // A cursor exactly at a word's start stays.
    if (k < words.size() && words[k].start < at) {
        if (words[k].complete) {
            at = words[k].end;
            ++k;
        } else {
            at = words[k].start;
        }
    }
    // A redirection's file is the word after it: never the name.
    bool backwards = false;
    // In "sort > out" with the cursor at 7 the drop moves past "out" to 10. In "sort >" no word
    // follows, so it goes back to 5, before the operator. Once it has gone back it must not go
    // forward again: with "> >" it would swing between the two operators forever.
    while (k > 0 && words[k - 1].redirects) {
        if (!backwards && k < words.size() && words[k].complete) {
            at = words[k].end;
            ++k;
        } else {
            backwards = true;
            --k;
            at = words[k].start;
        }
    }
    CmdDropPlace p;
    p.at = at;
    // The bounds test comes first, so no flag is read before the line's start or past its end;
    // there no blank is needed.
    p.blankBefore = at > 0 && !scan.separator[at - 1];
    p.blankAfter = at < line.size() && !scan.separator[at];
    return p;
}

std::string cmdDropNames(const std::string& line, size_t cursor,
                         const std::vector<std::string>& names, size_t* newCursor) {
    if (names.empty()) {
        if (newCursor) *newCursor = std::min(cursor, line.size());
        return line;
    }
    const CmdDropPlace p = cmdDropPlace(line, cursor);
    const std::string text = StrShellQuoteList(names);
    std::string out = line.substr(0, p.at);
    if (p.blankBefore) out += ' ';
    out += text;
    // Taken before the trailing blank is added, so the cursor sits at the end of the last name.
    if (newCursor) *newCursor = out.size();
    if (p.blankAfter) out += ' ';
    out += line.substr(p.at);
    return out;
}

}  // namespace vantor
