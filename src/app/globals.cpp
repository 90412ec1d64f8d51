#include "app/globals.h"

#include <cstdio>
#include <cstring>

#include "app/fallback.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"
#include "kit/keyboard.h"

namespace vantor {

char progName[kProgTextSize] = "";
char progDir[kProgTextSize] = ".";

struct utsname HostInfo;
char* Hostname = nullptr;
const char* UserName = nullptr;
const char* GroupName = nullptr;

char* XtermCommand = nullptr;
char* EditCommand = nullptr;
char* CommandFile = nullptr;

Udch* winList = nullptr;

// Copies at most size-1 bytes; a longer argv[0] is cut rather than allowed
// to run past the buffer.
static void copyBounded(char* dest, size_t size, const char* text) {
    snprintf(dest, size, "%s", text ? text : "");
}

void appInitState(const char* argv0) {
    copyBounded(progName, sizeof progName, argv0);
    const char* dir = argv0 ? UDirName(argv0) : nullptr;
    copyBounded(progDir, sizeof progDir, dir ? dir : ".");

    if (uname(&HostInfo) == 0) {
        Hostname = HostInfo.nodename;
    } else {
        memset(&HostInfo, 0, sizeof HostInfo);
        Hostname = nullptr;
    }

    XtermCommand = StrReplace(XtermCommand, "xterm");
    EditCommand = StrReplace(EditCommand, "xterm -e vi");
    CommandFile = StrReplace(CommandFile, nullptr);
}

void appLookupNames() {
    UserName = UserList ? usrNameById(UserList, UserId) : nullptr;
    GroupName = GrpList ? grpNameById(GrpList, GroupId) : nullptr;
}

int appMultiClickFrom(int toolkitMs) {
    return toolkitMs >= kMinMultiClick ? toolkitMs : kMinMultiClick;
}

int appOpenDisplay(int* argc, char** argv) {
    if (!app_context) {
        XtToolkitInitialize();
        app_context = XtCreateApplicationContext();
        XtAppSetFallbackResources(app_context, fallbackres);
    }
    // A second call reuses an open connection instead of leaking one.
    if (display) return 1;
    int dummyArgc = 0;
    display = XtOpenDisplay(app_context, nullptr, "Tolmar", "Tolmar", nullptr, 0,
                            argc ? argc : &dummyArgc, argv);
    if (!display) return 0;
    // before any widget exists, so that every field made on it is guarded
    guardFields(display);
    theScreen = DefaultScreen(display);
    theGC = DefaultGC(display, theScreen);
    rootWindow = RootWindow(display, theScreen);
    MultiClickTimeout = appMultiClickFrom(XtGetMultiClickTime(display));
    return 1;
}

}  // namespace vantor
