/*
 * Shows and changes the permissions, owner and group of a list of paths, and counts their size
 * alongside. Opening fills the fields from the paths' merged attributes, then starts a count that
 * runs in short timer slices. Starting the change turns the boxes and fields into one request,
 * which the record's runner works through before returning; meanwhile the runner calls back into
 * the record to ask, report errors and dispatch events. Two flags in the record keep these jobs
 * apart: `busy` for the change and `sizeBusy` for the count. A running change refuses to be
 * closed, while a count is simply ended.
 */
#include "dialogs/propdlg.h"

#include <Xm/Xm.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "filewin/window.h"
#include "foundation/usrgrp.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

RunClock propRunClock = runMonotonicClock();
// Only limits how long a slice of the size count runs. It is a replaceable variable, so the count
// can be stepped without waiting for real time.
RunClock propCountClock = runMonotonicClock();

namespace {

PropDialog* recOf(XtPointer p) { return static_cast<PropDialog*>(p); }

// Serves as the widget name of the size label. Motif shows a label's name when no label string is
// set, so this text stands there until the first figures arrive.
const char kSizeLabelName[] = "Directories: 000, Files: 0000, Links: 000, Size: 00000 kBytes, ";
const char kStateFirst[] = "Click on Startbutton to start Modification";

// The permission boxes fill six columns top to bottom: per heading one
// column of Read, Write, Execute and one of the "Skip" beside each.
MnuItem itempropRights[] = {
    {propFlaggsCB, "Read", 1, nullptr, nullptr},    {propFlaggsCB, "Write", 1, nullptr, nullptr},
    {propFlaggsCB, "Execute", 1, nullptr, nullptr}, {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip", 1, nullptr, nullptr},    {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {propFlaggsCB, "Read", 1, nullptr, nullptr},    {propFlaggsCB, "Write", 1, nullptr, nullptr},
    {propFlaggsCB, "Execute", 1, nullptr, nullptr}, {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip", 1, nullptr, nullptr},    {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {propFlaggsCB, "Read", 1, nullptr, nullptr},    {propFlaggsCB, "Write", 1, nullptr, nullptr},
    {propFlaggsCB, "Execute", 1, nullptr, nullptr}, {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip", 1, nullptr, nullptr},    {propFlaggsCB, "Skip", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
// Both this table and the item table end with a null entry in place of a count, so new rows go
// before it.
MnuMenu mnupropRights[] = {
    {"RadioRights", itempropRights, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// Three headings of six boxes each; it has to equal the number of entries in itempropRights before
// the null one, as box numbers are turned into bits by position.
constexpr int kRightBoxes = 18;

// Box i stands for one permission bit; the first three of each six give
// it, the other three keep it.
uint16_t bitOfBox(int i) { return static_cast<uint16_t>(0400 >> (3 * (i / 6) + i % 3)); }
// Box 10, for example, lies in the second six: 10 / 6 = 1 and 10 % 3 = 1, so bitOfBox shifts 0400
// right by 4 and gives 020, write for the group. 10 % 6 = 4 makes it a "Skip" box, so it belongs
// to the keep mask.
bool boxKeeps(int i) { return i % 6 >= 3; }

// The order here is the order of kFlagOfOption: both are indexed by box number, so a box added or
// moved in one must be added or moved in the other.
MnuItem itempropFlags[] = {
    {propFlaggsCB, "Rights", 1, nullptr, nullptr},
    {propFlaggsCB, "Owner", 1, nullptr, nullptr},
    {propFlaggsCB, "Group", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip Directories", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip Links", 1, nullptr, nullptr},
    {propFlaggsCB, "Skip Files", 1, nullptr, nullptr},
    {propFlaggsCB, "Recursive", 1, nullptr, nullptr},
    {propFlaggsCB, "Confirm every changing", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnupropFlaggs[] = {
    {"ProperityFlaggs", itempropFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// One flag per option box, by position: box 3, "Skip Directories", is walkNoDirAction, and box 5,
// "Skip Files", is walkDirsOnly. showOptions reads the table to set the boxes, propStart to
// collect the flags again.
const uint32_t kFlagOfOption[] = {propChangeRights, propChangeOwner, propChangeGroup,
                                  walkNoDirAction,  walkNoLinks,     walkDirsOnly,
                                  walkRecursive,    walkConfirm};
// Bounds the loops over kFlagOfOption, so it must not exceed the length of that table.
constexpr int kOptions = 8;

MnuItem itemProp[] = {
    {btnPropOkCB, "Start", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {btnPropCloseCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuProp[] = {
    {"Properities", itemProp, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// The items do what the buttons below do.
const MnuHelp menuPropKeys[] = {
    {"Properities", "Start", "PROP_OK"},
    {"Properities", "Close", "PROP_CLOSE"},
    {nullptr, nullptr, nullptr},
};

// How long one slice of the size count may hold the window.
constexpr int64_t kCountSliceMs = 15;
// Each slice asks for its successor with this delay instead of looping on, which gives control
// back to the event loop in between.
constexpr unsigned long kCountPauseMs = 2;

// Places a row across the full width of the form, under `above`, or at the top of the form when
// `above` is null.
void attachRow(Widget row, Widget above) {
    XtVaSetValues(row, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment,
                  above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above, XmNtopOffset, 5,
                  nullptr);
}

// Between positions `from` and `to` of the form's fraction base, under `above`.
void attachSpan(Widget w, Widget above, int from, int to) {
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, from, XmNleftOffset, 5,
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, to, XmNrightOffset, 5,
                  XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 5, nullptr);
}

// Creates a widget that hangs on the one below it. The bottom part of the form is built upwards
// this way, so `below` must already exist in the same form.
Widget fromBelow(WidgetClass cls, const char* name, Widget form, Widget below) {
    return XtVaCreateManagedWidget(name, cls, form, XmNleftAttachment, XmATTACH_FORM,
                                   XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM,
                                   XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                                   XmNbottomWidget, below, XmNbottomOffset, 5, XmNalignment,
                                   XmALIGNMENT_BEGINNING, nullptr);
}

// Sets a box without notifying, so filling the dialog never runs the boxes' callbacks. A missing
// group or an index past its last box is ignored.
void setBox(Rad* r, int i, bool on) {
    if (r && i < r->count) XmToggleButtonGadgetSetState(r->toggles[i], on, False);
}

// Gives up the control records and clears every pointer to them and to the plain widgets. The
// shell is destroyed only later, so code that runs in between must find null here; propFieldPaths,
// for one, then falls back to the sources.
void dropControls(PropDialog* r) {
    txtDest(r->filesField);
    txtDest(r->dirFilterField);
    txtDest(r->ignoreField);
    txtDest(r->encloseField);
    comDest(r->ownerCombo);
    comDest(r->groupCombo);
    radDest(r->rightBoxes);
    radDest(r->optionBoxes);
    r->filesField = r->dirFilterField = r->ignoreField = r->encloseField = nullptr;
    r->ownerCombo = r->groupCombo = nullptr;
    r->rightBoxes = r->optionBoxes = nullptr;
    r->ownerLabel = r->groupLabel = r->otherLabel = nullptr;
    r->sizeLabel = r->restartButton = r->stateLabel = nullptr;
    r->startButton = r->closeButton = nullptr;
    r->container = r->form = nullptr;
}

// Timer callback for propHide; the shell is passed by itself because the record may already be
// deleted when this runs.
void destroyLater(XtPointer shell, XtIntervalId*) { XtDestroyWidget(static_cast<Widget>(shell)); }

// Brings the dialog to the front. The raise needs an X window, hence the test for a realized
// shell.
void raise(PropDialog* r) {
    if (!r->shell) return;
    XtMapWidget(r->shell);
    if (XtIsRealized(r->shell)) XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
}

// Copies the counter's present figures into the record, then shows them; used for partial figures
// after each slice as well as for the final ones.
void showSizes(PropDialog* r) {
    r->sizes = r->counter.sizes();
    dlgSetLabel(r->sizeLabel, propSizeText(r->sizes));
}

// The count is over (done or stopped): "Stop" becomes "Restart" again.
void endCount(PropDialog* r) {
    // Called from a slice, the timer id is already 0 and nothing is removed. Called from a button,
    // from closing or from the start of a change, a slice is still pending and must not fire
    // afterwards.
    if (r->countTimer) XtRemoveTimeOut(r->countTimer);
    r->countTimer = 0;
    r->counter.stop();
    if (r->shell) {
        showSizes(r);
        dlgSetLabel(r->restartButton, "Restart");
    }
    // Cleared last, which makes the record free for a new count; sizeStop is reset too, or the
    // next count would end at its first slice.
    r->sizeBusy = 0;
    r->sizeStop = 0;
}

// One slice of the count. The slices are timers a little apart, not a
// background procedure: timers are what every nested loop of the program
// serves (message boxes, a run's dispatching), and the pause between two
// slices lets the events that came in the meantime through first.
void countSlice(XtPointer p, XtIntervalId*) {
    PropDialog* r = recOf(p);
    // This timer has fired and its id is no longer valid, so it is forgotten before endCount could
    // try to remove it.
    r->countTimer = 0;
    // At least one step per slice: a machine so loaded that the slice's
    // time is gone before its first step still gets the count forward.
    const int64_t until = propCountClock() + kCountSliceMs;
    bool done = false;
    if (!r->sizeStop) {
        do {
            // The clock is read only between steps, so the argument decides how far a slice can
            // run past its time.
            done = r->counter.step(256);
        } while (!done && !r->sizeStop && propCountClock() < until);
    }
    if (!r->counter.currentDir().empty())
        dlgSetLabel(r->stateLabel, "Size of " + r->counter.currentDir());
    showSizes(r);
    // Either the counter has reached its end or a stop was asked for; endCount writes the last
    // figures and no further timer is set.
    if (done || r->sizeStop) {
        endCount(r);
        return;
    }
    // Set only after the slice's work is finished, so there is at most one pending slice per
    // record and countTimer names it.
    r->countTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(r->shell), kCountPauseMs, countSlice, r);
}

// The one button both stops and restarts the count. sizeBusy decides which, not the label, and the
// label is changed together with that flag.
void restartCB(Widget w, XtPointer p, XtPointer call) {
    PropDialog* r = recOf(p);
    if (r && r->sizeBusy)
        btnRevStopCB(w, p, call);
    else
        btnRevertCB(w, p, call);
}

// Shows the flags kept in the record, so a dialog opened again has the options of its last started
// change.
void showOptions(PropDialog* r) {
    for (int i = 0; r->optionBoxes && i < r->optionBoxes->count && i < kOptions; ++i)
        setBox(r->optionBoxes, i, (r->walkFlags & kFlagOfOption[i]) != 0);
}

}  // namespace

// ---- the registry's operations ---------------------------------------------

void* propMake() { return new PropDialog; }

// Returns 0 and keeps the record when propHide refuses because a change is running: the runner
// still uses the record. A null record counts as destroyed.
int propDest(void* record) {
    auto* r = static_cast<PropDialog*>(record);
    if (!r) return 1;
    if (!propHide(r)) return 0;
    delete r;
    return 1;
}

// The text lives in a static buffer and is valid until the next call, for whichever record that
// is. A caller that keeps the name must copy it.
const char* propName(void* record) {
    static std::string buf;
    auto* r = static_cast<PropDialog*>(record);
    std::string list = r ? dlgListText(r->sources) : "";
    buf = "Properities [" + std::string(dirCutPath(list.c_str(), 18)) + "]";
    return buf.c_str();
}

Widget propShell(void* record) {
    auto* r = static_cast<PropDialog*>(record);
    return r ? r->shell : nullptr;
}

void propRegisterKind() { winSetKindOps(kWinProp, WinKindOps{propMake, propDest, propName, propShell}); }

// ---- showing and closing ---------------------------------------------------

std::vector<std::string> propFieldPaths(PropDialog* r) {
    // Gives the paths to work on: none without a record, the opener's list while there is no
    // field, otherwise what the field says. Counting, showing and changing all come through here
    // and so agree on the list.
    if (!r) return {};
    if (!r->filesField) return r->sources;
    std::string text = dlgFieldText(r->filesField);
    // Untouched, the field is the opener's list: names are taken as they were
    // given, not as read back from their quoted form.
    if (text == dlgListText(r->sources)) return r->sources;
    // Reached only once the user has edited the field; its text is then split into paths again.
    return propSplitFiles(text);
}

// Fills owner, group and the permission boxes from the merged state of all paths. Relative names
// are first resolved against the record's baseDir, so the process's current directory plays no
// part.
void propDispValues(PropDialog* r) {
    if (!r || !r->shell) return;
    std::vector<std::string> paths;
    for (const std::string& p : propFieldPaths(r))
        if (!p.empty()) paths.push_back(propAbsolute(r->baseDir, p));
    PropMerged m = propMergeFiles(paths, UserList, GrpList);
    // These masks are more than display values: propStart compares the boxes with them to find
    // what the user changed. They must therefore be stored whenever the boxes are filled.
    r->setMask = m.setMask;
    r->keepMask = m.keepMask;
    comDisp(r->ownerCombo, m.owners.c_str());
    comDisp(r->groupCombo, m.groups.c_str());
    for (int i = 0; i < kRightBoxes; ++i) {
        uint16_t bit = bitOfBox(i);
        setBox(r->rightBoxes, i, ((boxKeeps(i) ? r->keepMask : r->setMask) & bit) != 0);
    }
    showOptions(r);
}

// Starts the count afresh, ending one that is still running so that two timer chains never share
// the counter. Returns 0 when there is no shell or the counter does not start; sizeBusy is then
// left at 0.
int propCalcSize(PropDialog* r) {
    if (!r || !r->shell) return 0;
    if (r->sizeBusy) endCount(r);
    if (!r->counter.start(propFieldPaths(r), r->baseDir)) return 0;
    r->sizeBusy = 1;
    r->sizeStop = 0;
    dlgSetLabel(r->restartButton, "Stop");
    // A delay of 0 still waits for the event loop, so the opener returns and the window can be
    // drawn before the first slice.
    r->countTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(r->shell), 0, countSlice, r);
    return 1;
}

// Builds the dialog at the first opening, or refills it when its shell still exists. Returns 0 if
// it cannot be made or if a change or count is under way, in which case the open window is only
// raised.
int propView(Widget parent, PropDialog* r) {
    if (!r || !parent) return 0;
    if (r->busy || r->sizeBusy) {
        raise(r);
        dlgBell();
        return 0;
    }
    // The existing window is kept: the field is set to the new sources first, since both the
    // values and the count below read their paths from it.
    if (r->shell) {
        dlgSetFieldText(r->filesField, dlgListText(r->sources));
        winBuildWinMenu(nullptr, nullptr);
        propDispValues(r);
        propCalcSize(r);
        raise(r);
        winTakeFocus(r->shell);
        return 1;
    }
    r->parent = parent;
    // Until this succeeds there is no shell, and the other methods take a null shell to mean a
    // closed dialog; so it is set back to null on failure.
    if (!winCreate("Properities", &r->shell, &r->container, &r->form, 6, r, btnPropCloseCB, 0)) {
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->container, menuProp, r);
    mnuHelpKeys(menuProp, menuPropKeys);
    mnuHelpKeys(menuProp, winMenuDialogKeys);
    Widget form = r->form;

    r->filesField = txtCreate(form, "Files", 0, nullptr, "HLP_PROP_FILES");
    attachRow(r->filesField->form, nullptr);
    dlgSetFieldText(r->filesField, dlgListText(r->sources));
    r->ownerCombo = comCreate(form, "Owner", nullptr, "HLP_PROP_OWNER", r, kComCaptionLeft);
    attachRow(r->ownerCombo->form, r->filesField->form);
    r->groupCombo = comCreate(form, "Group", nullptr, "HLP_PROP_GROUP", r, kComCaptionLeft);
    attachRow(r->groupCombo->form, r->ownerCombo->form);
    // Owner and group can be picked from the lists but not typed, though propStart reads the
    // choice back as text from these same fields.
    for (Com* c : {r->ownerCombo, r->groupCombo})
        XtVaSetValues(c->text, XmNeditable, False, XmNcursorPositionVisible, False, nullptr);
    Widget sep = dlgSeparator(form, r->groupCombo->form);

    r->ownerLabel = XtVaCreateManagedWidget("Owner", xmLabelWidgetClass, form, nullptr);
    r->groupLabel = XtVaCreateManagedWidget("Group", xmLabelWidgetClass, form, nullptr);
    r->otherLabel = XtVaCreateManagedWidget("Other", xmLabelWidgetClass, form, nullptr);
    // The headings share the span from 0 to 6, two units each, so that each stands over its two
    // columns of boxes.
    attachSpan(r->ownerLabel, sep, 0, 2);
    attachSpan(r->groupLabel, sep, 2, 4);
    attachSpan(r->otherLabel, sep, 4, 6);
    r->rightBoxes = radCreate(form, mnupropRights, "HLP_PROP_RIGHTS", r, kRadCheck);
    // Eighteen boxes in six vertical columns make three to a column: boxes 0 to 2 are Read, Write
    // and Execute, and 3 to 5 the "Skip" beside them. bitOfBox and boxKeeps rely on the same
    // numbering.
    XtVaSetValues(r->rightBoxes->box, XmNnumColumns, 6, XmNorientation, XmVERTICAL, nullptr);
    attachRow(r->rightBoxes->box, r->ownerLabel);
    Widget sepRights = dlgSeparator(form, r->rightBoxes->box);

    r->dirFilterField = txtCreate(form, "Directory Filter", 0, nullptr, "HLP_PROP_FILTER");
    attachRow(r->dirFilterField->form, sepRights);
    dlgSetFieldText(r->dirFilterField, r->dirFilter);
    r->encloseField = txtCreate(form, "Enclose", 0, nullptr, "HLP_PROP_ENCLOSE");
    attachSpan(r->encloseField->form, r->dirFilterField->form, 0, 3);
    dlgSetFieldText(r->encloseField, r->enclose);
    r->ignoreField = txtCreate(form, "Ignore", 0, nullptr, "HLP_PROP_IGNORE");
    attachSpan(r->ignoreField->form, r->dirFilterField->form, 3, 6);
    dlgSetFieldText(r->ignoreField, r->ignore);
    Widget sepFilter = dlgSeparator(form, r->encloseField->form);

    r->sizeLabel = XtVaCreateManagedWidget(kSizeLabelName, xmLabelWidgetClass, form, XmNalignment,
                                           XmALIGNMENT_BEGINNING, nullptr);
    attachSpan(r->sizeLabel, sepFilter, 0, 5);
    r->restartButton = XtVaCreateManagedWidget("Restart", xmPushButtonWidgetClass, form,
                                               XmNmnemonic, XK_R, XmNtraversalOn, False, nullptr);
    attachSpan(r->restartButton, sepFilter, 5, 6);
    XtAddCallback(r->restartButton, XmNactivateCallback, restartCB, r);
    defMesgArea(r->restartButton, "PROP_RESTART", kMesgButton);
    Widget sepSize = dlgSeparator(form, r->sizeLabel);

    // From here the form is built from the bottom up: buttons, separator, state line, separator.
    // The option boxes come last because they are attached on both sides and take the space left
    // between the two halves.
    DlgButtons b = dlgMakeButtons(form, btnPropOkCB, btnPropCloseCB, r, "PROP_OK", "PROP_CLOSE");
    r->startButton = b.start;
    r->closeButton = b.close;
    XtManageChild(b.start);
    XtManageChild(b.close);
    Widget sepButtons = fromBelow(xmSeparatorWidgetClass, "separator", form, b.start);
    r->stateLabel = fromBelow(xmLabelWidgetClass, "propState", form, sepButtons);
    dlgSetLabel(r->stateLabel, kStateFirst);
    Widget sepState = fromBelow(xmSeparatorWidgetClass, "separator", form, r->stateLabel);

    r->optionBoxes = radCreate(form, mnupropFlaggs, "HLP_PROP_FLAGS", r, kRadCheck);
    XtVaSetValues(r->optionBoxes->box, XmNnumColumns, 3, XmNorientation, XmHORIZONTAL,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment, XmATTACH_WIDGET,
                  XmNtopWidget, sepSize, XmNtopOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, sepState, XmNbottomOffset, 5, nullptr);

    // The drop-down lists hold every known user and group, in table order.
    if (UserList)
        for (Udch* n = UserList->next; n; n = n->next)
            if (auto* u = static_cast<UserRec*>(n->item); u && u->name)
                comAddItem(r->ownerCombo, u->name, 0);
    // As with the users, the list's head carries no entry, so the walk starts at its `next`;
    // records without a name are passed over.
    if (GrpList)
        for (Udch* n = GrpList->next; n; n = n->next)
            if (auto* g = static_cast<GrpRec*>(n->item); g && g->name)
                comAddItem(r->groupCombo, g->name, 0);

    // The children are managed before the shell is realized, so the geometry is settled once.
    // Raising the drop-down lists has to come after that, as their windows do not exist earlier.
    XtManageChild(r->form);
    XtManageChild(r->container);
    XtRealizeWidget(r->shell);
    // The drop-down lists open over the controls below their fields.
    for (Com* c : {r->ownerCombo, r->groupCombo})
        if (c->list && XtIsRealized(c->list))
            XRaiseWindow(XtDisplay(c->list), XtWindow(XtParent(c->list)));
    // Both calls need the shell and the finished controls, which is why they close the
    // construction.
    propDispValues(r);
    propCalcSize(r);
    return 1;
}

// Closes the dialog but keeps the record for the next opening. Returns 1 when it is closed, also
// if it was closed before, and 0 while a change is running.
int propHide(PropDialog* r) {
    if (!r || !r->shell) return 1;
    if (r->busy) {
        raise(r);
        dlgBell();
        return 0;
    }
    // A count only shows figures: closing ends it rather than waiting.
    if (r->sizeBusy) endCount(r);
    // Kept in a local, as the record's pointer is cleared before the shell has been destroyed.
    Widget shell = r->shell;
    dropControls(r);
    r->shell = nullptr;
    XtUnmapWidget(shell);
    // This is often called from a callback of the Close button inside this very shell. The window
    // vanishes at once, but its widgets are destroyed from the event loop, after that callback has
    // returned.
    XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 0, destroyLater, shell);
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    return 1;
}

// ---- the change ------------------------------------------------------------

int propStart(PropDialog* r) {
    // Reads the dialog, runs the change to its end and reports. Returns 1 only if the dialog was
    // closed after the run; with 0 it stays as it was or shows why the run ended.
    if (!r || !r->shell) return 0;
    if (r->busy) {
        dlgBell();
        return 0;
    }
    // Cleared before the run, since propDispatch would otherwise report an old Stop at its first
    // call.
    r->stopRequested = 0;
    uint32_t flags = 0;
    for (int i = 0; r->optionBoxes && i < r->optionBoxes->count && i < kOptions; ++i)
        if (radValueNum(r->optionBoxes, i) == 1) flags |= kFlagOfOption[i];
    // Stored before the check for paths, so the options are remembered even when there is nothing
    // to change.
    r->walkFlags = flags;
    // Against the boxes as they were filled: only what the user changed is
    // done, each entry keeping the rest of its own mode.
    uint16_t boxSet = 0, boxKeep = 0;
    for (int i = 0; r->rightBoxes && i < r->rightBoxes->count && i < kRightBoxes; ++i)
        if (radValueNum(r->rightBoxes, i) == 1) (boxKeeps(i) ? boxKeep : boxSet) |= bitOfBox(i);
    // The masks from propDispValues are the state before, boxSet and boxKeep the state now. If the
    // user ticks only group write, boxSet differs from setMask in 020 and everything else is
    // equal.
    const PropBits rights = propChangedBits(r->setMask, r->keepMask, boxSet, boxKeep);
    std::vector<std::string> paths = propFieldPaths(r);
    bool any = false;
    for (const std::string& p : paths) any = any || !p.empty();
    // A list of nothing but empty names starts nothing; leaving here, before `busy` is set, needs
    // no undoing.
    if (!any) return 0;

    if (r->sizeBusy) endCount(r);  // a count and a change never run together
    // Set before the runner starts, because the run dispatches events: a second Start, a Close or
    // a new opening may arrive in the middle and is turned away by this flag.
    r->busy = 1;
    DlgButtons b{r->startButton, r->closeButton};
    dlgSetRunning(b, true, btnPropOkCB, btnPropStopCB, r);

    // The filter texts are kept in the record, and propView puts them back when the window is
    // built again.
    r->dirFilter = dlgFieldText(r->dirFilterField);
    r->enclose = dlgFieldText(r->encloseField);
    r->ignore = dlgFieldText(r->ignoreField);
    // Motif returns an allocated copy, which is freed below once the text is in the record.
    char* owner = r->ownerCombo ? XmTextFieldGetString(r->ownerCombo->text) : nullptr;
    char* group = r->groupCombo ? XmTextFieldGetString(r->groupCombo->text) : nullptr;
    r->ownerName = owner ? owner : "";
    r->groupName = group ? group : "";
    XtFree(owner);
    XtFree(group);
    // A name that is not known (or several names) leaves the id as it is.
    r->newUid = (flags & propChangeOwner) ? usrIdByName(UserList, r->ownerName.c_str()) : -1;
    // With the option off the id is -1 whatever the field shows, so a displayed group alone
    // changes nothing.
    r->newGid = (flags & propChangeGroup) ? grpIdByName(GrpList, r->groupName.c_str()) : -1;

    PropRequest req;
    req.paths = paths;
    req.baseDir = r->baseDir;
    req.rights = rights;
    req.uid = r->newUid;
    req.gid = r->newGid;
    req.flags = flags;
    req.dirFilter = r->dirFilter;
    req.enclose = r->enclose;
    req.ignore = r->ignore;
    // Returns only when the whole run is over. The questions, error boxes and Stop clicks are
    // served from inside this call through the record's own prop methods further down.
    r->lastOutcome = r->runner.propStart(req);

    if (r->shell) {
        DlgButtons back{r->startButton, r->closeButton};
        dlgSetRunning(back, false, btnPropOkCB, btnPropStopCB, r);
    }
    // Must be cleared before propHide below, which refuses to close a busy dialog.
    r->busy = 0;
    r->stopRequested = 0;
    dlgShowChanges();
    const RunOutcome& o = r->lastOutcome;
    // After a stop or a failure the dialog stays open with its settings, so the user can correct
    // them and start again.
    if (o.end == RunEnd::Aborted || o.end == RunEnd::Failed) {
        if (r->shell)
            MessageBox(r->shell, "End of Properities Modifikation", o.message.c_str(),
                       kMbInformation, kMbOk, nullptr, nullptr);
        return 0;
    }
    propHide(r);
    return 1;
}

void btnPropOkCB(Widget, XtPointer p, XtPointer) { propStart(recOf(p)); }

// Only leaves a mark: the run stops when propDispatch next returns it, so an entry being worked on
// is not cut off by the click itself.
void btnPropStopCB(Widget, XtPointer p, XtPointer) {
    PropDialog* r = recOf(p);
    if (r && r->busy) r->stopRequested = 1;
}

void btnPropCloseCB(Widget, XtPointer p, XtPointer) { propHide(recOf(p)); }

// Counts the paths now in the field anew; owner, group and permission boxes are left as the user
// set them. Ignored while a change runs.
void btnRevertCB(Widget, XtPointer p, XtPointer) {
    PropDialog* r = recOf(p);
    if (!r || r->busy) return;
    propCalcSize(r);
}

// Takes effect at once: endCount removes the pending slice, shows the figures reached so far and
// clears sizeStop again.
void btnRevStopCB(Widget, XtPointer p, XtPointer) {
    PropDialog* r = recOf(p);
    if (!r || !r->sizeBusy) return;
    r->sizeStop = 1;
    endCount(r);
}

// Nothing has to happen on a click, as propStart reads the state of all boxes when the change
// starts.
void propFlaggsCB(Widget, XtPointer, XtPointer) {}

// ---- the view of the run ---------------------------------------------------

RunAnswer PropDialog::propAsk(const std::string& path) {
    // A refusal can mean this path alone (Skip) or the entire run (Cancel), so the box offers
    // three buttons.
    return dlgAsk(shell, "PropAsk", "change properity of\n[" + path + "]\nare you shure ?",
                  kMbQuestion, kMbOk | kMbCancel | kMbHelp | kMbResTitle | kMbHelpCloses,
                  RunAnswer::Yes, RunAnswer::Skip, RunAnswer::Cancel);
}

RunAnswer PropDialog::propError(const std::string& path, const std::string& reason) {
    // There is no Yes here: the failed path is either passed over or the run is stopped.
    return dlgAsk(shell, "PropError",
                  "Following error detected by changing properities of\n[" + path + "]\n" + reason,
                  kMbError, kMbOk | kMbCancel | kMbResTitle, RunAnswer::Skip, RunAnswer::Cancel,
                  RunAnswer::Cancel);
}

// Writes to the same line that the count uses for its directories; the two cannot mix, as a count
// is ended before a change starts.
void PropDialog::propViewFile(const std::string& path) { dlgSetLabel(stateLabel, "File " + path); }

// Events are dispatched first and the flag read afterwards, so a Stop clicked just now is already
// seen by this call.
bool PropDialog::propDispatch() {
    dlgDispatchPending();
    return stopRequested != 0;
}

// ---- the file window's opener ------------------------------------------------

int propOpenFor(FileWindow* w, const std::vector<std::string>& names) {
    // Opens the dialog for names in window `w`. Each window has one record, registered at first
    // use and then reused, so options and filters last from one opening to the next.
    if (!w) return 0;
    if (!w->propDialog) {
        Udch* node = winListAddProp(winList, "Properities");
        if (!node || !node->item) {
            dlgBell();
            return 0;
        }
        w->propDialog = static_cast<WinRec*>(node->item)->object;
    }
    auto* r = static_cast<PropDialog*>(w->propDialog);
    if (r->busy || r->sizeBusy) {  // the running change or count keeps its list
        raise(r);
        dlgBell();
        return 0;
    }
    // Replaced only after the busy test above: the title and the comparison in propFieldPaths use
    // this list. baseDir is set with it, since relative names belong to the directory the window
    // shows now.
    r->sources = names;
    r->baseDir = w->path;
    return propView(w->shell, r);
}

}  // namespace vantor
