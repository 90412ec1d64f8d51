/*
 * Holds what the dialogs share: the Start and Close buttons, questions in message boxes, text
 * going in and out of fields and labels, and event dispatch during a run. A dialog gets its
 * buttons from dlgMakeButtons and switches them with dlgSetRunning around the run, passing the
 * same callbacks and data each time. Within the run, dlgDispatchPending lets a press on Stop
 * through, and dlgAsk and dlgAskExtra turn the box's answer into a RunAnswer.
 */
#include "dialogs/dlgcommon.h"

#include <Xm/Xm.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>

#include <cstdio>

#include "app/globals.h"
#include "filewin/icons.h"
#include "filewin/loading.h"
#include "filewin/model/shellquote.h"
#include "kit/controls.h"
#include "kit/keyboard.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

static Widget makeButton(Widget form, const char* name, int left, int right, XtCallbackProc cb,
                         XtPointer data, const char* help) {
    // left and right are positions on the form's fraction grid, so the buttons keep their share of
    // the width when the window is resized. The button is left unmanaged for the caller to manage.
    Widget b = XtVaCreateWidget(
        name, xmPushButtonWidgetClass, form, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
        left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right,
        XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5, XmNlabelType,
        XmPIXMAP_AND_STRING, nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, data);
    defMesgArea(b, help, kMesgButton);
    tabStop(b);
    return b;
}

// The picture beside the button's word: a picture alone leaves the user to
// guess which of Start and Stop a green or red sign means.
static void setPicture(Widget b, int slot, int flags) {
    mwinSetPixmapToWidget(b, slot, flags);
    // Set after the picture, so that the button ends up with picture and word whatever label type
    // it had before.
    XtVaSetValues(b, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);
}

DlgButtons dlgMakeButtons(Widget form, XtCallbackProc startCB, XtCallbackProc closeCB,
                          XtPointer data, const char* startHelp, const char* closeHelp) {
    DlgButtons b;
    b.start = makeButton(form, "Start", 1, 2, startCB, data, startHelp);
    b.close = makeButton(form, "Close", 4, 5, closeCB, data, closeHelp);
    XtVaSetValues(b.start, XmNshowAsDefault, (XtArgVal)1, nullptr);
    // Return in the form activates this button. Start and Stop are one widget, so during a run
    // Return reaches the stop callback.
    XtVaSetValues(form, XmNdefaultButton, b.start, nullptr);
    setPicture(b.start, kPictureStart, 1);
    setPicture(b.close, kPictureClose, 1);
    setPicture(b.close, kPictureCloseOff, 2);
    return b;
}

void dlgSetRunning(const DlgButtons& b, bool running, XtCallbackProc startCB,
                   XtCallbackProc stopCB, XtPointer data) {
    if (!b.start) return;
    dlgSetLabel(b.start, running ? "Stop" : "Start");
    setPicture(b.start, running ? kPictureStop : kPictureStart, 1);
    // XtRemoveCallback takes away an entry only if both procedure and data match, so data must be
    // what dlgMakeButtons got. Calls must alternate between true and false: two with true in a row
    // would add stopCB twice, and one press would run it twice.
    XtRemoveCallback(b.start, XmNactivateCallback, running ? startCB : stopCB, data);
    XtAddCallback(b.start, XmNactivateCallback, running ? stopCB : startCB, data);
    if (b.close) XtSetSensitive(b.close, running ? False : True);
}

// Handlers run from here while the caller is in the middle of its work, so they must find its
// state consistent and guard against starting it again.
void dlgDispatchPending() {
    if (!display || !app_context) return;
    // Sends the drawing requests made so far, so that progress appears even if no event is
    // waiting.
    XFlush(display);
    // XtAppPending also reports timers and inputs; each round serves one,
    // and the loop ends when nothing is left, so a run never waits here.
    while (XtAppPending(app_context)) XtAppProcessEvent(app_context, XtIMAll);
    XFlush(display);
}

