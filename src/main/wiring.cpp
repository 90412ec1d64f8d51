// How the program is put together.
//
// The libraries are layered, each built only on the ones before it:
//
//   foundation -> dirmodel -> kit -> probe -> app -> filewin -> (dialogs, programs, help) -> main
//
// A lower layer never calls a higher one by name. Where it must reach up, it
// owns one hooks record, named for what it connects, and this file fills
// every one of them; installHooks then checks that none is left unset
// (each record lists its members next to its declaration, foundation/hooks.h):
//
//   dirModelHooks  (dirmodel/direntry.h)  directory model -> Program Starter
//       changeDir: the process changed its directory.
//       The Program Starter's cmdChangeDirCB.
//   kitHooks       (kit/window.h)         widget kit -> help system
//       helpText, helpView: message-area texts and the help window.
//       The help system's hlpStatusText and hlpKitView (help/helpwin.h).
//       mesgShown, optional: set only while the trace is on.
//   maplSetPixmap  (kit/listeditor.h)     list editor -> built-in pictures
//       the pictures of the editor's buttons (mwinSetPixmapToWidget).
//   tbarListHooks  (programs/model/toolbarlist.h)  toolbar list -> toolbar window
//       the entries' buttons and icons, the window's place (tbarInit).
//   registryHooks  (app/registry.h)       window registry -> file windows
//       closeWindow: the Window menu's "Close" on a file window.
//   xdndHooks      (kit/xdnd.h)          widget kit -> file windows
//       drags with other programs: what lies under the pointer, the drop,
//       the dragged names (mwinInstallXdnd, filewin/input/dragdrop.h).
//   mwinHooks      (filewin/dialogops.h)  file windows -> dialogs, programs, help
//       every dialog, the Program Starter, the editors, help, About, the
//       setup file, the icon extensions.
//
// Window kinds are not hooks but a registry: each kind registers its make,
// destroy, name and shell operations with winSetKindOps (app/registry.h),
// and they are all registered here too.
#include "main/wiring.h"

#include <sysexits.h>

#include <cstdio>
#include <cstdlib>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/copydlg.h"
#include "dialogs/finddlg.h"
#include "dialogs/linkdlg.h"
#include "dialogs/prompts.h"
#include "dialogs/propdlg.h"
#include "dialogs/removedlg.h"
#include "dirmodel/direntry.h"
#include "filewin/commands.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/icons.h"
#include "filewin/input/dragdrop.h"
#include "filewin/input/pointer.h"
#include "probe/probe.h"
#include "help/about.h"
#include "help/helpwin.h"
#include "help/model/helplist.h"
#include "kit/listeditor.h"
#include "kit/window.h"
#include "kit/xdnd.h"
#include "main/setup.h"
#include "programs/assocwin.h"
#include "programs/exec.h"
#include "programs/model/assoc.h"
#include "programs/model/toolbarlist.h"
#include "programs/starter.h"
#include "programs/toolbar.h"

