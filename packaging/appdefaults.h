// The application-defaults file of the class Tolmar, written from the
// fallback resources the program carries, so the installed file and the
// built-in defaults cannot drift apart. The toolkit reads such a file
// instead of the built-in defaults (never both), so it holds every line.
#pragma once
#include <ostream>
#include <string>

namespace vantor {

// Writes the file for the null-terminated lines. A line without a colon
// (a window-manager style line among the defaults) becomes a comment, as
// the resource manager skips it anyway. Returns 1, or 0 with *error set
// when a line cannot be one line of a resource file (an embedded newline,
// or a trailing backslash that would join it to the next).
int appDefaultsWrite(std::ostream& out, const char* const* lines, std::string* error);

}  // namespace vantor