static RunAnswer askAnswer(int a, RunAnswer onOk, RunAnswer onCancel, RunAnswer onHelp,
                           RunAnswer onExtra) {
    switch (a) {
        case kMbAnsOk: return onOk;
        case kMbAnsCancel: return onCancel;
        case kMbAnsHelp: return onHelp;
        case kMbAnsClosed: return RunAnswer::Closed;
        case kMbAnsExtra: return onExtra;
        // An unknown answer counts as Cancel, the choice that does not go on.
        default: return RunAnswer::Cancel;
    }
}

RunAnswer dlgAsk(Widget shell, const char* name, const std::string& text, int dialogType,
                 int flags, RunAnswer onOk, RunAnswer onCancel, RunAnswer onHelp) {
    int a = MessageBox(shell, name, text.c_str(), dialogType, flags | kMbClosedApart, nullptr,
                       nullptr);
    // There is no extra button here, so its slot is filled with Cancel. A box closed without an
    // answer comes back as Closed, and the caller decides what that means.
    return askAnswer(a, onOk, onCancel, onHelp, RunAnswer::Cancel);
}

RunAnswer dlgAskExtra(Widget shell, const char* name, const std::string& text, int dialogType,
                      int flags, RunAnswer onOk, RunAnswer onCancel, RunAnswer onHelp,
                      const char* extraName, RunAnswer onExtra) {
    int a = MessageBoxExtra(shell, name, text.c_str(), dialogType, flags | kMbClosedApart,
                            extraName);
    return askAnswer(a, onOk, onCancel, onHelp, onExtra);
}

// Characters that never need quoting for a reader (nor for a shell).
static bool plainChar(unsigned char c) {
    // Bytes from 0x80 up count as plain, so a UTF-8 name with accents is shown unquoted; a blank,
    // a quote, $ or * makes the name need quoting.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' ||
           c == '@' || c == '%' || c == '=' || c >= 0x80;
}

// A name with control characters in $'...' form, so that a newline shows as
// \n on the one line of the field rather than breaking it.
static std::string escapedName(const std::string& name) {
    std::string out = "$'";
    // Read as unsigned char: a signed one would make UTF-8 bytes negative and, being below 0x20,
    // escape them.
    for (unsigned char c : name) {
        char buf[8];
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // Escape, 0x1b, becomes the four characters \x1b; with the closing zero they
                    // fit the buffer.
                    snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "'";
}

// Joins the names with blanks for reading. a.txt stays as it is, a name with a blank goes through
// StrShellQuote, and one with a newline takes the $'...' form.
std::string dlgListText(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ' ';
        // An empty name is not plain, so it is quoted and stays visible between the blanks.
        bool plain = !n.empty(), control = false;
        for (unsigned char c : n) {
            if (!plainChar(c)) plain = false;
            if (c < 0x20 || c == 0x7f) control = true;
        }
        out += plain ? n : control ? escapedName(n) : StrShellQuote(n);
    }
    return out;
}

std::string dlgFieldText(const Txt* t) {
    // A field that does not exist reads as empty text, so callers need no test of their own.
    if (!t || !t->text) return {};
    char* s = XmTextFieldGetString(t->text);
    std::string out = s ? s : "";
    // Motif hands over an allocated copy, which belongs to the caller; XtFree accepts null.
    XtFree(s);
    return out;
}

void dlgSetFieldText(const Txt* t, const std::string& text) {
    if (t && t->text) XmTextFieldSetString(t->text, const_cast<char*>(text.c_str()));
}

void dlgBell() {
    if (display) XBell(display, 0);
}

void dlgSetLabel(Widget label, const std::string& text) {
    if (!label) return;
    XmString s = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    // The label keeps its own copy of the string, so this one can go at once.
    XmStringFree(s);
}

Widget dlgSeparator(Widget form, Widget above) {
    return XtVaCreateManagedWidget(
        "separator", xmSeparatorWidgetClass, form, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
        above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above, XmNtopOffset, 5, nullptr);
}

void dlgShowChanges() { mwinShowChanges(); }

}  // namespace vantor
