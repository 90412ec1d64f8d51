// The start-up sequence, in order: the command line's own answers (no
// display needed), the open-file limit, who and where we are, the display,
// the built-in pictures, the wiring of the layers (wiring.cpp), the window
// registry, one file window per directory argument (or the working
// directory), then the toolkit's main loop for the rest of the run.
// Between the registry and the directory arguments, the setup file brings
// back the windows and the history of the previous run.
#include "main/startup.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/copyengine.h"
#include "dirmodel/direntry.h"
#include "filewin/filewin.h"
#include "filewin/icons.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"
#include "main/fdlimit.h"
#include "main/options.h"
#include "main/setup.h"
#include "main/wiring.h"

namespace vantor {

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

static std::string workingDirectory() {
    std::vector<char> buf(1024);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

static FileWindow* windowOf(Udch* node) {
    return static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
}

// A new file window shows the process's working directory: change there
// first, so that the window reads its directory once.
int mainOpenDirectories(const std::vector<std::string>& dirs) {
    const std::string base = workingDirectory();
    int opened = 0;
    for (const std::string& arg : dirs) {
        std::string path = arg;
        if (!arg.empty() && arg[0] != '/' && !base.empty()) path = base == "/" ? "/" + arg : base + "/" + arg;
        struct stat st;
        int err = 0;
        if (stat(path.c_str(), &st) != 0)
            err = errno;
        else if (!S_ISDIR(st.st_mode))
            err = ENOTDIR;
        else if (!dirChangeDir(path.c_str()))
            err = errno ? errno : EACCES;
        if (err) {
            fprintf(stderr, "vantor: %s: %s\n", arg.c_str(), strerror(err));
            continue;
        }
        Udch* node = winListAdd(winList, "mainwin");
        if (!node) cannotCreateWindow();
        mwinView(windowOf(node));
        ++opened;
    }
    return opened;
}

void vantorMain(int argc, char** argv) {
    // The command line's own answers come before anything that needs a
    // display or the user's files.
    CommandLine cl = mainReadCommandLine(argc, argv);
    switch (cl.action) {
    case CommandLine::kHelp:
        mainUsage(stdout);
        exit(0);
    case CommandLine::kVersion:
        mainVersion(stdout);
        exit(0);
    case CommandLine::kBadOption:
        fprintf(stderr, "vantor: unknown option '%s'\n", cl.badOption.c_str());
        mainUsage(stderr);
        exit(kExitUsage);
    case CommandLine::kRun:
        break;
    }
    mainRaiseFileLimit();

    appInitState(argc > 0 ? argv[0] : "vantor");
    readUsersAndGroups();

    // The display is the first thing that can fail for the user; nothing
    // else (setup file, windows) is touched without it.
    if (!appOpenDisplay(&argc, argv)) {
        fputs("vantor: can't open the Display, aborted\n", stdout);
        fflush(stdout);
        exit(1);
    }
    cpyKeepTimes = appResourceFlag("copyKeepsTimes", "CopyKeepsTimes", true);
    mwinCrPixmaps();
    installHooks();

    // The registry head is a file-window record that is never shown: a
    // font that cannot be loaded ends the program here already.
    winList = winListAdd(nullptr, "TOP");
    if (!winList) cannotCreateWindow();

    // Windows restored from the setup file come first; the directory
    // arguments add to them, and the working directory is the fallback
    // when nothing else opened. Relative arguments and the fallback mean
    // the directory the program was started in, whatever restoring did.
    const std::string startDir = workingDirectory();
    mwinReadSetup();
    if (!startDir.empty() && workingDirectory() != startDir) dirChangeDir(startDir.c_str());
    mainOpenDirectories(cl.dirs);
    if (winListCount(winList, kWinFile) == 0) {
        Udch* node = winListAdd(winList, "mainwin");
        if (!node) cannotCreateWindow();
        mwinView(windowOf(node));
    }
    Udch* first = winListFindFirst(winList, kWinFile);
    topShell = first ? winGetShellFromList(first) : nullptr;
    setupReportUnrestored();

    XtAppMainLoop(app_context);
    exit(1);
}

}  // namespace vantor
