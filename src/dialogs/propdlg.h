// The Properties dialog of a file window ("Properities"): the listed files'
// permission bits, owners and groups merged, the size of their trees, and
// on Start the change of permission bits, owner and group of the listed
// paths and, optionally, everything below them.
//
// The dialog is a view over a PropRunner (the change) and a PropSizeCount
// (the size summary, counted a slice at a time between the window's events,
// so a huge tree never freezes it and "Stop" ends the count at once).
#pragma once
#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/dlgcommon.h"
#include "dialogs/model/proprun.h"

namespace vantor {

struct Txt;
struct Rad;
struct Com;
struct FileWindow;

// The clock the runs of dialogs made from now on pace their dispatching by.
extern RunClock propRunClock;
// The clock a slice of the size count is measured by, read at every slice.
extern RunClock propCountClock;

struct PropDialog final : PropRunView {
    Widget parent = nullptr;
    Widget shell = nullptr;  // null while the window is not shown
    Widget container = nullptr;
    Widget form = nullptr;
    Txt* filesField = nullptr;  // "Files": editable, names quoted where needed
    std::vector<std::string> sources;  // the paths as the opener set them
    std::string baseDir;               // where relative paths are taken
    Com* ownerCombo = nullptr;
    Com* groupCombo = nullptr;
    std::string ownerName;  // the combo texts at the last Start
    std::string groupName;
    long newUid = -1;
    long newGid = -1;
    Widget ownerLabel = nullptr, groupLabel = nullptr, otherLabel = nullptr;
    Rad* rightBoxes = nullptr;  // the 18 permission boxes
    // The boxes as filled from the listed files: Start does what the user
    // changed against them.
    uint16_t setMask = 0;
    uint16_t keepMask = 0;
    Txt* dirFilterField = nullptr;
    Txt* ignoreField = nullptr;
    Txt* encloseField = nullptr;
    Widget sizeLabel = nullptr;
    Widget restartButton = nullptr;  // "Restart", "Stop" while counting
    PropSizes sizes;                 // the last figures shown
    int sizeStop = 0;
    int sizeBusy = 0;
    Rad* optionBoxes = nullptr;
    Widget stateLabel = nullptr;
    Widget startButton = nullptr;
    Widget closeButton = nullptr;
    int stopRequested = 0;
    int busy = 0;
    // The stored options and pattern texts, kept between openings.
    uint32_t walkFlags = propChangeRights;
    std::string dirFilter;
    std::string enclose = "*";
    std::string ignore;
    RunOutcome lastOutcome;

    PropSizeCount counter;
    XtIntervalId countTimer = 0;
    PropRunner runner{*this, propRunClock};

    RunAnswer propAsk(const std::string& path) override;
    RunAnswer propError(const std::string& path, const std::string& reason) override;
    void propViewFile(const std::string& path) override;
    bool propDispatch() override;
};

// The registry's operations of kind 5 (void* is the PropDialog).
void* propMake();
int propDest(void* record);
const char* propName(void* record);  // "Properities [shortened list]", own buffer
Widget propShell(void* record);
void propRegisterKind();

// Shows the dialog over `parent`, fills it from the record's sources and
// starts counting; 0 with the bell for a null record or parent, or while a
// count or a change runs.
int propView(Widget parent, PropDialog* r);
// Closes the window (a running count ends); 0 (raise and bell) while a
// change runs.
int propHide(PropDialog* r);
// Fills the fields and boxes from the listed files.
void propDispValues(PropDialog* r);
// Starts counting the listed trees; 0 when the list is empty.
int propCalcSize(PropDialog* r);
// The change; 1 when it was not stopped.
int propStart(PropDialog* r);

// The paths as the "Files" field holds them now.
std::vector<std::string> propFieldPaths(PropDialog* r);

void btnPropOkCB(Widget w, XtPointer record, XtPointer call);
void btnPropStopCB(Widget w, XtPointer record, XtPointer call);
void btnPropCloseCB(Widget w, XtPointer record, XtPointer call);
void btnRevertCB(Widget w, XtPointer record, XtPointer call);
void btnRevStopCB(Widget w, XtPointer record, XtPointer call);
void propFlaggsCB(Widget w, XtPointer record, XtPointer call);

// The file window's Properties dialog (made and registered on first use)
// on `names`.
int propOpenFor(FileWindow* w, const std::vector<std::string>& names);

}  // namespace vantor
