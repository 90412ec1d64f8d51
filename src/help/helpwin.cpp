/*
 * Runs a window in which help entries are browsed, edited and saved, with the entry list kept
 * apart from the widgets. hlpMake loads the list into a record, hlpView builds the widgets when
 * there are none and goes to a key, and hlpHide destroys the widgets but keeps the record, so
 * edits survive until the next hlpView. Selecting an entry runs showText; a change runs takeText,
 * which marks the record modified. hlpSave clears that mark, and hlpDest saves a record still
 * marked before it frees the list. A null shell means that no widgets exist.
 */
#include "help/helpwin.h"

#include <Xm/Form.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdio>

#include "filewin/icons.h"
#include "probe/probe.h"
#include "help/model/helpfile.h"
#include "help/model/helplist.h"
#include "kit/controls.h"
#include "kit/keyboard.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

// The shared record behind hlpKitView and hlpViewFor. hlpView fills it when called with a null
// record, and hlpDest resets it to null.
HelpWindow* helpWindow = nullptr;

namespace {

constexpr int kPictureClose = 119;
constexpr int kPictureCloseOff = 121;

HelpWindow* recOf(XtPointer p) { return static_cast<HelpWindow*>(p); }

void saveCB(Widget, XtPointer p, XtPointer) { hlpSave(recOf(p)); }
void helpForHelpCB(Widget, XtPointer p, XtPointer) { hlpView(recOf(p), "HLP_FOR_HELP"); }
void hideCB(Widget, XtPointer p, XtPointer) { hlpHide(recOf(p)); }

// The Close button hides the window from a timer: destroyed inside its own
// activation, the button's callback list would be freed while the toolkit
// still walks it (when no event dispatch defers the destruction).
XtIntervalId pendingHide = 0;

void hideLater(XtPointer p, XtIntervalId*) {
    // Cleared first because this timer has already fired: hlpHide would otherwise try to remove
    // it. It also lets Close work again when hlpHide refuses because the editor is busy.
    pendingHide = 0;
    hlpHide(recOf(p));
}

void closeCB(Widget w, XtPointer p, XtPointer) {
    // A second activation before the timer runs adds no second timer.
    if (!pendingHide) pendingHide = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 0, hideLater, p);
}

