// Associations and icon extensions: two lists of the same record, a file
// name pattern with a command, a mode and a description. Activating a file
// runs the command of the first association whose pattern matches its name;
// a regular file whose name matches an icon extension is drawn with its own
// picture. Both lists live for the whole run, sorted by pattern, and are
// kept in the setup file's sections "Association" and "IconExtension".
//
// No display here: the editor windows are in programs/assocwin.h.
#pragma once
#include <string>

#include "foundation/chain.h"
#include "foundation/confstore.h"

namespace vantor {

struct CompiledPattern;

struct AssRecord {
    std::string pattern;      // the key: unique within its list
    std::string exec;         // "%f" or "%p" stand for the file
    unsigned char mode = 2;   // 1 background, 2 terminal
    std::string description;
    CompiledPattern* compiled = nullptr;  // made at the first match, dropped on a new pattern
};

constexpr int kAssBackground = 1;
constexpr int kAssTerminal = 2;

// Made from "TOP" by assListsInit; null before.
extern Udch* assList;
extern Udch* iconExtensionList;

// Chain callbacks (the list editor's columns use them too).
void* assListMake(const void* key);  // key null: "*.c"
int assListDest(void* item);
int assListComp(const void* item, const void* key);  // strcmp of the pattern; 0 for null
// Adds in sorted place; a pattern already in the list is reported (through
// assDuplicateReport) and gives null.
Udch* assListAdd(Udch* list, const char* pattern);
// Where that report goes: one line on standard error unless replaced (the
// fuzz target, which adds duplicates by the million, passes them over).
using AssReportFn = void (*)(const char* line);
extern AssReportFn assDuplicateReport;

const char* assListPattern(Udch* node);
const char* assListExec(Udch* node);
const char* assListMode(Udch* node);  // "xterm" or "bg"
const char* assListDescr(Udch* node);
int assListSaveExec(Udch* node, const char* text);   // refuses null or ""
int assListSaveMode(Udch* node, const char* text);   // "bg"/"Bg": background, else terminal
int assListSaveDescr(Udch* node, const char* text);  // null: ""
int assListChng(Udch* node, const void* text);       // the new pattern; refuses null or ""

// The first member in list order whose pattern matches `name` (a final
// path component); null when none does. A pattern the matcher cannot
// take matches nothing.
Udch* assMatch(Udch* list, const char* name);

// The section a list is kept in: "Association" for assList, else
// "IconExtension".
const char* assSection(const Udch* list);
// Rewrites the list's section; 0 for a null list or store.
int assSave(Udch* list, ConfStore* store);
// Replaces the list's members by its section's lines, or by the built-in
// rows when the section gives none; 0 for a null list or store.
int assRead(Udch* list, ConfStore* store);

// The built-in rows, in their order: pattern, command, mode text,
// description.
struct AssBuiltin {
    const char* pattern;
    const char* exec;
    const char* mode;
    const char* description;
};
extern const AssBuiltin kAssBuiltins[];
extern const int kAssBuiltinCount;
extern const AssBuiltin kIconExtBuiltins[];
extern const int kIconExtBuiltinCount;

// Both lists at once, as the setup file saves and restores its sections.
int assSaveAll(ConfStore* store);
int assReadAll(ConfStore* store);

// Makes both lists (with their built-in rows) when they do not exist and
// points command execution's association lookup at assList.
void assListsInit();
// Frees both lists (the editor windows are released by their own hook).
void assListsRelease();

// Whether a name matches an icon extension (asked per shown file).
int assIconExtensionMatch(const char* name);

}  // namespace vantor
