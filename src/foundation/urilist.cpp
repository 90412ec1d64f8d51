/*
 * Turns absolute paths into a text of percent-encoded file URIs, one per CRLF-ended line, and
 * reads such a text back into paths. Encoding checks each path before uriFromPath escapes it;
 * decoding splits the text into lines and hands each one that is neither blank nor a comment to
 * decodeLine. Both directions are all or nothing: results gather in a local and reach the caller's
 * output after the last entry has passed, so a refusal leaves that output untouched and gives a
 * reason instead.
 */
#include "foundation/urilist.h"

#include <cstring>
#include <utility>

namespace vantor {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The prefix must be in lower case, since only s is folded. Folding covers ASCII letters and so
// does not depend on the locale.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The path part of one URI line, decoded; "" with *why set when refused.
bool decodeLine(const std::string& line, const std::string& localHost, std::string* path,
                std::string* why) {
    if (!startsWithNoCase(line, "file:")) {
        *why = "not a file URI";
        return false;
    }
    std::string rest = line.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) {
            *why = "no path";
            return false;
        }
        // "///a" gives an empty host and "//localhost/a" gives "localhost"; either way the erase
        // below leaves "/a". The form "file:/a" has no host and skips this block. With an empty
        // localHost, no other host name is accepted.
        const std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && !equalNoCase(host, "localhost") &&
            !(!localHost.empty() && equalNoCase(host, localHost))) {
            *why = "a file on another host (" + host + ")";
            return false;
        }
        rest.erase(0, slash);
    }
    if (rest.empty() || rest[0] != '/') {
        *why = "not an absolute path";
        return false;
    }
    std::string out;
    out.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\0') {
            *why = "a NUL byte in the name";
            return false;
        }
        if (rest[i] != '%') {
            out += rest[i];
            continue;
        }
        // Both digits must lie inside the string: in "/%4" the % is at 1 and 1 + 2 is not below
        // the size 3, so the escape is refused.
        const bool whole = i + 2 < rest.size();
        const int hi = whole ? hexValue(rest[i + 1]) : -1;
        const int lo = whole ? hexValue(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            *why = "a bad % escape";
            return false;
        }
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Decoded bytes are not scanned again, so "%2541"
        // becomes "%41" and not "A".
        const char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') {
            *why = "a NUL byte in the name";
            return false;
        }
        out += c;
        i += 2;
    }
    *path = std::move(out);
    return true;
}

}  // namespace

std::string uriFromPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    out.reserve(out.size() + path.size() * 3);
    // The byte must be unsigned: a negative char would make c >> 4 a negative index into kHex. A
    // space (32) becomes "%20", and a line break in a name is escaped too, so it cannot split the
    // list.
    for (unsigned char c : path) {
        if (unreserved(c) || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool uriListEncode(const std::vector<std::string>& paths, std::string* out, std::string* reason) {
    std::string text;
    for (const std::string& p : paths) {
        if (p.empty() || p[0] != '/' || p.find('\0') != std::string::npos) {
            // The path is cut at its first NUL for the message; without one, find gives npos and
            // substr keeps it whole.
            if (reason) *reason = "not an absolute path: " + p.substr(0, p.find('\0'));
            return false;
        }
        text += uriFromPath(p);
        text += "\r\n";
    }
    if (out) *out = std::move(text);
    return true;
}

bool uriListDecode(const std::string& text, std::vector<std::string>* paths, std::string* reason,
                   const std::string& localHost) {
    std::vector<std::string> found;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and stops the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string path, why;
        if (!decodeLine(line, localHost, &path, &why)) {
            if (reason) *reason = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        }
        found.push_back(std::move(path));
    }
    // A text of blank lines and comments is refused, so the empty text that uriListEncode makes
    // from an empty list does not decode.
    if (found.empty()) {
        if (reason) *reason = "no file names";
        return false;
    }
    if (paths) *paths = std::move(found);
    return true;
}

}  // namespace vantor
