#include "kit/window.h"

#include <cstdio>
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <X11/xpm.h>
#include <Xm/Xm.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/winicon.h"

namespace vantor {

KitHooks kitHooks;

// One pixmap for every shell of the run; never freed (the window manager may
// still show it while the last window goes).
static Pixmap sharedIcon = 0;

Pixmap winIconPixmap() { return sharedIcon; }

// The colour picture with its transparent colour painted in the shell's
// background; the monochrome bitmap when the XPM library fails.
static void winMakeIcon(Widget shell) {
    Display* dpy = XtDisplay(shell);
    Window root = RootWindowOfScreen(XtScreen(shell));
    Pixel bg = 0;
    XtVaGetValues(shell, XmNbackground, &bg, nullptr);

    XpmColorSymbol none;
    none.name = nullptr;  // match by colour value, not by symbolic name
    none.value = const_cast<char*>("none");
    none.pixel = bg;
    XpmAttributes attr;
    attr.valuemask = XpmColorSymbols;
    attr.colorsymbols = &none;
    attr.numsymbols = 1;

    Pixmap pm = 0, mask = 0;
    int rc = XpmCreatePixmapFromData(dpy, root, const_cast<char**>(winIconXpm), &pm, &mask, &attr);
    if (mask) XFreePixmap(dpy, mask);
    XpmFreeAttributes(&attr);
    if (rc != XpmSuccess) {
        if (pm) XFreePixmap(dpy, pm);
        pm = XCreatePixmapFromBitmapData(dpy, root,
                                         reinterpret_cast<char*>(const_cast<unsigned char*>(winIconBits)),
                                         kWinIconBitsWidth, kWinIconBitsHeight, 1, 0, 1);
    }
    sharedIcon = pm;
}

static void winHelpCB(Widget w, XtPointer, XtPointer);
static void focusOnFirstShowing(Widget shell);

int winCreate(const char* name, Widget* shell, Widget* container, Widget* form,
              int fractionBase, XtPointer closeData, XtCallbackProc closeHook, int flags) {
    Widget s = XtVaAppCreateShell("vantor", nullptr, applicationShellWidgetClass, display,
                                  XmNdeleteResponse, XmDO_NOTHING, nullptr);
    if (shell) *shell = s;
    if (container) *container = nullptr;
    if (form) *form = nullptr;
    if (!s) return 0;

    Widget c;
    if (flags & kWinScrolled)
        c = XtVaCreateManagedWidget(name, xmScrolledWindowWidgetClass, s,
                                    XmNscrollingPolicy, XmAUTOMATIC, nullptr);
    else
        c = XtVaCreateManagedWidget(name, xmMainWindowWidgetClass, s, nullptr);
    if (container) *container = c;

    if (!sharedIcon) winMakeIcon(s);
    if (sharedIcon) XtVaSetValues(s, XmNiconPixmap, sharedIcon, nullptr);

    if (closeHook) {
        Atom del = XmInternAtom(XtDisplay(s), const_cast<char*>("WM_DELETE_WINDOW"), False);
        XmAddWMProtocolCallback(s, del, closeHook, closeData);
    }
    XtVaSetValues(s, XmNtitle, name, nullptr);
    XtVaSetValues(s, XmNiconName, name, nullptr);
    // Every window opens with the keyboard in its first field.
    focusOnFirstShowing(s);

    if (!c) return 0;
    XtAddCallback(c, XmNhelpCallback, winHelpCB, nullptr);
    Widget f = XtVaCreateManagedWidget("Form", xmFormWidgetClass, c,
                                       XmNfractionBase, (XtArgVal)fractionBase, nullptr);
    if (form) *form = f;
    if (f) XtVaSetValues(c, XmNworkWindow, f, nullptr);

    if (!(flags & kWinNoMesgArea)) {
        Widget label = XtVaCreateWidget(name, xmLabelGadgetClass, c,
                                        XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
        if (label) {
            if (XmIsMainWindow(c)) XtVaSetValues(c, XmNmessageWindow, label, nullptr);
            XtManageChild(label);
        }
    }
    return 1;
}

// --- dialog shells --------------------------------------------------------

// Cuts a dialog to the screen the first time the window manager configures
// it, and keeps it there by limiting its maximum size. Only configure
// events count; the handler then goes away.
static void dlgSizeEH(Widget w, XtPointer, XEvent* ev, Boolean*) {
    if (ev->type != ConfigureNotify) return;
    Screen* scr = XtScreen(w);
    Dimension bw = 0;
    XtVaGetValues(w, XmNborderWidth, &bw, nullptr);
    int b = bw;
    int maxW = WidthOfScreen(scr) - 2 * b;
    int maxH = HeightOfScreen(scr) - 2 * b;
    int cw = ev->xconfigure.width, ch = ev->xconfigure.height;
    int width = std::min(cw, maxW), height = std::min(ch, maxH);
    int minW = std::min(cw, maxW / 2), minH = std::min(ch, maxH / 2);
    XtVaSetValues(w, XmNmaxWidth, (XtArgVal)maxW, XmNmaxHeight, (XtArgVal)maxH,
                  XmNminWidth, (XtArgVal)minW, XmNminHeight, (XtArgVal)minH,
                  XmNwidth, (XtArgVal)width, XmNheight, (XtArgVal)height, nullptr);
    XtRemoveEventHandler(w, StructureNotifyMask, False, dlgSizeEH, nullptr);
}

int dlgCreate(Widget parent, const char* name, Widget* shell, Widget* mainWindow, int flags) {
    if (shell) *shell = nullptr;
    if (mainWindow) *mainWindow = nullptr;
    if (!parent) parent = topShell;
    while (parent && !XtIsWidget(parent)) parent = XtParent(parent);  // gadgets hold no popups
    if (!parent) {
        fprintf(stderr, "dlgCreate: no parent window for \"%s\"\n", name ? name : "");
        return 0;
    }
    Arg args[2];
    Cardinal n = 0;
    if (!(flags & kDlgNoDefaults)) {
        XtSetArg(args[n], XmNautoUnmanage, False); n++;
        XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL); n++;
    }
    // A message dialog hands back its box; the shell is its parent.
    Widget made = (flags & kDlgMessage) ? XmCreateMessageDialog(parent, const_cast<char*>(name), args, n)
                                        : XmCreateDialogShell(parent, const_cast<char*>(name), args, n);
    if (!made) return 0;
    Widget realShell = (flags & kDlgMessage) ? XtParent(made) : made;
    XtVaSetValues(realShell, XmNtitle, name, XmNiconName, name, nullptr);
    XtAddEventHandler(realShell, StructureNotifyMask, False, dlgSizeEH, nullptr);

    if (mainWindow) {
        Widget mw = XtVaCreateWidget(name, xmMainWindowWidgetClass, made, nullptr);
        if (!mw) {
            XtDestroyWidget(realShell);
            return 0;
        }
        *mainWindow = mw;
    }
    if (shell) *shell = made;
    return 1;
}

// --- keyboard focus -------------------------------------------------------

static Widget shellOf(Widget w);

// Per shell: its first widget, and whether its next FocusIn hands that
// widget the keyboard (the window was just shown or asked for).
struct FocusState {
    Widget first = nullptr;
    bool pending = false;
    XtIntervalId later = 0;
};
static std::unordered_map<Widget, FocusState> focusStates;

static bool shellViewable(Widget shell) {
    if (!XtIsRealized(shell)) return false;
    XWindowAttributes a;
    return XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) && a.map_state == IsViewable;
}

