// Sectioned configuration-file store: a whole text file held in memory,
// edited by line and section, written back on close only when changed.
#pragma once
#include <string>

namespace vantor {

struct ConfStore {
    std::string path;
    std::string data;        // whole content; length is data.size()
    long cursor = 0;         // byte position in data
    bool modified = false;
    char commentChar = '#';
    char escapeChar = '\\';
    char separator = '=';
};

ConfStore* confOpen(const char* path, const char* header);
// Saves only when modified, and atomically: a temporary file beside the
// target (through symbolic links) is synced and renamed over it, keeping
// its mode; a failed save leaves the old file as it was.  A file the
// process may not write is not replaced (0, as for any failed save), and
// temporaries that killed saves of the same file left behind are removed.
int confClose(ConfStore* store);
long confSectPos(ConfStore* store, const char* name);
// The logical line at the cursor, whole however long; the text stays valid
// until the next read of any store.
const char* confReLine(ConfStore* store, int decode);
long confAddSect(ConfStore* store, const char* name);
long confAddStr(ConfStore* store, const char* text, long pos, int format);
char* confFormat(ConfStore* store, const char* text);
int confDelLine(ConfStore* store, long pos);
int confDelSect(ConfStore* store, const char* name);
int confDelToEnd(ConfStore* store, long pos);
int confAppend(ConfStore* store, char sep, const char* section, int count, const char* const* fields);
int confWrite(ConfStore* store, char sep, const char* section, int count, const char* const* fields);
const char* confRead(ConfStore* store, char sep, const char* section, const char* key);

}  // namespace vantor
