/*
 * Keeps a chain list of window records and drives each window through the four operations of its
 * kind. An add makes the kind's object and wraps it in a WinRec; later calls find the record by
 * object pointer, since that is what callbacks receive as client data. A null shell means that the
 * window is not shown, and the menu, iconify and geometry code skips such windows. Each Window
 * menu holds buttons that point at registry nodes, so a node's buttons must go before the node
 * does. Closing therefore clears the menus first, then asks the kind, and rebuilds them if the
 * kind refuses.
 */
#include "app/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <Xm/Xm.h>
#include <Xm/PushBG.h>

#include "app/globals.h"
#include "foundation/strutil.h"
#include "kit/window.h"

namespace vantor {

RegistryHooks registryHooks;
int BaisyState = 0;

// Operations per kind number; kinds are small (2..9).
constexpr unsigned short kWinKindSlots = 16;
// Static storage starts zeroed, so a null make marks a kind that nobody has registered; winRecMake
// relies on this.
static WinKindOps kindOps[kWinKindSlots];

void winSetKindOps(unsigned short kind, const WinKindOps& ops) {
    if (kind >= kWinKindSlots) {
        fprintf(stderr, "winSetKindOps: kind %u out of range\n", kind);
        return;
    }
    kindOps[kind] = ops;
}

// --- records --------------------------------------------------------------

// What an add hands to the constructor; the comparator sees the same data.
struct WinAddData {
    const char* name;
    unsigned short kind;
};

static WinRec* rec(Udch* node) { return node ? static_cast<WinRec*>(node->item) : nullptr; }

// Runs as the constructor of an add. The operations are copied into the record, so replacing a
// kind's table later affects new windows but not existing ones. The index needs no range check
// here because the add functions pass constants from 2 to 9, below kWinKindSlots. A null return
// means that nothing was kept: the button list, name and record are released again.
static void* winRecMake(const void* data) {
    const WinAddData* d = static_cast<const WinAddData*>(data);
    const WinKindOps& ops = kindOps[d->kind];
    if (!ops.make) {
        fprintf(stderr, "winListAdd: no operations for window kind %u\n", d->kind);
        return nullptr;
    }
    WinRec* r = static_cast<WinRec*>(GCalloc(sizeof(WinRec)));
    r->name = StrReplace(nullptr, d->name);
    r->x = r->y = r->width = r->height = -1;
    r->menuButtons = UdchMake(nullptr, nullptr);
    r->makeOp = ops.make;
    r->destOp = ops.dest;
    r->nameOp = ops.name;
    r->shellOp = ops.shell;
    r->kind = d->kind;
    r->state = kWinStateNew;
    r->object = r->makeOp();
    // A window whose record could not be made cannot be shown or closed;
    // registering it would only give every later lookup a null object.
    if (!r->object) {
        UdchDelete(r->menuButtons, nullptr);
        free(r->name);
        free(r);
        return nullptr;
    }
    return r;
}

// The key type differs between the comparators: WinAddData here, the bare object pointer in
// winObjComp, and a pointer to the kind number in winKindComp. Pairing a search with the wrong key
// would misread memory, as the void pointers hide the mismatch from the compiler.
static int winRecComp(const void* item, const void* key) {
    return strcmp(static_cast<const WinRec*>(item)->name, static_cast<const WinAddData*>(key)->name);
}

// Reports just equal (0) or different (1), so it serves for searching and not for sorting.
static int winObjComp(const void* item, const void* key) {
    return static_cast<const WinRec*>(item)->object == key ? 0 : 1;
}

static int winKindComp(const void* item, const void* key) {
    return static_cast<const WinRec*>(item)->kind == *static_cast<const unsigned short*>(key) ? 0 : 1;
}

// --- Window-menu button records -------------------------------------------

static void* btnMake(const void* data) {
    WinMenuButton* b = static_cast<WinMenuButton*>(GCalloc(sizeof(WinMenuButton)));
    *b = *static_cast<const WinMenuButton*>(data);
    return b;
}

static int btnKeyComp(const void* item, const void* key) {
    return static_cast<const WinMenuButton*>(item)->key == key ? 0 : 1;
}

// Only the record goes; the widget belongs to its pane.
static int btnDest(void* item) {
    free(item);
    return 1;
}

// --- adding and finding ---------------------------------------------------

static Udch* winListAddKind(Udch* head, const char* name, unsigned short kind) {
    WinAddData d = {name ? name : "mainwin", kind};
    return UdchAdd(head, &d, winRecMake, winRecComp);
}

Udch* winListAdd(Udch* head, const char* name) { return winListAddKind(head, name, kWinFile); }
Udch* winListAddCmd(Udch* head, const char* name) { return winListAddKind(head, name, kWinCmd); }
Udch* winListAddFind(Udch* head, const char* name) { return winListAddKind(head, name, kWinFind); }
Udch* winListAddProp(Udch* head, const char* name) { return winListAddKind(head, name, kWinProp); }
Udch* winListAddCopy(Udch* head, const char* name) { return winListAddKind(head, name, kWinCopy); }
Udch* winListAddRemove(Udch* head, const char* name) { return winListAddKind(head, name, kWinRemove); }
Udch* winListAddMkDir(Udch* head, const char* name) { return winListAddKind(head, name, kWinMkDir); }
Udch* winListAddLink(Udch* head, const char* name) { return winListAddKind(head, name, kWinLink); }

Udch* winListFind(Udch* head, const void* object) { return UdchFind(head, object, winObjComp); }
Udch* winGetListFromObj(const void* object) { return winListFind(winList, object); }

Udch* winListFindFirst(Udch* head, unsigned short kind) { return UdchFind(head, &kind, winKindComp); }

int winListCount(Udch* head, unsigned short kind) {
    if (!head) return 0;
    if (kind == 0) return UdchCount(head);
    int n = 0;
    // Starts after the head, so the head's own record is not counted for a specific kind.
    for (Udch* p = head->next; p; p = p->next)
        if (rec(p)->kind == kind) n++;
    return n;
}

Widget winGetShellFromList(Udch* node) {
    WinRec* r = rec(node);
    return (r && r->shellOp) ? r->shellOp(r->object) : nullptr;
}

// An empty result means that the kind returned no name, while "(unknown)" means there was no node
// or no name operation. Copy the text before asking for another name, as winBuildWinMenu does with
// its std::string.
const char* winGetName(Udch* node) {
    static char buf[kPathMax + 1];
    WinRec* r = rec(node);
    const char* name = (r && r->nameOp) ? r->nameOp(r->object) : nullptr;
    snprintf(buf, sizeof buf, "%s", (r && r->nameOp) ? (name ? name : "") : "(unknown)");
    return buf;
}

// --- closing --------------------------------------------------------------

void winDelWinMenu(Udch* node) {
    // Works in two directions: first the window's own pane loses its buttons, then the other shown
    // windows lose their button for this one. With A, B and C shown, removing B empties B's list
    // and takes one button each from A and C.
    WinRec* own = rec(node);
    if (!own) return;
    // A window that stays open (its close was refused) would otherwise keep
    // buttons that no record follows any more, pointing at windows that may
    // go away; so its own buttons go too and come back at the next build.
    if (winGetShellFromList(node)) {
        for (Udch* b = own->menuButtons ? own->menuButtons->next : nullptr; b; b = b->next) {
            Widget w = static_cast<WinMenuButton*>(b->item)->button;
            if (w) XtDestroyWidget(w);
        }
    }
    // Without a pane the window is passed over as a menu owner by winBuildWinMenu until a pane is
    // assigned again.
    own->menuPane = nullptr;
    UdchEmpty(own->menuButtons, btnDest);

    for (Udch* p = winList ? winList->next : nullptr; p; p = p->next) {
        if (p == node || !winGetShellFromList(p)) continue;
        Udch* b = UdchFind(rec(p)->menuButtons, node, btnKeyComp);
        if (!b) continue;
        Widget w = static_cast<WinMenuButton*>(b->item)->button;
        if (w) XtDestroyWidget(w);
        UdchDelete(b, btnDest);
    }
}

static void winRecFree(WinRec* r) {
    UdchEmptyAndDel(r->menuButtons, btnDest);
    free(r->name);
    free(r);
}

// Gets just the record, so it finds the node again through the object. The record is freed only
// after destOp has agreed, because a refusal leaves the node in the list still pointing at it. A
// kind without a destroy operation counts as agreeing.
int winListDest(void* item) {
    WinRec* r = static_cast<WinRec*>(item);
    if (!r) return 1;
    Udch* node = winGetListFromObj(r->object);
    // The registry head: its window was never shown and is no member, so
    // nobody can refuse its going; its object still owns lists and a font.
    if (!node) {
        if (r->destOp) r->destOp(r->object);
        winRecFree(r);
        return 1;
    }
    // Saved first because winDelWinMenu clears the field; a refused close needs the value to
    // rebuild the menu.
    Widget pane = r->menuPane;
    winDelWinMenu(node);
    if (r->destOp && !r->destOp(r->object)) {
        // Refused: the window stays; give it back its pane and list it again.
        r->menuPane = pane;
        winBuildWinMenu(nullptr, nullptr);
        return 0;
    }
    winRecFree(r);
    return 1;
}

// --- Window menus ---------------------------------------------------------

static void winSetStateCB(Widget, XtPointer object, XEvent* ev, Boolean*);
static void winSetCoordCB(Widget, XtPointer object, XEvent* ev, Boolean*);

// Two allocations are released here: XtVaGetValues hands out a copy of the label's compound
// string, and XmStringUnparse returns a new text buffer.
static std::string winButtonLabel(Widget button) {
    XmString xs = nullptr;
    XtVaGetValues(button, XmNlabelString, &xs, nullptr);
    std::string text;
    if (xs) {
        char* s = static_cast<char*>(XmStringUnparse(xs, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                     XmOUTPUT_ALL));
        if (s) {
            text = s;
            XtFree(s);
        }
        XmStringFree(xs);
    }
    return text;
}

// The mnemonic is the first byte of the name, so "/home" gives '/', 47. Going through unsigned
// char keeps high bytes positive: 0xE9 becomes 233 rather than a huge KeySym made by sign
// extension.
static KeySym winMnemonic(const std::string& name) {
    return name.empty() ? NoSymbol : static_cast<KeySym>(static_cast<unsigned char>(name[0]));
}

static void winSetButtonLabel(Widget button, const std::string& name) {
    XmString xs = XmStringCreateLocalized(const_cast<char*>(name.c_str()));
    XtVaSetValues(button, XmNlabelString, xs, XmNmnemonic, winMnemonic(name), nullptr);
    // The button keeps its own copy of the label, so the local string can be freed at once.
    XmStringFree(xs);
}

void winBuildWinMenu(Widget pane, XtPointer object, XtPointer) {
    Udch* own = object ? winGetListFromObj(object) : nullptr;
    if (own) {
        Widget sh = winGetShellFromList(own);
        // Following starts while the state is still kWinStateNew, which lasts until winSetStateCB
        // sees the first map or unmap. Calling again before then does not stack handlers, as Xt
        // keeps a single registration for the same procedure and client data.
        if (rec(own)->state == kWinStateNew && sh) {
            XtAddEventHandler(sh, StructureNotifyMask, False, winSetCoordCB, object);
            XtAddEventHandler(sh, StructureNotifyMask, False, winSetStateCB, object);
        }
    }
    if (object) {
        for (Udch* p = winList ? winList->next : nullptr; p; p = p->next)
            if (rec(p)->object == object) rec(p)->menuPane = pane;
    }
    if (!winList) return;

    // The outer loop picks the menu owner, the inner one the window to list. An owner needs a pane
    // and a shell, but a listed window needs only a shell, so one without a pane still appears in
    // the others' menus. Three shown windows with panes end up with two buttons each, six in all.
    for (Udch* w = winList->next; w; w = w->next) {
        WinRec* wr = rec(w);
        if (!wr->menuPane || !winGetShellFromList(w)) continue;
        for (Udch* v = winList->next; v; v = v->next) {
            if (!winGetShellFromList(v)) continue;
            std::string name = winGetName(v);
            Udch* b = UdchFind(wr->menuButtons, v, btnKeyComp);
            if (b) {
                Widget button = static_cast<WinMenuButton*>(b->item)->button;
                // Window names can change, so an existing button is compared with the current name
                // and relabelled only when they differ. This makes repeated refreshes cheap and
                // keeps them from adding duplicates.
                if (winButtonLabel(button) != name) winSetButtonLabel(button, name);
                continue;
            }
            if (v == w) continue;
            Widget button = XtVaCreateManagedWidget(name.c_str(), xmPushButtonGadgetClass, wr->menuPane,
                                                    XmNsensitive, True, nullptr);
            if (!button) continue;
            winSetButtonLabel(button, name);
            // The client data is the registry node, not the object that the other menu callbacks
            // receive. The button must therefore be destroyed before its node is freed, which
            // winDelWinMenu takes care of.
            XtAddCallback(button, XmNactivateCallback, winBuildWinMenuCB, v);
            defMesgArea(button, "WIN_MENU_WINDOW", kMesgMenu);
            // This record lives on the stack; btnMake copies it to the heap for the list.
            WinMenuButton data = {v, button};
            UdchAdd(wr->menuButtons, &data, btnMake, btnKeyComp);
        }
    }
}

void winBuildWinMenuCB(Widget, XtPointer node, XtPointer) {
    Widget sh = winGetShellFromList(static_cast<Udch*>(node));
    // An unrealized shell has no X window to map. For a realized one, XMapRaised covers both
    // cases: it brings back an iconified window and lifts a visible one to the top.
    if (sh && XtIsRealized(sh)) {
        XMapRaised(XtDisplay(sh), XtWindow(sh));
        winTakeFocus(sh);
    }
}

// --- iconifying -----------------------------------------------------------

int xiconize(Widget shell) {
    if (!shell) return 0;
    // A shell that is not realized has no X window yet, so it also gives 0 and nothing is sent to
    // the server.
    if (!XtIsRealized(shell)) return 0;
    XIconifyWindow(XtDisplay(shell), XtWindow(shell), theScreen);
    return 1;
}

// The caller's shell: through its registry record, or the shell holding the
// menu item when the window is not registered.
static Widget winCallerShell(Widget w, XtPointer object) {
    Udch* node = winGetListFromObj(object);
    return node ? winGetShellFromList(node) : GetTopShell(w);
}

void winIconizeCB(Widget w, XtPointer object, XtPointer) { xiconize(winCallerShell(w, object)); }

void winIconOtherCB(Widget, XtPointer object, XtPointer) {
    for (Udch* p = winList ? winList->next : nullptr; p; p = p->next) {
        if (rec(p)->object == object) continue;
        Widget sh = winGetShellFromList(p);
        if (sh) xiconize(sh);
    }
}

// Second half of winIconAllCB, waiting on the window that became the icon. Other structure events,
// such as the unmap caused by iconifying, are ignored; the first MapNotify removes the handler, so
// the restore runs once per "Iconize all". Windows that were already hidden beforehand stay
// hidden, and the icon's own window is raised last so that it ends up on top.
static void winRestoreAllCB(Widget w, XtPointer object, XEvent* ev, Boolean*) {
    if (ev->type != MapNotify) return;
    BaisyState = 1;
    XtRemoveEventHandler(w, StructureNotifyMask, False, winRestoreAllCB, object);
    for (Udch* p = winList ? winList->next : nullptr; p; p = p->next) {
        Widget sh = winGetShellFromList(p);
        if (sh && XtIsRealized(sh) && rec(p)->savedState != kWinStateHidden)
            XMapWindow(XtDisplay(sh), XtWindow(sh));
    }
    if (XtIsRealized(w)) XMapRaised(XtDisplay(w), XtWindow(w));
    BaisyState = 0;
}

// Leaves one icon for the whole program: the calling window is iconified and the others are
// unmapped. Suppose A calls while B is shown and C is hidden: B is unmapped, C is left alone and A
// is iconified. When A is mapped again, winRestoreAllCB maps B, leaves C hidden and raises A.
void winIconAllCB(Widget w, XtPointer object, XtPointer) {
    Widget own = winCallerShell(w, object);
    if (!own) return;
    BaisyState = 1;
    XtAddEventHandler(own, StructureNotifyMask, False, winRestoreAllCB, object);
    for (Udch* p = winList ? winList->next : nullptr; p; p = p->next) {
        Widget sh = winGetShellFromList(p);
        if (!sh) continue;
        WinRec* r = rec(p);
        // Must be recorded before the unmapping, since the restore uses it to tell windows hidden
        // here from those hidden earlier.
        r->savedState = r->state;
        if (r->state != kWinStateHidden && sh != own && XtIsRealized(sh))
            XUnmapWindow(XtDisplay(sh), XtWindow(sh));
    }
    xiconize(own);
    BaisyState = 0;
}

// The first map or unmap recorded here also moves the window out of kWinStateNew, after which
// winBuildWinMenu adds no more handlers for it. An event for an object no longer in the registry
// is dropped.
static void winSetStateCB(Widget, XtPointer object, XEvent* ev, Boolean*) {
    if (BaisyState) return;
    WinRec* r = rec(winGetListFromObj(object));
    if (!r) return;
    if (ev->type == UnmapNotify)
        r->state = kWinStateHidden;
    else if (ev->type == MapNotify)
        r->state = kWinStateShown;
}

// --- saved geometry -------------------------------------------------------

struct WinGeom {
    bool any;
    short x, y;
    unsigned short width, height;
};

// Stored values come from the setup file as written by an earlier run: a
// negative position counts as 0, a larger one as the signed 16-bit value it
// stands for; tiny sizes are raised so the window stays usable.
static WinGeom winWanted(const WinRec* r) {
    WinGeom g{};
    // Geometry counts as missing only when all four values are -1. A record with x -1, y 20, width
    // 30 and height 400 is applied as 0, 20, 50 and 400.
    g.any = r->x != -1 || r->y != -1 || r->width != -1 || r->height != -1;
    // The cast folds large values into the signed range: a stored 65500 becomes 65500 - 65536 =
    // -36, a position slightly off the left edge.
    g.x = r->x < 0 ? 0 : static_cast<short>(r->x);
    g.y = r->y < 0 ? 0 : static_cast<short>(r->y);
    g.width = r->width < 50 ? 50 : static_cast<unsigned short>(r->width);
    g.height = r->height < 50 ? 50 : static_cast<unsigned short>(r->height);
    return g;
}

void winSetCoord(Udch* node) {
    WinRec* r = rec(node);
    Widget sh = winGetShellFromList(node);
    if (!r || !sh) return;
    WinGeom g = winWanted(r);
    if (!g.any) return;
    // The casts matter because the argument list is variadic: Xt reads each value as an XtArgVal,
    // which can be wider than the int a short would be promoted to.
    XtVaSetValues(sh, XmNx, (XtArgVal)g.x, XmNy, (XtArgVal)g.y, XmNwidth, (XtArgVal)g.width,
                  XmNheight, (XtArgVal)g.height, nullptr);
}

// The window manager's frame shifts the window by its decoration; move it
// back by that offset so the window lands where it was saved.
void winCorrectCoords(Udch* node) {
    WinRec* r = rec(node);
    Widget sh = winGetShellFromList(node);
    if (!r || !sh) return;
    WinGeom g = winWanted(r);
    if (!g.any) return;
    Position ax = 0, ay = 0;
    XtVaGetValues(sh, XmNx, &ax, XmNy, &ay, nullptr);
    short nx = ax, ny = ay;
    bool move = false;
    // The overshoot is subtracted from the wanted position. If 100 was wanted and the shell
    // reports 104, the frame added 4, so 2 * 100 - 104 = 96 is requested and the same shift brings
    // it to 100. A shell at or before the wanted position is left alone on that axis.
    if (ax > g.x) {
        nx = static_cast<short>(2 * g.x - ax);
        move = true;
    }
    if (ay > g.y) {
        ny = static_cast<short>(2 * g.y - ay);
        move = true;
    }
    if (move) XtVaSetValues(sh, XmNx, (XtArgVal)nx, XmNy, (XtArgVal)ny, nullptr);
}

// Applies the saved geometry once, at the window's first ConfigureNotify. The handler is removed
// before the event loop below, because that loop dispatches further ConfigureNotify events, which
// would otherwise enter it again.
static void winSetCoordCB(Widget w, XtPointer object, XEvent* ev, Boolean*) {
    if (ev->type != ConfigureNotify) return;
    winSetCoord(winGetListFromObj(object));
    XtRemoveEventHandler(w, StructureNotifyMask, False, winSetCoordCB, object);
    Display* dpy = XtDisplay(w);
    // The sync sends the new geometry and waits until the server has processed it. Dispatching
    // what has arrived then lets the shell update its position, which winCorrectCoords reads next.
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent next;
        XNextEvent(dpy, &next);
        XtDispatchEvent(&next);
    }
    // The drain may have closed the window: look it up again.
    winCorrectCoords(winGetListFromObj(object));
}

