// Names dropped into a command line (the Program Starter's field).
//
// A dropped name must reach the command as exactly one word of its own. It
// is quoted for the shell, but quoting alone is not enough: put inside a
// word the user has typed (between the quotes of 'hello world', after a
// backslash, inside "$(...)") its quotes close and reopen the user's, and
// what was meant as a name is read as shell text. So a name goes in only
// where a word ends or begins, with blanks around it where none are.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vantor {

// Where a drop goes in `line` for the text cursor at byte `cursor`: at
// byte `at`, with a blank to put before and after the dropped text.
//  - The cursor between words (or at a word's edge) stays where it is.
//  - Inside a word (quotes, backslash escapes, "$(...)", "${...}" and
//    backquotes taken as the shell takes them) the drop moves past its end.
//  - A word that never ends (an open quote, a trailing backslash) cannot be
//    moved past: the drop goes in front of it.
//  - Past the start of a comment the drop goes in front of the "#".
//  - After a redirection ("<", ">", "2>&"...) the drop moves past the word
//    the redirection takes, so that the name stays an argument; a
//    redirection with no word after it gets the name in front of it.
struct CmdDropPlace {
    size_t at = 0;
    bool blankBefore = false;
    bool blankAfter = false;
};
CmdDropPlace cmdDropPlace(const std::string& line, size_t cursor);

// The line with `names` inserted where cmdDropPlace says, each quoted for
// the shell as a word of its own. *newCursor (when given) is the byte just
// after the last name, where a following drop joins as the next word.
std::string cmdDropNames(const std::string& line, size_t cursor,
                         const std::vector<std::string>& names, size_t* newCursor = nullptr);

}  // namespace vantor
