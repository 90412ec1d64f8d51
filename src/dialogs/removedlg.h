// The Remove dialog of a file window: the list of paths to remove, a remove
// and a keep pattern, three options, and on Start a run of the remove
// engine that shows where it is, asks per file when wanted, reports errors
// and can be stopped. A run that ends without abort or error closes it.
//
// The dialog is a view over a RemoveRunner: it gathers its fields into a
// request, answers the run's questions with message boxes and dispatches
// the display's events when the run lets it.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "dialogs/dlgcommon.h"
#include "dialogs/model/removerun.h"

namespace vantor {

struct Txt;
struct Rad;
struct FileWindow;

// The clock the runs of dialogs made from now on pace their dispatching
// by; tests step it to decide when the display is served.
extern RunClock remRunClock;

struct RemoveDialog final : RemoveRunView {
    Widget parent = nullptr;
    // Null while the window is not shown.
    Widget shell = nullptr;
    Widget container = nullptr;
    Widget form = nullptr;
    Txt* filesField = nullptr;         // "Files": a view of `sources`, not editable
    Txt* keepFilterField = nullptr;    // "Don't Remove Filter"
    Txt* removeFilterField = nullptr;  // "Remove Filter", "*" when made
    Rad* flagBoxes = nullptr;          // the three options
    Rad* trashBox = nullptr;           // "Move to Trash"
    Widget stateLabel = nullptr;       // "Remove State ": the path being worked on
    Widget progressLabel = nullptr;    // the whole run: entries done, rate, time left
    Widget startButton = nullptr;      // "Start", "Stop" during a run
    Widget closeButton = nullptr;
    int stopRequested = 0;  // the user confirmed Stop
    int busy = 0;           // a run is in progress
    // The paths, one per element: a name with blanks or a newline is one
    // path. Set by the opener before remView.
    std::vector<std::string> sources;
    // The directory relative paths are taken in (the opener's directory).
    std::string baseDir;
    // The last outcome, for whoever wants to know how the run ended.
    RunOutcome lastOutcome;

    RemoveRunner runner{*this, remRunClock};

    RunAnswer remAsk(const std::string& path) override;
    RunAnswer remError(const std::string& path, const std::string& reason) override;
    RunAnswer remTrashError(const std::string& path, const std::string& message) override;
    void remViewState(const std::string& path, const RunFigures& figures,
                      const std::string& line) override;
    bool remDispatch() override;
};

// The registry's operations of kind 7 (void* is the RemoveDialog).
void* remMake();
int remDest(void* record);           // 0 while the window refuses to close
const char* remName(void* record);   // "Remove [shortened list]", own buffer
Widget remShell(void* record);

// Shows the dialog over `parent` with the record's sources; 0 with the bell
// for a null record or parent, or while a run is in progress.
int remView(Widget parent, RemoveDialog* r);
// Closes the window; 0 (raise and bell) while a run is in progress.
int remHide(RemoveDialog* r);
// Runs the removal of the record's sources with the fields' patterns and
// options; 1 when it ended without abort or error.
int remStart(RemoveDialog* r);

void btnRemOkCB(Widget w, XtPointer record, XtPointer call);
void btnRemStopCB(Widget w, XtPointer record, XtPointer call);
void btnRemCloseCB(Widget w, XtPointer record, XtPointer call);
void remDestCB(Widget w, XtPointer record, XtPointer call);
void remFlaggsCB(Widget w, XtPointer record, XtPointer call);

// Registers kind 7 with the window registry.
void remRegisterKind();
// The file window's Remove dialog (made and registered on first use) on
// `names`; while it runs, the run is left alone (bell, 0).
int remOpenFor(FileWindow* w, const std::vector<std::string>& names, int source);

}  // namespace vantor
