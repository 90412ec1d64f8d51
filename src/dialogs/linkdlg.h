// The Link dialog of a file window: the names to link (shown for reading
// only), the destination typed as in the Copy/Move dialog, and whether the
// links hold relative paths; Start makes every link through a LinkRunner,
// asking in the overwrite question before anything in the way is replaced
// (or, "Rename", left beside the new link). A run that succeeds closes
// the dialog; one that was stopped, refused or failed leaves it open with
// the reason.
//
// A dialog of its own rather than a mode of Copy/Move: the patterns and
// nine options of a copy mean nothing for a link, and Copy/Move stays as
// it is. The record lives as long as its file window (registry kind 8);
// its window comes and goes (shell null while hidden).
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "dialogs/dlgcommon.h"
#include "dialogs/model/linkrun.h"
#include "filewin/dialogops.h"

namespace vantor {

struct Txt;
struct Rad;

struct LinkDialog final : LinkRunView {
    LinkDialog() : runner(*this) {}

    Widget parent = nullptr;
    Widget shell = nullptr;
    Widget container = nullptr;
    Widget form = nullptr;
    Txt* sourceField = nullptr;
    Txt* destField = nullptr;
    Rad* flagBoxes = nullptr;  // "Relative Links"
    DlgButtons buttons;

    std::vector<std::string> sources;
    std::string destination;
    std::string baseDir;  // the window's directory: relative names start here
    int busy = 0;
    // Stored across openings, read into the box when the window is made.
    bool relative = false;
    LinkRunner runner;
    RunOutcome lastOutcome;

    RunAnswer lnkOverwriteAsk(const std::string& destination, const std::string& source) override;
    RunAnswer lnkError(const std::string& reason, const std::string& path) override;
};

// The registry's operations (kind 8).
void* lnkMake();
int lnkDest(void* record);
const char* lnkName(void* record);
Widget lnkShell(void* record);
void lnkRegisterKind();

int lnkView(Widget parent, LinkDialog* r);
int lnkHide(LinkDialog* r);
int lnkStart(LinkDialog* r);

void btnLnkOkCB(Widget w, XtPointer record, XtPointer call);
void btnLnkCloseCB(Widget w, XtPointer record, XtPointer call);
void lnkFlaggsCB(Widget w, XtPointer record, XtPointer call);

// The file windows' link hook: the window's dialog (made and registered on
// first use) on `sources`; `destination` when given. While it runs: the
// bell, 0.
int lnkOpenFor(FileWindow* w, const NameList& sources, const char* destination);

}  // namespace vantor
