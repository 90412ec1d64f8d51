#include "kit/msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <Xm/Xm.h>
#include <Xm/MenuShell.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/VirtKeys.h>
#include <X11/keysym.h>

#include "kit/display.h"
#include "kit/keyboard.h"
#include "foundation/chain.h"

namespace vantor {

static void mbGoneCB(Widget, XtPointer client, XtPointer);

// The box's shell goes with it: destroying only the message box would leave
// an empty dialog shell behind for every box ever shown.
static void mbClose(MbPending* p, int answer) {
    Widget shell = p->dialog ? XtParent(p->dialog) : nullptr;
    // Closed by its own answer: the record is freed once the wait ends,
    // before the toolkit gets round to the box's destroy callbacks.
    if (p->dialog) XtRemoveCallback(p->dialog, XmNdestroyCallback, mbGoneCB, p);
    if (shell) XtDestroyWidget(shell);
    p->dialog = nullptr;
    p->answer = answer;
}

// The box destroyed without an answer: its window (or the box itself) went
// by another path while the wait was on. The wait ends as after the window
// manager's close; the hook runs once the wait is over, outside the
// toolkit's destroy phase.
static void mbGoneCB(Widget, XtPointer client, XtPointer) {
    MbPending* p = static_cast<MbPending*>(client);
    if (!p->dialog) return;
    p->dialog = nullptr;
    p->answer = (p->flags & kMbClosedApart) ? kMbAnsClosed : kMbAnsCancel;
    p->destroyed = true;
}

static void mbOkCB(Widget, XtPointer client, XtPointer) {
    MbPending* p = static_cast<MbPending*>(client);
    if (!p->dialog) return;
    mbClose(p, kMbAnsOk);
    if (p->onOk) p->onOk();
}

// Escape reaches the box as its cancel callback, like a click on Cancel;
// only the event tells them apart.
static bool mbEscapePressed(XtPointer call) {
    auto* cbs = static_cast<XmAnyCallbackStruct*>(call);
    if (!cbs || !cbs->event || cbs->event->type != KeyPress) return false;
    KeySym sym = XLookupKeysym(&cbs->event->xkey, 0);
    return sym == XK_Escape || sym == osfXK_Cancel;
}

static void mbCancelAnswer(MbPending* p, int answer) {
    if (!p->dialog) return;
    mbClose(p, answer);
    if (p->onCancel) p->onCancel();
}

// A click on Cancel, or Escape.
static void mbCancelCB(Widget, XtPointer client, XtPointer call) {
    MbPending* p = static_cast<MbPending*>(client);
    bool apart = (p->flags & kMbClosedApart) && mbEscapePressed(call);
    mbCancelAnswer(p, apart ? kMbAnsClosed : kMbAnsCancel);
}

// The window manager's close request: a box closed without a choice answers
// like Cancel, or apart from it when the box asks so.
static void mbWmCloseCB(Widget, XtPointer client, XtPointer) {
    MbPending* p = static_cast<MbPending*>(client);
    mbCancelAnswer(p, (p->flags & kMbClosedApart) ? kMbAnsClosed : kMbAnsCancel);
}

static void mbExtraCB(Widget, XtPointer client, XtPointer) {
    MbPending* p = static_cast<MbPending*>(client);
    if (!p->dialog) return;
    mbClose(p, kMbAnsExtra);
}

static void mbHelpCB(Widget, XtPointer client, XtPointer) {
    MbPending* p = static_cast<MbPending*>(client);
    if (!p->dialog) return;
    if (p->flags & kMbHelpCloses)
        mbClose(p, kMbAnsHelp);
    else
        p->answer = kMbAnsHelp;
}

void WaitForCloseMessageBox(MbPending* p) {
    XtAppContext app = app_context;
    if (!app && p->dialog) app = XtWidgetToApplicationContext(p->dialog);
    // One timer, input or event per round, so an answer given from a timer
    // or an input callback ends the loop at once instead of waiting for the
    // next X event.
    while (p->dialog)
        XtAppProcessEvent(app, XtIMAll);
}

// Doubles the box's height and centres it vertically, within the screen.
static void mbMakeTall(Widget shell) {
    Dimension h = 0;
    XtVaGetValues(shell, XmNheight, &h, nullptr);
    int screenH = HeightOfScreen(XtScreen(shell));
    int y = std::max(0, (screenH - 2 * static_cast<int>(h)) / 2);
    int height = std::min(2 * static_cast<int>(h), screenH);
    XtVaSetValues(shell, XmNy, (XtArgVal)y, XmNheight, (XtArgVal)height, nullptr);
}

// The widget to hang the box on. Callers pass whatever widget their callback
// got, often a menu item: a gadget cannot hold a popup, and a box hung on a
// pull-down would be centred over a menu that is no longer shown, so those
// give way to the window's own shell.
static Widget mbOwner(Widget w) {
    if (!w) return topShell;
    for (Widget p = w; p && !XtIsWMShell(p); p = XtParent(p))
        if (XmIsMenuShell(p)) return GetTopShell(p);
    while (w && !XtIsWidget(w)) w = XtParent(w);
    return w;
}

static int mbShow(Widget parent, const char* name, const char* message, int dialogType,
                  int flags, MbHook onOk, MbHook onCancel, const char* extraName) {
    parent = mbOwner(parent);
    if (!parent) {
        fprintf(stderr, "MessageBox: no window to show \"%s\" on\n", name ? name : "");
        return kMbAnsFailed;
    }
    if (!name) name = "";
    MbPending* p = static_cast<MbPending*>(GCalloc(sizeof *p));
    p->onOk = onOk;
    p->onCancel = onCancel;
    p->answer = -1;
    p->flags = flags;

    XmString msg = XmStringCreateLtoR(const_cast<char*>(message ? message : ""),
                                      const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    XmString title = XmStringCreateLtoR(const_cast<char*>(name), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False); n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL); n++;
    XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING); n++;
    if (!(flags & kMbResTitle)) { XtSetArg(args[n], XmNdialogTitle, title); n++; }
    if (!(flags & kMbResText)) { XtSetArg(args[n], XmNmessageString, msg); n++; }
    Widget d = XmCreateMessageDialog(parent, const_cast<char*>(name), args, n);
    XmStringFree(msg);
    XmStringFree(title);
    if (!d) {
        free(p);
        return kMbAnsFailed;
    }
    p->dialog = d;
    XtAddCallback(d, XmNdestroyCallback, mbGoneCB, p);
    // The convenience creator forces its own dialog type over the arguments.
    XtVaSetValues(d, XmNdialogType, (XtArgVal)dialogType, nullptr);

