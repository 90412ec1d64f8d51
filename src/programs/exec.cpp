#include "programs/exec.h"

#include <X11/Intrinsic.h>

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "foundation/strutil.h"
#include "kit/msgbox.h"
#include "programs/model/run.h"
#include "programs/model/spawn.h"

namespace vantor {

namespace {

void childEndedCB(XtPointer, int*, XtInputId*) {
    cmdDrainSignalFd();
    cmdReapChildren();
}

// The shells end on their own at once (their commands run on with "&");
// the event loop collects them whenever the signal says one ended.
void watchChildren() {
    static bool watching = false;
    if (watching || !app_context) return;
    int fd = cmdChildSignalFd();
    if (fd < 0) return;
    XtAppAddInput(app_context, fd, reinterpret_cast<XtPointer>(XtInputReadMask), childEndedCB,
                  nullptr);
    watching = true;
}

}  // namespace

int cmdExecCmd(const char* dir, const char* argument, int mode) {
    if (!argument || !*argument) return 0;
    watchChildren();
    CmdSettings settings;
    if (XtermCommand) settings.xtermCommand = XtermCommand;
    if (EditCommand) settings.editCommand = EditCommand;
    std::string commandFile, missing;
    int started =
        cmdRun(dir && *dir ? dir : ".", argument, mode, settings, &commandFile, &missing);
    if (!commandFile.empty()) CommandFile = StrReplace(CommandFile, commandFile.c_str());
    // The shell would say it on a terminal nobody reads (or in a terminal
    // that closes at once): the user is told here instead.
    if (!missing.empty()) {
        std::string text = "Cannot start \"" + missing + "\":\nno such program in PATH.";
        if (MessageBox(nullptr, "Cannot start", text.c_str(), kMbError, kMbOk, nullptr, nullptr) ==
            kMbAnsFailed)
            std::fprintf(stderr, "cmdExecCmd: cannot start %s: not found in PATH\n",
                         missing.c_str());
    }
    // Shells that ended before the watch existed, or while it was not read.
    cmdReapChildren();
    return started;
}

}  // namespace vantor
