// What the file operation dialogs share: the Start and Close buttons at the
// foot of their form and Start turning into Stop during a run, the nested
// dispatching of a run, the question boxes translated into run answers, the
// list of names shown for reading, and the file windows brought up to date
// after a run.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "dialogs/model/runoutcome.h"

namespace vantor {

// Picture slots of the buttons.
constexpr int kPictureClose = 119;
constexpr int kPictureStart = 120;
constexpr int kPictureCloseOff = 121;
constexpr int kPictureStop = 122;

struct DlgButtons {
    Widget start = nullptr;
    Widget close = nullptr;
};

// "Start" (the form's default button, picture 120) and "Close" (pictures
// 119 and, insensitive, 121) side by side on the bottom of `form`, at
// positions 1 to 2 and 4 to 5 of its fraction base (6), offsets 5. Each
// shows its help line on activation.
DlgButtons dlgMakeButtons(Widget form, XtCallbackProc startCB, XtCallbackProc closeCB,
                          XtPointer data, const char* startHelp, const char* closeHelp);

// Running: Start becomes "Stop" (picture 122) and activates stopCB instead
// of startCB; Close is insensitive. Not running: the other way back.
void dlgSetRunning(const DlgButtons& b, bool running, XtCallbackProc startCB,
                   XtCallbackProc stopCB, XtPointer data);

// Flushes and updates the display, then dispatches every pending event
// (X events, timers, inputs) and flushes again: during a run this is where
// Stop, redraws and the other windows are served.
void dlgDispatchPending();

// A question or error box, modal over `shell`, named `name` (its labels and
// title come from the resources), answered as the run understands it:
// OK, Cancel and Help buttons map to the three answers given, a box closed
// through the window manager or by Escape to RunAnswer::Closed.
// A box that could not be shown answers Cancel: nothing is done unasked.
RunAnswer dlgAsk(Widget shell, const char* name, const std::string& text, int dialogType,
                 int flags, RunAnswer onOk, RunAnswer onCancel, RunAnswer onHelp);

// The same with a fourth button named `extraName`, answering `onExtra`.
RunAnswer dlgAskExtra(Widget shell, const char* name, const std::string& text, int dialogType,
                      int flags, RunAnswer onOk, RunAnswer onCancel, RunAnswer onHelp,
                      const char* extraName, RunAnswer onExtra);

// The names as one line for reading: each quoted as the shell would need
// it where it holds a blank, a quote or anything unusual, joined by blanks.
// Only shown, never split again.
std::string dlgListText(const std::vector<std::string>& names);

struct Txt;
// The text of a field ("" for a field not built).
std::string dlgFieldText(const Txt* t);
void dlgSetFieldText(const Txt* t, const std::string& text);

// The bell, as for every refused request.
void dlgBell();

// Sets a label's text.
void dlgSetLabel(Widget label, const std::string& text);

// A horizontal separator attached to the form's left and right, under
// `above` (the form's top when null); the widget.
Widget dlgSeparator(Widget form, Widget above);

// After a run: every file window whose directory changed is read again.
void dlgShowChanges();

}  // namespace vantor
