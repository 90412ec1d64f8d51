// The display side of the dialog benchmarks: the display opened as the
// program opens it, a top-level window for the dialogs to belong to, and
// the event pump that lets the toolkit catch up between timed steps.
#pragma once

#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

#include "app/globals.h"
#include "benchutil.h"
#include "kit/display.h"
#include "kit/window.h"

namespace bench {

inline void pump() {
    XSync(vantor::display, False);
    while (XtAppPending(vantor::app_context)) XtAppProcessEvent(vantor::app_context, XtIMAll);
}

// Opens the display under the name `arg0`, or ends the benchmark.
inline void openDisplay(const char* arg0) {
    static std::string name;
    name = arg0;
    static char* xargv[] = {name.data(), nullptr};
    int xargc = 1;
    vantor::appInitState(xargv[0]);
    if (!vantor::appOpenDisplay(&xargc, xargv)) {
        std::fprintf(stderr, "%s: cannot open the display\n", program_invocation_short_name);
        std::exit(1);
    }
}

// A small realized main window, made the top shell, as the dialogs' parent.
inline Widget openTopWindow() {
    openDisplay("vantor-bench");
    Widget shell = nullptr, container = nullptr, form = nullptr;
    must(vantor::winCreate("vantor", &shell, &container, &form, 6, nullptr, nullptr, 0) == 1,
         "winCreate");
    vantor::topShell = shell;
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(shell);
    pump();
    return shell;
}

}  // namespace bench
