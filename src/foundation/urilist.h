// File names as other programs exchange them when files are dragged
// between them: the text/uri-list form, one file:// URI a line. Names are
// bytes, not text: every byte that is not a letter, a digit, "-", ".",
// "_", "~" or the "/" between components travels percent-encoded, so a
// name with blanks, newlines or bytes that are no valid UTF-8 arrives as it
// left.
#pragma once
#include <string>
#include <vector>

namespace vantor {

// The list for absolute paths, each line ended by CR LF. False (and *reason
// set, when given) for a path that is not absolute or holds a NUL; *out is
// then left as it was.
bool uriListEncode(const std::vector<std::string>& paths, std::string* out,
                   std::string* reason = nullptr);

// One path as a file URI ("file:///...").
std::string uriFromPath(const std::string& path);

// The paths of a list. Lines end in CR LF or LF alone; empty lines and
// lines beginning with "#" are skipped. Taken: "file:///path",
// "file://localhost/path", "file://HOST/path" when HOST is the non-empty
// `localHost`, and "file:/path". Anything else (another scheme, another
// host, a bad "%" escape, an encoded NUL, a relative path) refuses the
// whole list: false, with *reason naming the line and why; *paths is then
// left as it was. A list with no URI at all is refused too.
bool uriListDecode(const std::string& text, std::vector<std::string>* paths,
                   std::string* reason = nullptr, const std::string& localHost = std::string());

}  // namespace vantor
