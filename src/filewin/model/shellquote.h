// Quoting for the shell. Everything the program hands to /bin/sh that came
// from a file name goes through here, so that a name is always one word of
// exactly its own characters, whatever blanks, quotes, dollars or
// semicolons it holds.
#pragma once
#include <string>
#include <vector>

namespace vantor {

// The text enclosed in single quotes, each single quote inside written as
// a closing quote, a backslash-escaped quote and an opening quote:
// it's -> 'it'\''s'. The empty text gives '' (an empty word, not none).
std::string StrShellQuote(const std::string& text);

// Each name quoted, joined by single blanks: a piece of a command line
// that gives the command one argument per name.
std::string StrShellQuoteList(const std::vector<std::string>& names);

}  // namespace vantor
