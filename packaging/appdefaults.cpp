/*
 * Turns a null-terminated array of resource lines into a defaults file in two passes, checking
 * every line before writing the first byte, so a refused line leaves the stream untouched.
 */
#include "appdefaults.h"

#include <cstring>

namespace vantor {

int appDefaultsWrite(std::ostream& out, const char* const* lines, std::string* error) {
    for (const char* const* l = lines; *l; ++l) {
        size_t len = strlen(*l);
        size_t backslashes = 0;
        while (backslashes < len && (*l)[len - 1 - backslashes] == '\\') ++backslashes;
        // An even run is made of escaped backslashes and ends the line normally: two at the end
        // pass, three give 3 % 2 = 1 and are refused.
        if (strchr(*l, '\n') || backslashes % 2) {
            if (error) *error = std::string("appDefaultsWrite: not a one-line resource: ") + *l;
            return 0;
        }
    }
    out << "! Tolmar: the resource defaults of vantor, the file manager for X.\n"
           "!\n"
           "! Generated when vantor is built, from the defaults built into the\n"
           "! program; change those, not this file. The toolkit reads this file\n"
           "! instead of the built-in defaults, so it keeps every line of them.\n"
           "! Single resources are better changed in ~/.Xresources (for example\n"
           "! \"Tolmar*background: gray85\") than here.\n"
           "\n";
    for (const char* const* l = lines; *l; ++l) {
        if (!strchr(*l, ':'))
            out << "! A window-manager style, not a resource (the toolbar window's title):\n! " << *l << "\n";
        else
            out << *l << "\n";
    }
    // Stream errors do not change this result; the caller tests the stream itself, as
    // mkappdefaults does with flush.
    return 1;
}

}  // namespace vantor
