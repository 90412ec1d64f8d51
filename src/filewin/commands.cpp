/*
 * Turns menu choices and button presses of a file window into changes of that window, and holds
 * the tables that tie labels, help keys and callbacks together. Xt hands every callback here an
 * untyped client pointer, which the window commands turn back into a FileWindow. View and sort
 * commands change the window's fields, recalculate the layout and mark the file pane for painting,
 * while others pass the window on to dialogs or to functions in mwinHooks. Closing a window and
 * leaving the program both work on the shared winList, and both keep topShell pointing at a shell
 * that still exists.
 */
#include "filewin/commands.h"

#include <Xm/Xm.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/dialogops.h"
#include "filewin/input/selection.h"
#include "filewin/loading.h"
#include "filewin/model/sortorder.h"
#include "filewin/panes.h"
#include "filewin/restore.h"
#include "filewin/probes.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/treepane.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"
#include "kit/msgbox.h"

namespace vantor {

// Unchecked cast: the client data registered with the callback has to be the FileWindow itself.
// Null passes through as null, and a callback that uses the result without a test relies on being
// registered with a window.
static FileWindow* winOf(XtPointer p) { return static_cast<FileWindow*>(p); }

// Switches how the entries are shown. The mode is stored before mwinCalc because that call
// receives nothing but the window and has to find the new mode there; marking the pane dirty comes
// last, once the layout is settled. A null window is ignored.
void mwinSetView(FileWindow* w, int mode) {
    if (!w) return;
    w->viewMode = static_cast<uint16_t>(mode);
    mwinCalc(w);
    mwinMarkDirty(w, kClearFiles);
}

void mwinViewLrgIconsCB(Widget, XtPointer p, XtPointer) { mwinSetView(winOf(p), kViewLarge); }
void mwinViewSmlIconsCB(Widget, XtPointer p, XtPointer) { mwinSetView(winOf(p), kViewSmall); }
void mwinViewDetailsCB(Widget, XtPointer p, XtPointer) { mwinSetView(winOf(p), kViewDetails); }

// Shared by the three layout buttons; the null test here lets them pass on whatever winOf
// returned.
static void setStyle(FileWindow* w, int style) {
    if (!w) return;
    mwinViewStyle(w, style);
}
void btnFixedCB(Widget, XtPointer p, XtPointer) { setStyle(winOf(p), kLayoutFixed); }
void btnVerticalCB(Widget, XtPointer p, XtPointer) { setStyle(winOf(p), kLayoutSideBySide); }
void btnHorizontalCB(Widget, XtPointer p, XtPointer) { setStyle(winOf(p), kLayoutStacked); }

// Goes to the directory above the current tree line: with "/usr/lib" current, the window changes
// to "/usr". Nothing happens without a window, without a valid current line, or at "/", which has
// no parent.
void btnParentCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    // treeCurrent may not name a line, so it is checked before it is used as an index into
    // treeLines below.
    if (!w || !validLineIndex(w, w->treeCurrent)) return;
    const char* cur = dirTreePathName(w->treeLines[w->treeCurrent].node);
    if (!cur || strcmp(cur, "/") == 0) return;
    // The parent is copied into a string of its own, so the argument of mwinChangePathName stays
    // valid whatever the change does to the tree lines and their nodes. A path for which dirname
    // gives null leads to "/".
    std::string up = dirname(cur) ? dirname(cur) : "/";
    mwinChangePathName(w, up.c_str());
}

// Sorting: the chosen item of each group stays insensitive while it holds.
static void chooseItem(Widget* slot, Widget item) {
    // The old item is released before the new one is greyed out. With the order reversed, choosing
    // the item already in the slot would leave it sensitive although it still holds.
    if (*slot) XtSetSensitive(*slot, True);
    // A null item is allowed: the group then has no greyed item, and the slot is emptied.
    if (item) XtSetSensitive(item, False);
    *slot = item;
}