    if (flags & kMbCancel)
        XtAddCallback(d, XmNcancelCallback, mbCancelCB, p);
    else
        XtUnmanageChild(XmMessageBoxGetChild(d, XmDIALOG_CANCEL_BUTTON));
    if (flags & kMbOk)
        XtAddCallback(d, XmNokCallback, mbOkCB, p);
    else
        XtUnmanageChild(XmMessageBoxGetChild(d, XmDIALOG_OK_BUTTON));
    if (flags & kMbHelp)
        XtAddCallback(d, XmNhelpCallback, mbHelpCB, p);
    else
        XtSetSensitive(XmMessageBoxGetChild(d, XmDIALOG_HELP_BUTTON), False);
    // Each button a Tab stop, in the order the box shows them: OK, the
    // fourth button, Cancel, Help.
    tabStop(XmMessageBoxGetChild(d, XmDIALOG_OK_BUTTON));
    if (extraName) {
        Widget extra = XtVaCreateManagedWidget(extraName, xmPushButtonWidgetClass, d, nullptr);
        XtAddCallback(extra, XmNactivateCallback, mbExtraCB, p);
        tabStop(extra);
    }
    tabStop(XmMessageBoxGetChild(d, XmDIALOG_CANCEL_BUTTON));
    tabStop(XmMessageBoxGetChild(d, XmDIALOG_HELP_BUTTON));

    Widget shell = GetTopShell(d);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom del = XmInternAtom(XtDisplay(d), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, del, mbWmCloseCB, p);

    XtManageChild(d);
    XtPopup(shell, XtGrabNone);
    if (flags & kMbTall) mbMakeTall(shell);

    WaitForCloseMessageBox(p);
    int answer = p->answer;
    MbHook gone = p->destroyed ? p->onCancel : nullptr;
    free(p);
    if (gone) gone();
    return answer;
}

int MessageBox(Widget parent, const char* name, const char* message, int dialogType,
               int flags, MbHook onOk, MbHook onCancel) {
    return mbShow(parent, name, message, dialogType, flags, onOk, onCancel, nullptr);
}

int MessageBoxExtra(Widget parent, const char* name, const char* message, int dialogType,
                    int flags, const char* extraName) {
    return mbShow(parent, name, message, dialogType, flags, nullptr, nullptr, extraName);
}

}  // namespace vantor
