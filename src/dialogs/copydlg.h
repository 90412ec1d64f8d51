// The Copy/Move dialog of a file window: the names to copy (a list, shown
// for reading only), the destination, the name patterns and nine options;
// Start copies or moves every source through a CopyRunner, answering its
// questions in message boxes and drawing the run's progress, with Start
// turned into Stop meanwhile. A run that succeeds closes the dialog; one
// that was stopped, refused or failed leaves it open with the reason.
//
// The record lives as long as its file window (registry kind 6); the window
// of the dialog comes and goes (shell null while hidden).
#pragma once
#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/dlgcommon.h"
#include "dialogs/model/copyrun.h"
#include "filewin/dialogops.h"

namespace vantor {

// The clock the dialogs' runs are paced by; tests put a stepped one in to
// decide when a run dispatches (read at every tick, so a change reaches
// dialogs made before it).
extern RunClock cpyRunClock;

struct Txt;
struct Rad;

// The options as the record keeps them when it is made.
constexpr uint32_t kCpyDefaultOptions = copyRecursive | copySameRights;

struct CopyDialog final : CopyRunView {
    CopyDialog();
    ~CopyDialog() override;

    Widget parent = nullptr;
    Widget shell = nullptr;
    Widget container = nullptr;
    Widget form = nullptr;
    Txt* sourceField = nullptr;
    Txt* destField = nullptr;
    Txt* filterField = nullptr;
    Txt* skipField = nullptr;
    Txt* copyField = nullptr;
    Rad* flagBoxes = nullptr;
    Widget sourceLabel = nullptr;  // "Copy Source State"
    Widget destLabel = nullptr;    // "To Destination State"
    Widget progressArea = nullptr;
    Widget progressLine = nullptr;  // the whole run: entries, bytes, rate, time left
    DlgButtons buttons;

    // The names to copy, one element each; the "Source" field only shows them.
    std::vector<std::string> sources;
    std::string destination;
    // Relative names (sources, a typed destination) are taken from here: the
    // directory of the window that opened the dialog.
    std::string baseDir;
    int stopRequested = 0;
    int busy = 0;
    // The stored options: set by the Copy and Move actions, read into the
    // check boxes when the window is made, rebuilt from them at each Start.
    // A run's answers ("All") never land here.
    uint32_t options = kCpyDefaultOptions;
    CopyRunner runner;
    // How the last run ended (what "Copy End" or "Copy" said).
    RunOutcome lastOutcome;

    // CopyRunView
    RunAnswer cpyAsk(const std::string& source, const std::string& destination) override;
    RunAnswer cpyOverwriteAsk(const std::string& destination, const std::string& source) override;
    RunAnswer cpyError(const std::string& reason, const std::string& path) override;
    void cpyViewFiles(const std::string& source, const std::string& destination) override;
    void cpyViewState(int64_t done, int64_t total, const RunFigures& figures,
                      const std::string& line) override;
    bool cpyDispatch() override;

    // The entry under way, shown when the view next draws (setting two
    // labels per entry would cost more than copying a small file).
    std::string shownSource, shownDest, pendingSource, pendingDest;
    bool filesPending = false;
    std::string shownLine;
    GC barGC = nullptr;
    void showPendingFiles();
};

// The registry's operations (kind 6).
void* cpyMake();
int cpyDest(void* record);
const char* cpyName(void* record);
Widget cpyShell(void* record);

int cpyView(Widget parent, CopyDialog* r);
int cpyHide(CopyDialog* r);
int cpyStart(CopyDialog* r);

void btnCpyOkCB(Widget w, XtPointer record, XtPointer call);
void btnCpyCloseCB(Widget w, XtPointer record, XtPointer call);
void btnStopCB(Widget w, XtPointer record, XtPointer call);
void cpyRedispCB(Widget w, XtPointer record, XtPointer call);
void cpyFlaggsCB(Widget w, XtPointer record, XtPointer call);

// The check boxes as an option word, and back.
uint32_t cpyFlagsFromBoxes(const CopyDialog* r);
void cpySetBoxes(CopyDialog* r, uint32_t options);

// Registers kind 6 with the window registry.
void cpyRegisterKind();

// The file windows' copyMove hook: the window's dialog (made and registered
// on first use) on `sources`; `destination` when given; `move` 0 clears and
// 1 sets the Move option, kKeepMoveOption leaves it. While the dialog runs,
// nothing of it changes: the bell, 0.
int cpyCopyMove(FileWindow* w, const NameList& sources, const char* destination, int move);

}  // namespace vantor
