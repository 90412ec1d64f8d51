/*
 * Keeps the Copy - Move dialog of a file window and runs the copying from it. cpyCopyMove finds or
 * makes the record, stores names, destination and the Move option in it, and cpyView builds the
 * window from these or raises the one already open. Start leads through btnCpyOkCB to cpyStart,
 * which packs fields and boxes into a CopyRequest for the runner; the runner calls back into
 * CopyDialog for questions, progress and event dispatch. User events are therefore served in the
 * middle of a run, and busy is what stops them from restarting, hiding or changing the dialog
 * meanwhile.
 */
#include "dialogs/copydlg.h"

#include <Xm/Xm.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include <cstdio>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/entrytext.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

namespace {

// The check boxes in their order, with the option each stands for.
const uint32_t kBoxFlags[] = {
    copySameRights,  copySameOwner, copySameGroup, copyFollowLinks, copySkipExisting,
    copyOverwrite,   copyAsk,       copyRecursive, copyMove,
};
// Nine entries; the loops below also stop at flagBoxes->count, so a shorter group of toggles is
// not read past its end.
constexpr int kBoxCount = sizeof kBoxFlags / sizeof kBoxFlags[0];
// Index of copyMove in kBoxFlags, counted from 0; it has to follow when a box is inserted before
// Move.
constexpr int kMoveBox = 8;

// Row i here and entry i of kBoxFlags stand for the same box: row 4, Skip Existing, pairs with
// copySkipExisting. Nothing checks this, so a row added or moved in one table must be added or
// moved in the other.
MnuItem itemcpyFlags[] = {
    {cpyFlaggsCB, "Same Rights", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Same Owner", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Same Group", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Copy Links", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Skip Existing", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Overwrite Existing", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Ask for Copying", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Recursive", 1, nullptr, nullptr},
    {cpyFlaggsCB, "Move", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnucpyFlaggs[] = {
    {"Copy Flaggs", itemcpyFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// menuCopyKeys refers to these items by menu title and item name, so Copy or Close renamed here
// must be renamed there too.
MnuItem itemCopy[] = {
    {btnCpyOkCB, "Copy", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {btnCpyCloseCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuCopy[] = {
    {"Copy", itemCopy, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// The items do what the buttons below do.
const MnuHelp menuCopyKeys[] = {
    {"Copy", "Copy", "CPY_OK"},
    {"Copy", "Close", "CPY_CLOSE"},
    {nullptr, nullptr, nullptr},
};

const char kNameCopyField[] = "Copy";

// Attached to the form's left and right (offsets 5), under `above`.
void stackUnder(Widget w, Widget above) {
    // A null `above` ties the top to the form itself, which makes w the first of a chain;
    // XmNtopWidget has no effect then.
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment,
                  above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above, XmNtopOffset, 5,
                  nullptr);
}

// Attached to the form's left and right (offsets 5), above `below`.
void stackAbove(Widget w, Widget below, int side = 5) {
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, side, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, side, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, below, XmNbottomOffset, 5, nullptr);
}

Widget stateLabel(Widget form, const char* name) {
    // A Motif label shows its widget name until it gets a label string, which is why build sets a
    // blank right after. With recomputeSize off, a long path set later does not make the label ask
    // for a new width.
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNalignment,
                                   XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, nullptr);
}

// Attachments work between children of the same form, so the chains link each field's own form,
// not the text widget inside it.
Widget textField(Txt* t) { return t ? t->form : nullptr; }

}  // namespace

RunClock cpyRunClock = runMonotonicClock();

CopyDialog::CopyDialog() : runner(*this, [] { return cpyRunClock(); }) {}

// cpyHide frees the GC and sets it to null, so this catches one left in a record deleted without
// being hidden first.
CopyDialog::~CopyDialog() {
    if (barGC && display) XFreeGC(display, barGC);
}

// ---- the registry's operations --------------------------------------------

void* cpyMake() { return new CopyDialog; }

// Returns 1 when the record is gone (null counts as gone) and 0 when a run still uses it: cpyHide
// refuses while busy, and deleting then would pull the record from under the cpyStart that is
// still on the stack.
int cpyDest(void* record) {
    auto* r = static_cast<CopyDialog*>(record);
    if (!r) return 1;
    if (!cpyHide(r)) return 0;
    delete r;
    return 1;
}

const char* cpyName(void* record) {
    // One static buffer serves all records: the next call overwrites the text, so a caller that
    // wants to keep it must copy it. Longer names are cut at 1023 characters.
    static char name[1024];
    auto* r = static_cast<CopyDialog*>(record);
    std::string list = r ? dlgListText(r->sources) : std::string();
    std::snprintf(name, sizeof name, "Copy - Move [%s]", dirCutPath(list.c_str(), 18));
    return name;
}

Widget cpyShell(void* record) {
    auto* r = static_cast<CopyDialog*>(record);
    return r ? r->shell : nullptr;
}

void cpyRegisterKind() { winSetKindOps(kWinCopy, WinKindOps{cpyMake, cpyDest, cpyName, cpyShell}); }

// ---- the check boxes -------------------------------------------------------

uint32_t cpyFlagsFromBoxes(const CopyDialog* r) {
    // Toggles 0 and 7 set, for example, give copySameRights | copyRecursive, which is
    // kCpyDefaultOptions. The word is built from 0, so an option bit without a box does not
    // survive.
    uint32_t flags = 0;
    // A hidden dialog has no toggles to read; its stored options are the answer then.
    if (!r || !r->flagBoxes) return r ? r->options : 0;
    for (int i = 0; i < kBoxCount && i < r->flagBoxes->count; i++)
        if (XmToggleButtonGadgetGetState(r->flagBoxes->toggles[i])) flags |= kBoxFlags[i];
    return flags;
}

void cpySetBoxes(CopyDialog* r, uint32_t options) {
    if (!r || !r->flagBoxes) return;
    // The closing False of the set call keeps the toggles from running their callbacks.
    for (int i = 0; i < kBoxCount && i < r->flagBoxes->count; i++)
        XmToggleButtonGadgetSetState(r->flagBoxes->toggles[i], (options & kBoxFlags[i]) ? True : False,
                                     False);
}

// A toggle needs no action of its own: the gadget holds the state and cpyStart reads it. Boxes
// changed without a Start are forgotten when the window is hidden.
void cpyFlaggsCB(Widget, XtPointer, XtPointer) {}

// ---- showing and hiding ------------------------------------------------------

static void fillFields(CopyDialog* r) {
    dlgSetFieldText(r->sourceField, dlgListText(r->sources));
    dlgSetFieldText(r->destField, r->destination);
}

// Two chains are attached, the fields from the top edge and the buttons, progress and state labels
// from the bottom edge; the check boxes are stretched between them and take the height that is
// left. A widget must exist before another can be attached to it, so each chain is created from
// its edge inwards.
static void build(CopyDialog* r) {
    Widget form = r->form;
    XtVaSetValues(form, XmNmarginWidth, 5, XmNmarginHeight, 5, nullptr);

    // Top down.
    r->sourceField = txtCreate(form, "Source", 0, IsInfoFrm, "CPY_SOURCE");
    stackUnder(textField(r->sourceField), nullptr);
    // The text is a quoted rendering of r->sources, and cpyStart takes the names from the vector,
    // so typing here would change nothing.
    XtVaSetValues(r->sourceField->text, XmNeditable, False, XmNcursorPositionVisible, False,
                  nullptr);
    r->destField = txtCreate(form, "Destination", 0, IsInfoFrm, "CPY_DEST");
    stackUnder(textField(r->destField), textField(r->sourceField));
    // The destination is what the user types: it has the keyboard first.
    winFirstFocus(r->destField->text);
    Widget sep = dlgSeparator(form, textField(r->destField));
    r->filterField = txtCreate(form, "Filter", 0, IsInfoFrm, "CPY_FILTER");
    stackUnder(textField(r->filterField), sep);
    XtSetSensitive(textField(r->filterField), False);
    sep = dlgSeparator(form, textField(r->filterField));
    r->copyField = txtCreate(form, kNameCopyField, 0, IsInfoFrm, "CPY_COPY");
    stackUnder(textField(r->copyField), sep);
    // The patterns live in the fields and not in the record, so a rebuilt window starts again with
    // * here.
    dlgSetFieldText(r->copyField, "*");
    r->skipField = txtCreate(form, "Don't Copy", 0, IsInfoFrm, "CPY_DONOTCOPY");
    stackUnder(textField(r->skipField), textField(r->copyField));
    sep = dlgSeparator(form, textField(r->skipField));
    r->flagBoxes = radCreate(form, mnucpyFlaggs, "CPY_FLAGGS", r, kRadCheck);
    if (r->flagBoxes)
        XtVaSetValues(r->flagBoxes->box, XmNnumColumns, 3, XmNorientation, XmVERTICAL, nullptr);

    // Bottom up.
    r->buttons = dlgMakeButtons(form, btnCpyOkCB, btnCpyCloseCB, r, "CPY_OK", "CPY_CLOSE");
    Widget low = XtVaCreateManagedWidget(
        "separator", xmSeparatorWidgetClass, form, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
        r->buttons.start, XmNbottomOffset, 5, nullptr);
    r->progressLine = stateLabel(form, "Run State");
    stackAbove(r->progressLine, low, 30);
    dlgSetLabel(r->progressLine, " ");
    r->progressArea = XtVaCreateManagedWidget("DrawingArea", xmDrawingAreaWidgetClass, form,
                                              XmNheight, 24, XmNresizePolicy, XmRESIZE_NONE,
                                              nullptr);
    stackAbove(r->progressArea, r->progressLine, 30);
    // The server does not keep the bar's pixels, so both exposure and a new size go to
    // cpyRedispCB.
    XtAddCallback(r->progressArea, XmNexposeCallback, cpyRedispCB, r);
    XtAddCallback(r->progressArea, XmNresizeCallback, cpyRedispCB, r);
    r->destLabel = stateLabel(form, "To Destination State");
    stackAbove(r->destLabel, r->progressArea);
    dlgSetLabel(r->destLabel, " ");
    r->sourceLabel = stateLabel(form, "Copy Source State");
    stackAbove(r->sourceLabel, r->destLabel);
    dlgSetLabel(r->sourceLabel, " ");
    Widget high = XtVaCreateManagedWidget(
        "separator", xmSeparatorWidgetClass, form, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
        r->sourceLabel, XmNbottomOffset, 5, nullptr);

    if (r->flagBoxes) {
        stackUnder(r->flagBoxes->box, sep);
        XtVaSetValues(r->flagBoxes->box, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, high,
                      XmNbottomOffset, 5, nullptr);
    }
    // makeButton creates the buttons unmanaged; they show once managed here.
    XtManageChild(r->buttons.start);
    XtManageChild(r->buttons.close);
}

int cpyView(Widget parent, CopyDialog* r) {
    if (!r || !parent || r->busy) {
        dlgBell();
        return 0;
    }
    // An open window is raised and refilled, not rebuilt. Only the Move box is set from the
    // options, because the calling action decides it; the other boxes and the patterns keep what
    // the user has set since.
    if (r->shell) {
        XMapRaised(XtDisplay(r->shell), XtWindow(r->shell));
        fillFields(r);
        // Shown again, it offers the destination to type, as when it was
        // first shown, not whatever control was used last.
        winTakeFocus(r->shell);
        if (r->flagBoxes)
            XmToggleButtonGadgetSetState(r->flagBoxes->toggles[kMoveBox],
                                         (r->options & copyMove) ? True : False, False);
        return 1;
    }
    r->parent = parent;
    if (!winCreate("Copy - Move", &r->shell, &r->container, &r->form, 6, r, btnCpyCloseCB, 0)) {
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->container, menuCopy, r);
    mnuHelpKeys(menuCopy, menuCopyKeys);
    mnuHelpKeys(menuCopy, winMenuDialogKeys);
    build(r);
    fillFields(r);
    cpySetBoxes(r, r->options);
    // The new labels are blank. Text remembered from the former window would compare equal in
    // showPendingFiles or cpyViewState and leave them blank.
    r->shownSource.clear();
    r->shownDest.clear();
    r->shownLine.clear();
    XtRealizeWidget(r->shell);
    return 1;
}

// Returns 1 when the dialog is hidden, also if it was before, and 0 with a bell while a run is
// busy. The record stays, with sources, destination and options as last stored; text typed since
// then goes with the fields.
int cpyHide(CopyDialog* r) {
    if (!r || !r->shell) return 1;
    if (r->busy) {
        XMapRaised(XtDisplay(r->shell), XtWindow(r->shell));
        dlgBell();
        return 0;
    }
    txtDest(r->sourceField);
    txtDest(r->destField);
    txtDest(r->filterField);
    txtDest(r->skipField);
    txtDest(r->copyField);
    radDest(r->flagBoxes);
    r->sourceField = r->destField = r->filterField = r->skipField = r->copyField = nullptr;
    r->flagBoxes = nullptr;
    r->sourceLabel = r->destLabel = r->progressArea = r->progressLine = nullptr;
    r->buttons = DlgButtons{};
    // The next progress drawing makes a new GC, since cpyViewState creates one when it finds null.
    if (r->barGC && display) XFreeGC(display, r->barGC);
    r->barGC = nullptr;
    Widget shell = r->shell;
    // Cleared before the destroy, so that code reached from it already finds the dialog hidden.
    r->shell = nullptr;
    XtDestroyWidget(shell);
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    return 1;
}

// ---- the run ---------------------------------------------------------------

static void report(CopyDialog* r, const RunOutcome& o) {
    // Success is told by the dialog closing, and Nothing has no reason to show. A refused run gets
    // the error box; other ends get the information box.
    if (o.end == RunEnd::Nothing || o.end == RunEnd::Succeeded) return;
    Widget owner = r->shell ? r->shell : r->parent;
    if (o.refused)
        MessageBox(owner, "Copy", o.message.c_str(), kMbError, kMbOk, nullptr, nullptr);
    else
        MessageBox(owner, "Copy End", o.message.c_str(), kMbInformation, kMbOk, nullptr, nullptr);
}

// Returns 1 only after a run that succeeded. It does not return until the run is over, while
// dlgDispatchPending serves events inside it.
int cpyStart(CopyDialog* r) {
    if (!r || !r->shell || r->busy) return 0;
    r->options = cpyFlagsFromBoxes(r);
    if (r->sources.empty()) return 0;

    // The request gets copies of the names and texts, so the runner does not depend on fields or
    // record members.
    CopyRequest req;
    req.sources = r->sources;
    req.destination = dlgFieldText(r->destField);
    req.baseDir = r->baseDir;
    req.listPattern = dlgFieldText(r->filterField);
    req.copyPattern = dlgFieldText(r->copyField);
    req.skipPattern = dlgFieldText(r->skipField);
    req.flags = r->options;
    // Kept in the record so that the destination typed survives cpyHide and is offered the next
    // time.
    r->destination = req.destination;

    // Set before the first event can be served; from here on Close, a second Start and cpyCopyMove
    // are turned away.
    r->busy = 1;
    r->stopRequested = 0;
    dlgSetRunning(r->buttons, true, btnCpyOkCB, btnStopCB, r);
    if (r->progressArea && XtIsRealized(r->progressArea)) XClearWindow(display, XtWindow(r->progressArea));
    RunOutcome o = r->runner.cpyStart(req);
    r->lastOutcome = o;
    // A stopped or failed run may have copied some entries already, so the changes are shown for
    // these ends too.
    if (o.end != RunEnd::Nothing) dlgShowChanges();
    report(r, o);
    // The shell may have gone meanwhile only through a path that ignores
    // busy; the buttons are reset only while they exist.
    if (r->shell) dlgSetRunning(r->buttons, false, btnCpyOkCB, btnStopCB, r);
    r->filesPending = false;
    r->stopRequested = 0;
    r->busy = 0;
    // Must come after busy is cleared, or cpyHide would ring the bell and leave the window open.
    if (o.end == RunEnd::Succeeded) {
        cpyHide(r);
        return 1;
    }
    return 0;
}

// ---- the view of the run ------------------------------------------------------

void CopyDialog::showPendingFiles() {
    // Sets a label only when its text differs: with many files going to one directory that saves
    // redrawing whatever stays the same. The flag is cleared first, so a second call without a new
    // cpyViewFiles does nothing.
    if (!filesPending || !shell) return;
    filesPending = false;
    if (pendingSource != shownSource) {
        shownSource = pendingSource;
        dlgSetLabel(sourceLabel, "Copy " + shownSource);
    }
    if (pendingDest != shownDest) {
        shownDest = pendingDest;
        dlgSetLabel(destLabel, "To " + shownDest);
    }
}

void CopyDialog::cpyViewFiles(const std::string& source, const std::string& destination) {
    // Stores the names and draws nothing; entries that pass between two drawings are never shown.
    pendingSource = source;
    pendingDest = destination;
    filesPending = true;
}

void CopyDialog::cpyViewState(int64_t done, int64_t total, const RunFigures&,
                              const std::string& line) {
    // The labels go first, so that names and bar belong to the same moment of the run.
    showPendingFiles();
    if (line != shownLine) {
        shownLine = line;
        dlgSetLabel(progressLine, line.empty() ? " " : line);
    }
    if (!progressArea || !XtIsRealized(progressArea)) return;
    Dimension width = 0, height = 0;
    Pixel fg = 0, bg = 0;
    XtVaGetValues(progressArea, XmNwidth, &width, XmNheight, &height, XmNforeground, &fg,
                  XmNbackground, &bg, nullptr);
    if (!width || !height) return;
    // A file that yields more than its recorded size (or has none) fills the bar.
    int filled = width;
    // Divided as doubles, since done / total in integers would be 0 until the end. Width 200 with
    // 50 of 200 bytes gives 50 pixels.
    if (total > 0 && done < total)
        filled = static_cast<int>(static_cast<double>(width) * (static_cast<double>(done) / total));
    // At width 200, 1 byte of 1000 gives 0.2, cut to 0; one pixel still shows that the run has
    // begun.
    if (filled < 1) filled = 1;
    Window win = XtWindow(progressArea);
    if (!barGC) barGC = XCreateGC(display, win, 0, nullptr);
    XSetForeground(display, barGC, fg);
    XFillRectangle(display, win, barGC, 0, 0, filled, height);
    // The rest is painted in the background colour, which takes away a longer bar left from an
    // earlier drawing without clearing the whole area and flickering.
    if (filled < width) {
        XSetForeground(display, barGC, bg);
        XFillRectangle(display, win, barGC, filled, 0, width - filled, height);
    }
}

// A press on Stop is handled inside dlgDispatchPending, so the answer returned here already
// includes it; true asks the runner to stop.
bool CopyDialog::cpyDispatch() {
    showPendingFiles();
    dlgDispatchPending();
    return stopRequested != 0;
}

static Widget askOwner(CopyDialog* r) { return r->shell ? r->shell : r->parent; }

RunAnswer CopyDialog::cpyAsk(const std::string& source, const std::string& dest) {
    // The labels are brought up to date first, so that they name the entry the question is about.
    showPendingFiles();
    std::string text = "copy\n[" + source + "]\nto\n[" + dest + "]\nare you shure ?";
    return dlgAsk(askOwner(this), "CopyAsk", text, kMbQuestion, 55, RunAnswer::Yes,
                  RunAnswer::Skip, RunAnswer::Cancel);
}

RunAnswer CopyDialog::cpyOverwriteAsk(const std::string& dest, const std::string& source) {
    showPendingFiles();
    std::string text = "overwrite\n[" + dest + "]\nwith\n[" + source + "]\nare you shure ?";
    return dlgAskExtra(askOwner(this), "OverwriteAsk", text, kMbQuestion, 55, RunAnswer::Yes,
                       RunAnswer::All, RunAnswer::Cancel, "Rename", RunAnswer::Rename);
}

RunAnswer CopyDialog::cpyError(const std::string& reason, const std::string& path) {
    showPendingFiles();
    std::string text = "The following error is detected \n[" + reason + "]\nby copying\n[" + path + "]";
    return dlgAsk(askOwner(this), "CopyError", text, kMbError, 19, RunAnswer::Skip,
                  RunAnswer::Cancel, RunAnswer::Cancel);
}

// ---- callbacks ---------------------------------------------------------------

void btnCpyOkCB(Widget, XtPointer record, XtPointer) {
    auto* r = static_cast<CopyDialog*>(record);
    // Return reaches both the menu's accelerator and the form's default
    // button: the second one finds the run under way or the dialog gone.
    if (!r || r->busy || !r->shell) return;
    cpyStart(r);
}

void btnCpyCloseCB(Widget, XtPointer record, XtPointer) { cpyHide(static_cast<CopyDialog*>(record)); }

void btnStopCB(Widget, XtPointer record, XtPointer) {
    auto* r = static_cast<CopyDialog*>(record);
    // Once a stop is granted, further presses ask nothing more.
    if (!r || !r->busy || r->stopRequested) return;
    // Stopping loses nothing (the entry under way is taken back), so a box
    // closed without an answer stops as Cancel does.
    RunAnswer a = dlgAsk(askOwner(r), "CopyBreak", "CopyBreak", kMbError, 27, RunAnswer::Skip,
                         RunAnswer::Cancel, RunAnswer::Cancel);
    // OK maps to Skip, which here means go on with the run.
    if (a != RunAnswer::Skip) r->stopRequested = 1;
}

void cpyRedispCB(Widget w, XtPointer, XtPointer) {
    // Clears the whole area, not just the exposed part; the bar returns with the next
    // cpyViewState.
    if (XtIsRealized(w)) XClearWindow(XtDisplay(w), XtWindow(w));
}

// ---- the file windows' hook ---------------------------------------------------

int cpyCopyMove(FileWindow* w, const NameList& sources, const char* destination, int move) {
    if (!w) return 0;
    auto* r = static_cast<CopyDialog*>(w->copyDialog);
    // The first use makes the record through the registry and stores it in the file window; later
    // calls find it there.
    if (!r) {
        Udch* node = winListAddCopy(winList, "Copy - Move");
        auto* rec = node ? static_cast<WinRec*>(node->item) : nullptr;
        if (!rec || !rec->object) {
            std::fprintf(stderr, "cpyCopyMove: cannot make the Copy - Move dialog\n");
            return 0;
        }
        r = static_cast<CopyDialog*>(rec->object);
        w->copyDialog = r;
    }
    // The run under way keeps its own copy of everything, but the fields
    // the user sees must go on telling what runs.
    if (r->busy) {
        dlgBell();
        return 0;
    }
    r->sources = sources;
    // With no destination given and the window hidden, the one from the last Start or the last
    // call stays.
    if (destination)
        r->destination = destination;
    else if (r->shell)
        r->destination = dlgFieldText(r->destField);  // what the user typed stays
    // Other values leave the bit as it is.
    if (move == 1)
        r->options |= copyMove;
    else if (move == 0)
        r->options &= ~copyMove;
    r->baseDir = w->path;
    return cpyView(w->shell, r);
}

}  // namespace vantor
