// Configuration store: the line reader and the section scans on any text,
// and the round trip of written values, on a clean store and on one that
// already holds the fuzzed text.
//
// Input: byte 0 picks the separator, the rest is split at NUL bytes; the
// whole rest is also used as the store's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/confstore.h"
#include "foundation/strutil.h"

using namespace vantor;

namespace {

// A store that never touches the disk: the path does not exist, and the
// test clears `modified` before closing.
ConfStore* memoryStore(const std::string& text)
{
    ConfStore* s = confOpen("/nonexistent-vantor-fuzz/store", "");
    if (!s)
        __builtin_trap();
    s->data = text;
    return s;
}

void closeQuietly(ConfStore* s)
{
    s->modified = false;
    confClose(s);
}

void readAllLines(ConfStore* s, int decode)
{
    s->cursor = 0;
    long before = -1;
    while (const char* line = confReLine(s, decode)) {
        (void)line;
        if (s->cursor <= before || static_cast<size_t>(s->cursor) > s->data.size())
            __builtin_trap();
        before = s->cursor;
    }
}

void expectFields(const char* line, char sep, const std::vector<std::string>& fields)
{
    if (!line)
        __builtin_trap();
    std::string got;
    for (size_t k = 0; k < fields.size(); ++k) {
        Ureadarg(line, got, static_cast<int>(k), sep);
        if (got != fields[k])
            __builtin_trap();
    }
}

void roundTrip(ConfStore* s, char sep, const std::vector<std::string>& fields)
{
    std::vector<const char*> ptrs;
    for (const std::string& f : fields)
        ptrs.push_back(f.c_str());
    const int n = static_cast<int>(ptrs.size());

    confWrite(s, sep, "Fuzz", n, ptrs.data());
    expectFields(confRead(s, sep, "Fuzz", fields[0].c_str()), sep, fields);
    confWrite(s, sep, "Fuzz", n, ptrs.data());  // replaces, does not add
    expectFields(confRead(s, sep, "Fuzz", fields[0].c_str()), sep, fields);

    confAppend(s, sep, "Fuzz2", n, ptrs.data());
    if (confSectPos(s, "Fuzz2") < 0)
        __builtin_trap();
    confReLine(s, 0);  // the header
    expectFields(confReLine(s, 0), sep, fields);

    // One field read with decoding comes back as written.
    confAppend(s, sep, "Fuzz3", 1, ptrs.data());
    confSectPos(s, "Fuzz3");
    confReLine(s, 1);
    const char* line = confReLine(s, 1);
    if (!line || fields[0] != line)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char seps[] = {'=', ':', ';', ' ', '\t', ','};
    const char sep = seps[data[0] % sizeof seps];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The reader and the scans on arbitrary text.
    ConfStore* s = memoryStore(text);
    readAllLines(s, 0);
    readAllLines(s, 1);
    confSectPos(s, nullptr);
    std::string name = text.substr(0, text.find_first_of(std::string("]\n\0", 3)));
    if (name.size() > 64)
        name.resize(64);
    if (!name.empty()) {
        confSectPos(s, name.c_str());
        confRead(s, sep, name.c_str(), "k");
        confDelSect(s, name.c_str());
        readAllLines(s, 0);
    }
    confDelLine(s, static_cast<long>(text.size() / 2));
    closeQuietly(s);

    // Round trip of the NUL-separated values.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t nul = text.find('\0', start);
        fields.push_back(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos || fields.size() == 6)
            break;
        start = nul + 1;
    }
    if (fields.size() < 2)
        fields.push_back("v");
    if (fields[0].empty())
        fields[0] = "k";  // a lone empty key writes an empty line

    s = memoryStore("## header\n");
    roundTrip(s, sep, fields);
    closeQuietly(s);

    s = memoryStore(text);
    roundTrip(s, sep, fields);
    closeQuietly(s);
    return 0;
}