namespace vantor {

static void registerWindowKinds() {
    mwinRegisterKind();  // kind 2, file windows
    cpyRegisterKind();   // kind 6, Copy/Move dialogs
    fndRegisterKind();   // kind 4, Find dialogs
    remRegisterKind();   // kind 7, Remove dialogs
    propRegisterKind();  // kind 5, Properties dialogs
    mkdirRegisterKind(); // kind 9, New directory
    cmdRegisterKind();   // kind 3, the Program Starter (and its directory)
}

void wireHooks() {
    registerWindowKinds();

    registryHooks.closeWindow = mwinQuitCB;

    // the file operation dialogs
    mwinHooks.copyMove = cpyCopyMove;
    mwinHooks.remove = remOpenFor;
    mwinHooks.properties = propOpenFor;
    mwinHooks.find = fndOpenFor;
    mwinHooks.makeDir = mkdirOpen;
    mwinHooks.filter = fltrView;
    mwinHooks.selectSome = slctView;

    // command execution and the Program Starter
    mwinHooks.execCmd = cmdExecCmd;
    mwinHooks.programStarter = cmdStarterFor;
    mwinHooks.starterField = cmdStarterField;
    mwinHooks.starterDrop = cmdStarterDrop;
    dirModelHooks.changeDir = cmdChangeDirCB;

    // the setup file: saved by "Save Options" and on Exit; the parts that
    // keep sections in it add them (setupAddSection) and what they release
    // at exit (setupAddRelease) below their own lines
    mwinHooks.saveSetup = mwinSaveSetup;
    mwinHooks.releaseAtExit = setupReleaseAll;

    // the list editor's buttons show built-in pictures; the associations
    // and icon extensions (with their built-in rows until the setup file
    // is read) and their editors
    maplSetPixmap = mwinSetPixmapToWidget;
    assListsInit();
    mwinHooks.associations = assOpenAssociations;
    mwinHooks.iconExtensions = assOpenIconExtensions;
    mwinHooks.iconExtensionMatch = assIconExtensionMatch;
    setupAddSection({"associations", assSaveAll, assReadAll});
    setupAddRelease(assReleaseAll);

    // the toolbar and its editor; the toolbar keeps its list, icon path,
    // layout and place in the setup file, and frees them at exit
    tbarInit();
    mwinHooks.toolbarToggle = tbarToggleFor;
    mwinHooks.toolbarEditor = tbarEditorFor;
    setupAddSection({"toolbar", tbarSaveAll, tbarReadAll});
    setupAddRelease(tbarReleaseAll);

    // the help texts (read here, before the first window hooks a control
    // to them), the Help window and the About box; at exit the help texts
    // are saved when they were edited
    helpWindow = hlpMake();
    kitHooks.helpText = hlpStatusText;
    kitHooks.helpView = hlpKitView;
    mwinHooks.help = hlpViewFor;
    mwinHooks.about = aboutOpenFor;
    setupAddRelease(hlpReleaseAtExit);
    probe::install();

    // drags with other programs: the file windows take their drops and
    // offer internal drags that leave this program's windows
    mwinInstallXdnd();

    // a press anywhere but in the pane of the last click makes the next
    // click a first click (filewin/input/pointer.h)
    mwinInstallClickForgetting(display);

    // the Link dialog (kind 8): Edit > Link, F5 and the "link" button
    lnkRegisterKind();
    mwinHooks.link = lnkOpenFor;
}

template <class Record, size_t N>
static bool missingIn(const char* recordName, const Record& record, const HookMember<Record> (&members)[N],
                      std::string* missing) {
    const char* member = hookFirstMissing(record, members);
    if (member) *missing = std::string(recordName) + "." + member;
    return member != nullptr;
}

std::string missingHook() {
    std::string missing;
    if (missingIn("dirModelHooks", dirModelHooks, dirModelHookMembers, &missing)) return missing;
    if (missingIn("kitHooks", kitHooks, kitHookMembers, &missing)) return missing;
    if (missingIn("xdndHooks", xdndHooks, xdndHookMembers, &missing)) return missing;
    if (!maplSetPixmap) return "maplSetPixmap";
    if (missingIn("registryHooks", registryHooks, registryHookMembers, &missing)) return missing;
    if (missingIn("mwinHooks", mwinHooks, mwinHookMembers, &missing)) return missing;
    if (missingIn("tbarListHooks", tbarListHooks, tbarListHookMembers, &missing)) return missing;
    return "";
}

void checkHooks() {
    const std::string missing = missingHook();
    if (missing.empty()) return;
    std::fprintf(stderr, "vantor: internal error: hook %s is not installed\n", missing.c_str());
    std::exit(EX_SOFTWARE);
}

void installHooks() {
    wireHooks();
    checkHooks();
}

}  // namespace vantor
