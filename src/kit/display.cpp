/*
 * Defines the shared connection variables with their inert starting values and climbs the widget
 * tree to a window-manager shell.
 */
#include "kit/display.h"

#include <X11/Shell.h>

namespace vantor {

XtAppContext app_context = nullptr;
Display* display = nullptr;
int theScreen = 0;
GC theGC = nullptr;
Window rootWindow = 0;
int MultiClickTimeout = kMinMultiClick;
Widget topShell = nullptr;

Widget GetTopShell(Widget w) {
    while (w && !XtIsWMShell(w)) w = XtParent(w);
    return w;
}

}  // namespace vantor