// Sorts again by the key already in force, after a change of direction or of the place of
// directories. The order has to be settled before the layout is calculated, and both before the
// pane is painted.
static void resort(FileWindow* w) {
    mwinSort(w, w->sortKey);
    mwinCalc(w);
    mwinMarkDirty(w, kClearFiles);
}

// The flag is set before resort because mwinSort is given just the window and the key, and so has
// to read the rest of the ordering from the window. The window is used without a test and must not
// be null.
static void sortDirs(Widget item, XtPointer p, int on) {
    FileWindow* w = winOf(p);
    w->dirsFirst = on;
    chooseItem(&w->dirsFirstItem, item);
    resort(w);
}
// Works like sortDirs for the direction, with a slot of its own, so choosing "Descending" does not
// disturb the greyed item of the other two groups.
static void sortOrder(Widget item, XtPointer p, int descending) {
    FileWindow* w = winOf(p);
    w->descending = descending;
    chooseItem(&w->orderItem, item);
    resort(w);
}
// Marks an item as the current sort key without sorting anything, so that code outside can bring
// the menu in line with a window's key. Returns 0 and leaves the earlier choice alone when the
// window or the item is missing, else 1.
int mwinCurrentSort(FileWindow* w, Widget item) {
    if (!w || !item) return 0;
    chooseItem(&w->sortKeyItem, item);
    return 1;
}

// Sorts by a newly chosen key. It does not go through resort, which would sort by w->sortKey, the
// key held before this choice; the new one is handed to mwinSort directly.
static void sortKey(Widget item, XtPointer p, int key) {
    FileWindow* w = winOf(p);
    mwinSort(w, key);
    mwinCurrentSort(w, item);
    mwinCalc(w);
    mwinMarkDirty(w, kClearFiles);
}

static void mwinSortDirFirstCB(Widget i, XtPointer p, XtPointer) { sortDirs(i, p, 1); }
static void mwinSortNoDirFirstCB(Widget i, XtPointer p, XtPointer) { sortDirs(i, p, 0); }
static void mwinSortAscendingCB(Widget i, XtPointer p, XtPointer) { sortOrder(i, p, 0); }
static void mwinSortDescendingCB(Widget i, XtPointer p, XtPointer) { sortOrder(i, p, 1); }
static void mwinSortNameCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortName); }
static void mwinSortSizeCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortSize); }
static void mwinSortModTimeCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortModTime); }
static void mwinSortCreateTimeCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortCreateTime); }
static void mwinSortAccessTimeCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortAccessTime); }
static void mwinSortUserIdCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortUserId); }
static void mwinSortGrpIdCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortGroupId); }
static void mwinSortUserNameCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortUserName); }
static void mwinSortGrpNameCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortGroupName); }
static void mwinSortINodeCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortINode); }
static void mwinSortLinksCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortLinks); }
// "Unsorted" is a key like the others here: it takes the same path with kSortNone and becomes the
// greyed item of the key group.
static void mwinSortUnsortedCB(Widget i, XtPointer p, XtPointer) { sortKey(i, p, kSortNone); }

// Selects all entries of the window and counts them afresh. Starting from 0 keeps entries that
// were already selected from counting twice: with 5 entries, 2 of them selected, the count ends at
// 5 and not at 7.
void mwinSelectAllCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    w->selectedCount = 0;
    // The first node is the head of the list and no entry, so the walk starts behind it. A window
    // without a list selects nothing and keeps the count 0.
    for (Udch* n = w->entries ? w->entries->next : nullptr; n; n = n->next) {
        dirSelect(n, 1);
        ++w->selectedCount;
    }
    // The status is repainted along with the files, since the selection count has changed too.
    mwinMarkDirty(w, kPaintFiles | kPaintStatus);
}

