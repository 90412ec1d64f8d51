// The "Toolbar" editor window: the program list in a list editor, the icon
// search path and the layout of the toolbar.
#include <Xm/Xm.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "filewin/icons.h"
#include "foundation/strutil.h"
#include "kit/controls.h"
#include "kit/keyboard.h"
#include "kit/listeditor.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"
#include "programs/toolbar.h"

namespace vantor {

// tbarMake allocates the record and tbarReleaseAll frees it. Closing the window resets the fields
// but keeps the allocation, so the pointer handed to callbacks as client data stays valid across
// closing and reopening.
TbarEditor* toolbarWindow = nullptr;

namespace {

constexpr int kPictureCancel = 119;
constexpr int kPictureOk = 120;
constexpr int kPictureCancelOff = 121;
// Index of the Icon field in the list editor's boxes. It has to match the order of the
// maplAddColumn calls in description: Executable 0, Label 1, Icon 2.
constexpr int kIconColumn = 2;

TbarEditor* recOf(XtPointer p)
{
    return static_cast<TbarEditor*>(p);
}

// Toggling a view style needs no action of its own, because okCB reads the buttons when the window
// is saved.
void noChangeCB(Widget, XtPointer, XtPointer) {}

// The window goes once the button that closes it has finished with
// itself: a button destroyed inside its own activation is still read by
// the toolkit afterwards.
void closeLaterCB(XtPointer, XtIntervalId*)
{
    // Reads the global instead of taking client data, so a timer that fires after tbarReleaseAll
    // finds null. If the window has already gone, tbarHide sees the null shell and returns 0.
    if (toolbarWindow)
        tbarHide(toolbarWindow);
}

void closeLater(TbarEditor* r)
{
    // A delay of 0 still means a later turn of the main loop, after the current button callback
    // has returned.
    if (r && r->shell)
        XtAppAddTimeOut(XtWidgetToApplicationContext(r->shell), 0, closeLaterCB, nullptr);
}

void okCB(Widget, XtPointer p, XtPointer)
{
    TbarEditor* r = recOf(p);
    // A null shell means the window is already closed and its fields are gone, so there is nothing
    // to read.
    if (!r || !r->shell)
        return;
    if (r->iconPath && r->iconPath->text) {
        char* text = XmTextFieldGetString(r->iconPath->text);
        // An empty field leaves the previous search path in place.
        if (text && *text)
            toolbarIconPath = StrReplace(toolbarIconPath, text);
        XtFree(text);
    }
    // Button 0 is "View vertical", so a value of 1 there selects vertical and anything else
    // horizontal. The index follows the row order of itemViewStyle.
    toolbarViewStyle = radValueNum(r->viewStyle, 0) == 1 ? kTbarVertical : kTbarHorizontal;
    closeLater(r);
}

void cancelCB(Widget, XtPointer p, XtPointer)
{
    // Nothing is copied back, so toolbarIconPath and toolbarViewStyle keep the values they had
    // when the window was opened.
    closeLater(recOf(p));
}

// Row order is significant: okCB, tbarView and publish all take index 0 as vertical and index 1 as
// horizontal.
MnuItem itemViewStyle[] = {
    {noChangeCB, "View vertical", 1, nullptr, nullptr},
    {noChangeCB, "View horizontal", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuViewStyle[] = {
    {"View style", itemViewStyle, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

MnuItem itemToolbar[] = {
    {okCB, "Save and Close", 1, nullptr, nullptr},
    {cancelCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuToolbar[] = {
    {"Toolbar", itemToolbar, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// The items do what the Ok and Cancel buttons do.
const MnuHelp menuToolbarKeys[] = {
    {"Toolbar", "Save and Close", "TBAR_OK"},
    {"Toolbar", "Close", "TBAR_CANCEL"},
    {nullptr, nullptr, nullptr},
};

// The list editor's hooks: the toolbar takes every change as it is.
int acceptAny(Udch* node, void* userData)
{
    // userData is the record that description stores, so any real entry passes and just a null
    // node or record is turned down.
    return node && userData ? 1 : 0;
}

// Motif allocates the extracted text, so it is copied into the string and then freed. On failure
// *out is left untouched.
bool convert(XmString s, std::string* out)
{
    char* text = nullptr;
    if (!s || !XmStringGetLtoR(s, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text) || !text)
        return false;
    *out = text;
    XtFree(text);
    return true;
}

// The selection closes after its OK button has finished with it: hidden
// now, destroyed from the main loop (unless its window goes first).
void forgetCloseCB(Widget, XtPointer id, XtPointer)
{
    // The timer id travels inside the client data pointer. When the dialog is destroyed first,
    // this cancels the timer, which would otherwise run with a dead widget.
    XtRemoveTimeOut(static_cast<XtIntervalId>(reinterpret_cast<uintptr_t>(id)));
}

void closeSelectionCB(XtPointer dialog, XtIntervalId* id)
{
    Widget w = static_cast<Widget>(dialog);
    // Xt removes a callback when both the procedure and the client data match, so the id is packed
    // exactly as in closeSelectionLater. Without this step, destroying the dialog below would try
    // to cancel a timer that has already fired.
    XtRemoveCallback(w, XmNdestroyCallback, forgetCloseCB,
                     reinterpret_cast<XtPointer>(static_cast<uintptr_t>(*id)));
    CloseFileSelection(w);
}

void closeSelectionLater(Widget dialog)
{
    XtUnmanageChild(dialog);
    // The timer has to be created before the destroy callback is added, since its id is that
    // callback's client data.
    XtIntervalId id =
        XtAppAddTimeOut(XtWidgetToApplicationContext(dialog), 0, closeSelectionCB, dialog);
    XtAddCallback(dialog, XmNdestroyCallback, forgetCloseCB,
                  reinterpret_cast<XtPointer>(static_cast<uintptr_t>(id)));
}

// The file selection's OK: a readable plain file goes into the Icon
// column's field (it takes effect with Mod or Add).
void iconChosenCB(Widget dialog, XtPointer p, XtPointer call)
{
    TbarEditor* r = recOf(p);
    auto* cb = static_cast<XmFileSelectionBoxCallbackStruct*>(call);
    std::string path;
    if (!cb || !convert(cb->value, &path)) {
        std::fprintf(stderr, "rong filename\n");
        return;
    }
    if (path.empty()) {
        MessageBox(dialog, "Icon", "no file selected !", kMbError, kMbOk, nullptr, nullptr);
        return;
    }
    // Both tests are needed: a directory can be readable and still is no icon file.
    if (UFileCanRead(path.c_str()) && UFileIsFile(path.c_str())) {
        // When there is no editor or no Icon field, the chosen path is dropped but the selection
        // closes all the same.
        if (r && r->editor && r->editor->boxes[kIconColumn])
            XmTextFieldSetString(r->editor->boxes[kIconColumn]->text,
                                 const_cast<char*>(path.c_str()));
        closeSelectionLater(dialog);
        return;
    }
    // The selection stays open after this message, so the user can pick another file.
    MessageBox(dialog, path.c_str(), "Selected file not availiable \noder permission denied !",
               kMbError, kMbOk, nullptr, nullptr);
}

void btnIconCB(Widget, XtPointer p, XtPointer)
{
    TbarEditor* r = recOf(p);
    if (!r || !r->shell)
        return;
    // The filter comes from the saved search path. Text typed into the path field has no effect
    // here until okCB has stored it.
    std::string filter = tbarIconFilter(toolbarIconPath);
    FileOperation(r->shell, iconChosenCB, nullptr, r, filter.c_str(), kFileOpen);
}

Widget button(Widget form, const char* name, int left, int right, XtCallbackProc cb,
              TbarEditor* r)
{
    Widget b = XtVaCreateManagedWidget(
        name, xmPushButtonWidgetClass, form, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
        left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, XmNbottomAttachment,
        XmATTACH_FORM, XmNbottomOffset, 5, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, r);
    tabStop(b);
    return b;
}

MaplDesc description(TbarEditor* r)
{
    MaplDesc d;
    // The list pointer is read at this moment, so tbarListInit must have run before description is
    // called.
    d.list = toolbarList;
    d.userData = r;
    // The order of these calls fixes the column indexes used by kIconColumn and by the names in
    // publish.
    maplAddColumn(d, {"Executable", 1024, "TBAR_EXEC", tbarListExec, nullptr, IsInfoFrm});
    maplAddColumn(d, {"Label", 512, "TBAR_LABEL", tbarListLabel, tbarListSaveLabel, IsInfoFrm});
    maplAddColumn(d, {"Icon", 1024, "TBAR_ICON", tbarListIcon, tbarListSaveIcon, IsInfoFrm});
    maplAddColumn(d, {"Bg/Xterm", 256, "TBAR_MODE", tbarListMode, tbarListSaveMode, IsInfoFrm});
    maplAddColumn(d, {"Info", 1024, "TBAR_DESCR", tbarListDescr, tbarListSaveDescr, IsInfoFrm});
    d.makeItem = tbarListMake;
    d.destroyItem = tbarListDest;
    d.compare = tbarListComp;
    d.setKey = tbarListChng;
    d.afterChange = acceptAny;
    d.onSelect = acceptAny;
    return d;
}

}  // namespace

TbarEditor* tbarMake()
{
    if (!toolbarWindow) {
        tbarListInit();
        toolbarWindow = new TbarEditor;
    }
    return toolbarWindow;
}

int tbarView(TbarEditor* r)
{
    if (!r) {
        if (display)
            XBell(display, 0);
        return 0;
    }
    if (r->shell) {
        XtMapWidget(r->shell);
        if (XtIsRealized(r->shell))
            XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
        winTakeFocus(r->shell);
        return 1;
    }
    tbarListInit();
    if (!winCreate("Toolbar", &r->shell, &r->mainWindow, &r->form, 5, r, cancelCB, 0)) {
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->mainWindow, menuToolbar, r);
    mnuHelpKeys(menuToolbar, menuToolbarKeys);
    Widget form = r->form;

    r->ok = button(form, "Ok", 1, 2, okCB, r);
    defMesgArea(r->ok, "TBAR_OK", kMesgButton);
    mwinSetPixmapToWidget(r->ok, kPictureOk, kSetLabelPixmap);
    r->cancel = button(form, "Cancel", 3, 4, cancelCB, r);
    defMesgArea(r->cancel, "TBAR_CANCEL", kMesgButton);
    mwinSetPixmapToWidget(r->cancel, kPictureCancel, kSetLabelPixmap);
    mwinSetPixmapToWidget(r->cancel, kPictureCancelOff, kSetInsensitivePixmap);
    XtVaSetValues(r->ok, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);
    XtVaSetValues(r->cancel, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);

    r->iconPath = txtCreate(form, "Icon directory path", 1024, IsInfoFrm, "TBAR_ICONPATH");
    Widget above = r->ok;
    if (r->iconPath) {
        XtVaSetValues(r->iconPath->form, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
                      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment,
                      XmATTACH_WIDGET, XmNbottomWidget, r->ok, XmNbottomOffset, 5, nullptr);
        XmTextFieldSetString(r->iconPath->text,
                             const_cast<char*>(toolbarIconPath ? toolbarIconPath : ""));
        above = r->iconPath->form;
    }

    r->viewStyle = radCreate(form, mnuViewStyle, "TBAR_FLAGGS", r, kRadRadio);
    if (r->viewStyle) {
        XtVaSetValues(r->viewStyle->box, XmNnumColumns, 1, XmNorientation, XmHORIZONTAL,
                      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                      XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                      XmNbottomWidget, above, XmNbottomOffset, 5, nullptr);
        XtManageChild(r->viewStyle->box);
        radSetValue(r->viewStyle, toolbarViewStyle == kTbarHorizontal ? 1 : 0);
        above = r->viewStyle->box;
    }

    r->editor = maplCreate(form, description(r));
    if (r->editor) {
        XtVaSetValues(r->editor->form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                      XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                      XmNbottomWidget, above, XmNbottomOffset, 5, nullptr);
        if (r->editor->buttonRow) {
            r->iconButton = XtVaCreateManagedWidget("Icon", xmPushButtonGadgetClass,
                                                    r->editor->buttonRow, nullptr);
            XtAddCallback(r->iconButton, XmNactivateCallback, btnIconCB, r);
            defMesgArea(r->iconButton, "TBAR_ICONSEL", kMesgButton);
            tabStop(r->iconButton);
        }
        XtManageChild(r->editor->form);
        maplRedisp(r->editor);
    }

    XtManageChild(form);
    XtManageChild(r->mainWindow);
    XtVaSetValues(r->shell, XmNmaxWidth, 1024, nullptr);
    XtRealizeWidget(r->shell);
    return 1;
}

int tbarHide(TbarEditor* r)
{
    if (!r || !r->shell)
        return 0;
    // The shell is kept aside because the record is cleared before the widgets are destroyed.
    // Anything that looks at the record during the destruction then finds a closed window.
    Widget shell = r->shell;
    // The three kit objects are released while their widgets still exist, ahead of the shell that
    // contains them.
    if (r->editor)
        maplDest(r->editor);
    txtDest(r->iconPath);
    radDest(r->viewStyle);
    *r = TbarEditor{};
    XtDestroyWidget(shell);
    return 1;
}

int tbarEditorFor(FileWindow*)
{
    return tbarView(tbarMake());
}

void tbarReleaseAll()
{
    // tbarHide needs the record, so it comes before the delete. The list goes last, after the
    // editor and the toolbar that show its entries.
    if (toolbarWindow)
        tbarHide(toolbarWindow);
    delete toolbarWindow;
    toolbarWindow = nullptr;
    tbarVHide();
    tbarListRelease();
}

}  // namespace vantor
