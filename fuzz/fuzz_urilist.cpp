// File names in text/uri-list form: any text decoded, and whatever decodes
// goes back and forth unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/urilist.h"

using namespace vantor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> paths;
    std::string why;
    if (!uriListDecode(text, &paths, &why, "somehost")) {
        if (why.empty() || !paths.empty())  // refused: a reason, nothing out
            __builtin_trap();
        return 0;
    }
    if (paths.empty())
        __builtin_trap();
    for (const std::string& p : paths)
        if (p.empty() || p[0] != '/' || p.find('\0') != std::string::npos)
            __builtin_trap();
    std::string again;
    if (!uriListEncode(paths, &again))
        __builtin_trap();
    std::vector<std::string> back;
    if (!uriListDecode(again, &back) || back != paths)
        __builtin_trap();
    // the encoded form is one plain line per name
    for (unsigned char c : again)
        if (!(c == '\r' || c == '\n' || (c > ' ' && c < 0x7f)))
            __builtin_trap();
    return 0;
}
