#include "filewin/loading.h"

#include <Xm/Xm.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/entrypass.h"
#include "filewin/entrypath.h"
#include "filewin/input/pointer.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/model/sortorder.h"
#include "filewin/probes.h"
#include "filewin/watching.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/treepane.h"
#include "foundation/strutil.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

// Works on the text alone and never asks the file system: base /home/a with src//./lib/ becomes
// /home/a/src/lib. An empty answer leaves the path to the caller, and mwinChangePathName then
// hands the uncleaned one to the system.
std::string mwinCleanPath(const char* base, const char* path) {
    if (!path || !*path) return std::string();
    std::string in = path;
    if (in[0] != '/') in = std::string(base ? base : "/") + "/" + in;
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        while (i < in.size() && in[i] == '/') ++i;
        size_t j = in.find('/', i);
        if (j == std::string::npos) j = in.size();
        std::string comp = in.substr(i, j - i);
        i = j;
        if (comp.empty() || comp == ".") continue;
        // If /tmp/x is a link to /var/log, /tmp/x/.. is /var, while dropping components from the
        // text would give /tmp.
        if (comp == "..") return std::string();  // left to the system (links)
        out += "/" + comp;
    }
    if (out.empty()) out = "/";
    if (out.size() > kPathMax) return std::string();
    return out;
}

// The window's current sort key and flags as one order.
static SortSpec windowOrder(const FileWindow* w) {
    SortSpec order;
    order.sortKey = w->sortKey;
    order.dirsFirst = w->dirsFirst;
    order.descending = w->descending;
    return order;
}

int mwinSort(FileWindow* w, int key) {
    if (!w) return 0;
    w->sortKey = key;
    // Comes before the sort, since an order may need statuses that have not been read yet.
    mwinReadForOrder(w, key, w->dirsFirst);
    fileSort(w->icons.data(), w->iconCount, w->sortFrom, windowOrder(w));
    return 1;
}

int mwinComp(long i, long j, void* window) {
    FileWindow* w = static_cast<FileWindow*>(window);
    return fileCompare(w->icons[i]->entry, w->icons[j]->entry, windowOrder(w));
}

// Exchanges only the pointers; the records stay put in iconStore. Like mwinComp it takes positions
// in icons without checking them, so both must be below iconCount.
void mwinSwap(long i, long j, void* window) {
    FileWindow* w = static_cast<FileWindow*>(window);
    std::swap(w->icons[i], w->icons[j]);
}

