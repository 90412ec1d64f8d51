// Process-wide state of the application shell: who runs the program, on
// which host and display, the window registry and the layout defaults that
// every GUI module reads. Start-up fills it once; everything after that runs
// on the one toolkit thread, so plain variables are enough.
//
// Owned elsewhere, not here: UserId/GroupId (foundation/strutil.h),
// UserList/GrpList (foundation/usrgrp.h), CurrentPath (the directory model),
// pxmList/pxmWidth/pxmHeight (filewin/icons.h), histList (file windows).
#pragma once
#include <sys/utsname.h>
#include <X11/Intrinsic.h>
#include "foundation/chain.h"
#include "kit/display.h"  // app_context, display, topShell, GetTopShell, ...

namespace vantor {

// Fixed-capacity text buffers hold at most kPathMax bytes plus the NUL.
constexpr size_t kProgTextSize = 1024;

extern char progName[kProgTextSize];  // argv[0], unchanged
extern char progDir[kProgTextSize];   // UDirName(argv[0]): "dir/" or "."

extern struct utsname HostInfo;  // all zeros when uname failed
extern char* Hostname;           // HostInfo.nodename, or null when uname failed
extern const char* UserName;     // effective user's name inside UserList, or null
extern const char* GroupName;    // effective group's name inside GrpList, or null

extern char* XtermCommand;  // owned; "xterm"
extern char* EditCommand;   // owned; "xterm -e vi"
extern char* CommandFile;   // owned or null; the last terminal script (it removes itself once read)

extern Udch* winList;  // the window registry (app/registry.h); head "TOP"

// Layout defaults of file windows.
constexpr int DefaultPixmWidth = 32;
constexpr int DefaultPixmHeight = 32;
constexpr int DefaultNameHeight = 20;
constexpr int DefaultSpaceBetweenIcons = 15;
constexpr int DefaultViewWidth = 580;
constexpr int DefaultViewHeight = 440;
constexpr int DefTrSpaceBetwIconAndName = 2;
constexpr int DefTrSpaceBetwLines = 2;

// Fills the identity part of the state: progName/progDir from argv0,
// HostInfo/Hostname, XtermCommand/EditCommand/CommandFile. UserName and
// GroupName are looked up by appLookupNames once the user and group lists
// are read. Safe to call more than once (strings are replaced).
void appInitState(const char* argv0);
void appLookupNames();

// Creates the application context with the fallback resources and opens the
// display with name and class "Tolmar" (argc/argv lose the toolkit's
// standard options). Fills display, theScreen, theGC, rootWindow and
// MultiClickTimeout. Returns 0, leaving display null, when the display cannot
// be opened; the caller decides how to report it.
int appOpenDisplay(int* argc, char** argv);

// A Boolean resource of the program: "vantor.<name>", class
// "Tolmar.<className>", from the display's database (the fallback
// resources, the user's, -xrm). `fallback` when it is not set or is not a
// Boolean ("True", "False", "yes", "off", ...), and without a display.
bool appResourceFlag(const char* name, const char* className, bool fallback);

// The toolkit's multi-click time raised to at least kMinMultiClick.
int appMultiClickFrom(int toolkitMs);

}  // namespace vantor
