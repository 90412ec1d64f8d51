#include "kit/keyboard.h"

#include <cstring>
#include <set>

#include <X11/StringDefs.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/FileSB.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

namespace vantor {

namespace {

// Fields into which a paste or a drop is under way. The toolkit hands the
// data over later, from the selection's reply, and with no event: the mark
// tells that insertion from the program's own, which has no event either.
// The first insertion without an event takes the mark away. A transfer that
// brings nothing (an empty clipboard) leaves it, and the program's next text
// in that field loses its control characters; that text is shown for
// editing there, so nothing but its look changes.
std::set<Widget> incoming;

bool isControl(unsigned char c, bool oneLine) {
    if (c == '\n' || c == '\t') return oneLine;
    return c < 0x20 || c == 0x7f;
}

bool oneLineField(Widget w) {
    if (XmIsTextField(w)) return true;
    int mode = XmMULTI_LINE_EDIT;  // an int resource, not an enumeration byte
    XtVaGetValues(w, XmNeditMode, &mode, nullptr);
    return mode == XmSINGLE_LINE_EDIT;
}

// Runs before any check the field's maker added (it is added as the widget
// is made), so those see only what may go in. Filters in place: the text
// only gets shorter.
void userTextCB(Widget w, XtPointer, XtPointer call) {
    auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
    if (!cbs || !cbs->text || !cbs->text->ptr || cbs->text->length <= 0) return;
    // Typed text comes with its key event; a paste or drop with the mark.
    bool fromUser = cbs->event != nullptr;
    if (!fromUser && incoming.erase(w)) fromUser = true;
    if (!fromUser) return;
    bool oneLine = oneLineField(w);
    char* p = cbs->text->ptr;
    int kept = 0;
    for (int i = 0; i < cbs->text->length; i++)
        if (!isControl(static_cast<unsigned char>(p[i]), oneLine)) p[kept++] = p[i];
    if (kept == cbs->text->length) return;
    // Nothing left: a control key typed over a selection must not delete it,
    // so the change shrinks to nothing at the caret. It is not refused
    // (doit False): the toolkit then loses the copy it made of the text.
    if (kept == 0) {
        cbs->startPos = cbs->endPos = cbs->currInsert;
        cbs->newInsert = cbs->currInsert;
    }
    p[kept] = '\0';
    cbs->text->length = kept;
}

void transferCB(Widget w, XtPointer, XtPointer) { incoming.insert(w); }

void goneCB(Widget w, XtPointer, XtPointer) { incoming.erase(w); }

// Start and end of the line, as in other X programs and shells: without
// these Ctrl+A and Ctrl+E would type their control characters.
XtTranslations lineKeys() {
    static XtTranslations t = XtParseTranslationTable(
        "Ctrl<Key>a: beginning-of-line()\n"
        "Ctrl<Key>e: end-of-line()");
    return t;
}

// The prompt, command and file selection boxes bind Home and End in their
// field to the first and last item of their list (which a prompt does not
// show, and which in the Program Starter replaces the typed line); so Home
// and End did nothing there. The field's own meaning goes back on top, with
// Shift extending the selection as in every other field. Up and Down keep
// moving through the list (the Program Starter's history).
XtTranslations boxFieldKeys() {
    static XtTranslations t = XtParseTranslationTable(
        ":s <Key>osfBeginLine: beginning-of-line(extend)\n"
        ":<Key>osfBeginLine: beginning-of-line()\n"
        ":s <Key>osfEndLine: end-of-line(extend)\n"
        ":<Key>osfEndLine: end-of-line()");
    return t;
}

// A box's fields are made (and get their own keys) before the box binds
// its list keys into them; the box is reported made after that.
void restoreBoxField(Widget box, unsigned char child) {
    Widget f = XmSelectionBoxGetChild(box, child);
    if (f && (XmIsTextField(f) || XmIsText(f))) XtOverrideTranslations(f, boxFieldKeys());
}

void createdCB(Widget, XtPointer, XtPointer call) {
    auto* d = static_cast<XtCreateHookData>(call);
    if (!d || !d->type || strcmp(d->type, XtHcreate) != 0 || !d->widget) return;
    Widget w = d->widget;
    if (XmIsSelectionBox(w)) {
        restoreBoxField(w, XmDIALOG_TEXT);
        if (XmIsFileSelectionBox(w)) restoreBoxField(w, XmDIALOG_FILTER_TEXT);
        return;
    }
    if (!XmIsTextField(w) && !XmIsText(w)) return;
    XtOverrideTranslations(w, lineKeys());
    XtAddCallback(w, XmNmodifyVerifyCallback, userTextCB, nullptr);
    XtAddCallback(w, XmNdestinationCallback, transferCB, nullptr);
    XtAddCallback(w, XmNdestroyCallback, goneCB, nullptr);
}

std::set<Display*> guarded;
XtEventDispatchProc previousKeyDispatch = nullptr;

// Ctrl+A and Ctrl+E, the keys a field binds for the start and the end of
// the line (lineKeys).
bool lineKey(XKeyEvent* ev) {
    if (!(ev->state & ControlMask) || (ev->state & Mod1Mask)) return false;
    KeySym sym = XLookupKeysym(ev, 0);
    return sym == XK_a || sym == XK_e;
}

// A window's menu may bind the same keys as accelerators (Find's Ctrl+A
// selects every hit), and an accelerator takes its key before the widget
// with the keyboard sees it. While a field has the keyboard its own editing
// comes first: the key goes to the field's translations, past the menu. On
// any other control of the window the accelerator still works.
Boolean keyDispatch(XEvent* ev) {
    if (ev->type == KeyPress && lineKey(&ev->xkey)) {
        Widget w = XtWindowToWidget(ev->xany.display, ev->xany.window);
        Widget focus = w ? XmGetFocusWidget(w) : nullptr;
        if (focus && (XmIsTextField(focus) || XmIsText(focus)) && XtIsSensitive(focus))
            return XtDispatchEventToWidget(focus, ev);
    }
    return previousKeyDispatch ? previousKeyDispatch(ev) : False;
}

}  // namespace

std::string fieldUserText(const std::string& text, bool oneLine) {
    std::string out;
    for (char c : text)
        if (!isControl(static_cast<unsigned char>(c), oneLine)) out += c;
    return out;
}

// One hook on the display's creation of widgets rather than a call in every
// place that makes a field: the toolkit makes fields of its own (prompt,
// command and file selection boxes), and a field added later cannot be
// forgotten.
void guardFields(Display* dpy) {
    if (!dpy || !guarded.insert(dpy).second) return;
    XtAddCallback(XtHooksOfDisplay(dpy), XtNcreateHook, createdCB, nullptr);
    XtEventDispatchProc previous = XtSetEventDispatcher(dpy, KeyPress, keyDispatch);
    if (!previousKeyDispatch) previousKeyDispatch = previous;
}

void tabStop(Widget button) {
    if (button) XtVaSetValues(button, XmNnavigationType, XmSTICKY_TAB_GROUP, nullptr);
}

}  // namespace vantor