// Clears the mark on all entries, not just on those known to be selected, so marks and count agree
// afterwards whatever they were before. The head of the list is skipped as in mwinSelectAllCB.
void mwinUnSelectAllCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    for (Udch* n = w->entries ? w->entries->next : nullptr; n; n = n->next) dirSelect(n, 0);
    w->selectedCount = 0;
    mwinMarkDirty(w, kPaintFiles | kPaintStatus);
}

// Fits mwinExit to the message box, whose hook returns nothing; the result, 0 when a window
// refused to close, is dropped.
static void exitHook() { mwinExit(); }

// Closes one window. Returns what UdchDelete reports, or 0 when this call closed nothing: no
// window given, the window is not in a list, or it is the last one and the user is asked first.
int mwinQuit(FileWindow* w) {
    if (!w) return 0;
    // The last file window is not deleted here. Its closing means leaving the program, so the work
    // is left to exitHook, which runs the full mwinExit with its saving and releasing.
    if (winListCount(winList, kWinFile) <= 1) {
        // OK leaves the program; Cancel, or closing the box, keeps it
        MessageBox(w->shell, "Exit",
                   "Closing the last window will exit the program, \nreally you want to close this window",
                   kMbQuestion, kMbOk | kMbCancel, exitHook, nullptr);
        return 0;
    }
    // Read before the deletion, because w may be gone afterwards; the value then serves for the
    // comparison alone and is not used as a widget.
    Widget closing = w->shell;
    Udch* node = winGetListFromObj(w);
    int r = node ? UdchDelete(node, winListDest) : 0;
    // topShell changes only when the window that went away owned it. After a refused deletion r is
    // 0 and the shell still exists, so it stays.
    if (r && closing == topShell) {
        Udch* first = winListFindFirst(winList, kWinFile);
        topShell = first ? winGetShellFromList(first) : nullptr;
    }
    return r;
}

void mwinQuitCB(Widget, XtPointer p, XtPointer) { mwinQuit(winOf(p)); }

// Frees a string and clears its pointer, so a second release does no harm: free accepts null. The
// string has to come from malloc or a relative such as strdup.
static void releaseOwned(char** s) {
    free(*s);
    *s = nullptr;
}

// 1 while mwinExit is closing the windows, so code running during a deletion can tell leaving the
// program from closing one window. Goes back to 0 when a window refuses.
int mwinExiting = 0;

// Leaves the program: saves the setup, closes the windows, then releases the shared data. Returns
// 0 when a window refuses to close; otherwise it does not return, since exit ends the process.
int mwinExit() {
    mwinExiting = 1;
    // Saved first, while all windows are still there to be described. It has therefore been saved
    // even when a window refuses afterwards and the program goes on.
    if (mwinHooks.saveSetup) mwinHooks.saveSetup();
    // members from the first on; a refusing window stops the exit there,
    // and the windows closed so far stay closed
    while (winList && winList->next) {
        // A successful deletion has to take the node out of the list, as the loop never moves on
        // by itself: winList->next is then the following window. With three windows it runs three
        // times and leaves the bare head.
        if (!UdchDelete(winList->next, winListDest)) {
            // the program goes on: message boxes need a shell that exists
            Udch* first = winListFindFirst(winList, kWinFile);
            topShell = first ? winGetShellFromList(first) : nullptr;
            // Must be cleared before going on, or windows closed later one by one would look like
            // part of an exit.
            mwinExiting = 0;
            return 0;
        }
    }
    // The head goes last, because the loop above reaches the windows through it.
    if (winList) {
        UdchDelete(winList, winListDest);
        winList = nullptr;
    }
    // No window is left at this point, so the pointer must not go on naming a destroyed shell.
    topShell = nullptr;
    // The terminal's script is not removed here: it removes itself once
    // the shell in the terminal has read it, and a terminal started just
    // before Exit may not have read it yet.
    if (mwinHooks.releaseAtExit) mwinHooks.releaseAtExit();
    releaseOwned(&CommandFile);
    releaseOwned(&EditCommand);
    releaseOwned(&XtermCommand);
    histClear(histList);
    // Either list may never have been made, so both are tested; they are cleared below because
    // exit still runs code that could look at them.
    if (UserList) UdchEmptyAndDel(UserList, usrDest);
    if (GrpList) UdchEmptyAndDel(GrpList, grpDest);
    UserList = nullptr;
    GrpList = nullptr;
    // Runs the atexit handlers and the destructors of static objects. They find the globals above
    // null instead of pointing at freed memory.
    exit(0);
}

