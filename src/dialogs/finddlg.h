// The Find window of a file window: a name pattern, the directory to search,
// a directory filter and names to skip, "Recursive", and on Start a search
// whose hits collect in a list. From the list the owning file window goes
// to a hit, and the Remove dialog opens on the selected hits.
//
// The window is a view over a FindRunner: it reads its fields into a
// request, adds the hits to its list a batch at a time (one list call per
// batch, whatever its size) and serves the display's events when the run
// lets it, so Stop and every other window stay alive during a search.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "dialogs/model/findrun.h"

namespace vantor {

struct Txt;
struct Rad;
struct FileWindow;

// The clock searches of dialogs made from now on are paced by; tests step
// it to decide when the display is served.
extern RunClock fndRunClock;

using FindGotoFn = int (*)(FileWindow* owner, const char* path);

struct FindDialog final : FindRunView {
    Widget parent = nullptr;
    // Null while the window is not shown.
    Widget shell = nullptr;
    Widget container = nullptr;
    Widget form = nullptr;
    Txt* searchField = nullptr;  // "Search in"
    Txt* filterField = nullptr;  // "Directory filter"
    Txt* skipField = nullptr;    // "Skip/Ignore"
    Txt* findField = nullptr;    // "Find"
    Rad* flagBoxes = nullptr;    // "Recursive"
    Widget stateLabel = nullptr;
    Widget foundList = nullptr;
    Widget startButton = nullptr;
    Widget closeButton = nullptr;
    int stopRequested = 0;
    int busy = 0;
    std::string directory;
    std::string skipPattern;
    std::string findPattern = "*";
    std::string filterPattern = "*";
    FileWindow* owner = nullptr;
    FindGotoFn gotoHook = nullptr;
    // The paths of the list, position p at found[p - 1]: the list shows
    // them for reading, actions take them from here, byte for byte.
    std::vector<std::string> found;
    FindOutcome lastOutcome;

    FindRunner runner{*this, fndRunClock};

    void fndBegin() override;
    void fndAddHits(const std::vector<std::string>& paths) override;
    void fndViewState(const std::string* dir) override;
    bool fndDispatch() override;
};

// The registry's operations of kind 4 (void* is the FindDialog).
void* fndMake();
int fndDest(void* record);          // 0 while the window refuses to close
const char* fndName(void* record);  // "Find [directory/pattern]", own buffer
Widget fndShell(void* record);

// Shows the window over `parent`; when it is shown already, puts
// `directory` into "Search in" and raises it. 0 with the bell for a null
// record or during a search.
int fndView(Widget parent, FindDialog* r);
// Closes the window; 0 (bell) during a search.
int fndHide(FindDialog* r);
// One search with the fields' values; 1 when it ran to its end.
int fndStart(FindDialog* r);

void btnFindOkCB(Widget w, XtPointer record, XtPointer call);
void btnFindStopCB(Widget w, XtPointer record, XtPointer call);
void btnFndCloseCB(Widget w, XtPointer record, XtPointer call);
void fndGotoCB(Widget w, XtPointer record, XtPointer call);
void fndLstFoundCB(Widget w, XtPointer record, XtPointer call);
void fndDeleteCB(Widget w, XtPointer record, XtPointer call);
// Opens the selected hits as a double click in a file window would: goes
// to a directory, runs an executable in a terminal, opens any other file
// with its association (through the command execution of the programs).
void fndOpenCB(Widget w, XtPointer record, XtPointer call);
void fndSelectAllCB(Widget w, XtPointer record, XtPointer call);
void fndUnselectAllCB(Widget w, XtPointer record, XtPointer call);
void fndFlaggsCB(Widget w, XtPointer record, XtPointer call);

// The selected positions (from 1) in the order the list actions take
// them: the last position first when it is selected, then the others
// from the first on.
std::vector<int> fndSelectedOrder(FindDialog* r);

// Registers kind 4 with the window registry.
void fndRegisterKind();
// The file window's Find dialog (made and registered on first use), in the
// window's directory.
int fndOpenFor(FileWindow* w);

}  // namespace vantor
