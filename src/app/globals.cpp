/*
 * Holds the variables that describe the running program and fills them in stages. appInitState
 * needs neither a display nor the user lists, while appLookupNames finds names only in lists that
 * have already been read. appOpenDisplay creates the toolkit context, opens the connection and
 * derives the screen variables from it. appResourceFlag reads that connection's resource database,
 * so before the display is open it can only return its fallback.
 */
#include "app/globals.h"

#include <strings.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstring>
#include <string>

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
        // Hostname points into HostInfo, so it must not be freed, and it changes whenever HostInfo
        // is filled again.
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

bool appResourceFlag(const char* name, const char* className, bool fallback) {
    if (!display || !name || !className) return fallback;
    XrmDatabase db = XtDatabase(display);
    // Xrm matches name and class component by component, so both strings need the same number of
    // dot-separated parts.
    std::string fullName = std::string("vantor.") + name;
    std::string fullClass = std::string("Tolmar.") + className;
    char* type = nullptr;
    XrmValue value{0, nullptr};
    if (!db || !XrmGetResource(db, fullName.c_str(), fullClass.c_str(), &type, &value) || !value.addr)
        return fallback;
    // The scan stops at the first NUL or after value.size bytes, whichever comes first. A size of
    // 0 gives an empty text, which matches no word below and ends in the fallback.
    std::string text(value.addr, strnlen(value.addr, value.size ? value.size : 0));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    text = start == std::string::npos ? std::string() : text.substr(start);
    for (const char* yes : {"true", "yes", "on", "1"})
        if (strcasecmp(text.c_str(), yes) == 0) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (strcasecmp(text.c_str(), no) == 0) return false;
    return fallback;
}

int appMultiClickFrom(int toolkitMs) {
    return toolkitMs >= kMinMultiClick ? toolkitMs : kMinMultiClick;
}

int appOpenDisplay(int* argc, char** argv) {
    // The context outlives a failed open, so a later attempt goes straight to XtOpenDisplay
    // without initializing the toolkit again.
    if (!app_context) {
        XtToolkitInitialize();
        app_context = XtCreateApplicationContext();
        XtAppSetFallbackResources(app_context, fallbackres);
    }
    // A second call reuses an open connection instead of leaking one.
    if (display) return 1;
    // XtOpenDisplay reads and updates the count through the pointer, so a null argc needs a real
    // zero to stand in for it.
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
