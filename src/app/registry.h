// The window registry: every top-level window of the system is a record in
// the chain list winList, carrying its kind and the kind's make, destroy,
// name and shell operations. Through it windows are counted, found, closed
// (a window may refuse), given their saved geometry once, followed as shown
// or iconified, and listed in the Window menu that every window carries.
//
// The kinds' operations live in higher layers (file windows, dialogs, the
// Program Starter); each registers them once with winSetKindOps before its
// first window is added. An add for a kind without operations fails.
#pragma once
#include <X11/Intrinsic.h>
#include "foundation/chain.h"
#include "foundation/hooks.h"
#include "kit/menu.h"

namespace vantor {

// Window kinds.
constexpr unsigned short kWinFile = 2;
constexpr unsigned short kWinCmd = 3;
constexpr unsigned short kWinFind = 4;
constexpr unsigned short kWinProp = 5;
constexpr unsigned short kWinCopy = 6;
constexpr unsigned short kWinRemove = 7;
constexpr unsigned short kWinLink = 8;
constexpr unsigned short kWinMkDir = 9;

// Window states.
constexpr unsigned short kWinStateNew = 4096;   // not followed yet
constexpr unsigned short kWinStateShown = 1;    // last seen mapped
constexpr unsigned short kWinStateHidden = 2;   // last seen unmapped (hidden or iconified)

using WinMakeFn = void* (*)();               // the kind's record, or null to refuse
using WinDestFn = int (*)(void* object);      // 1 gone, 0 refuses to close
using WinNameFn = const char* (*)(void* object);
using WinShellFn = Widget (*)(void* object);  // null while not shown

struct WinKindOps {
    WinMakeFn make;
    WinDestFn dest;
    WinNameFn name;
    WinShellFn shell;
};

struct WinRec {
    char* name;               // owned; the registry name ("mainwin" when none given)
    int x, y, width, height;  // geometry to apply once when first shown; -1: not given
    void* object;             // the kind's record
    Widget menuPane;          // this window's Window-menu pane, or null
    Udch* menuButtons;        // WinMenuButton per other window listed in the pane
    unsigned short kind;
    unsigned short state;
    unsigned short savedState;  // remembered by "Iconize all to one icon"
    WinMakeFn makeOp;
    WinDestFn destOp;
    WinNameFn nameOp;
    WinShellFn shellOp;
};

struct WinMenuButton {
    Udch* key;      // registry node of the window the button brings forward
    Widget button;
};

// Registers (or replaces) the operations of a kind.
void winSetKindOps(unsigned short kind, const WinKindOps& ops);

// Adds a window of the kind to the registry (head null: makes a new head).
// The object is made at once; the window is not shown. Null when the kind has
// no operations or its make operation refused.
Udch* winListAdd(Udch* head, const char* name);        // kind 2, file window
Udch* winListAddCmd(Udch* head, const char* name);     // kind 3
Udch* winListAddFind(Udch* head, const char* name);    // kind 4
Udch* winListAddProp(Udch* head, const char* name);    // kind 5
Udch* winListAddCopy(Udch* head, const char* name);    // kind 6
Udch* winListAddRemove(Udch* head, const char* name);  // kind 7
Udch* winListAddMkDir(Udch* head, const char* name);   // kind 9
Udch* winListAddLink(Udch* head, const char* name);    // kind 8

// Destructor for UdchDelete: takes the window out of every Window menu and
// destroys it through its kind; 0 when the window refuses (it stays
// registered and comes back into the menus at the next refresh).
int winListDest(void* rec);

Udch* winListFind(Udch* head, const void* object);
Udch* winGetListFromObj(const void* object);  // winListFind(winList, object)
Udch* winListFindFirst(Udch* head, unsigned short kind);
int winListCount(Udch* head, unsigned short kind);  // kind 0: all
Widget winGetShellFromList(Udch* node);
const char* winGetName(Udch* node);  // own buffer, overwritten by the next call

// Removes the window from every Window menu (dialogs call it when hidden).
void winDelWinMenu(Udch* node);

// Builds or refreshes the Window menus: gives the window of `object` the pane
// and starts following it, then lists every shown window in every other
// shown window's pane and brings stale labels up to date. Both null: refresh
// only. Its signature lets it stand as the "SPECIAL" row of itemWinMenu.
void winBuildWinMenu(Widget pane, XtPointer object, XtPointer unused = nullptr);

int xiconize(Widget shell);  // 0 for a null shell, else 1

// Saved geometry of a node, applied to its shell (winSetCoord), and the
// correction for the window manager's frame offset (winCorrectCoords).
void winSetCoord(Udch* node);
void winCorrectCoords(Udch* node);

// Window-menu callbacks; client data is the window's own record (object).
void winIconizeCB(Widget w, XtPointer object, XtPointer call);
void winIconOtherCB(Widget w, XtPointer object, XtPointer call);
void winIconAllCB(Widget w, XtPointer object, XtPointer call);
void winCloseCB(Widget w, XtPointer object, XtPointer call);
void winCloseOtherCB(Widget w, XtPointer object, XtPointer call);
void winBuildWinMenuCB(Widget w, XtPointer node, XtPointer call);

// What the registry needs from the windows registered in it, beyond their
// kinds' operations. closeWindow is the file window's own close (which asks
// before the last window goes), run by the "Close" row of the file windows'
// Window menu; while null, that row closes the window through the registry.
struct RegistryHooks {
    XtCallbackProc closeWindow = nullptr;
};
extern RegistryHooks registryHooks;

// Every member, for the start-up check.
inline constexpr HookMember<RegistryHooks> registryHookMembers[] = {
    VANTOR_HOOK(RegistryHooks, closeWindow),
};
static_assert(hookListComplete(registryHookMembers), "registryHookMembers lists each member of RegistryHooks once");

// The Window menu: all seven rows for file windows; the others carry
// itemWinMenuDialog (no Close rows).
extern MnuItem itemWinMenu[];
extern MnuItem itemWinMenuDialog[];
// The help keys of itemWinMenuDialog's rows (mnuHelpKeys), the same in every
// window that carries it as its "Window" menu.
extern const MnuHelp winMenuDialogKeys[];

// Set while "Iconize all to one icon" hides and restores windows itself, so
// that its own map and unmap requests are not recorded as the user's.
extern int BaisyState;

}  // namespace vantor