void mwinExitCB(Widget, XtPointer, XtPointer) { mwinExit(); }

int NotImplemented(Widget parent) {
    MessageBox(parent, "vantor", "Program not yet implemented", kMbInformation, kMbOk, nullptr,
               nullptr);
    return 1;
}

// ---- commands that reach the dialogs and the other parts -----------------------

// A part that may take a while to appear shows the busy pointer meanwhile.
template <class Fn>
static void busy(FileWindow* w, Fn fn) {
    // Put up before fn and taken down after it, so the pointer covers the whole call. fn runs at
    // once, within this function.
    SetCursor(w->shell, curWatch);
    fn();
    // fn may have closed the window, so w is looked up by its address again before w->shell is
    // read. For a window that is gone there is no pointer to set back.
    if (winGetListFromObj(w)) SetCursor(w->shell, curNormal);
}

void mwinNewCB(Widget, XtPointer p, XtPointer) { mwinNew(winOf(p)); }
void mwinMkdirCB(Widget, XtPointer p, XtPointer) { mwinMkDir(winOf(p)); }
void mwinOpenCB(Widget, XtPointer p, XtPointer) { mwinOpen(winOf(p)); }
void mwinFindCB(Widget, XtPointer p, XtPointer) { mwinFind(winOf(p)); }
void mwinCommandCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    // This hook is called without a test, unlike saveSetup, so it has to be installed before the
    // menu or the button can be used. The same holds for the toolbar, association, icon, help and
    // about hooks below.
    busy(w, [w] { mwinHooks.programStarter(w); });
}
// Copy and move share one function; the second argument chooses, 0 for copying and 1 for moving.
void btnCopyCB(Widget, XtPointer p, XtPointer) { mwinCopyMove(winOf(p), 0); }
void btnMoveCB(Widget, XtPointer p, XtPointer) { mwinCopyMove(winOf(p), 1); }
void btnLinkCB(Widget, XtPointer p, XtPointer) { mwinLink(winOf(p)); }
void mwinGrepCB(Widget, XtPointer p, XtPointer) { NotImplemented(winOf(p)->shell); }
void btnMwinDelCB(Widget, XtPointer p, XtPointer) { mwinDel(winOf(p), kDelSelection); }
void mwinSelectSomeCB(Widget, XtPointer p, XtPointer) { mwinSelectSome(winOf(p)); }
void mwinCopySelectionCB(Widget, XtPointer p, XtPointer) { mwinOwnSelection(winOf(p)); }
void mwinPropCB(Widget, XtPointer p, XtPointer) { mwinProp(winOf(p)); }
void mwinFilterCB(Widget, XtPointer p, XtPointer) { mwinFilter(winOf(p)); }
void mwinViewToolbarCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    busy(w, [w] { mwinHooks.toolbarToggle(w); });
}
void mwinAssociateCB(Widget, XtPointer p, XtPointer) { mwinHooks.associations(winOf(p)); }
void mwinIconExtensionCB(Widget, XtPointer p, XtPointer) { mwinHooks.iconExtensions(winOf(p)); }
void mwinToolbarCB(Widget, XtPointer p, XtPointer) {
    FileWindow* w = winOf(p);
    busy(w, [w] { mwinHooks.toolbarEditor(w); });
}
// Saves through the same hook as mwinExit, but without leaving. Does nothing when no hook is
// installed.
void mwinSaveOptionsCB(Widget, XtPointer, XtPointer) {
    if (mwinHooks.saveSetup) mwinHooks.saveSetup();
}
void mwinHelpCB(Widget, XtPointer p, XtPointer) { mwinHooks.help(winOf(p), "MWIN_HELP"); }
void AboutProduct(Widget, XtPointer p, XtPointer) { mwinHooks.about(winOf(p)); }

