// Field reader: any line, separator and index; the bounded form must agree
// with the growing one and never write past its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/strutil.h"

using vantor::Ureadarg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const char sep = static_cast<char>(data[0]);
    const int index = data[1] % 16;
    std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    // The reader works on C strings: everything after a NUL is not there.
    line.resize(std::strlen(line.c_str()));

    std::string field;
    int ok = Ureadarg(line.c_str(), field, index, sep);
    if (!ok && !field.empty())
        __builtin_trap();
    if (field.size() > line.size())
        __builtin_trap();
    if (field.find('\0') != std::string::npos)
        __builtin_trap();

    // Exact-size buffers let the sanitizer see any write past the end.
    for (size_t cap : {size_t(1), size_t(2), field.size(), field.size() + 1, field.size() + 7}) {
        if (cap == 0)
            continue;
        std::vector<char> buf(cap, 'j');
        int bok = Ureadarg(line.c_str(), buf.data(), cap, index, sep);
        if (bok != ok)
            __builtin_trap();
        size_t want = field.size() < cap - 1 ? field.size() : cap - 1;
        if (std::strlen(buf.data()) != want || field.compare(0, want, buf.data()) != 0)
            __builtin_trap();
    }

    // Fields run out at some index and stay out after it.
    bool failed = false;
    for (int i = 0; i < 16; ++i) {
        int r = Ureadarg(line.c_str(), field, i, sep);
        if (failed && r)
            __builtin_trap();
        failed = failed || !r;
    }
    return 0;
}
