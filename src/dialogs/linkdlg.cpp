/*
 * Shows the Link dialog of a file window and makes links to a list of names at a typed
 * destination. Opening stores the names, the destination and the base directory in the record and
 * fills the fields from them; Start reads the destination and the "Relative Links" box back into a
 * request for the runner. The runner returns to the record's two question methods when a target
 * exists or a link fails. `busy` is set from the start of the run until its report has been
 * answered, and opening, closing and starting refuse meanwhile. Success closes the dialog; any
 * other end leaves it open with its fields.
 */
#include "dialogs/linkdlg.h"

#include <Xm/Xm.h>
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

// The single box is toggle 0, the index used in relativeBox and lnkView.
MnuItem itemLnkFlags[] = {
    {lnkFlaggsCB, "Relative Links", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuLnkFlaggs[] = {
    {"Link Flaggs", itemLnkFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

MnuItem itemLink[] = {
    {btnLnkOkCB, "Link", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {btnLnkCloseCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuLink[] = {
    {"Link", itemLink, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// Gives the widget the form's full width, below `above` or at the form's top when that is null.
void stackUnder(Widget w, Widget above) {
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment,
                  above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above, XmNtopOffset, 5,
                  nullptr);
}

// The box is the truth while it exists; without one the value remembered in the record holds.
// lnkHide therefore asks before it destroys the box.
bool relativeBox(const LinkDialog* r) {
    if (!r->flagBoxes || r->flagBoxes->count < 1) return r->relative;
    return XmToggleButtonGadgetGetState(r->flagBoxes->toggles[0]) != False;
}

// Boxes belong over the dialog, or over the file window it was opened from once the dialog is
// gone.
Widget askOwner(LinkDialog* r) { return r->shell ? r->shell : r->parent; }

}  // namespace

// ---- the registry's operations --------------------------------------------

void* lnkMake() { return new LinkDialog; }

int lnkDest(void* record) {
    auto* r = static_cast<LinkDialog*>(record);
    if (!r) return 1;
    if (!lnkHide(r)) return 0;
    delete r;
    return 1;
}

const char* lnkName(void* record) {
    // One buffer for all Link dialogs, overwritten by the next call. A name longer than the buffer
    // is cut and still terminated.
    static char name[1024];
    auto* r = static_cast<LinkDialog*>(record);
    std::string list = r ? dlgListText(r->sources) : std::string();
    std::snprintf(name, sizeof name, "Link [%s]", dirCutPath(list.c_str(), 18));
    return name;
}

Widget lnkShell(void* record) {
    auto* r = static_cast<LinkDialog*>(record);
    return r ? r->shell : nullptr;
}

void lnkRegisterKind() { winSetKindOps(kWinLink, WinKindOps{lnkMake, lnkDest, lnkName, lnkShell}); }

// Nothing to do on a click: the state is read from the box when a run starts or the dialog closes.
void lnkFlaggsCB(Widget, XtPointer, XtPointer) {}

// ---- showing and hiding ------------------------------------------------------

static void fillFields(LinkDialog* r) {
    // For reading only: the run takes the names from `sources`, so quoting in this text cannot
    // alter them.
    dlgSetFieldText(r->sourceField, dlgListText(r->sources));
    dlgSetFieldText(r->destField, r->destination);
}

static void build(LinkDialog* r) {
    Widget form = r->form;
    XtVaSetValues(form, XmNmarginWidth, 5, XmNmarginHeight, 5, nullptr);
    r->sourceField = txtCreate(form, "Source", 0, IsInfoFrm, "LNK_SOURCE");
    stackUnder(r->sourceField->form, nullptr);
    // Editing is off because a change to this text would have no effect on the run.
    XtVaSetValues(r->sourceField->text, XmNeditable, False, XmNcursorPositionVisible, False,
                  nullptr);
    r->destField = txtCreate(form, "Destination", 0, IsInfoFrm, "LNK_DEST");
    stackUnder(r->destField->form, r->sourceField->form);
    // The destination is what the user types: it has the keyboard first.
    winFirstFocus(r->destField->text);
    Widget sep = dlgSeparator(form, r->destField->form);
    r->flagBoxes = radCreate(form, mnuLnkFlaggs, "LNK_RELATIVE", r, kRadCheck);
    // The row that the next separator goes under: the boxes if they were made, otherwise the first
    // separator, so the chain of attachments has no gap.
    Widget last = sep;
    if (r->flagBoxes) {
        stackUnder(r->flagBoxes->box, sep);
        last = r->flagBoxes->box;
    }
    sep = dlgSeparator(form, last);
    r->buttons = dlgMakeButtons(form, btnLnkOkCB, btnLnkCloseCB, r, "LNK_OK", "LNK_CLOSE");
    // dlgMakeButtons ties the buttons to the bottom; tying their tops as well links all rows from
    // the form's top to its foot, so its height follows from them.
    XtVaSetValues(r->buttons.start, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, sep,
                  XmNtopOffset, 5, nullptr);
    XtVaSetValues(r->buttons.close, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, sep,
                  XmNtopOffset, 5, nullptr);
    XtManageChild(r->buttons.start);
    XtManageChild(r->buttons.close);
}

int lnkView(Widget parent, LinkDialog* r) {
    if (!r || !parent || r->busy) {
        dlgBell();
        return 0;
    }
    // Already shown: the fields are refilled, since lnkOpenFor may have put new names into the
    // record.
    if (r->shell) {
        XMapRaised(XtDisplay(r->shell), XtWindow(r->shell));
        fillFields(r);
        winTakeFocus(r->shell);
        return 1;
    }
    r->parent = parent;
    if (!winCreate("Link", &r->shell, &r->container, &r->form, 6, r, btnLnkCloseCB, 0)) {
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->container, menuLink, r);
    build(r);
    fillFields(r);
    // Brings back the choice from before the last close. The final False changes the box without
    // calling its callback.
    if (r->flagBoxes && r->flagBoxes->count > 0)
        XmToggleButtonGadgetSetState(r->flagBoxes->toggles[0], r->relative ? True : False, False);
    XtRealizeWidget(r->shell);
    return 1;
}

// Keeps the record with its names, destination and choice of relative links. A window that is not
// shown counts as closed; during a run 0 is returned, and lnkDest then keeps the record.
int lnkHide(LinkDialog* r) {
    if (!r || !r->shell) return 1;
    if (r->busy) {
        XMapRaised(XtDisplay(r->shell), XtWindow(r->shell));
        dlgBell();
        return 0;
    }
    r->relative = relativeBox(r);
    txtDest(r->sourceField);
    txtDest(r->destField);
    radDest(r->flagBoxes);
    r->sourceField = r->destField = nullptr;
    r->flagBoxes = nullptr;
    r->buttons = DlgButtons{};
    Widget shell = r->shell;
    // Cleared before the destroy, so code that runs because of it already finds the dialog closed.
    r->shell = nullptr;
    XtDestroyWidget(shell);
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    return 1;
}

// ---- the run ---------------------------------------------------------------

static void report(LinkDialog* r, const RunOutcome& o) {
    // Success needs no box, as the dialog closes, and a run that did nothing has nothing to tell.
    if (o.end == RunEnd::Nothing || o.end == RunEnd::Succeeded) return;
    Widget owner = askOwner(r);
    // A refused request is shown as an error, a run that ended early as information.
    if (o.refused)
        MessageBox(owner, "Link", o.message.c_str(), kMbError, kMbOk, nullptr, nullptr);
    else
        MessageBox(owner, "Link End", o.message.c_str(), kMbInformation, kMbOk, nullptr, nullptr);
}

int lnkStart(LinkDialog* r) {
    if (!r || !r->shell || r->busy) return 0;
    r->relative = relativeBox(r);
    if (r->sources.empty()) return 0;

    LinkRequest req;
    req.sources = r->sources;
    req.destination = dlgFieldText(r->destField);
    req.baseDir = r->baseDir;
    req.relative = r->relative;
    // Remembered whatever the outcome, so the next opening can offer the same destination.
    r->destination = req.destination;

    // Set before the runner is called, because its questions serve events and a second Return
    // could otherwise start another run inside this one.
    r->busy = 1;
    if (r->buttons.start) XtSetSensitive(r->buttons.start, False);
    if (r->buttons.close) XtSetSensitive(r->buttons.close, False);
    RunOutcome o = r->runner.lnkStart(req);
    r->lastOutcome = o;
    // Also after a failed or cancelled run, since links made before that point are there to be
    // seen.
    if (o.end != RunEnd::Nothing) dlgShowChanges();
    report(r, o);
    if (r->shell) {
        XtSetSensitive(r->buttons.start, True);
        XtSetSensitive(r->buttons.close, True);
    }
    // Must precede lnkHide, which refuses a busy dialog: the window would stay open after a
    // success.
    r->busy = 0;
    if (o.end == RunEnd::Succeeded) {
        lnkHide(r);
        return 1;
    }
    return 0;
}

RunAnswer LinkDialog::lnkOverwriteAsk(const std::string& dest, const std::string& source) {
    std::string text = "overwrite\n[" + dest + "]\nwith\n[" + source + "]\nare you shure ?";
    // The buttons do not answer as their positions suggest: OK is Yes for this one target, Cancel
    // is All, Help is Cancel and the fourth is Rename. The labels in the resources have to match
    // that.
    return dlgAskExtra(askOwner(this), "OverwriteAsk", text, kMbQuestion, 55, RunAnswer::Yes,
                       RunAnswer::All, RunAnswer::Cancel, "Rename", RunAnswer::Rename);
}

RunAnswer LinkDialog::lnkError(const std::string& reason, const std::string& path) {
    std::string text = "The following error is detected \n[" + reason + "]\nby linking\n[" + path + "]";
    // OK passes over this one name and goes on; both other buttons end the run.
    return dlgAsk(askOwner(this), "LinkError", text, kMbError, 19, RunAnswer::Skip,
                  RunAnswer::Cancel, RunAnswer::Cancel);
}

// ---- callbacks ---------------------------------------------------------------

void btnLnkOkCB(Widget, XtPointer record, XtPointer) {
    auto* r = static_cast<LinkDialog*>(record);
    // Return reaches both the menu's accelerator and the form's default
    // button: the second one finds the run under way or the dialog gone.
    if (!r || r->busy || !r->shell) return;
    lnkStart(r);
}

void btnLnkCloseCB(Widget, XtPointer record, XtPointer) { lnkHide(static_cast<LinkDialog*>(record)); }

// ---- the file windows' hook ---------------------------------------------------

int lnkOpenFor(FileWindow* w, const NameList& sources, const char* destination) {
    if (!w) return 0;
    auto* r = static_cast<LinkDialog*>(w->linkDialog);
    if (!r) {
        Udch* node = winListAddLink(winList, "Link");
        auto* rec = node ? static_cast<WinRec*>(node->item) : nullptr;
        if (!rec || !rec->object) {
            std::fprintf(stderr, "lnkOpenFor: cannot make the Link dialog\n");
            return 0;
        }
        r = static_cast<LinkDialog*>(rec->object);
        w->linkDialog = r;
    }
    // Tested before the record is touched, so a run under way keeps its names and base directory.
    if (r->busy) {
        dlgBell();
        return 0;
    }
    r->sources = sources;
    // lnkView writes `destination` into the field, so with none given the typed text is first
    // fetched from an open window or it would be lost. In a closed one the destination of the last
    // run comes back.
    if (destination)
        r->destination = destination;
    else if (r->shell)
        r->destination = dlgFieldText(r->destField);  // what the user typed stays
    r->baseDir = w->path;
    return lnkView(w->shell, r);
}

}  // namespace vantor
