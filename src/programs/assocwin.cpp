/*
 * Opens and closes the list editors for the association and icon-extension lists. One AssWindow
 * record serves a list and outlives its widgets: assView builds the widgets, or brings up the
 * shell that is already there, and assHide destroys them and clears the pointers so that the next
 * assView builds anew. The record travels as client data to the close callback and as user data to
 * the editor. describe ties the editor's columns to the list's own getters and setters.
 */
#include "programs/assocwin.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>


#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "filewin/icons.h"
#include "kit/controls.h"
#include "kit/keyboard.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "programs/model/assoc.h"

namespace vantor {

AssWindow* assWindow = nullptr;
AssWindow* iconExtensionWindow = nullptr;

namespace {

constexpr int kPictureClose = 119;
constexpr int kPictureCloseOff = 121;

AssWindow* recOf(XtPointer p) { return static_cast<AssWindow*>(p); }

// The result of assHide is dropped here, so when the editor is busy the bell is the user's sign
// that the window stays.
void hideCB(Widget, XtPointer p, XtPointer) { assHide(recOf(p)); }

MnuItem itemList[] = {
    {hideCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuAssoc[] = {
    {"List", itemList, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// Close does what the Close button does.
const MnuHelp menuAssocKeys[] = {
    {"List", "Close", "ASS_CLOSE"},
    {nullptr, nullptr, nullptr},
};

// Any member is welcome: the record checks its own fields.
int acceptMember(Udch* node, void* userData) { return node && userData ? 1 : 0; }

MaplDesc describe(AssWindow* w) {
    MaplDesc d;
    // Compares the place of the head, not the head itself, so the test holds even while the list
    // is empty or newly made.
    const bool assoc = w->list == &assList;
    d.list = *w->list;
    d.userData = w;
    // The column has no save function because the pattern is the sort key: a new pattern goes
    // through setKey (assListChng) below.
    maplAddColumn(d, {"Pattern", 512, "ASS_PATTERN", assListPattern, nullptr, IsInfoFrm});
    // Icon extensions are asked just whether a name matches, so their command and mode are not
    // offered for editing.
    if (assoc) {
        maplAddColumn(d, {"Execute", 1024, "ASS_EXEC", assListExec, assListSaveExec, IsInfoFrm});
        maplAddColumn(d, {"Bg/Xterm", 341, "ASS_MODE", assListMode, assListSaveMode, IsInfoFrm});
    }
    maplAddColumn(d, {"Info", 1024, "ASS_DESCR", assListDescr, assListSaveDescr, IsInfoFrm});
    d.makeItem = assListMake;
    d.destroyItem = assListDest;
    d.compare = assListComp;
    d.setKey = assListChng;
    d.afterChange = acceptMember;
    d.onSelect = acceptMember;
    return d;
}

}  // namespace

// Keeps the address of the head pointer, not the head. A head made here starts without built-in
// rows; those come from assRead. The caller owns the record and ends it with assDest.
AssWindow* assMake(Udch** listPlace) {
    if (!listPlace) return nullptr;
    if (!*listPlace) *listPlace = UdchAdd(nullptr, "TOP", assListMake, assListComp);
    auto* w = new AssWindow;
    w->list = listPlace;
    return w;
}

int assView(AssWindow** windowPlace, Udch** listPlace) {
    if (!windowPlace || !listPlace) return 0;
    if (!*windowPlace) *windowPlace = assMake(listPlace);
    AssWindow* w = *windowPlace;
    if (!w) return 0;
    // A non-null shell is the sign that the window exists. An existing record keeps the list it
    // was made with; listPlace matters just for a new one.
    if (w->shell) {
        XtMapWidget(w->shell);
        // Before realization XtWindow gives None, which the X server would reject as a window to
        // raise.
        if (XtIsRealized(w->shell)) XRaiseWindow(XtDisplay(w->shell), XtWindow(w->shell));
        winTakeFocus(w->shell);
        return 1;
    }
    if (!winCreate("Association list", &w->shell, &w->mainWindow, &w->form, 4, w, hideCB, 0)) {
        // Leaves no half-set pointers behind, so the next call tries to create the window again.
        // The record itself stays.
        w->shell = w->mainWindow = w->form = nullptr;
        return 0;
    }
    mnuMake(w->mainWindow, menuAssoc, w);
    mnuHelpKeys(menuAssoc, menuAssocKeys);

    w->close = XtVaCreateManagedWidget(
        "Close", xmPushButtonWidgetClass, w->form, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, 1, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 3,
        XmNbottomAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightOffset, 5,
        XmNbottomOffset, 5, nullptr);
    XtAddCallback(w->close, XmNactivateCallback, hideCB, w);
    tabStop(w->close);
    // The line under the pointer only: Close destroys the window, so its
    // activation must stay the one callback of the button (the toolkit
    // walks on through a list the destruction has freed).
    defMesgArea(w->close, "ASS_CLOSE", kMesgGroup);
    mwinSetPixmapToWidget(w->close, kPictureClose, kSetLabelPixmap);
    mwinSetPixmapToWidget(w->close, kPictureCloseOff, kSetInsensitivePixmap);
    XtVaSetValues(w->close, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);

    // The editor's lower edge is attached to the Close button, so the button has to exist first.
    w->editor = maplCreate(w->form, describe(w));
    XtVaSetValues(w->editor->form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, w->close, XmNbottomOffset, 5, nullptr);
    XtManageChild(w->editor->form);
    maplRedisp(w->editor);
    XtManageChild(w->form);
    XtManageChild(w->mainWindow);
    XtVaSetValues(w->shell, XmNmaxWidth, 1024, nullptr);
    XtRealizeWidget(w->shell);
    return 1;
}

int assHide(AssWindow* w) {
    if (!w) return 1;
    // An editor action waits for the user's answer to its message box:
    // the window stays until that is done.
    if (w->editor && w->editor->busy) {
        if (w->shell) XBell(XtDisplay(w->shell), 0);
        return 0;
    }
    // Kept in a local because the field is cleared first. The editor goes before the shell that
    // contains its form.
    Widget shell = w->shell;
    w->shell = w->mainWindow = w->form = w->close = nullptr;
    maplDest(w->editor);
    w->editor = nullptr;
    if (shell) XtDestroyWidget(shell);
    return 1;
}

int assDest(AssWindow* w) {
    if (!w) return 0;
    assHide(w);
    // assView reuses whatever record these globals hold, so a freed one must not remain in them.
    if (assWindow == w) assWindow = nullptr;
    if (iconExtensionWindow == w) iconExtensionWindow = nullptr;
    delete w;
    return 1;
}

// The file window is ignored: the program has one editor for this list, whichever window asked.
int assOpenAssociations(FileWindow*) { return assView(&assWindow, &assList); }

int assOpenIconExtensions(FileWindow*) { return assView(&iconExtensionWindow, &iconExtensionList); }

void assReleaseAll() {
    // Windows go before the lists, because the editors were handed the list heads. A list whose
    // window was not opened has a null record, which assDest accepts.
    assDest(assWindow);
    assDest(iconExtensionWindow);
    assListsRelease();
}

}  // namespace vantor
