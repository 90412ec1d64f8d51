// The internal clipboard: one store per process. Only one drag can be under
// way at a time, and each drag fills the store once when it starts.
#include "filewin/model/clipboard.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/chain.h"

namespace vantor {

namespace {

char* Clipboard = nullptr;  // the names, each followed by its NUL
size_t ClipLen = 0;         // bytes in Clipboard, NULs included
size_t ClipCap = 0;         // bytes allocated for Clipboard
size_t ClipNames = 0;       // names ended by a NUL (empty pieces not counted)
size_t ClipPiece = 0;       // length of the piece after the last NUL

}  // namespace

ClipHandle OpenClipboard() {
    std::free(Clipboard);
    Clipboard = nullptr;
    ClipLen = 0;
    ClipCap = 0;
    ClipNames = 0;
    ClipPiece = 0;
    return &Clipboard;
}

int AddToClipboard(ClipHandle, const void* bytes, size_t count) {
    if (!bytes || count == 0) return 1;
    if (count > static_cast<size_t>(INT_MAX) - ClipLen) {
        std::fprintf(stderr, "AddToClipboard: more than %d bytes of names\n", INT_MAX);
        return 0;
    }
    // A drag adds one name per selected entry: the block grows by doubling
    // so that a selection of a million names is not copied a million times.
    if (ClipLen + count > ClipCap) {
        size_t cap = ClipCap ? ClipCap : 256;
        while (cap < ClipLen + count) cap *= 2;
        char* grown = static_cast<char*>(GMalloc(cap));
        if (ClipLen) std::memcpy(grown, Clipboard, ClipLen);
        std::free(Clipboard);
        Clipboard = grown;
        ClipCap = cap;
    }
    std::memcpy(Clipboard + ClipLen, bytes, count);
    // keep the count of names as GetNamesFromClipboard would find them
    const char* p = static_cast<const char*>(bytes);
    const char* end = p + count;
    while (p < end) {
        const char* nul =
            static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
        if (!nul) {
            ClipPiece += static_cast<size_t>(end - p);
            break;
        }
        if (ClipPiece + static_cast<size_t>(nul - p) > 0) ++ClipNames;
        ClipPiece = 0;
        p = nul + 1;
    }
    ClipLen += count;
    return 1;
}

int AddNameToClipboard(ClipHandle h, const char* name) {
    if (!name) return 1;
    return AddToClipboard(h, name, std::strlen(name) + 1);
}

int CloseClipboard(ClipHandle) { return 1; }

std::vector<std::string> GetNamesFromClipboard() {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= ClipLen; i++) {
        if (i == ClipLen || Clipboard[i] == '\0') {
            // An empty piece names nothing (two NULs in a row).
            if (i > start) names.emplace_back(Clipboard + start, i - start);
            start = i + 1;
        }
    }
    return names;
}

size_t ClipboardNameCount(std::string* first) {
    const size_t n = ClipNames + (ClipPiece > 0 ? 1 : 0);
    if (first) {
        first->clear();
        size_t i = 0;
        while (i < ClipLen && Clipboard[i] == '\0') ++i;  // empty pieces name nothing
        size_t j = i;
        while (j < ClipLen && Clipboard[j] != '\0') ++j;
        if (j > i) first->assign(Clipboard + i, j - i);
    }
    return n;
}

int GetDataFromClipboard(char** out) {
    if (ClipLen == 0 || !Clipboard || !out) return 0;
    // One byte more than stored, so the text ends with a NUL even when the
    // last bytes added had none.
    char* text = static_cast<char*>(GMalloc(ClipLen + 1));
    std::memcpy(text, Clipboard, ClipLen);
    for (size_t i = 0; i + 1 < ClipLen; i++)
        if (text[i] == '\0') text[i] = ' ';
    text[ClipLen] = '\0';
    *out = text;
    return static_cast<int>(ClipLen);
}

}  // namespace vantor