// The directory's modification time in nanoseconds; -1 when it is gone.
static long long mtimeNs(const char* path) {
    struct stat st;
    if (lstat(path, &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

static void rebuildLinesKeepingMarks(FileWindow* w) { mwinReload(w, kReloadTree, kTreeKeepMarks); }

// The watching reads through these; set before anything is watched.
static void setWatchReaders() {
    mwinWatchReaders.readShown = mwinReloadChanged;
    mwinWatchReaders.rebuildLines = rebuildLinesKeepingMarks;
}

int mwinReadDir(FileWindow* w) {
    if (!w) return 0;
    setWatchReaders();
    mwinLock(w, kBusyRead);
    probe::readStarts(w);
    if (!mwinTreeSelPath(w)) mwinBuildTree(w, kTreeFromPath);
    mwinFilesDest(w);
    // watched before the listing, and what was queued counts as read: a
    // change during the listing is read once more, none is missed
    mwinWatchShown(w);
    // taken before the listing: a change during it is seen again next time
    w->readMtimeNs = mtimeNs(w->path);
    w->dirEntry = dirAdd(nullptr, w->path);
    dirStat(w->dirEntry);
    w->iconCount = dirReadDir(w->entries, w->path, w->filter, 0);
    // the index of the records in list order; one block of records
    w->iconStore.assign(static_cast<size_t>(w->iconCount), FileIcon{});
    w->icons.resize(static_cast<size_t>(w->iconCount));
    int n = 0;
    for (Udch* p = w->entries->next; p && n < w->iconCount; p = p->next, ++n) {
        w->iconStore[n].entry = p;
        w->icons[n] = &w->iconStore[n];
    }
    w->iconCount = n;
    w->icons.resize(static_cast<size_t>(n));
    // statuses come later, from the pass or when an entry is drawn
    mwinStartPass(w);
    mwinSort(w, w->sortKey);
    mwinMarkDirty(w, kClearFiles | kPaintStatus | kPaintTitle);
    mwinUnLock(w, kBusyRead);
    return 1;
}

int mwinSetTree(FileWindow* w, Udch* list, int first) {
    return treeSetLines(w->treeLines, list, first);
}

// Turns the tree's nodes into lines and lays them out. With kTreeKeepMarks no line is sought by
// path and treeCurrent is merely brought back into range, so a caller that added or removed lines
// above it must correct it, as mwinTreeViewHide does.
int mwinBuildTree(FileWindow* w, int flags) {
    if (!w) return 0;
    mwinLock(w, kBusyTree);
    mwinMarkDirty(w, kClearTree);  // before the current line is marked again
    mwinTreeDest(w, flags);
    if (flags & kTreeFromPath) dirTreeBuild(w->tree, w->path, 0);
    long count = dirTreeCount(w->tree);
    w->treeLines.assign(static_cast<size_t>(count), TreeLine{});
    int made = mwinSetTree(w, w->tree, 0);
    w->treeLines.resize(static_cast<size_t>(made));
    w->treeLineCount = made;
    if (!validLineIndex(w, w->treeCurrent)) w->treeCurrent = 0;
    // Layout precedes the marking, because mwinTreeSelPath scrolls the current line into view and
    // needs its place.
    mwinCalcTree(w);
    if (!(flags & kTreeKeepMarks)) mwinTreeSelPath(w);
    w->treeLinesChanged = 1;
    setWatchReaders();
    mwinWatchSync(w);
    mwinUnLock(w, kBusyTree);
    return made;
}

// Marks the first line whose whole path equals the window's and scrolls to it. 0 means that no
// line shows the path; mwinReadDir then builds a new tree, and mwinRefreshCB climbs to the parent.
int mwinTreeSelPath(FileWindow* w) {
    if (!w) return 0;
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        const char* p = dirTreePathName(w->treeLines[i].node);
        if (p && strcmp(p, w->path) == 0) {
            mwinTreeSelectIcon(w, i, 1);
            mwinViewSelectedIcon(w);
            return 1;
        }
    }
    return 0;
}

int mwinViewSelectedIcon(FileWindow* w) {
    if (!w || !w->treeVScroll || w->treeWidth == 0) return 0;
    if (!validLineIndex(w, w->treeCurrent)) return 0;
    const TreeLine& l = w->treeLines[w->treeCurrent];
    int v = treeShowVertical(*w, l);
    if (v) scrAddValue(w->treeVScroll, v, kScrAdd | kScrNotify);
    int h = treeShowHorizontal(*w, l);
    if (h) scrAddValue(w->treeHScroll, h, kScrAdd | kScrNotify);
    return 1;
}

int mwinReload(FileWindow* w, unsigned parts, int treeFlags) {
    if (!w) return 0;
    // marked first: what the reading redraws on its way (the tree's current
    // line) is left to the one paint that follows
    mwinMarkDirty(w, kPaintStatus | ((parts & kReloadFiles) ? kClearFiles : 0u) |
                         ((parts & (kReloadTree | kReloadTreeLine)) ? kClearTree : 0u));
    // Files come first: mwinReadDir makes the line of w->path current, and the tree-line step
    // below refreshes that line's node.
    if (parts & kReloadFiles) {
        mwinReadDir(w);
        mwinCalc(w);
    }
    if ((parts & kReloadTreeLine) && validLineIndex(w, w->treeCurrent)) {
        Udch* node = w->treeLines[w->treeCurrent].node;
        const DirTreeNode* t = DirTreeNodeOf(node);
        // Asked before the refresh, which may free the node that t points to.
        const bool goes = !(t && t->path && UFileIsDir(t->path));
        dirTreeRefresh(node, 0);
        // the line's node is freed with its directory: no line may be
        // looked at before they are built again
        if (goes) {
            mwinTreeDest(w, kTreeKeepMarks);
            w->treeCurrent = 0;
        }
    }
    if (parts & (kReloadTree | kReloadTreeLine)) mwinBuildTree(w, treeFlags);
    return 1;
}

// The error box of a failed change, with the system's reason.
static void changeFailed(FileWindow* w, const char* newPath, int err) {
    std::string text = std::string("Cannot change to\n") + newPath + "\n" + strerror(err);
    MessageBox(w->shell, newPath, text.c_str(), kMbError, kMbOk, nullptr, nullptr);
}

int mwinChangePathName(FileWindow* w, const char* newPath) {
    if (!w || !newPath) return 0;
    SetCursor(w->shell, curWatch);
    std::string target = mwinCleanPath(w->path, newPath);
    std::string viaSystem;  // a path with ".." is left to chdir, then read back
    if (target.empty()) {
        viaSystem = newPath[0] == '/' ? newPath : std::string(w->path) + "/" + newPath;
        if (viaSystem.size() > kPathMax) {
            SetCursor(w->shell, curNormal);
            changeFailed(w, newPath, ENAMETOOLONG);
            return 0;
        }
    }
    const char* to = target.empty() ? viaSystem.c_str() : target.c_str();
    if (!dirChangeDir(to)) {
        int err = errno;
        SetCursor(w->shell, curNormal);
        changeFailed(w, newPath, err);
        return 0;
    }
    if (target.empty()) {
        char buf[kWinPathSize];
        target = getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
    }
    mwinAddToHistory(w, w->path);
    snprintf(w->path, sizeof w->path, "%s", target.c_str());
    // the spot of the last click shows something else now
    mwinForgetClick();
    mwinReload(w, kReloadFiles, 0);
    mwinViewSelectedIcon(w);
    w->scrollX = w->scrollY = 0;
    scrAddValue(w->filesVScroll, 0, kScrSet);
    scrAddValue(w->filesHScroll, 0, kScrSet);
    winBuildWinMenu(nullptr, nullptr);
    SetCursor(w->shell, curNormal);
    return 1;
}

int mwinChangeTo(FileWindow* w, const char* path) {
    if (!w || !path) return 0;
    int result;
    if (dirGetType(path) != dirTypeDir) {
        std::string dir = dirname(path) ? dirname(path) : "/";
        std::string base = basename(path) ? basename(path) : "";
        if (!mwinChangePathName(w, dir.c_str())) return 0;
        for (int i = 0; i < w->iconCount; ++i) {
            const DirEntry* e = DirEntryOf(w->icons[i]->entry);
            if (e && e->name && base == e->name) {
                mwinSelectIcon(w, i, 1);
                mwinShowIcon(w, i);
                break;
            }
        }
        result = 1;
    } else {
        result = mwinChangePathName(w, path);
    }
    if (w->shell && XtIsRealized(w->shell)) {
        XMapRaised(display, XtWindow(w->shell));
        winTakeFocus(w->shell);
    }
    return result;
}

// histList is shared, so the new labels go to every file window's menu items, not just the
// caller's.
int mwinAddToHistory(FileWindow*, const char* path) {
    histPush(histList, path);
    const int set = histCount(histList);
    for (Udch* n = winList ? winList->next : nullptr; n; n = n->next) {
        WinRec* rec = static_cast<WinRec*>(n->item);
        if (!rec || rec->kind != kWinFile || !rec->object) continue;
        FileWindow* fw = static_cast<FileWindow*>(rec->object);
        for (int i = 0; i < set; ++i) {
            if (!fw->historyItems[i]) continue;
            XmString s = XmStringCreateLocalized(histList[i]);
            XtVaSetValues(fw->historyItems[i], XmNlabelString, s, nullptr);
            XmStringFree(s);
        }
    }
    return 1;
}

// Items are matched by position: slot i of the history is item i, and the
// item after the separator is "Home".
void histPwdCB(Widget item, XtPointer window, XtPointer) {
    FileWindow* w = static_cast<FileWindow*>(window);
    if (!w) return;
    for (int i = 0; i < kHistSlots; ++i) {
        if (w->historyItems[i] != item) continue;
        if (histList[i]) {
            std::string dest = histList[i];  // the change rewrites the slots
            mwinChangePathName(w, dest.c_str());
        }
        return;
    }
    const char* home = getenv("HOME");
    if (home && *home) mwinChangePathName(w, home);
}

// An Xt timeout fires once, so mwinTimeOutCB starts the next one through here; the refreshTimer
// test keeps a window from running two.
void mwinStartRefresh(FileWindow* w) {
    if (!w || w->refreshTimer) return;
    mwinReadRefreshSettings(w->shell);
    w->refreshTimer = XtAppAddTimeOut(
        app_context, static_cast<unsigned long>(mwinRefreshSettings.intervalMs), mwinTimeOutCB, w);
}

// The directory's own modification time only: entries added, removed or
// renamed show; files changed in place do not. Compared to the nanosecond,
// since a whole-second time misses a change made in the second the
// directory was read.
static bool directoryChanged(FileWindow* w, bool force) {
    bool replaced = false;
    for (int guard = 0; guard < 512 && !UFileExists(w->path); ++guard) {
        std::string up = dirname(w->path) ? dirname(w->path) : "/";
        snprintf(w->path, sizeof w->path, "%s", up.c_str());
        replaced = true;
    }
    if (replaced) mwinForgetClick();
    if (replaced || force) return true;
    return mtimeNs(w->path) != w->readMtimeNs;
}

// The pass stops first because it works on the records freed here, and the entries go after the
// icons that point at them. A second call finds empty stores and a null dirEntry, so nothing is
// freed twice.
int mwinFilesDest(FileWindow* w) {
    if (!w) return 0;
    mwinStopPass(w);
    w->selectedCount = 0;
    mwinLoadColormap(w);
    if (display) {
        for (FileIcon& ic : w->iconStore) {
            if (ic.colormap) XFreeColormap(display, ic.colormap);
            if (ic.image) XFreePixmap(display, ic.image);
        }
    }
    // swap with empties: a million records give their memory back
    std::vector<FileIcon>().swap(w->iconStore);
    std::vector<FileIcon*>().swap(w->icons);
    w->iconCount = 0;
    w->imageCount = 0;
    w->rows.clear();
    w->rows.shrink_to_fit();
    if (w->entries) UdchEmpty(w->entries, dirDest);
    if (w->dirEntry) {
        dirDelete(w->dirEntry);
        w->dirEntry = nullptr;
    }
    return 1;
}

int mwinReloadChanged(FileWindow* w, bool force) {
    if (w->busy[kBusyRead] || w->busy[kBusyTree] || w->busy[kBusyBuild]) return 0;
    // The locks cover only the check, which may rewrite w->path; they are released before the
    // reload, whose steps take them for themselves.
    mwinLock(w, kBusyRead);
    mwinLock(w, kBusyTree);
    bool changed = directoryChanged(w, force);
    mwinUnLock(w, kBusyTree);
    mwinUnLock(w, kBusyRead);
    if (!changed) return 0;
    // Noticed on its own, not asked for: what the user queued meanwhile
    // (Stop in a copy's dialog, a click in another window) is still meant.
    SetCursorKeepInput(w->shell, curWatch);
    mwinReload(w, kReloadFiles | kReloadTreeLine | kReloadTree, kTreeSelectPath);
    SetCursorKeepInput(w->shell, curNormal);
    return 1;
}

void mwinTimeOutCB(XtPointer window, XtIntervalId*) {
    FileWindow* w = static_cast<FileWindow*>(window);
    // Xt has used up this timeout; a value left here would make mwinStartRefresh below return at
    // once and end the checks. Restarting last means a slow read delays the next tick instead of
    // overlapping it.
    w->refreshTimer = 0;
    if (mwinWatches(w, w->path))
        mwinWatchCheck(w);  // read at the pace of the changes reported
    else
        mwinReloadChanged(w, false);
    mwinWatchTick(w);
    mwinStartRefresh(w);
}

int mwinShowChanges() {
    int reloaded = 0;
    for (Udch* n = winList ? winList->next : nullptr; n; n = n->next) {
        WinRec* rec = static_cast<WinRec*>(n->item);
        if (!rec || rec->kind != kWinFile || !rec->object) continue;
        FileWindow* w = static_cast<FileWindow*>(rec->object);
        if (w->shell) reloaded += mwinReloadChanged(w, false);
    }
    return reloaded;
}

void mwinRefreshCB(Widget, XtPointer window, XtPointer) {
    FileWindow* w = static_cast<FileWindow*>(window);
    if (!w) return;
    SetCursor(w->shell, curWatch);
    if (w->tree && w->tree->next) dirTreeRefresh(w->tree->next, 0);
    // The refresh may have freed nodes that the old lines point to, so the lines are built anew
    // before mwinTreeSelPath searches them. If /a/b is no longer among them, the loop below moves
    // the path up to /a.
    mwinBuildTree(w, kTreeKeepMarks);
    for (int guard = 0; guard < 512 && !mwinTreeSelPath(w) && strcmp(w->path, "/") != 0; ++guard) {
        std::string up = dirname(w->path) ? dirname(w->path) : "/";
        snprintf(w->path, sizeof w->path, "%s", up.c_str());
    }
    mwinReload(w, kReloadTree, kTreeSelectPath);
    SetCursor(w->shell, curNormal);
}

void mwinRecursiveCB(Widget, XtPointer window, XtPointer) {
    FileWindow* w = static_cast<FileWindow*>(window);
    if (!w) return;
    SetCursor(w->shell, curWatch);
    int line = -1;
    for (int i = 0; i < static_cast<int>(w->treeLines.size()) && line < 0; ++i) {
        const char* p = dirTreePathName(w->treeLines[i].node);
        if (p && strcmp(p, w->path) == 0) line = i;
    }
    // Without a line for the window's directory there is no node to hang a subtree on, and nothing
    // is read.
    Udch* sub = line >= 0 ? dirTreeAddSubTree(w->treeLines[line].node) : nullptr;
    if (sub) {
        dirTreeRead(sub, w->path, w->filter, treeRecursive);
        mwinReload(w, kReloadTree, kTreeSelectPath);
    }
    SetCursor(w->shell, curNormal);
}

// Selected entries x and y in /a give "/a/x /a/y " with a blank after each; the path of the
// current tree line, used when nothing is selected, gets none.
int mwinGetSelectedFiles(FileWindow* w, char** slot) {
    if (!w || !slot) return 0;
    std::string names;
    bool reported = false;
    for (int i = 0; i < w->iconCount; ++i) {
        const DirEntry* e = DirEntryOf(w->icons[i]->entry);
        if (!e || !(e->flags & dirFlagSelected)) continue;
        std::string full;
        if (mwinEntryPath(w, e->name, &full, &reported)) names += full + " ";
    }
    // A reported failure also blocks the fallback: an operation meant for an entry whose path
    // could not be made must not fall on the directory instead.
    if (names.empty() && !reported && validLineIndex(w, w->treeCurrent)) {
        const char* p = dirTreePathName(w->treeLines[w->treeCurrent].node);
        names = p ? p : "";
    }
    *slot = StrReplace(*slot, names.c_str());
    return 1;
}

}  // namespace vantor
