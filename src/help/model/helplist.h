// The help texts: one entry per help key with its title, its one-line
// message-area text and its long help text, in a chain list ordered by key;
// and the help file they are read from and written to. Nothing here needs
// a display: the help window (helpwin.h) and the message areas of every
// window (kit/window.h) use these entries.
#pragma once
#include <string>

#include "foundation/chain.h"

namespace vantor {

struct HelpEntry {
    char* key = nullptr;       // the file's section name; unique in the list
    char* title = nullptr;     // "Thema"
    char* status = nullptr;    // "MesgArea": the message-area line
    char* helpText = nullptr;  // "Help"
};

// The process's help entries (head made from "TOP"); null until loaded.
extern Udch* HelpList;

// Chain-list operations: make from a key (null: "unknown"), destroy, and
// compare by key. A key that could not stand as a section of the file (with
// '[', ']', '#', a backslash or a line break in it) is refused: it would
// not read back as the same key.
void* hlpListMake(const void* key);
int hlpListDest(void* item);
int hlpListComp(const void* item, const void* key);

// Adds an entry for `key` at its sorted place; null (and one line on
// standard error) when the key exists already or is refused.
Udch* hlpListAdd(Udch* list, const char* key);

const char* hlpListSection(Udch* node);
const char* hlpListThema(Udch* node);
const char* hlpListMesgArea(Udch* node);
const char* hlpListHelp(Udch* node);
// Store the title, status or help text ("" for null); 1.
int hlpListSaveThema(Udch* node, const char* text);
int hlpListSaveMesgArea(Udch* node, const char* text);
int hlpListSaveHelp(Udch* node, const char* text);
// A new key; 0 for a null, empty or refused text (a chain copier, so the
// list editor can re-key and re-sort with it).
int hlpListChng(Udch* node, const void* text);

// The entry of `key`, or null.
Udch* hlpListFind(Udch* list, const char* key);
// The message-area text of `key` in HelpList, or null (no list, no entry).
const char* hlpStatusText(const char* key);

// The header a new help file starts with (after the store's filename line).
extern const char* const kHelpFileHeader;

// Reads the help file at `path` into `list` (entries are added; duplicate
// sections are reported once and their lines ignored). The number of
// sections read, or -1 when the file cannot be read (it may be missing).
int hlpReadFile(Udch* list, const char* path);

// Writes every entry of `list`, in list order, into the file at `path`:
// the file's leading comment block is kept (up to its last line, which
// becomes the blank "##" line that ends the block), everything after it is
// replaced. Atomic through the store. 1, or 0 when the file could not be
// opened or written (reported on standard error).
int hlpWriteFile(Udch* list, const char* path);

}  // namespace vantor
