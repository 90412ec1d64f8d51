// The connection every widget of the kit works on: the application context,
// the display with its screen, default GC and root window, the multi-click
// time, and the shell that hangs dialogs and message boxes when the caller
// names none. Start-up (app/globals.h, appOpenDisplay) fills them once; they
// live here so that the kit reads them without reaching up into the layers
// built on it.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

extern XtAppContext app_context;
extern Display* display;
extern int theScreen;
extern GC theGC;
extern Window rootWindow;

// Double-click interval in milliseconds; never below kMinMultiClick.
constexpr int kMinMultiClick = 300;
extern int MultiClickTimeout;

extern Widget topShell;  // default parent of message boxes and dialogs

// The nearest window-manager shell at or above w; null for null or none.
Widget GetTopShell(Widget w);

}  // namespace vantor
