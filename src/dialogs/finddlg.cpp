/*
 * Builds the Find window, runs a search from its fields and acts on the hits. Start copies the
 * fields into the record and a request, and the runner then calls back into the record: it clears
 * the list, adds batches of hits, shows the directory being searched and lets pending events
 * through. Stop arrives inside that event dispatch and leaves a flag which the dispatch method
 * reports to the runner. The strings in `found` and the rows of the list grow and are cleared
 * together, because the list actions turn a row's position into an index. `busy` spans a whole
 * search and makes showing, closing and starting again refuse; closing the window keeps the record
 * and its hits for the next opening.
 */
#include "dialogs/finddlg.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/dlgcommon.h"
#include "dirmodel/entrytext.h"
#include "filewin/cursors.h"
#include "filewin/dialogops.h"
#include "filewin/loading.h"
#include "filewin/model/shellquote.h"
#include "probe/probe.h"
#include "filewin/window.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

// Read while a FindDialog is constructed, by the initialiser of its runner, so a different clock
// has to be in place before fndMake runs.
RunClock fndRunClock = runMonotonicClock();

namespace {

// Valid only for pointers registered as FindDialog*: the cast from void* adjusts nothing, so a
// pointer to the FindRunView base must not be passed as callback data.
FindDialog* recOf(XtPointer p) { return static_cast<FindDialog*>(p); }

// "Recursive" is the single box and therefore toggle 0, the index that fndView sets and fndStart
// reads. A box put in front of it would shift both.
MnuItem itemFndFlags[] = {
    {fndFlaggsCB, "Recursive", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuFndFlaggs[] = {
    {"Find Flaggs", itemFndFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// The labels are spelled again in menuFindKeys, so a label changed here has to change there too.
MnuItem itemFind[] = {
    {btnFindOkCB, "Start", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {fndGotoCB, "GoTo", 1, nullptr, nullptr},
    {fndOpenCB, "Open", 1, nullptr, nullptr},
    {fndDeleteCB, "Delete Selected", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {fndSelectAllCB, "Select All", 1, nullptr, nullptr},
    {fndUnselectAllCB, "Unselect All", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {btnFndCloseCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuFind[] = {
    {"Find", itemFind, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// Start and Close do what the buttons do; the list's actions have no button.
const MnuHelp menuFindKeys[] = {
    {"Find", "Start", "FND_OK"},
    {"Find", "GoTo", "FND_MENU_GOTO"},
    {"Find", "Open", "FND_MENU_OPEN"},
    {"Find", "Delete Selected", "FND_MENU_DELETE"},
    {"Find", "Select All", "FND_MENU_SELECTALL"},
    {"Find", "Unselect All", "FND_MENU_UNSELECTALL"},
    {"Find", "Close", "FND_CLOSE"},
    {nullptr, nullptr, nullptr},
};

constexpr const char* kNoDirectory =
    "The given directory name does not exist.\nPlease check your entry and try again !";

// A row attached under `above` (the form's top when null), between the
// form positions `left` and `right` (-1: the form's edge).
void attachRow(Widget row, Widget above, int left = -1, int right = -1) {
    // With a null `above` the top widget is null as well, which does no harm because a form
    // attachment ignores it.
    XtVaSetValues(row, XmNtopAttachment, above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget,
                  above, XmNtopOffset, 5, nullptr);
    // Positions count in the form's fraction base of 6, so 3 is the middle. A negative value means
    // the form's edge.
    if (left < 0)
        XtVaSetValues(row, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, nullptr);
    else
        XtVaSetValues(row, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
                      XmNleftOffset, 5, nullptr);
    if (right < 0)
        XtVaSetValues(row, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, nullptr);
    else
        XtVaSetValues(row, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right,
                      XmNrightOffset, 5, nullptr);
}

// A path as the list shows it: control characters (a newline in a name)
// would break the line, so they show as "?". The path itself is kept whole
// in `found`.
std::string shownText(const std::string& path) {
    std::string s = path;
    // The cast matters where plain char is signed: the bytes of a UTF-8 letter would be negative,
    // hence below 0x20, and would all turn into "?". With it, a name holding a newline between "a"
    // and "b" shows as "a?b" and accented letters stay as they are.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

// Does nothing without a shell, so the actions can switch the pointer back even if the window was
// closed in the meantime.
void setBusyPointer(FindDialog* r, bool on) {
    if (r->shell) SetCursor(r->shell, on ? curWatch : curNormal);
}

void raise(FindDialog* r) {
    if (!r->shell) return;
    XtMapWidget(r->shell);
    // Raising needs an X window, which a widget has only once it is realized.
    if (XtIsRealized(r->shell)) XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
}

// Forgets the records of the window's controls (their widgets die with it).
void dropControls(FindDialog* r) {
    txtDest(r->findField);
    txtDest(r->searchField);
    txtDest(r->filterField);
    txtDest(r->skipField);
    radDest(r->flagBoxes);
    // Cleared because the record outlives its widgets: the callbacks and fndAddHits test these
    // pointers to learn whether there is a window. `found` is left alone, so the hits survive.
    r->findField = r->searchField = r->filterField = r->skipField = nullptr;
    r->flagBoxes = nullptr;
    r->stateLabel = r->foundList = r->startButton = r->closeButton = nullptr;
    r->container = r->form = nullptr;
}

// Covers the window being destroyed from outside, without fndHide. The list stands for the whole
// window here; the comparison with `foundList` keeps the end of some other list from wiping the
// controls in use now.
void fndDestroyedCB(Widget w, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || r->foundList != w) return;
    dropControls(r);
    r->shell = nullptr;
}

// Timer callback of fndHide. It gets the bare shell and not the record, which may be deleted by
// the time it runs.
void destroyLater(XtPointer shell, XtIntervalId*) { XtDestroyWidget(static_cast<Widget>(shell)); }

}  // namespace

// ---- the registry's operations ---------------------------------------------

void* fndMake() { return new FindDialog; }

int fndDest(void* record) {
    auto* r = static_cast<FindDialog*>(record);
    if (!r) return 0;
    // Hiding comes before the delete because it takes the record out of the list's destroy
    // callback. During a search it refuses, and the record stays.
    if (!fndHide(r)) return 0;
    delete r;
    return 1;
}

const char* fndName(void* record) {
    // The result points into this one buffer, so the next call for any Find dialog overwrites it;
    // a caller that needs the name longer has to copy it.
    static std::string buf;
    auto* r = static_cast<FindDialog*>(record);
    std::string text = r ? r->directory + "/" + r->findPattern : std::string();
    buf = "Find [" + std::string(dirCutPath(text.c_str(), 35)) + "]";
    return buf.c_str();
}

Widget fndShell(void* record) {
    auto* r = static_cast<FindDialog*>(record);
    return r ? r->shell : nullptr;
}

void fndRegisterKind() { winSetKindOps(kWinFind, WinKindOps{fndMake, fndDest, fndName, fndShell}); }

// ---- showing and closing ---------------------------------------------------

int fndView(Widget parent, FindDialog* r) {
    if (!r || r->busy) {
        dlgBell();
        return 0;
    }
    // Already on screen: only "Search in" is refreshed from the record, while the patterns and the
    // hits stay as the user left them.
    if (r->shell) {
        dlgSetFieldText(r->searchField, r->directory);
        raise(r);
        winTakeFocus(r->shell);
        return 1;
    }
    r->parent = parent;
    if (!winCreate("Find", &r->shell, &r->container, &r->form, 6, r, btnFndCloseCB, 0)) {
        // A null shell means "not shown" everywhere, so after a failure the next call builds the
        // window anew instead of raising a broken one.
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->container, menuFind, r);
    mnuHelpKeys(menuFind, menuFindKeys);
    mnuHelpKeys(menuFind, winMenuDialogKeys);
    Widget form = r->form;

    r->findField = txtCreate(form, "Find", 0, nullptr, "FND_INCLUSE");
    attachRow(r->findField->form, nullptr);
    dlgSetFieldText(r->findField, r->findPattern);
    r->searchField = txtCreate(form, "Search in", 0, nullptr, "HLP_FND_FILES");
    attachRow(r->searchField->form, r->findField->form);
    dlgSetFieldText(r->searchField, r->directory);
    r->filterField = txtCreate(form, "Directory filter", 0, nullptr, "FND_IGNORE");
    // Filter and skip share one row: this one ends at position 3 of 6 and the next begins there.
    // Both hang under "Search in", so their tops line up.
    attachRow(r->filterField->form, r->searchField->form, -1, 3);
    r->skipField = txtCreate(form, "Skip/Ignore", 0, nullptr, "FND_IGNORE");
    attachRow(r->skipField->form, r->searchField->form, 3, -1);
    Widget sepFlags = dlgSeparator(form, r->filterField->form);

    r->flagBoxes = radCreate(form, mnuFndFlaggs, "FND_FLAGGS", r, kRadCheck);
    XtVaSetValues(r->flagBoxes->box, XmNnumColumns, 1, nullptr);
    attachRow(r->flagBoxes->box, sepFlags);
    // Each newly built window starts with "Recursive" on, whatever was set before it was closed.
    // The last False keeps the change from calling fndFlaggsCB.
    if (r->flagBoxes->count > 0)
        XmToggleButtonGadgetSetState(r->flagBoxes->toggles[0], True, False);
    Widget sepState = dlgSeparator(form, r->flagBoxes->box);
    r->stateLabel = XtVaCreateManagedWidget("(Click Button to Start Searching)", xmLabelWidgetClass,
                                            form, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    attachRow(r->stateLabel, sepState);
    Widget sepList = dlgSeparator(form, r->stateLabel);

    // The buttons come before the list because the layout closes from below: the separator sits on
    // the Start button and the list ends at the separator. Tied at both ends, the list is the part
    // that takes up the height when the window grows.
    DlgButtons b = dlgMakeButtons(form, btnFindOkCB, btnFndCloseCB, r, "FND_OK", "FND_CLOSE");
    r->startButton = b.start;
    r->closeButton = b.close;
    XtManageChild(b.start);
    XtManageChild(b.close);
    Widget sepButtons = XtVaCreateManagedWidget(
        "Separator", xmSeparatorWidgetClass, form, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
        5, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment,
        XmATTACH_WIDGET, XmNbottomWidget, b.start, XmNbottomOffset, 5, nullptr);

    Arg args[2];
    XtSetArg(args[0], XmNvisibleItemCount, 10);
    XtSetArg(args[1], XmNselectionPolicy, XmEXTENDED_SELECT);
    r->foundList = XmCreateScrolledList(form, const_cast<char*>("Found list"), args, 2);
    // The form's child is the scrolled window that XmCreateScrolledList puts around the list, so
    // the attachments belong on the parent; on the list itself the form would never see them.
    XtVaSetValues(XtParent(r->foundList), XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment,
                  XmATTACH_WIDGET, XmNtopWidget, sepList, XmNtopOffset, 5, XmNbottomAttachment,
                  XmATTACH_WIDGET, XmNbottomWidget, sepButtons, XmNbottomOffset, 5, nullptr);
    XtAddCallback(r->foundList, XmNdefaultActionCallback, fndLstFoundCB, r);
    XtAddCallback(r->foundList, XmNdestroyCallback, fndDestroyedCB, r);
    XtManageChild(r->foundList);
    // Hits of an earlier opening are still there until the next Start.
    if (!r->found.empty()) {
        // fndAddHits appends to `found`, so the old hits are moved out first and passed in from a
        // separate vector. Three kept hits thus give three strings and three rows; without the
        // swap the strings would double and no longer match the rows.
        std::vector<std::string> again;
        again.swap(r->found);
        r->fndAddHits(again);
    }

    // Managed after its children, so the form works out its layout once with all of them present.
    XtManageChild(r->form);
    XtManageChild(r->container);
    XtRealizeWidget(r->shell);
    return 1;
}

// Takes the window away but keeps the record. An absent window counts as closed and gives 1;
// during a search the window is raised and 0 tells fndDest not to delete.
int fndHide(FindDialog* r) {
    if (!r || !r->shell) return 1;
    if (r->busy) {
        raise(r);
        dlgBell();
        return 0;
    }
    // Kept in a local because the record forgets the shell before the shell is unmapped and
    // destroyed.
    Widget shell = r->shell;
    // The widgets go later, perhaps after the record (its file window
    // closing): their destroy must not reach it.
    if (r->foundList) XtRemoveCallback(r->foundList, XmNdestroyCallback, fndDestroyedCB, r);
    dropControls(r);
    r->shell = nullptr;
    XtUnmapWidget(shell);
    // A timeout of 0 fires from the event loop, after the callback that asked for the close has
    // returned, so the button or menu item that was pressed still exists until then. The unmap
    // above makes the window vanish at once all the same.
    XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 0, destroyLater, shell);
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    return 1;
}

// ---- the search ------------------------------------------------------------

int fndStart(FindDialog* r) {
    if (!r || !r->shell) return 0;
    // Stored in the record before the Window menus are rebuilt, since fndName composes the name
    // from `directory` and `findPattern`. They also refill the fields when the window is opened
    // again.
    r->directory = dlgFieldText(r->searchField);
    r->findPattern = dlgFieldText(r->findField);
    r->skipPattern = dlgFieldText(r->skipField);
    r->filterPattern = dlgFieldText(r->filterField);
    FindRequest req;
    req.directory = r->directory;
    req.findPattern = r->findPattern;
    req.skipPattern = r->skipPattern;
    req.filterPattern = r->filterPattern;
    // Without the box the search stays in the one directory.
    req.recursive = r->flagBoxes && radValueNum(r->flagBoxes, 0) == 1;
    winBuildWinMenu(nullptr, nullptr);  // the name in the Window menus shows the search

    // Returns when the search is over; meanwhile the runner calls the view methods below, and
    // through fndDispatch other callbacks run too.
    r->lastOutcome = r->runner.fndStart(req);
    const FindOutcome& o = r->lastOutcome;
    if (probe::on())
        probe::line("find end=" + std::to_string(static_cast<int>(o.end)) +
                    " hits=" + std::to_string(o.hits));
    switch (o.end) {
        case FindEnd::NoDirectory:
            MessageBox(r->shell, "Find", kNoDirectory, kMbInformation, kMbOk, nullptr, nullptr);
            return 0;
        case FindEnd::BadPattern: {
            std::string text = "The pattern [" + o.badPattern + "] is not a valid wildcard";
            MessageBox(r->shell, "Find", text.c_str(), kMbInformation, kMbOk, nullptr, nullptr);
            return 0;
        }
        // The shell is tested because the window may have been destroyed while the search was
        // serving events.
        case FindEnd::Stopped:
            if (r->shell)
                MessageBox(r->shell, "Search Process", "Searching the selected files is aborted",
                           kMbInformation, kMbOk, nullptr, nullptr);
            return 0;
        case FindEnd::Done:
            break;
    }
    return 1;
}

void btnFindOkCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->shell) return;
    if (r->busy) {  // Return or the menu's Start during a search
        raise(r);
        dlgBell();
        return;
    }
    // Stays set until fndStart returns, including the time its message boxes are up, so the window
    // can neither be closed nor start a second search from within them.
    r->busy = 1;
    r->stopRequested = 0;
    dlgSetRunning(DlgButtons{r->startButton, r->closeButton}, true, btnFindOkCB, btnFindStopCB, r);
    fndStart(r);
    // The window may have been destroyed under the search (the display
    // closing): then there are no buttons left to turn back.
    if (r->shell)
        dlgSetRunning(DlgButtons{r->startButton, r->closeButton}, false, btnFindOkCB, btnFindStopCB,
                      r);
    r->stopRequested = 0;
    r->busy = 0;
}

// Runs nested in the search, from the events fndDispatch serves. OK answers Skip and the search
// goes on, as it does when the box is closed unanswered; Cancel and Help stop it, and so does a
// box that could not be shown.
void btnFindStopCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->busy) return;
    RunAnswer a = dlgAsk(r->shell, "FindBreakDialog", "", kMbError,
                         kMbOk | kMbCancel | kMbResText | kMbResTitle, RunAnswer::Skip,
                         RunAnswer::Cancel, RunAnswer::Cancel);
    if (a == RunAnswer::Cancel) r->stopRequested = 1;
}

void btnFndCloseCB(Widget, XtPointer p, XtPointer) { fndHide(recOf(p)); }

// Needs no action: fndStart reads the box when a search begins, so a change during a search counts
// for the next one.
void fndFlaggsCB(Widget, XtPointer, XtPointer) {}

// ---- the view of the search ------------------------------------------------

void FindDialog::fndBegin() {
    // Strings and rows go together; a row left without its string would make the actions pick a
    // wrong path.
    found.clear();
    if (foundList) XmListDeleteAllItems(foundList);
}

void FindDialog::fndAddHits(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // Comes before the test for the list, so hits are collected even without a window; fndView
    // then puts them into a new list.
    found.insert(found.end(), paths.begin(), paths.end());
    if (!foundList) return;
    // One call for the whole batch: the list lays itself out once. The
    // strings are made for the default font without the locale's parsing,
    // which cost more than the whole walk.
    std::vector<XmString> items;
    items.reserve(paths.size());
    for (const auto& p : paths)
        items.push_back(XmStringCreate(const_cast<char*>(shownText(p).c_str()),
                                       const_cast<char*>(XmFONTLIST_DEFAULT_TAG)));
    // Position 0 appends at the end, which keeps row p at found[p - 1]. The list makes its own
    // copies, so the strings are freed right after.
    XmListAddItemsUnselected(foundList, items.data(), static_cast<int>(items.size()), 0);
    for (XmString s : items) XmStringFree(s);
}

// A null `dir` marks the end of the search.
void FindDialog::fndViewState(const std::string* dir) {
    dlgSetLabel(stateLabel, dir ? "Searching in " + *dir : std::string("End Searching"));
}

bool FindDialog::fndDispatch() {
    // The flag is read after the dispatch because btnFindStopCB sets it from inside; the other way
    // round a Stop would go unnoticed until the next call.
    dlgDispatchPending();
    return stopRequested != 0;
}

// ---- the list's actions ----------------------------------------------------

std::vector<int> fndSelectedOrder(FindDialog* r) {
    std::vector<int> order;
    if (!r || !r->foundList) return order;
    int* pos = nullptr;
    int count = 0;
    if (!XmListGetSelectedPos(r->foundList, &pos, &count) || !pos) return order;
    int last = static_cast<int>(r->found.size());
    // Motif returns the positions in ascending order, so looking at the final one is enough. With
    // 5 hits and rows 2, 3 and 5 selected the result is 5, 2, 3; with only 2 and 3 selected it is
    // 2, 3.
    bool lastSelected = count > 0 && pos[count - 1] == last;
    if (lastSelected) order.push_back(last);
    for (int i = 0; i < count; ++i)
        if (pos[i] != last) order.push_back(pos[i]);
    // Motif allocates the position array and leaves it to the caller to free.
    XtFree(reinterpret_cast<char*>(pos));
    return order;
}

namespace {

// Turns a list position, counted from 1, into its string: position 3 is found[2], and 0 or
// anything past the end gives null. The pointer goes stale as soon as `found` changes.
const std::string* pathAt(FindDialog* r, int position) {
    if (position < 1 || position > static_cast<int>(r->found.size())) return nullptr;
    return &r->found[static_cast<size_t>(position - 1)];
}

}  // namespace

void fndGotoCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r) return;
    std::vector<int> order = fndSelectedOrder(r);
    if (order.empty() || !r->gotoHook || !r->owner) return;
    setBusyPointer(r, true);
    // Of several selected hits just one is gone to: the last row of the list if it is selected,
    // otherwise the topmost selected one.
    if (const std::string* path = pathAt(r, order.front())) r->gotoHook(r->owner, path->c_str());
    setBusyPointer(r, false);
}

void fndLstFoundCB(Widget, XtPointer p, XtPointer call) {
    FindDialog* r = recOf(p);
    auto* cb = static_cast<XmListCallbackStruct*>(call);
    if (!r || !cb || !r->gotoHook || !r->owner) return;
    setBusyPointer(r, true);
    // Takes the row that was double-clicked, not the selection, which may hold other rows too.
    if (const std::string* path = pathAt(r, cb->item_position))
        r->gotoHook(r->owner, path->c_str());
    setBusyPointer(r, false);
}

void fndOpenCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->owner) return;
    std::vector<int> order = fndSelectedOrder(r);
    if (order.empty()) return;
    setBusyPointer(r, true);
    // As a double click in a file window opens an entry, a link by what it
    // points to: a directory is gone to, a file the user may run runs in a
    // terminal, any other file opens with its association or the editor.
    for (int pos : order) {
        const std::string* path = pathAt(r, pos);
        struct stat st;
        // Hits may be removed or renamed after the search; those are passed over and the rest
        // still open.
        if (!path || stat(path->c_str(), &st) != 0) continue;
        // The directory part serves as the working directory: "/etc/hosts" gives "/etc". For
        // "/notes" the slash is at 0 and the rest is empty, hence the "/" below.
        std::string dir = path->substr(0, path->rfind('/'));
        if (dir.empty()) dir = "/";
        if (S_ISDIR(st.st_mode)) {
            // With several directories selected the file window goes to each in turn and ends up
            // in the last one.
            if (r->gotoHook) r->gotoHook(r->owner, path->c_str());
        } else if (S_ISREG(st.st_mode) &&
                   faccessat(AT_FDCWD, path->c_str(), X_OK, AT_EACCESS) == 0) {
            // the path becomes part of a shell command line
            mwinExecCmd(dir.c_str(), StrShellQuote(*path).c_str(), kExecTerminal);
        } else if (S_ISREG(st.st_mode)) {
            // Devices, pipes and sockets match none of the branches and are left alone.
            mwinExecCmd(dir.c_str(), path->c_str(), kExecAssociation);
        }
    }
    setBusyPointer(r, false);
}

void fndDeleteCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->owner) return;
    NameList names;
    // The paths are copied out, so the request does not depend on `found`. The rows stay in the
    // list whatever becomes of the files.
    for (int pos : fndSelectedOrder(r))
        if (const std::string* path = pathAt(r, pos)) names.push_back(*path);
    if (names.empty()) return;
    setBusyPointer(r, true);
    mwinRequestRemove(r->owner, names, kDelEmpty);
    setBusyPointer(r, false);
}

void fndSelectAllCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->foundList) return;
    setBusyPointer(r, true);
    // The list's own select-all: selecting position after position, or
    // setting the positions, costs it a pass over its selection per item.
    XKeyEvent ev{};
    // An action expects the event that set it off; the menu's belongs to another widget, so a key
    // press is made up with the list's own display and window.
    ev.type = KeyPress;
    ev.display = XtDisplay(r->foundList);
    ev.window = XtWindow(r->foundList);
    ev.time = XtLastTimestampProcessed(ev.display);
    XtCallActionProc(r->foundList, "ListKbdSelectAll", reinterpret_cast<XEvent*>(&ev), nullptr, 0);
    setBusyPointer(r, false);
}

void fndUnselectAllCB(Widget, XtPointer p, XtPointer) {
    FindDialog* r = recOf(p);
    if (!r || !r->foundList) return;
    setBusyPointer(r, true);
    XmListDeselectAllItems(r->foundList);
    setBusyPointer(r, false);
}

// ---- the file window's opener ----------------------------------------------

int fndOpenFor(FileWindow* w) {
    if (!w) return 0;
    if (!w->findDialog) {
        // The first opening has the registry make the record; the file window keeps the pointer
        // and later openings reuse it along with its patterns and hits.
        Udch* node = winListAddFind(winList, "Find");
        if (!node || !node->item) {
            dlgBell();
            return 0;
        }
        w->findDialog = static_cast<WinRec*>(node->item)->object;
    }
    auto* r = static_cast<FindDialog*>(w->findDialog);
    if (r->busy) return fndView(w->shell, r);  // refused: the search keeps its directory
    // Set at each opening, as the actions do nothing without an owner. The directory follows the
    // file window, so it replaces what was typed in "Search in".
    r->owner = w;
    r->gotoHook = mwinChangeTo;
    r->directory = w->path;
    return fndView(w->shell, r);
}

}  // namespace vantor