// ---- tables ---------------------------------------------------------------

static MnuItem itemFile[] = {
    {mwinNewCB, "New", 1, nullptr, nullptr},
    {mwinMkdirCB, "New Directory", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinOpenCB, "Open", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinFindCB, "Find", 1, nullptr, nullptr},
    {mwinCommandCB, "Program Starter", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinQuitCB, "Close", 1, nullptr, nullptr},
    {mwinExitCB, "Exit", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// As in the other item tables, a row names its callback and its label, "SEPARATOR" rows have no
// callback, and a row of nulls ends the table. That last row must stay, since the array carries no
// count.
static MnuItem itemEdit[] = {
    {btnCopyCB, "Copy", 1, nullptr, nullptr},
    {btnMoveCB, "Move", 1, nullptr, nullptr},
    {btnLinkCB, "Link", 1, nullptr, nullptr},
    {btnMwinDelCB, "Delete", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinSelectAllCB, "Select All", 1, nullptr, nullptr},
    {mwinSelectSomeCB, "Select Some", 1, nullptr, nullptr},
    {mwinUnSelectAllCB, "Unselect All", 1, nullptr, nullptr},
    {mwinCopySelectionCB, "Copy Selected to clipboard", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinPropCB, "Properities", 1, nullptr, nullptr},
    // Last, so that the items above keep their places for the keyboard.
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinRestoreCB, "Restore", 1, nullptr, nullptr},  // out of a trash's files folder
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// The labels appear again in menuHelp, letter for letter including their spelling. Changing a
// label here means changing its row there as well, or the two no longer match.
static MnuItem itemView[] = {
    {mwinRecursiveCB, "Show All Levels", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinViewLrgIconsCB, "Large Icons", 1, nullptr, nullptr},
    {mwinViewSmlIconsCB, "Smale Icons", 1, nullptr, nullptr},
    {mwinViewDetailsCB, "Details", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinFilterCB, "Filter", 1, nullptr, nullptr},
    {mwinRefreshCB, "Refresh", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinViewToolbarCB, "Toolbar on/off", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// The separators divide the items into the three groups that chooseItem handles through
// dirsFirstItem, orderItem and sortKeyItem. One item of a group can be in force at a time, so a
// new sort key belongs in the last group.
static MnuItem itemSort[] = {
    {mwinSortDirFirstCB, "Directories first", 1, nullptr, nullptr},
    {mwinSortNoDirFirstCB, "Directories first off", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinSortAscendingCB, "Ascending", 1, nullptr, nullptr},
    {mwinSortDescendingCB, "Descending", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinSortNameCB, "Name", 1, nullptr, nullptr},
    {mwinSortSizeCB, "Size", 1, nullptr, nullptr},
    {mwinSortModTimeCB, "Modify Time", 1, nullptr, nullptr},
    {mwinSortCreateTimeCB, "Create Time", 1, nullptr, nullptr},
    {mwinSortAccessTimeCB, "Access Time", 1, nullptr, nullptr},
    {mwinSortUserIdCB, "User ID", 1, nullptr, nullptr},
    {mwinSortGrpIdCB, "Group ID", 1, nullptr, nullptr},
    {mwinSortUserNameCB, "User Name", 1, nullptr, nullptr},
    {mwinSortGrpNameCB, "Group Name", 1, nullptr, nullptr},
    {mwinSortINodeCB, "I-Node", 1, nullptr, nullptr},
    {mwinSortLinksCB, "Links", 1, nullptr, nullptr},
    {mwinSortUnsortedCB, "unsorted", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

static MnuItem itemMisc[] = {
    {mwinAssociateCB, "Association list", 1, nullptr, nullptr},
    {mwinIconExtensionCB, "Icon extensions to automaticaly display there Pixmaps", 1, nullptr, nullptr},
    {mwinToolbarCB, "Toolbar", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {mwinSaveOptionsCB, "Save Options", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// One history row as it looks before a directory has been entered. The macro keeps the rows
// identical and is undefined right after the table.
#define VANTOR_HIST_ROW {histPwdCB, "(Empty)", 1, nullptr, nullptr}
// Twenty history rows at index 0 to 19, the separator at 20 and "Home" at 21. All of them share
// histPwdCB, which therefore has to tell the rows apart by something other than the callback. The
// table is not static, so code outside can reach the rows; adding or removing one shifts "Home".
MnuItem itemHist[] = {
    VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW,
    VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW,
    VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW,
    VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW, VANTOR_HIST_ROW,
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {histPwdCB, "Home", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
#undef VANTOR_HIST_ROW

static MnuItem itemHelp[] = {
    {mwinHelpCB, "Main window", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {AboutProduct, "About the Project", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

// The menu bar from left to right, ended by a row of nulls. The titles are the first column of
// menuHelp, so renaming a menu means changing its rows there too. The items of "Window" come from
// a table that is not defined here.
MnuMenu menu[] = {
    {"File", itemFile, 1, nullptr, nullptr, nullptr},
    {"Edit", itemEdit, 1, nullptr, nullptr, nullptr},
    {"View", itemView, 1, nullptr, nullptr, nullptr},
    {"Sorting", itemSort, 1, nullptr, nullptr, nullptr},
    {"Options", itemMisc, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenu, 1, nullptr, nullptr, nullptr},
    {"History", itemHist, 1, nullptr, nullptr, nullptr},
    {"Help", itemHelp, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// Items that do what a button does share the button's key.
const MnuHelp menuHelp[] = {
    {"File", "New", "MWIN_NEW"},
    {"File", "New Directory", "MWIN_MKDIR"},
    {"File", "Open", "MWIN_OPEN"},
    {"File", "Find", "MWIN_FIND"},
    {"File", "Program Starter", "MWIN_MENU_STARTER"},
    {"File", "Close", "MWIN_EXIT"},
    {"File", "Exit", "MWIN_MENU_EXIT"},
    {"Edit", "Copy", "MWIN_COPY"},
    {"Edit", "Move", "MWIN_MOVE"},
    {"Edit", "Link", "MWIN_LINK"},
    {"Edit", "Delete", "MWIN_DEL"},
    {"Edit", "Select All", "MWIN_MENU_SELECTALL"},
    {"Edit", "Select Some", "MWIN_MENU_SELECTSOME"},
    {"Edit", "Unselect All", "MWIN_MENU_UNSELECTALL"},
    {"Edit", "Copy Selected to clipboard", "MWIN_MENU_CLIPBOARD"},
    {"Edit", "Properities", "MWIN_PROP"},
    {"Edit", "Restore", "MWIN_MENU_RESTORE"},
    {"View", "Show All Levels", "MWIN_MENU_ALLLEVELS"},
    {"View", "Large Icons", "MWIN_LARGE"},
    {"View", "Smale Icons", "MWIN_SMALL"},
    {"View", "Details", "MWIN_DETAILS"},
    {"View", "Filter", "MWIN_MENU_FILTER"},
    {"View", "Refresh", "MWIN_MENU_REFRESH"},
    {"View", "Toolbar on/off", "MWIN_MENU_TOOLBARONOFF"},
    {"Sorting", "Directories first", "MWIN_MENU_DIRFIRST"},
    {"Sorting", "Directories first off", "MWIN_MENU_DIRFIRSTOFF"},
    {"Sorting", "Ascending", "MWIN_MENU_ASCENDING"},
    {"Sorting", "Descending", "MWIN_MENU_DESCENDING"},
    {"Sorting", "Name", "MWIN_MENU_SORTBY"},
    {"Sorting", "Size", "MWIN_MENU_SORTBY"},
    {"Sorting", "Modify Time", "MWIN_MENU_SORTBY"},
    {"Sorting", "Create Time", "MWIN_MENU_SORTBY"},
    {"Sorting", "Access Time", "MWIN_MENU_SORTBY"},
    {"Sorting", "User ID", "MWIN_MENU_SORTBY"},
    {"Sorting", "Group ID", "MWIN_MENU_SORTBY"},
    {"Sorting", "User Name", "MWIN_MENU_SORTBY"},
    {"Sorting", "Group Name", "MWIN_MENU_SORTBY"},
    {"Sorting", "I-Node", "MWIN_MENU_SORTBY"},
    {"Sorting", "Links", "MWIN_MENU_SORTBY"},
    {"Sorting", "unsorted", "MWIN_MENU_UNSORTED"},
    {"Options", "Association list", "MWIN_MENU_ASSOC"},
    {"Options", "Icon extensions to automaticaly display there Pixmaps", "MWIN_MENU_ICONEXT"},
    {"Options", "Toolbar", "MWIN_MENU_TOOLBAR"},
    {"Options", "Save Options", "MWIN_MENU_SAVEOPTIONS"},
    {"Window", "Iconize", "MWIN_MENU_ICONIZE"},
    {"Window", "Iconize other", "MWIN_MENU_ICONOTHER"},
    {"Window", "Iconize all to one icon", "MWIN_MENU_ICONALL"},
    {"Window", "Close", "MWIN_MENU_WINCLOSE"},
    {"Window", "Close other", "MWIN_MENU_CLOSEOTHER"},
    {"History", "Home", "MWIN_MENU_HOME"},
    {"Help", "Main window", "MWIN_MENU_HELP"},
    {"Help", "About the Project", "MWIN_MENU_ABOUT"},
    {nullptr, nullptr, nullptr},
};

// Buttons reuse the menu callbacks where both exist, so a change to a callback affects both.
// "exit" closes one window through mwinQuitCB and shares its help key with "Close" in the File
// menu, not with "Exit". The array size is fixed: more rows than kFileButtons do not compile, and
// missing rows would be filled with nulls and zeros without an error.
const FileButtonRow fileButtons[kFileButtons] = {
    {"parent", 106, "MWIN_PARENT", btnParentCB},
    {"new", 104, "MWIN_NEW", mwinNewCB},
    {"mkdir", 102, "MWIN_MKDIR", mwinMkdirCB},
    {"open", 105, "MWIN_OPEN", mwinOpenCB},
    {"copy", 91, "MWIN_COPY", btnCopyCB},
    {"move", 103, "MWIN_MOVE", btnMoveCB},
    {"link", 101, "MWIN_LINK", btnLinkCB},
    {"properities", 108, "MWIN_PROP", mwinPropCB},
    {"delete", 92, "MWIN_DEL", btnMwinDelCB},
    {"find", 135, "MWIN_FIND", mwinFindCB},
    {"grep", 136, "MWIN_GREP", mwinGrepCB},
    {"exec", 96, "MWIN_EXEC", mwinCommandCB},
    {"large", 100, "MWIN_LARGE", mwinViewLrgIconsCB},
    {"small", 111, "MWIN_SMALL", mwinViewSmlIconsCB},
    {"details", 93, "MWIN_DETAILS", mwinViewDetailsCB},
    {"vertical", 114, "MWIN_VERTICAL", btnVerticalCB},
    {"horizontal", 99, "MWIN_HORIZ", btnHorizontalCB},
    {"fixed", 98, "MWIN_FIXED", btnFixedCB},
    {"newwindow", 115, "MWIN_NEWWINDOW", btnNewWindowCB},
    {"exit", 89, "MWIN_EXIT", mwinQuitCB},
};

}  // namespace vantor
