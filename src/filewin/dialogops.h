// How a file window reaches what is built above it: its dialogs (Copy/Move,
// Remove, Properties, Find, New directory, Filter, Select), command
// execution and the Program Starter, the association and toolbar editors,
// the help window, the About box and the setup file.
//
// Those parts live in layers that are built on the file windows, so they
// cannot be called by name from here; each registers its entry in
// `mwinHooks` at start-up instead, and start-up stops the program when one
// is missing (foundation/hooks.h), so the commands call them unguarded.
// Tests that build file windows without the wiring set the hooks of the
// paths they exercise.
//
// Names always travel as lists, one full path per element: a name that
// holds blanks stays one name all the way to the dialog.
#pragma once
#include <X11/Intrinsic.h>
#include <string>
#include <vector>

#include "filewin/window.h"
#include "foundation/hooks.h"

namespace vantor {

using NameList = std::vector<std::string>;

// Sources of mwinDel.
constexpr int kDelSelection = 0;  // the window's selected entries
constexpr int kDelClipboard = 1;  // the dragged names (a drop on "delete")
constexpr int kDelEmpty = 2;      // none: the caller fills the dialog itself

// Modes of command execution (bit values).
constexpr int kExecBackground = 1;
constexpr int kExecTerminal = 2;
constexpr int kExecEditor = 4;
constexpr int kExecAssociation = 8;

// The move option as a drop leaves it.
constexpr int kKeepMoveOption = -1;

struct FileWindowHooks {
    // The window's Copy/Move dialog (made and registered on first use) on
    // `sources`. `destination` null leaves the destination field as it is;
    // `move` 0 copy, 1 move, kKeepMoveOption leaves the option. The result
    // of showing it; 0 when it was not shown.
    int (*copyMove)(FileWindow* w, const NameList& sources, const char* destination, int move);
    // The window's Remove dialog on `names`; `source` as for mwinDel.
    int (*remove)(FileWindow* w, const NameList& names, int source);
    // The window's Properties dialog on `names`.
    int (*properties)(FileWindow* w, const NameList& names);
    // The window's Find dialog, starting in the window's directory.
    int (*find)(FileWindow* w);
    // The window's New-directory dialog.
    int (*makeDir)(FileWindow* w);
    // The Filter and Select prompts of the window.
    int (*filter)(FileWindow* w);
    int (*selectSome)(FileWindow* w);

    // Runs a command or opens a file (cmdExecCmd): `mode` as kExec*.
    int (*execCmd)(const char* dir, const char* argument, int mode);
    // The Program Starter, shown over the window in its directory.
    int (*programStarter)(FileWindow* w);
    // The command text field of a Program Starter record (registry kind 3),
    // null while its window is not built: the place that takes drops.
    Widget (*starterField)(void* starter);
    // A drop of `names` into that field: the starter puts them into its
    // command line, each a word of its own. 1 when something was inserted.
    int (*starterDrop)(void* starter, const NameList& names);

    int (*associations)(FileWindow* w);
    int (*iconExtensions)(FileWindow* w);
    // Whether a pattern of the icon-extension list matches `name` (1): the
    // file pane then shows the file's own picture. While unset (tests),
    // no name has a picture of its own.
    int (*iconExtensionMatch)(const char* name);
    int (*toolbarEditor)(FileWindow* w);
    int (*toolbarToggle)(FileWindow* w);
    int (*help)(FileWindow* w, const char* key);
    int (*about)(FileWindow* w);

    // Leaving the program: writes the setup file; then releases what the
    // upper layers hold (help texts, command list, association lists).
    // While unset (tests), nothing is saved or released.
    int (*saveSetup)();
    void (*releaseAtExit)();

    // The window's Link dialog (made and registered on first use) on
    // `sources`; `destination` null leaves the destination field as it is.
    int (*link)(FileWindow* w, const NameList& sources, const char* destination);
};

extern FileWindowHooks mwinHooks;

// Every member, for the start-up check.
inline constexpr HookMember<FileWindowHooks> mwinHookMembers[] = {
    VANTOR_HOOK(FileWindowHooks, copyMove),
    VANTOR_HOOK(FileWindowHooks, remove),
    VANTOR_HOOK(FileWindowHooks, properties),
    VANTOR_HOOK(FileWindowHooks, find),
    VANTOR_HOOK(FileWindowHooks, makeDir),
    VANTOR_HOOK(FileWindowHooks, filter),
    VANTOR_HOOK(FileWindowHooks, selectSome),
    VANTOR_HOOK(FileWindowHooks, execCmd),
    VANTOR_HOOK(FileWindowHooks, programStarter),
    VANTOR_HOOK(FileWindowHooks, starterField),
    VANTOR_HOOK(FileWindowHooks, starterDrop),
    VANTOR_HOOK(FileWindowHooks, associations),
    VANTOR_HOOK(FileWindowHooks, iconExtensions),
    VANTOR_HOOK(FileWindowHooks, iconExtensionMatch),
    VANTOR_HOOK(FileWindowHooks, toolbarEditor),
    VANTOR_HOOK(FileWindowHooks, toolbarToggle),
    VANTOR_HOOK(FileWindowHooks, help),
    VANTOR_HOOK(FileWindowHooks, about),
    VANTOR_HOOK(FileWindowHooks, saveSetup),
    VANTOR_HOOK(FileWindowHooks, releaseAtExit),
    VANTOR_HOOK(FileWindowHooks, link),
};
static_assert(hookListComplete(mwinHookMembers), "mwinHookMembers lists each member of FileWindowHooks once");

// The selected entries' full paths in display order; with nothing
// selected, the path of the tree's current line (what the dialogs get).
// An entry whose path cannot be formed is reported (mwinEntryPath) and
// *complete set false: the caller then does nothing rather than act on
// part of the selection.
NameList mwinSelectedNames(FileWindow* w, bool* complete = nullptr);

// Every request for the Copy/Move and Remove dialogs passes here, so the
// trace (VANTOR_TRACE) can record what was asked, whichever part answers:
//   vantor: request copyMove move=M [name]... -> [destination]
//   vantor: request remove source=S [name]...
int mwinRequestCopyMove(FileWindow* w, const NameList& names, const char* destination, int move);
int mwinRequestRemove(FileWindow* w, const NameList& names, int source);

// The dialogs of the window, as its menus and buttons open them.
int mwinCopyMove(FileWindow* w, int move);
// The Link dialog on the selection (traced as "vantor: request link
// [name]...").
int mwinLink(FileWindow* w);
int mwinDel(FileWindow* w, int source);
int mwinProp(FileWindow* w);
int mwinFind(FileWindow* w);
int mwinMkDir(FileWindow* w);
int mwinFilter(FileWindow* w);
int mwinSelectSome(FileWindow* w);

// The editor: "New" without a file, "Open" on the selected files.
int mwinNew(FileWindow* w);
int mwinOpen(FileWindow* w);

// Drops on the tool buttons: the dialogs on the dragged names; 0 when
// nothing is being dragged.
int mwinCopyMove1(FileWindow* w, int move);
int mwinProp1(FileWindow* w);
int mwinLink1(FileWindow* w);  // the dragged names, onto the link button

// Command execution through the hook.
int mwinExecCmd(const char* dir, const char* argument, int mode);

}  // namespace vantor
