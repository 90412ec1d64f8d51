// Top-level windows with the shared skeleton (shell, main window, form,
// message area), dialog shells that fit the screen, and the message area
// that doubles as the running help line.
#pragma once
#include <X11/Intrinsic.h>

#include "foundation/hooks.h"

namespace vantor {

// winCreate flags.
constexpr int kWinScrolled = 1;     // scrolled window instead of a main window
constexpr int kWinNoMesgArea = 2;   // no message label

// Builds the skeleton: an application shell "vantor" (deleteResponse do
// nothing, title/iconName = name, the shared window icon), a main window (or
// automatically scrolled window) named `name`, a form "Form" with the given
// fractionBase, and unless kWinNoMesgArea a left-aligned label named `name`
// as the main window's messageWindow. closeHook, when given, runs on the
// window manager's WM_DELETE_WINDOW with the shell and closeData. The caller
// adds menus and children and realizes the shell. Returns 1 when the
// container exists; 0 otherwise (nothing else created when the shell failed).
int winCreate(const char* name, Widget* shell, Widget* container, Widget* form,
              int fractionBase, XtPointer closeData, XtCallbackProc closeHook, int flags);

// dlgCreate flags.
constexpr int kDlgMessage = 2;     // a message dialog instead of a bare dialog shell
constexpr int kDlgNoDefaults = 4;  // leave out autoUnmanage off / primary-application-modal

// A dialog shell (parent null: topShell) titled `name`, which on its first
// configure event cuts itself to the screen. With mainWindow non-null a main
// window named `name` is made in it. Returns 1, or 0 (nothing left behind).
int dlgCreate(Widget parent, const char* name, Widget* shell, Widget* mainWindow, int flags);

// defMesgArea modes. Besides what each mode says, a control shows its help
// line while the pointer is over it (and a button or list while it has the
// keyboard focus), and the line goes when the pointer or focus leaves it.
constexpr int kMesgText = 1;    // focus shows the help line, losing focus withdraws it
constexpr int kMesgList = 2;    // browse selection shows it
constexpr int kMesgButton = 4;  // activation shows it
constexpr int kMesgNone = 8;    // only the Help key
constexpr int kMesgGroup = 16;  // radio and check groups: the pointer over the box
constexpr int kMesgMenu = 32;   // menu items: shown while armed (highlighted); disarming or closing the
                                // menu gives back what the area showed before the menu was entered

// Hooks the widget to the help text of `key`: its help line appears in the
// window's message area as the mode says, and the Help key opens the help
// page. The text is looked up each time it is shown, so an edited help
// entry shows its new text at once. A key without text shows a single
// blank. A help text that is withdrawn gives the area back its resting
// text (winMesgStatus; empty when none was set), unless something else was
// written there meanwhile.
int defMesgArea(Widget w, const char* key, int mode);

// The Help key pressed in a window where no widget below took it: opens
// the page of the hooked control under the pointer when it is in w's
// window (each container calls it from its helpCallback).
void winHelpUnderPointer(Widget w);

// Writes text into the message area of the main window containing w; the
// label changes only when the text differs. 0 when there is no such area.
// The text stays until something else is written (no control withdraws it).
int winMesgArea(Widget w, const char* text);

// Sets the resting text of the message area of the main window containing
// w (a file window's status line): shown now, and shown again whenever a
// help text is withdrawn, so a control's help never hides it for good.
// 0 when there is no such area.
int winMesgStatus(Widget w, const char* text);

// What the kit needs from the help system, which is built far above it;
// start-up fills the record once the help texts are loaded. helpText returns
// the current message-area text of a key, or null when there is none;
// helpView opens the help window at a key. While they are null, every key
// has no text and the Help key does nothing.
using KitHelpTextFn = const char* (*)(const char* key);
using KitHelpViewFn = void (*)(const char* key);
// Told every text a message area shows (the end-to-end trace reads them).
using KitMesgShownFn = void (*)(Widget label, const char* text);
struct KitHooks {
    KitHelpTextFn helpText = nullptr;
    KitHelpViewFn helpView = nullptr;
    // Optional: set only while the trace is on.
    KitMesgShownFn mesgShown = nullptr;
};
extern KitHooks kitHooks;

// Every member, for the start-up check.
inline constexpr HookMember<KitHooks> kitHookMembers[] = {
    VANTOR_HOOK(KitHooks, helpText),
    VANTOR_HOOK(KitHooks, helpView),
    VANTOR_OPTIONAL_HOOK(KitHooks, mesgShown),
};
static_assert(hookListComplete(kitHookMembers), "kitHookMembers lists each member of KitHooks once");

// Where the keyboard goes when a window comes up. w becomes the first
// widget of its window: every manager between it and its shell takes the
// child on the way as initialFocus, so the toolkit hands w the keyboard the
// first time the shell gets it (a window with no first widget starts at its
// first tab group: the menu bar's neighbour, a button). Until the window is
// first shown, and again after each winTakeFocus, the shell's next FocusIn
// moves the keyboard to w and selects the whole text of a text field, so
// that typing replaces it. Calling it again (a rebuilt pane) names the new
// first widget.
void winFirstFocus(Widget w);

// The user asked for a window that exists or has just been mapped (by a
// key, a menu entry, a button): call it after mapping or raising the shell.
// The window comes to the top and its shell gets the X keyboard focus (the
// window manager gives none to a window only raised) with the time of the
// event being handled; its first widget then takes the keyboard as on the
// window's first showing. A shell not yet viewable gets the focus when the
// window manager maps it.
void winTakeFocus(Widget shell);

// The process-wide window icon (made on the first winCreate; 0 before).
Pixmap winIconPixmap();

}  // namespace vantor