// --- closing from the Window menu -----------------------------------------

void winCloseCB(Widget w, XtPointer object, XtPointer call) {
    if (registryHooks.closeWindow) {
        registryHooks.closeWindow(w, object, call);
        return;
    }
    Udch* node = winGetListFromObj(object);
    if (node) UdchDelete(node, winListDest);
}

// Returns p itself if it already qualifies, so callers pass p->next to move on. At the end of the
// list the result is null.
static Udch* winNextFileOrCmd(Udch* p) {
    while (p && rec(p)->kind != kWinFile && rec(p)->kind != kWinCmd) p = p->next;
    return p;
}

void winCloseOtherCB(Widget, XtPointer object, XtPointer) {
    Udch* p = winNextFileOrCmd(winList ? winList->next : nullptr);
    while (p) {
        // Closing a file window takes its dialogs along, which are other
        // nodes: find the next survivor before this one goes.
        Udch* next = winNextFileOrCmd(p->next);
        // Dialogs are not closed directly, as the walk visits only file and command windows. A
        // refusal does not stop the loop: that window stays and the next one is tried.
        if (rec(p)->object != object) UdchDelete(p, winListDest);
        p = next;
    }
}

// The order of the rows is the order in the menu, so the window buttons made by the "SPECIAL" row
// follow the separator. The row with a null label ends the table.
MnuItem itemWinMenu[] = {
    {winIconizeCB, "Iconize", 1, nullptr, nullptr},
    {winIconOtherCB, "Iconize other", 1, nullptr, nullptr},
    {winIconAllCB, "Iconize all to one icon", 1, nullptr, nullptr},
    {winCloseCB, "Close", 1, nullptr, nullptr},
    {winCloseOtherCB, "Close other", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {winBuildWinMenu, "SPECIAL", 0, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

MnuItem itemWinMenuDialog[] = {
    {winIconizeCB, "Iconize", 1, nullptr, nullptr},
    {winIconOtherCB, "Iconize other", 1, nullptr, nullptr},
    {winIconAllCB, "Iconize all to one icon", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {winBuildWinMenu, "SPECIAL", 0, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// The second column repeats the labels of itemWinMenuDialog letter for letter, so a renamed row
// has to be changed in both tables. The separator and "SPECIAL" rows have no entry; the window
// buttons get their help key from defMesgArea when they are created.
const MnuHelp winMenuDialogKeys[] = {
    {"Window", "Iconize", "WIN_MENU_ICONIZE"},
    {"Window", "Iconize other", "WIN_MENU_ICONOTHER"},
    {"Window", "Iconize all to one icon", "WIN_MENU_ICONALL"},
    {nullptr, nullptr, nullptr},
};

}  // namespace vantor
