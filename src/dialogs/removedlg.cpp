#include "dialogs/removedlg.h"

#include <Xm/Xm.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>


#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/entrytext.h"
#include "filewin/window.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

RunClock remRunClock = runMonotonicClock();

namespace {

RemoveDialog* recOf(XtPointer p) { return static_cast<RemoveDialog*>(p); }

// The options in the order of the check boxes and the flag each stands for.
const uint32_t kFlagOfBox[] = {rmAskEach, rmEmptyDirs, rmRecursive};
const bool kBoxInitially[] = {false, true, false};

MnuItem itemRemFlags[] = {
    {remFlaggsCB, "Ask for every file", 1, nullptr, nullptr},
    {remFlaggsCB, "Remove empty Directories", 1, nullptr, nullptr},
    {remFlaggsCB, "Recursive Remove (danger)", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuRemFlaggs[] = {
    {"Remove Flaggs", itemRemFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// "Move to Trash" stands apart from the removal's options, with a help
// line of its own. Its state when the window is made comes from the
// resources (the toggle's "set"), so a user who wants the trash always
// says so once.
MnuItem itemRemTrash[] = {
    {remFlaggsCB, "Move to Trash", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuRemTrash[] = {
    {"Remove Trash", itemRemTrash, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

MnuItem itemRem[] = {
    {btnRemOkCB, "Start", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {btnRemCloseCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuRem[] = {
    {"Remove", itemRem, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// The items do what the buttons below do.
const MnuHelp menuRemKeys[] = {
    {"Remove", "Start", "REM_OK"},
    {"Remove", "Close", "REM_CLOSE"},
    {nullptr, nullptr, nullptr},
};

// A row of text attached under `above` (the form's top when null).
void attachRow(Widget row, Widget above) {
    XtVaSetValues(row, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment,
                  above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above, XmNtopOffset, 5,
                  nullptr);
}

// Widgets stacked upwards from the buttons.
Widget fromBelow(WidgetClass cls, const char* name, Widget form, Widget below) {
    return XtVaCreateManagedWidget(name, cls, form, XmNleftAttachment, XmATTACH_FORM,
                                   XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM,
                                   XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                                   XmNbottomWidget, below, XmNbottomOffset, 5, XmNalignment,
                                   XmALIGNMENT_BEGINNING, nullptr);
}

void showFiles(RemoveDialog* r) {
    if (r->filesField && r->filesField->text)
        XmTextFieldSetString(r->filesField->text,
                             const_cast<char*>(dlgListText(r->sources).c_str()));
}

// Forgets the records of the window's controls (their widgets die with it).
void dropControls(RemoveDialog* r) {
    txtDest(r->filesField);
    txtDest(r->keepFilterField);
    txtDest(r->removeFilterField);
    radDest(r->flagBoxes);
    radDest(r->trashBox);
    r->filesField = r->keepFilterField = r->removeFilterField = nullptr;
    r->flagBoxes = r->trashBox = nullptr;
    r->stateLabel = r->progressLabel = r->startButton = r->closeButton = nullptr;
    r->container = r->form = nullptr;
}

void destroyLater(XtPointer shell, XtIntervalId*) { XtDestroyWidget(static_cast<Widget>(shell)); }

}  // namespace

// ---- the registry's operations ---------------------------------------------

void* remMake() { return new RemoveDialog; }

int remDest(void* record) {
    auto* r = static_cast<RemoveDialog*>(record);
    if (!r) return 1;
    if (!remHide(r)) return 0;
    delete r;
    return 1;
}

const char* remName(void* record) {
    static std::string buf;
    auto* r = static_cast<RemoveDialog*>(record);
    std::string list;
    if (r && r->sources.size() > 4) {
        // The shortened title keeps the first character and the last 20 of
        // the list: a long selection is not written out for it each time the
        // Window menus ask.
        std::vector<std::string> tail;
        size_t len = 0;
        for (size_t i = r->sources.size() - 1; i > 0 && len < 24; --i) {
            tail.insert(tail.begin(), r->sources[i]);
            len += r->sources[i].size() + 1;
        }
        list = dlgListText({r->sources.front()}) + " " + dlgListText(tail);
    } else if (r) {
        list = dlgListText(r->sources);
    }
    buf = "Remove [" + std::string(dirCutPath(list.c_str(), 23)) + "]";
    return buf.c_str();
}

Widget remShell(void* record) {
    auto* r = static_cast<RemoveDialog*>(record);
    return r ? r->shell : nullptr;
}

void remRegisterKind() { winSetKindOps(kWinRemove, WinKindOps{remMake, remDest, remName, remShell}); }

// ---- showing and closing ---------------------------------------------------

int remView(Widget parent, RemoveDialog* r) {
    if (!r || !parent || r->busy) {
        dlgBell();
        return 0;
    }
    if (r->shell) {
        showFiles(r);
        winBuildWinMenu(nullptr, nullptr);  // the title in the Window menus names the list
        XtMapWidget(r->shell);
        if (XtIsRealized(r->shell)) XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
        winTakeFocus(r->shell);
        return 1;
    }
    r->parent = parent;
    if (!winCreate("Remove", &r->shell, &r->container, &r->form, 6, r, btnRemCloseCB, 0)) {
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->container, menuRem, r);
    mnuHelpKeys(menuRem, menuRemKeys);
    mnuHelpKeys(menuRem, winMenuDialogKeys);
    Widget form = r->form;

    r->filesField = txtCreate(form, "Files", 0, nullptr, "REM_SOURCE");
    attachRow(r->filesField->form, nullptr);
    XtVaSetValues(r->filesField->text, XmNeditable, False, XmNcursorPositionVisible, False,
                  nullptr);
    XtAddCallback(r->filesField->text, XmNdestroyCallback, remDestCB, r);
    showFiles(r);
    Widget sep = dlgSeparator(form, r->filesField->form);
    r->removeFilterField = txtCreate(form, "Remove Filter", 0, nullptr, "REM_SOURCE");
    attachRow(r->removeFilterField->form, sep);
    XmTextFieldSetString(r->removeFilterField->text, const_cast<char*>("*"));
    r->keepFilterField = txtCreate(form, "Don't Remove Filter", 0, nullptr, "REM_SOURCE");
    attachRow(r->keepFilterField->form, r->removeFilterField->form);
    Widget sepFlags = dlgSeparator(form, r->keepFilterField->form);

    DlgButtons b = dlgMakeButtons(form, btnRemOkCB, btnRemCloseCB, r, "REM_OK", "REM_CLOSE");
    r->startButton = b.start;
    r->closeButton = b.close;
    XtManageChild(b.start);
    XtManageChild(b.close);
    Widget sepButtons = fromBelow(xmSeparatorWidgetClass, "separator", form, b.start);
    r->progressLabel = fromBelow(xmLabelWidgetClass, "Remove Progress", form, sepButtons);
    dlgSetLabel(r->progressLabel, " ");
    r->stateLabel = fromBelow(xmLabelWidgetClass, "Remove State ", form, r->progressLabel);
    Widget sepState = fromBelow(xmSeparatorWidgetClass, "separator", form, r->stateLabel);

    r->trashBox = radCreate(form, mnuRemTrash, "REM_TRASH", r, kRadCheck);
    XtVaSetValues(r->trashBox->box, XmNnumColumns, 1, XmNleftAttachment, XmATTACH_FORM,
                  XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5,
                  XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, sepState,
                  XmNbottomOffset, 0, nullptr);
    r->flagBoxes = radCreate(form, mnuRemFlaggs, "REM_FLAGGS", r, kRadCheck);
    XtVaSetValues(r->flagBoxes->box, XmNnumColumns, 1, XmNleftAttachment, XmATTACH_FORM,
                  XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5,
                  XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, sepFlags, XmNtopOffset, 5,
                  XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, r->trashBox->box,
                  XmNbottomOffset, 0, nullptr);
    // The options are not remembered between openings.
    for (int i = 0; i < r->flagBoxes->count && i < 3; ++i)
        XmToggleButtonGadgetSetState(r->flagBoxes->toggles[i], kBoxInitially[i], False);

    XtManageChild(r->form);
    XtManageChild(r->container);
    XtRealizeWidget(r->shell);
    return 1;
}

int remHide(RemoveDialog* r) {
    if (!r || !r->shell) return 1;
    if (r->busy) {
        XtMapWidget(r->shell);
        if (XtIsRealized(r->shell)) XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
        dlgBell();
        return 0;
    }
    Widget shell = r->shell;
    // The widgets go later, perhaps after the record (its file window
    // closing): their destroy must not reach it.
    if (r->filesField && r->filesField->text)
        XtRemoveCallback(r->filesField->text, XmNdestroyCallback, remDestCB, r);
    dropControls(r);
    r->shell = nullptr;
    // Close is called from the callbacks of the window's own buttons, and
    // other callbacks of the same button (its help line) still follow:
    // the window goes at once, its widgets when the toolkit is back.
    XtUnmapWidget(shell);
    XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 0, destroyLater, shell);
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    return 1;
}

// ---- the run ---------------------------------------------------------------

int remStart(RemoveDialog* r) {
    if (!r) return 0;
    RemoveRequest req;
    req.sources = r->sources;
    req.baseDir = r->baseDir;
    req.removePattern = dlgFieldText(r->removeFilterField);
    req.keepPattern = dlgFieldText(r->keepFilterField);
    req.flags = 0;
    for (int i = 0; r->flagBoxes && i < r->flagBoxes->count && i < 3; ++i)
        if (radValueNum(r->flagBoxes, i) == 1) req.flags |= kFlagOfBox[i];
    req.toTrash = radValueNum(r->trashBox, 0) == 1;

    r->lastOutcome = r->runner.remStart(req);
    const RunOutcome& o = r->lastOutcome;
    if (o.end == RunEnd::Aborted || o.end == RunEnd::Failed) {
        MessageBox(r->shell, "Remove End", o.message.c_str(), kMbInformation, kMbOk, nullptr,
                   nullptr);
        return 0;
    }
    return 1;
}

void btnRemOkCB(Widget, XtPointer p, XtPointer) {
    RemoveDialog* r = recOf(p);
    if (!r || !r->shell) return;
    if (r->busy) {  // the menu's Start during a run
        dlgBell();
        return;
    }
    r->busy = 1;
    r->stopRequested = 0;
    DlgButtons b{r->startButton, r->closeButton};
    dlgSetRunning(b, true, btnRemOkCB, btnRemStopCB, r);
    int ok = remStart(r);
    // The window may have been destroyed under the run (the display
    // closing): then there are no buttons left to turn back.
    if (r->shell) {
        DlgButtons back{r->startButton, r->closeButton};
        dlgSetRunning(back, false, btnRemOkCB, btnRemStopCB, r);
    }
    r->stopRequested = 0;
    r->busy = 0;
    dlgShowChanges();
    if (ok) remHide(r);
}

void btnRemStopCB(Widget, XtPointer p, XtPointer) {
    RemoveDialog* r = recOf(p);
    if (!r || !r->busy) return;
    RunAnswer a = dlgAsk(r->shell, "RemoveBreak", "", kMbError,
                         kMbOk | kMbCancel | kMbResText | kMbResTitle, RunAnswer::Skip,
                         RunAnswer::Cancel, RunAnswer::Cancel);
    // A box closed without an answer stops too: stopping never loses data.
    if (a == RunAnswer::Cancel || a == RunAnswer::Closed) r->stopRequested = 1;
}

void btnRemCloseCB(Widget, XtPointer p, XtPointer) { remHide(recOf(p)); }

void remDestCB(Widget w, XtPointer p, XtPointer) {
    RemoveDialog* r = recOf(p);
    if (!r || !r->filesField || r->filesField->text != w) return;
    dropControls(r);
    r->shell = nullptr;
}

void remFlaggsCB(Widget, XtPointer, XtPointer) {}

// ---- the view of the run ---------------------------------------------------

RunAnswer RemoveDialog::remAsk(const std::string& path) {
    return dlgAsk(shell, "RemoveAsk", "Remove file\n[" + path + "]\nare you shure ?",
                  kMbQuestion, kMbOk | kMbCancel | kMbHelp | kMbResTitle | kMbHelpCloses,
                  RunAnswer::Yes, RunAnswer::Skip, RunAnswer::Cancel);
}

RunAnswer RemoveDialog::remError(const std::string& path, const std::string& reason) {
    // The box names the path only; the reason goes to the terminal.
    std::fprintf(stderr, "remError: [%s]: %s\n", path.c_str(),
                 reason.empty() ? "failed" : reason.c_str());
    std::fflush(stderr);
    return dlgAsk(shell, "RemoveError", "Error by Removing\n[" + path + "]", kMbError,
                  kMbOk | kMbCancel | kMbResTitle, RunAnswer::Skip, RunAnswer::Cancel,
                  RunAnswer::Cancel);
}

RunAnswer RemoveDialog::remTrashError(const std::string& path, const std::string& message) {
    // Here the reason is the news: no trash on that volume, a full disk.
    std::fprintf(stderr, "remTrashError: [%s]: %s\n", path.c_str(), message.c_str());
    std::fflush(stderr);
    return dlgAsk(shell, "RemoveError", "Error by Moving to Trash\n" + message, kMbError,
                  kMbOk | kMbCancel | kMbResTitle, RunAnswer::Skip, RunAnswer::Cancel,
                  RunAnswer::Cancel);
}

void RemoveDialog::remViewState(const std::string& path, const RunFigures&,
                                const std::string& line) {
    dlgSetLabel(stateLabel, path);
    dlgSetLabel(progressLabel, line.empty() ? " " : line);
}

bool RemoveDialog::remDispatch() {
    dlgDispatchPending();
    return stopRequested != 0;
}

// ---- the file window's opener ------------------------------------------------

int remOpenFor(FileWindow* w, const std::vector<std::string>& names, int) {
    if (!w) return 0;
    if (!w->removeDialog) {
        Udch* node = winListAddRemove(winList, "Remove");
        if (!node || !node->item) {
            dlgBell();
            return 0;
        }
        w->removeDialog = static_cast<WinRec*>(node->item)->object;
    }
    auto* r = static_cast<RemoveDialog*>(w->removeDialog);
    if (r->busy) {  // the running removal keeps its list
        dlgBell();
        if (r->shell && XtIsRealized(r->shell))
            XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
        return 0;
    }
    r->sources = names;
    r->baseDir = w->path;
    return remView(w->shell, r);
}

}  // namespace vantor
