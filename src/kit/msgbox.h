// Modal message boxes. MessageBox shows a Motif message dialog and runs its
// own event loop until the box is answered; every other window keeps
// redrawing and working meanwhile, so a caller must expect its own state to
// have changed when the call returns.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

// Flags, combined by addition.
constexpr int kMbOk = 1;          // show OK (answer 0)
constexpr int kMbCancel = 2;      // show Cancel (answer 1)
constexpr int kMbHelp = 4;        // Help active (answer 2); else shown greyed
constexpr int kMbResText = 8;     // message from the resource "messageString"
constexpr int kMbResTitle = 16;   // title from the resource "dialogTitle"
constexpr int kMbHelpCloses = 32; // Help closes the box
constexpr int kMbTall = 64;       // twice the height, centred vertically
// The window manager's close and the Escape key answer kMbAnsClosed instead
// of Cancel: for boxes whose Cancel button carries a choice that must not be
// taken without the user's word ("All" of an overwrite question).
constexpr int kMbClosedApart = 128;

// Dialog types (the toolkit's dialogType values).
constexpr int kMbTemplate = 0;
constexpr int kMbError = 1;
constexpr int kMbInformation = 2;
constexpr int kMbMessage = 3;
constexpr int kMbQuestion = 4;
constexpr int kMbWarning = 5;
constexpr int kMbWorking = 6;

// Answers. NOTE: 1 means Cancel OR that the window manager closed the box
// (the user dismissed it without choosing). A caller must never treat 1 as
// permission for something destructive; put the harmless choice on Cancel.
constexpr int kMbAnsOk = 0;
constexpr int kMbAnsCancel = 1;  // also: closed through the window manager
constexpr int kMbAnsHelp = 2;
constexpr int kMbAnsClosed = 3;  // closed without a choice (with kMbClosedApart)
constexpr int kMbAnsExtra = 4;   // the fourth button of MessageBoxExtra
constexpr int kMbAnsFailed = -1; // the box could not be created

using MbHook = void (*)();

// One open box; lives for the duration of its MessageBox call.
struct MbPending {
    MbHook onOk;      // run after closing through OK
    MbHook onCancel;  // run after closing through Cancel or the window manager
    Widget dialog;    // null once closed or destroyed: ends the wait
    int answer;       // -1 until answered
    int flags;
    bool destroyed;   // the box went without an answer (its window was destroyed)
};

// Shows the box named `name` (widget name, and title unless kMbResTitle)
// over the window of `parent` (null: topShell) and waits for the answer.
// The hooks run inside the wait, after the box is gone. A box destroyed
// while it waits (its window closed or destroyed by another path) answers
// as the window manager's close would, and its onCancel hook runs.
int MessageBox(Widget parent, const char* name, const char* message, int dialogType,
               int flags, MbHook onOk, MbHook onCancel);

// The same box with a fourth button, a push button named `extraName` (its
// label from the resources, else the name) that closes it answering
// kMbAnsExtra; the toolkit places it after the OK button.
int MessageBoxExtra(Widget parent, const char* name, const char* message, int dialogType,
                    int flags, const char* extraName);

// The box's local event loop: dispatches every event until p->dialog is null
// (answered, or the box destroyed).
void WaitForCloseMessageBox(MbPending* p);

}  // namespace vantor