MnuItem itemFile[] = {
    {saveCB, "Save Help File", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuItem itemHelp[] = {
    {helpForHelpCB, "Help for Help", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuHelp[] = {
    {"File", itemFile, 1, nullptr, nullptr, nullptr},
    {"Help", itemHelp, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// "Help for Help" opens the page of its own key.
const MnuHelp menuHelpKeys[] = {
    {"File", "Save Help File", "HLP_MENU_SAVE"},
    {"Help", "Help for Help", "HLP_FOR_HELP"},
    {nullptr, nullptr, nullptr},
};

// Under VANTOR_TRACE the window tells the end-to-end tests what it shows,
// in the property _VANTOR_HELP: "key K", "modified M" and "help H" (its
// controls are published as every window's are, probe/probe.h).
void publish(HelpWindow* h) {
    if (!probe::on() || !h || !h->shell || !XtIsRealized(h->shell)) return;
    Udch* cur = h->editor ? h->editor->current : nullptr;
    std::string text = std::string("key ") + (cur ? hlpListSection(cur) : "") + "\n";
    text += "modified " + std::to_string(h->modified) + "\n";
    std::string help = cur && hlpListHelp(cur) ? hlpListHelp(cur) : "";
    // Each field takes one line of the property, so line breaks inside the help text become
    // blanks.
    for (char& c : help)
        if (c == '\n') c = ' ';
    text += "help " + help + "\n";
    probe::property(h->shell, "_VANTOR_HELP", text);
}

// The selected entry's help text into the text area.
int showText(Udch* node, void* userData) {
    HelpWindow* h = static_cast<HelpWindow*>(userData);
    if (!h || !h->textArea) return 1;
    // A missing entry, a null text and an empty text all show the same placeholder.
    const char* text = node ? hlpListHelp(node) : nullptr;
    XmTextSetString(h->textArea, const_cast<char*>(text && *text ? text : "no help found"));
    publish(h);
    return 1;
}

// After Add or Mod: the text area becomes the entry's help text.
int takeText(Udch* node, void* userData) {
    HelpWindow* h = static_cast<HelpWindow*>(userData);
    if (!h || !h->textArea || !node) return 0;
    // XmTextGetString hands over an allocated copy, so it is released with XtFree once the entry
    // has been updated.
    char* text = XmTextGetString(h->textArea);
    hlpListSaveHelp(node, text ? text : "");
    XtFree(text);
    h->modified = 1;
    publish(h);
    return 1;
}

MaplDesc describe(HelpWindow* h) {
    MaplDesc d;
    d.list = h->list;
    d.userData = h;
    // The key column has no save function, unlike the two below; key changes go through setKey
    // instead.
    maplAddColumn(d, {"Identity", 341, "HLP_SECTION", hlpListSection, nullptr, IsInfoFrm});
    maplAddColumn(d, {"Title", 1024, "HLP_THEMA", hlpListThema, hlpListSaveThema, IsInfoFrm});
    maplAddColumn(d, {"Status", 1024, "HLP_MESGAREA", hlpListMesgArea, hlpListSaveMesgArea, IsInfoFrm});
    d.onSelect = showText;
    d.afterChange = takeText;
    d.makeItem = hlpListMake;
    d.destroyItem = hlpListDest;
    d.compare = hlpListComp;
    d.setKey = hlpListChng;
    return d;
}

int build(HelpWindow* h) {
    if (!winCreate("Help", &h->shell, &h->mainWindow, &h->form, 4, h, hideCB, 0)) {
        // With the shell back at null, the next hlpView tries to build again instead of raising a
        // window that is not there.
        h->shell = h->mainWindow = h->form = nullptr;
        return 0;
    }
    mnuMake(h->mainWindow, menuHelp, h);
    mnuHelpKeys(menuHelp, menuHelpKeys);

    // Close is made before the paned window, whose bottom edge is attached to it.
    h->close = XtVaCreateManagedWidget("Close", xmPushButtonWidgetClass, h->form, XmNleftAttachment,
                                       XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                       XmATTACH_FORM, XmNleftOffset, 5, XmNrightOffset, 5, XmNbottomOffset, 5,
                                       nullptr);
    defMesgArea(h->close, "HLP_CLOSE", kMesgButton);
    XtAddCallback(h->close, XmNactivateCallback, closeCB, h);
    tabStop(h->close);
    mwinSetPixmapToWidget(h->close, kPictureClose, kSetLabelPixmap);
    mwinSetPixmapToWidget(h->close, kPictureCloseOff, kSetInsensitivePixmap);
    XtVaSetValues(h->close, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);

    Widget paned = XtVaCreateManagedWidget(
        "PanedWindow", xmPanedWindowWidgetClass, h->form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
        h->close, XmNtopOffset, 5, XmNleftOffset, 5, XmNrightOffset, 5, XmNbottomOffset, 5, nullptr);

    h->editor = maplCreate(paned, describe(h));

    Arg args[4];
    Cardinal n = 0;
    // The increment stands outside XtSetArg because the macro evaluates its first argument twice.
    // The array has room for exactly these four settings.
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); n++;
    XtSetArg(args[n], XmNrows, 10); n++;
    XtSetArg(args[n], XmNwordWrap, True); n++;
    // Motif wraps words only when horizontal scrolling is off.
    XtSetArg(args[n], XmNscrollHorizontal, False); n++;
    h->textArea = XmCreateScrolledText(paned, const_cast<char*>("Helptext"), args, n);
    XtManageChild(h->textArea);
    defMesgArea(h->textArea, "HLP_txtHelp", kMesgText);

    // Redisplayed only after the text area is made, since showText shows nothing while textArea is
    // null.
    maplRedisp(h->editor);
    XtManageChild(h->form);
    XtManageChild(h->mainWindow);
    XtRealizeWidget(h->shell);
    // Must follow XtRealizeWidget: publish returns at once for an unrealized shell.
    publish(h);
    return 1;
}

}  // namespace

HelpWindow* hlpMake() {
    auto* h = new HelpWindow;
    // An existing HelpList is reused; the record made here takes it over, and hlpDest frees it.
    if (!HelpList) HelpList = UdchMake("TOP", hlpListMake);
    h->list = HelpList;
    hlpOpen(h);
    return h;
}

int hlpOpen(HelpWindow* h) {
    if (!h) return 0;
    h->fileName = hlpUserFile();
    hlpLoad(h->list, &h->readFrom);
    return 1;
}

int hlpSave(HelpWindow* h) {
    if (!h) return 0;
    // On failure modified keeps its value, so hlpDest tries once more. The message box needs a
    // shell as its parent; without one the failure is reported by the return value alone.
    if (!hlpStore(h->list, &h->fileName)) {
        if (h->shell) {
            std::string text = "The help texts could not be saved to\n" +
                               (h->fileName.empty() ? std::string("~/.vantor/mirren.hlp") : h->fileName) +
                               "\nYour edits are kept until the program ends.";
            MessageBox(h->shell, "Save Help File", text.c_str(), kMbError, kMbOk, nullptr, nullptr);
        }
        return 0;
    }
    h->modified = 0;
    publish(h);
    return 1;
}

int hlpView(HelpWindow* h, const char* key) {
    if (!h) {
        if (!helpWindow) helpWindow = hlpMake();
        h = helpWindow;
    }
    if (h->shell) {
        XtMapWidget(h->shell);
        // An unrealized widget has no X window that could be raised.
        if (XtIsRealized(h->shell)) XRaiseWindow(XtDisplay(h->shell), XtWindow(h->shell));
        winTakeFocus(h->shell);
    } else if (!build(h)) {
        std::fprintf(stderr, "hlpView: cannot create the help window\n");
        return 0;
    }
    // A null key just brings the window up and leaves the editor's selection alone.
    if (key) maplDisp(h->editor, key);
    return 1;
}

int hlpHide(HelpWindow* h) {
    if (!h) return 1;
    // An editor action waits for the answer to its message box: the window
    // stays until that is done.
    if (h->editor && h->editor->busy) {
        if (h->shell) XBell(XtDisplay(h->shell), 0);
        return 0;
    }
    // A hide by another route cancels the timer Close has started, so it cannot fire later and
    // hide a window opened again in the meantime.
    if (pendingHide) {
        XtRemoveTimeOut(pendingHide);
        pendingHide = 0;
    }
    Widget shell = h->shell;
    // Cleared before the teardown, so that showText, takeText or publish, if reached from it, find
    // null and return. The editor goes next, while its widgets still exist; destroying the shell
    // then takes the rest.
    h->shell = h->mainWindow = h->form = h->close = h->textArea = nullptr;
    maplDest(h->editor);
    h->editor = nullptr;
    if (shell) XtDestroyWidget(shell);
    return 1;
}

int hlpDest(HelpWindow* h) {
    if (!h) return 0;
    hlpHide(h);
    // Saving has to come before the list is emptied. After a completed hide the shell is null, so
    // a failed save opens no message box.
    if (h->modified) hlpSave(h);
    if (h->list) UdchEmptyAndDel(h->list, hlpListDest);
    // Clearing the global makes a later hlpMake start a new list instead of using the freed one.
    if (HelpList == h->list) HelpList = nullptr;
    if (helpWindow == h) helpWindow = nullptr;
    delete h;
    return 1;
}

// helpWindow may still be null here; hlpView then creates the record first.
void hlpKitView(const char* key) { hlpView(helpWindow, key); }

int hlpViewFor(FileWindow*, const char* key) { return hlpView(helpWindow, key); }

// Does nothing when help was never opened, as hlpDest returns at once for null.
void hlpReleaseAtExit() { hlpDest(helpWindow); }

}  // namespace vantor