static bool shellHoldsXFocus(Widget shell) {
    Window f = None;
    int revert = 0;
    XGetInputFocus(XtDisplay(shell), &f, &revert);
    if (f == None || f == PointerRoot) return false;
    Widget w = XtWindowToWidget(XtDisplay(shell), f);
    return w && shellOf(w) == shell;
}

static int ignoreFocusError(Display*, XErrorEvent*) { return 0; }

// The shell takes the X keyboard focus as of the event being handled (the
// user's key or click that asked for it). A window unmapped meanwhile
// answers BadMatch, which must not end the program: nothing is lost, the
// window manager focuses it when it comes back.
static void shellSetXFocus(Widget shell) {
    Display* dpy = XtDisplay(shell);
    XSync(dpy, False);
    XErrorHandler old = XSetErrorHandler(ignoreFocusError);
    XSetInputFocus(dpy, XtWindow(shell), RevertToParent, XtLastTimestampProcessed(dpy));
    XSync(dpy, False);
    XSetErrorHandler(old);
}

// A first text field offers its whole text: typing replaces it, while the
// caret at its end lets the user add to it after one arrow key.
static void selectWhole(Widget w) {
    Time t = XtLastTimestampProcessed(XtDisplay(w));
    if (XmIsTextField(w)) {
        XmTextPosition end = XmTextFieldGetLastPosition(w);
        XmTextFieldSetInsertionPosition(w, end);
        if (end > 0) XmTextFieldSetSelection(w, 0, end, t);
    } else if (XmIsText(w)) {
        XmTextPosition end = XmTextGetLastPosition(w);
        XmTextSetInsertionPosition(w, end);
        if (end > 0) XmTextSetSelection(w, 0, end, t);
    }
}

