#include "app/startup.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "app/globals.h"
#include "app/registry.h"
#include "filewin/filewin.h"
#include "filewin/icons.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"

namespace vantor {

StartupSteps startupSteps;

static void readUsersAndGroups() {
    UserId = geteuid();
    GroupId = getegid();
    UserList = UdchMake("TOP", usrMake);
    if (UserList) usrReadList(UserList);
    GrpList = UdchMake("TOP", grpMake);
    if (GrpList) grpReadList(GrpList);
    appLookupNames();
}

[[noreturn]] static void cannotCreateWindow() {
    fprintf(stderr, "%s\n", "vantor: cannot create window shell");
    exit(1);
}

void vantorMain(int argc, char** argv) {
    appInitState(argc > 0 ? argv[0] : "vantor");
    readUsersAndGroups();

    // The display is the first thing that can fail for the user; nothing
    // else (setup file, windows) is touched without it.
    if (!appOpenDisplay(&argc, argv)) {
        fputs("vantor: can't open the Display, aborted\n", stdout);
        fflush(stdout);
        exit(1);
    }
    mwinCrPixmaps();
    if (startupSteps.loadHelp) startupSteps.loadHelp();

    // The registry head is a file-window record that is never shown: a
    // font that cannot be loaded ends the program here already.
    mwinRegisterKind();
    winList = winListAdd(nullptr, "TOP");
    if (!winList) cannotCreateWindow();
    if (startupSteps.readSetup) startupSteps.readSetup();

    if (winListCount(winList, kWinFile) == 0) {
        Udch* node = winListAdd(winList, "mainwin");
        if (!node) cannotCreateWindow();
        mwinView(static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object));
    }
    Udch* first = winListFindFirst(winList, kWinFile);
    topShell = first ? winGetShellFromList(first) : nullptr;

    XtAppMainLoop(app_context);
    exit(1);
}

}  // namespace vantor
