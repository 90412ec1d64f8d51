// The toolbar's program list and its place in the setup file.
//
// Display-free: the entries, their attributes as the editor reads and
// writes them, and the lines of the setup file. What an entry holds of the
// display (its loaded icon and its button) is kept here as opaque values;
// the toolbar window (programs/toolbar.h) fills tbarListHooks so that
// destroying an entry frees them, a new icon name reloads the picture, and
// reading a setup file that had the toolbar shown shows it again.
#pragma once
#include <string>

#include "foundation/chain.h"
#include "foundation/confstore.h"
#include "foundation/hooks.h"

namespace vantor {

// Mode numbers as command execution takes them.
constexpr unsigned char kTbarBackground = 1;
constexpr unsigned char kTbarTerminal = 2;

// Layouts of the toolbar window.
constexpr int kTbarVertical = 1;
constexpr int kTbarHorizontal = 2;

struct TbarEntry {
    char* exec = nullptr;         // the command line; the key, unique in the list
    char* label = nullptr;        // "" shows the command instead
    unsigned char mode = kTbarTerminal;
    char* description = nullptr;
    char* icon = nullptr;         // file name or path; "" for none
    unsigned long pixmap = 0;     // the loaded icon (an X pixmap), 0 for none
    void* button = nullptr;       // the entry's button while the toolbar window exists
};

// What the toolbar window does for the list (all may be null).
struct TbarListHooks {
    // Frees an entry's pixmap and destroys its button (the entry is going).
    void (*releaseEntry)(TbarEntry* entry) = nullptr;
    // Loads the entry's icon into its button (the icon name changed).
    int (*loadIcon)(Udch* node) = nullptr;
    // Where the toolbar window is: 1 and its position when it is shown.
    int (*windowPosition)(int* x, int* y) = nullptr;
    // Shows the toolbar window (a setup file that had it shown was read).
    int (*show)() = nullptr;
};
extern TbarListHooks tbarListHooks;

// Every member, for the start-up check (the program always has the window).
inline constexpr HookMember<TbarListHooks> tbarListHookMembers[] = {
    VANTOR_HOOK(TbarListHooks, releaseEntry),
    VANTOR_HOOK(TbarListHooks, loadIcon),
    VANTOR_HOOK(TbarListHooks, windowPosition),
    VANTOR_HOOK(TbarListHooks, show),
};
static_assert(hookListComplete(tbarListHookMembers), "tbarListHookMembers lists each member of TbarListHooks once");

// The program list (head made from "TOP" by tbarListInit) and the state the
// editor and the setup file share.
extern Udch* toolbarList;
extern char* toolbarIconPath;  // colon-separated directories searched for icons
extern int toolbarViewStyle;   // kTbarVertical or kTbarHorizontal
extern int xTbarV, yTbarV;     // the toolbar window's remembered place; -1, -1 for none

// The icon path before any setup file is read: the usual X picture
// directories, and the program's own pictures after them.
const char* tbarDefaultIconPath();

// Chain-list callbacks: an entry from a key, its destructor, key compare.
void* tbarListMake(const void* key);
int tbarListDest(void* item);
int tbarListComp(const void* item, const void* key);

// Adds an entry for `command` at its sorted place; a command that is
// already there is reported (through tbarDuplicateReport) and gives null.
Udch* tbarListAdd(Udch* list, const char* command);
// Where that report goes: one line on standard error unless replaced (the
// fuzz target, which adds duplicates by the million, passes them over).
using TbarReportFn = void (*)(const char* line);
extern TbarReportFn tbarDuplicateReport;

// Attributes as text (never null for a member).
const char* tbarListExec(Udch* node);
const char* tbarListLabel(Udch* node);
const char* tbarListIcon(Udch* node);
const char* tbarListMode(Udch* node);   // "bg" or "xterm"
const char* tbarListDescr(Udch* node);
int tbarExecMode(Udch* node);           // the mode number for command execution

// Writers; 0 refuses the text.
int tbarListSaveLabel(Udch* node, const char* text);
int tbarListSaveIcon(Udch* node, const char* text);
int tbarListSaveMode(Udch* node, const char* text);
int tbarListSaveDescr(Udch* node, const char* text);
int tbarListChng(Udch* node, const void* command);  // re-keys; a chain-list copier

// Whether `node` is still a member of `list`.
bool tbarListHas(Udch* list, const Udch* node);

// The filter the icon file selection opens with: the first directory of
// the path with "/" and "*" appended ("*" for an empty path).
std::string tbarIconFilter(const char* iconPath);

// The built-in programs, added to `list` (used when a setup file has none).
void tbarListBuiltins(Udch* list);

// The setup file's "Options" lines, the "Toolbar" section and the
// toolbar's "Windows" line. 0 for a null list or store.
int tbarSave(Udch* list, ConfStore* store);
int tbarRead(Udch* list, ConfStore* store);

// The setup module's section: toolbarList with the given store.
int tbarSaveAll(ConfStore* store);
int tbarReadAll(ConfStore* store);
// Makes the list head and the default icon path once.
void tbarListInit();
// Empties and frees the list and the module's strings (exit).
void tbarListRelease();

}  // namespace vantor