// A window that names no first widget starts at its first field the user
// can type into, in the order the widgets were made; without one, at its
// first list. Menus, hidden and insensitive controls do not count.
static Widget findFirst(Widget w, bool wantList) {
    if (!XtIsManaged(w) && !XtIsShell(w)) return nullptr;
    if (!XtIsSensitive(w)) return nullptr;
    if (wantList ? XmIsList(w) : (XmIsTextField(w) && XmTextFieldGetEditable(w))) return w;
    if (!XtIsComposite(w)) return nullptr;
    if (XmIsRowColumn(w)) {
        unsigned char type = XmWORK_AREA;
        XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
        if (type != XmWORK_AREA) return nullptr;
    }
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i)
        if (Widget found = findFirst(children[i], wantList)) return found;
    return nullptr;
}

// Moves the keyboard to the first widget; the request stays pending while
// the widget cannot take it yet (not viewable).
static void focusFirst(Widget shell, FocusState& st) {
    Widget target = st.first;
    if (!target) target = findFirst(shell, false);
    if (!target) target = findFirst(shell, true);
    if (!target) {
        st.pending = false;
        return;
    }
    XmProcessTraversal(target, XmTRAVERSE_CURRENT);
    if (XmGetFocusWidget(target) != target) return;
    selectWhole(target);
    st.pending = false;
}

static void focusLaterCB(XtPointer shell, XtIntervalId*) {
    auto found = focusStates.find(static_cast<Widget>(shell));
    if (found == focusStates.end()) return;
    found->second.later = 0;
    if (found->second.pending) focusFirst(found->first, found->second);
}

static void focusShellEH(Widget shell, XtPointer, XEvent* ev, Boolean*) {
    auto found = focusStates.find(shell);
    if (found == focusStates.end() || !found->second.pending) return;
    FocusState& st = found->second;
    if (ev->type == MapNotify) {
        if (shellViewable(shell) && !shellHoldsXFocus(shell)) shellSetXFocus(shell);
    } else if (ev->type == FocusIn && ev->xfocus.mode == NotifyNormal && ev->xfocus.detail != NotifyPointer &&
               !st.later) {
        // (a menu's grab and its end move no focus the user asked for)
        // The toolkit gives the shell's focus to its initial widget in a
        // handler of its own that runs after this one; moving the focus
        // before it would be undone.
        st.later = XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 0, focusLaterCB, shell);
    }
}

static void focusShellGoneCB(Widget shell, XtPointer, XtPointer) {
    auto found = focusStates.find(shell);
    if (found == focusStates.end()) return;
    if (found->second.later) XtRemoveTimeOut(found->second.later);
    focusStates.erase(found);
}

static void focusFirstGoneCB(Widget w, XtPointer shell, XtPointer) {
    auto found = focusStates.find(static_cast<Widget>(shell));
    if (found != focusStates.end() && found->second.first == w) found->second.first = nullptr;
}

static FocusState& focusState(Widget shell) {
    auto found = focusStates.find(shell);
    if (found != focusStates.end()) return found->second;
    XtAddCallback(shell, XmNdestroyCallback, focusShellGoneCB, nullptr);
    XtAddEventHandler(shell, StructureNotifyMask | FocusChangeMask, False, focusShellEH, nullptr);
    return focusStates[shell];
}

static void focusOnFirstShowing(Widget shell) { focusState(shell).pending = true; }

void winFirstFocus(Widget w) {
    Widget shell = shellOf(w);
    if (!shell) return;
    for (Widget child = w, p = XtParent(w); p && p != shell; child = p, p = XtParent(p))
        if (XmIsManager(p)) XtVaSetValues(p, XmNinitialFocus, child, nullptr);
    FocusState& st = focusState(shell);
    if (st.first != w) {
        if (st.first) XtRemoveCallback(st.first, XmNdestroyCallback, focusFirstGoneCB, shell);
        XtAddCallback(w, XmNdestroyCallback, focusFirstGoneCB, shell);
    }
    st.first = w;
    if (!shellViewable(shell)) st.pending = true;
}

