#include "filewin/model/shellquote.h"

namespace vantor {

std::string StrShellQuote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        // Inside single quotes nothing is special but the closing quote, so
        // the quote itself is the only character that needs its own form.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string StrShellQuoteList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ' ';
        out += StrShellQuote(n);
    }
    return out;
}

}  // namespace vantor