void winTakeFocus(Widget shell) {
    shell = shellOf(shell);
    if (!shell) return;
    FocusState& st = focusState(shell);
    st.pending = true;
    // Not shown yet: its map and the focus that comes with it finish this.
    if (!shellViewable(shell)) return;
    XRaiseWindow(XtDisplay(shell), XtWindow(shell));
    if (!shellHoldsXFocus(shell)) shellSetXFocus(shell);
    focusFirst(shell, st);
}

// --- message area ---------------------------------------------------------

// The message label of the main window containing w, or null.
static Widget mesgLabelOf(Widget w) {
    Widget mw = w;
    while (mw && !XmIsMainWindow(mw)) mw = XtParent(mw);
    if (!mw) return nullptr;
    Widget label = nullptr;
    XtVaGetValues(mw, XmNmessageWindow, &label, nullptr);
    return label;
}

// What a message area shows when no help text is up: its resting text (the
// file window's status line), and which control's help text covers it now.
struct MesgAreaState {
    std::string resting;
    Widget helpOwner = nullptr;
    // While a menu item's help is up: what the area showed, and whose help
    // it was, before the menu was entered; given back when it is left.
    std::string beforeMenu;
    Widget beforeMenuOwner = nullptr;
};
static std::unordered_map<Widget, MesgAreaState> mesgAreas;

static void mesgAreaGoneCB(Widget label, XtPointer, XtPointer) { mesgAreas.erase(label); }

static MesgAreaState& mesgAreaState(Widget label) {
    auto found = mesgAreas.find(label);
    if (found != mesgAreas.end()) return found->second;
    XtAddCallback(label, XmNdestroyCallback, mesgAreaGoneCB, nullptr);
    return mesgAreas[label];
}

static void mesgWrite(Widget label, const char* text) {
    XmString now = nullptr;
    XtVaGetValues(label, XmNlabelString, &now, nullptr);
    XmString want = XmStringCreateLtoR(const_cast<char*>(text ? text : ""),
                                       const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    // Setting an equal string would still redraw the label; the file window's
    // status line writes the same text on every pointer motion.
    if (!now || !XmStringCompare(now, want)) {
        XtVaSetValues(label, XmNlabelString, want, nullptr);
        if (kitHooks.mesgShown) kitHooks.mesgShown(label, text ? text : "");
    }
    if (now) XmStringFree(now);
    XmStringFree(want);
}

int winMesgArea(Widget w, const char* text) {
    Widget label = mesgLabelOf(w);
    if (!label) return 0;
    // Whatever is written now is no help text that a control may take back.
    auto found = mesgAreas.find(label);
    if (found != mesgAreas.end()) found->second.helpOwner = nullptr;
    mesgWrite(label, text);
    return 1;
}

int winMesgStatus(Widget w, const char* text) {
    Widget label = mesgLabelOf(w);
    if (!label) return 0;
    MesgAreaState& st = mesgAreaState(label);
    st.resting = text ? text : "";
    st.helpOwner = nullptr;
    mesgWrite(label, text);
    return 1;
}

// The help text of `control` leaves the area: the resting text comes back.
// A text written since then (another control's help, a message) stays.
static void mesgWithdraw(Widget control) {
    Widget label = mesgLabelOf(control);
    if (!label) return;
    auto found = mesgAreas.find(label);
    if (found == mesgAreas.end() || found->second.helpOwner != control) return;
    found->second.helpOwner = nullptr;
    mesgWrite(label, found->second.resting.c_str());
}

// Every hooked control and its key (copied per widget, freed with it).
static std::unordered_map<Widget, const char*> hookedKeys;

// The menu items among them.
static std::unordered_set<Widget> menuItems;

// The text a label shows now, separators as line breaks.
static std::string mesgShownText(Widget label) {
    XmString xs = nullptr;
    XtVaGetValues(label, XmNlabelString, &xs, nullptr);
    std::string text = xmToString(xs);
    if (xs) XmStringFree(xs);
    return text;
}

// The hooked control the pointer is on, if any: the Help key pressed
// while the keyboard is elsewhere in its window opens that control's page
// (a gadget that takes no keyboard focus is reached no other way).
static Widget pointerControl = nullptr;

// Shows the help text of a hooked control and makes it the area's help
// owner. The text is fetched at each showing, so the help editor may
// replace entries while windows live.
static void mesgShow(Widget control, const char* key) {
    Widget label = mesgLabelOf(control);
    if (!label) return;
    const char* text = kitHooks.helpText ? kitHooks.helpText(key) : nullptr;
    mesgWrite(label, text ? text : " ");
    mesgAreaState(label).helpOwner = control;
}

static void mesgShowCB(Widget w, XtPointer key, XtPointer) { mesgShow(w, static_cast<const char*>(key)); }

// A menu is a passing visit: whatever the area showed when the pointer or
// keyboard went into the menu (a dialog's own text, a field's help line) is
// kept and comes back when the menu is left. Moving from item to item keeps
// the text from before the first.
static void mesgMenuArmCB(Widget item, XtPointer key, XtPointer) {
    Widget label = mesgLabelOf(item);
    if (!label) return;
    MesgAreaState& st = mesgAreaState(label);
    if (!st.helpOwner || !menuItems.count(st.helpOwner)) {
        st.beforeMenu = mesgShownText(label);
        st.beforeMenuOwner = st.helpOwner;
    }
    mesgShow(item, static_cast<const char*>(key));
}

static void mesgMenuDisarmCB(Widget item, XtPointer, XtPointer) {
    Widget label = mesgLabelOf(item);
    if (!label) return;
    auto found = mesgAreas.find(label);
    // A text written while the item was up (a status line, another help)
    // stays.
    if (found == mesgAreas.end() || found->second.helpOwner != item) return;
    MesgAreaState& st = found->second;
    mesgWrite(label, st.beforeMenu.c_str());
    st.helpOwner = st.beforeMenuOwner;
    st.beforeMenuOwner = nullptr;
}

static void mesgWithdrawCB(Widget w, XtPointer, XtPointer) { mesgWithdraw(w); }

// A control with a window of its own: the pointer entering it or the
// keyboard focus coming to it shows its help; either going away gives the
// area back. Crossings into and out of its own children do not count.
static void mesgCrossEH(Widget w, XtPointer, XEvent* ev, Boolean*) {
    auto hooked = hookedKeys.find(w);
    if (hooked == hookedKeys.end()) return;
    switch (ev->type) {
    case EnterNotify:
        if (ev->xcrossing.detail != NotifyInferior) {
            pointerControl = w;
            mesgShow(w, hooked->second);
        }
        break;
    case LeaveNotify:
        if (ev->xcrossing.detail != NotifyInferior) {
            if (pointerControl == w) pointerControl = nullptr;
            mesgWithdraw(w);
        }
        break;
    case FocusIn:
        mesgShow(w, hooked->second);
        break;
    case FocusOut:
        mesgWithdraw(w);
        break;
    default:
        break;
    }
}

// Gadgets have no window: their parent follows the pointer for them. Per
// parent, the hooked gadget the pointer was last over; a gadget's help is
// shown when the pointer comes onto it, not at every motion over it, so a
// message written meanwhile stays.
static std::unordered_map<Widget, Widget> hoveredGadget;

static void mesgParentGoneCB(Widget parent, XtPointer, XtPointer) { hoveredGadget.erase(parent); }

static Widget hookedGadgetAt(Widget parent, int x, int y) {
    Widget g = XmObjectAtPoint(parent, static_cast<Position>(x), static_cast<Position>(y));
    if (!g || XtIsWidget(g) || XtParent(g) != parent || !XtIsManaged(g)) return nullptr;
    return hookedKeys.count(g) ? g : nullptr;
}

static void mesgGadgetsEH(Widget parent, XtPointer, XEvent* ev, Boolean*) {
    Widget hit = nullptr;
    if (ev->type == MotionNotify)
        hit = hookedGadgetAt(parent, ev->xmotion.x, ev->xmotion.y);
    else if (ev->type == EnterNotify)
        hit = hookedGadgetAt(parent, ev->xcrossing.x, ev->xcrossing.y);
    else if (ev->type == LeaveNotify && ev->xcrossing.detail == NotifyInferior)
        return;  // onto a child widget of the parent: still inside
    else if (ev->type != LeaveNotify)
        return;
    Widget& last = hoveredGadget[parent];
    const Widget before = last;
    last = hit;
    if (hit)
        pointerControl = hit;
    else if (pointerControl && !XtIsWidget(pointerControl) && XtParent(pointerControl) == parent)
        pointerControl = nullptr;

    // a gadget's help that the pointer is not on any more goes
    Widget label = mesgLabelOf(parent);
    auto found = label ? mesgAreas.find(label) : mesgAreas.end();
    if (found != mesgAreas.end()) {
        Widget owner = found->second.helpOwner;
        if (owner && owner != hit && !XtIsWidget(owner) && XtParent(owner) == parent) mesgWithdraw(owner);
    }
    if (hit && hit != before) mesgShow(hit, hookedKeys[hit]);
}

static void mesgWatchPointer(Widget w, bool focus) {
    if (XtIsWidget(w)) {
        EventMask mask = EnterWindowMask | LeaveWindowMask | (focus ? FocusChangeMask : 0);
        XtAddEventHandler(w, mask, False, mesgCrossEH, nullptr);
    } else if (Widget parent = XtParent(w)) {
        // One handler per parent however many gadgets it holds: the same
        // procedure and closure are merged by the toolkit.
        if (!hoveredGadget.count(parent)) {
            hoveredGadget[parent] = nullptr;
            XtAddCallback(parent, XmNdestroyCallback, mesgParentGoneCB, nullptr);
        }
        XtAddEventHandler(parent, EnterWindowMask | LeaveWindowMask | PointerMotionMask, False, mesgGadgetsEH,
                          nullptr);
    }
}

static void mesgHelpCB(Widget, XtPointer key, XtPointer) {
    if (kitHooks.helpView) kitHooks.helpView(static_cast<const char*>(key));
}

static Widget shellOf(Widget w) {
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

// The Help key reaches a window's container when nothing below it asked
// for help: the control under the pointer, if in this window, gets it.
void winHelpUnderPointer(Widget w) {
    if (!pointerControl || shellOf(pointerControl) != shellOf(w)) return;
    auto hooked = hookedKeys.find(pointerControl);
    if (hooked != hookedKeys.end() && kitHooks.helpView) kitHooks.helpView(hooked->second);
}

static void winHelpCB(Widget w, XtPointer, XtPointer) { winHelpUnderPointer(w); }

static void mesgControlGoneCB(Widget w, XtPointer key, XtPointer) {
    // A control that goes while its help is up leaves no owner behind that a
    // later widget at the same address could be taken for.
    Widget label = mesgLabelOf(w);
    auto found = label ? mesgAreas.find(label) : mesgAreas.end();
    if (found != mesgAreas.end() && found->second.helpOwner == w) found->second.helpOwner = nullptr;
    if (found != mesgAreas.end() && found->second.beforeMenuOwner == w) found->second.beforeMenuOwner = nullptr;
    menuItems.erase(w);
    if (!XtIsWidget(w)) {
        auto hovered = hoveredGadget.find(XtParent(w));
        if (hovered != hoveredGadget.end() && hovered->second == w) hovered->second = nullptr;
    }
    if (pointerControl == w) pointerControl = nullptr;
    hookedKeys.erase(w);
    XtFree(static_cast<char*>(key));
}

int defMesgArea(Widget w, const char* key, int mode) {
    if (!w) return 1;
    char* k = XtNewString(key ? key : "");
    XtAddCallback(w, XmNdestroyCallback, mesgControlGoneCB, k);
    hookedKeys[w] = k;
    if (mode & kMesgMenu) {
        menuItems.insert(w);
        XtAddCallback(w, XmNarmCallback, mesgMenuArmCB, k);
        XtAddCallback(w, XmNdisarmCallback, mesgMenuDisarmCB, k);
        // Motif disarms the highlighted item whenever its menu closes
        // (Escape, a click elsewhere, a choice), so nothing more is needed.
    } else if (mode & kMesgList) {
        XtAddCallback(w, XmNbrowseSelectionCallback, mesgShowCB, k);
        mesgWatchPointer(w, true);
    } else if (mode & kMesgButton) {
        XtAddCallback(w, XmNactivateCallback, mesgShowCB, k);
        mesgWatchPointer(w, true);
    } else if ((mode & kMesgText) || !(mode & (kMesgNone | kMesgGroup))) {
        XtAddCallback(w, XmNfocusCallback, mesgShowCB, k);
        XtAddCallback(w, XmNlosingFocusCallback, mesgWithdrawCB, k);
        mesgWatchPointer(w, false);
    } else if (mode & kMesgGroup) {
        // a group's box: the pointer over any of its choices
        mesgWatchPointer(w, false);
    }
    XtAddCallback(w, XmNhelpCallback, mesgHelpCB, k);
    return 1;
}

}  // namespace vantor
