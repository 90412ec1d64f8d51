#include "filewin/watching.h"

#include <Xm/Xm.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstring>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "dirmodel/dirtree.h"
#include "dirmodel/dirwatch.h"
#include "dirmodel/refreshpace.h"
#include "filewin/view/treepane.h"
#include "foundation/strutil.h"

namespace vantor {

RefreshSettings mwinRefreshSettings;
WatchReaders mwinWatchReaders;
namespace {
long long monotonicMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace
WatchClock mwinWatchClock = monotonicMs;

// Per window: when each watched directory is read next, the timer that
// reads it, and the tree lines left to the periodic check.
struct WindowWatch {
    RefreshPacer pacer{250};
    XtIntervalId timer = 0;
    long long timerDue = -1;
    std::map<std::string, long long> unwatched;  // directory -> modification time seen
    long reads = 0;  // readings of the shown directory, for whatever reason
};

namespace {

// One descriptor for the whole process, not one per window: the kernel's
// limit on descriptors of this kind (128 per user by default) is shared
// with every other program of the user; the directories above each
// window's own (/, /home, ...) are watched once for all windows; and one
// input source serves them all.
std::unique_ptr<DirWatch> watcher;
XtInputId watcherInput = 0;

long long nowMs() { return mwinWatchClock(); }

long long mtimeOf(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool busy(const FileWindow* w) { return w->busy[kBusyRead] || w->busy[kBusyTree] || w->busy[kBusyBuild]; }

void serveCB(XtPointer window, XtIntervalId*);

// The timer is set for the earliest directory due; a later one waits.
void schedule(FileWindow* w, long long dueMs) {
    WindowWatch* ww = w->watch;
    if (dueMs < 0 || !app_context) return;
    if (ww->timer && ww->timerDue <= dueMs) return;
    if (ww->timer) XtRemoveTimeOut(ww->timer);
    const long long wait = dueMs - nowMs();
    ww->timerDue = dueMs;
    ww->timer = XtAppAddTimeOut(app_context, static_cast<unsigned long>(wait > 0 ? wait : 0),
                                serveCB, w);
}

// What a window does with a report: everything about the shown directory
// counts; in a tree line's directory only directories coming and going do
// (its files are not shown).
void sink(DirWatch::Owner owner, const std::string& dir, unsigned kinds) {
    FileWindow* w = static_cast<FileWindow*>(const_cast<void*>(owner));
    if (!w || !w->watch) return;
    if (dir != w->path) kinds &= kWatchSubdir | kWatchGone | kWatchLost;
    if (!kinds) return;
    w->watch->pacer.mark(dir, kinds, nowMs());
    schedule(w, w->watch->pacer.nextDueMs());
}

void drainAll() {
    if (watcher) watcher->drain(sink);
}

void inputCB(XtPointer, int*, XtInputId*) { drainAll(); }

DirWatch* theWatcher() {
    if (!mwinRefreshSettings.instant || !app_context) return nullptr;
    if (!watcher) {
        watcher = std::make_unique<DirWatch>();
        if (watcher->ok())
            watcherInput = XtAppAddInput(app_context, watcher->fd(),
                                         reinterpret_cast<XtPointer>(XtInputReadMask), inputCB,
                                         nullptr);
    }
    return watcher->ok() ? watcher.get() : nullptr;
}

// The line of `dir` when it is expanded, or -1.
int expandedLine(FileWindow* w, const std::string& dir) {
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
        const DirTreeNode* t = DirTreeNodeOf(w->treeLines[i].node);
        if (t && t->subtree && t->path && dir == t->path) return i;
    }
    return -1;
}

// Brings an expanded line's subdirectories up to date: the gone pruned, the
// new added. True when the tree changed; the lines must then be rebuilt
// before anything looks at them.
bool refreshSubtree(FileWindow* w, const std::string& dir) {
    const int line = expandedLine(w, dir);
    if (line < 0) return false;
    Udch* node = w->treeLines[line].node;
    DirTreeNode* t = DirTreeNodeOf(node);
    // The shown directory and the lines above it are left to the reading
    // of the shown directory, which moves up first and then prunes.
    auto onShownPath = [&](const char* p) {
        const size_t n = strlen(p);
        return strcmp(p, w->path) == 0 || strcmp(p, "/") == 0 ||
               (strncmp(w->path, p, n) == 0 && w->path[n] == '/');
    };
    if (!UFileIsDir(dir.c_str())) {
        if (onShownPath(dir.c_str())) return false;
        dirTreeRefresh(node, 0);  // removes the node itself
        return true;
    }
    bool changed = false;
    for (Udch* c = t->subtree->next; c;) {
        Udch* next = c->next;
        const DirTreeNode* ct = DirTreeNodeOf(c);
        if (ct && ct->path && !onShownPath(ct->path) && !UFileIsDir(ct->path)) {
            UdchDelete(c, dirTreeDest);
            changed = true;
        }
        c = next;
    }
    const int before = UdchCount(t->subtree);
    dirTreeRead(t->subtree, dir.c_str(), w->filter, 0);
    return changed || UdchCount(t->subtree) != before;
}

void serve(FileWindow* w) {
    WindowWatch* ww = w->watch;
    if (busy(w)) {  // a reading or a dialog's loop under way: come back later
        schedule(w, nowMs() + ww->pacer.intervalMs());
        return;
    }
    bool files = false;
    unsigned filesKinds = 0;
    std::vector<std::string> dirs;
    for (const RefreshPacer::Due& d : ww->pacer.takeDue(nowMs())) {
        if (d.key == w->path) {
            files = true;
            filesKinds = d.what;
        } else {
            dirs.push_back(d.key);
        }
    }
    // The shown directory removed or renamed: while any process (this one
    // included) still has it open or as its working directory, the kernel
    // reports nothing on the directory itself, only on its parent.
    if (!files) {
        for (const std::string& d : dirs) {
            const size_t n = d.size();
            const bool above = d == "/" || (strncmp(w->path, d.c_str(), n) == 0 && w->path[n] == '/');
            if (above && !UFileIsDir(w->path)) {
                files = true;
                break;
            }
        }
    }
    // each change of the model is followed by new lines at once: the next
    // directory is looked up in them, and a pruned node is freed
    bool treeChanged = false;
    auto refresh = [&](const std::string& dir) {
        if (!refreshSubtree(w, dir)) return;
        treeChanged = true;
        if (mwinWatchReaders.rebuildLines) mwinWatchReaders.rebuildLines(w);
    };
    // gone: the reading moves up and prunes, as the periodic check does
    const bool shownGone = files && !UFileIsDir(w->path);
    if (!shownGone) {
        if (files && (filesKinds & (kWatchSubdir | kWatchLost))) refresh(w->path);
        for (const std::string& d : dirs) refresh(d);
    }
    if (treeChanged) {
        // lines above the current one may have come or gone
        for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
            const DirTreeNode* t = DirTreeNodeOf(w->treeLines[i].node);
            if (t && (t->flags & treeSelected)) {
                w->treeCurrent = i;
                break;
            }
        }
        if (!files) mwinTreeSelectIcon(w, w->treeCurrent, 1);
    }
    if (files && mwinWatchReaders.readShown) mwinWatchReaders.readShown(w, true);
    schedule(w, ww->pacer.nextDueMs());
}

void serveCB(XtPointer window, XtIntervalId*) {
    FileWindow* w = static_cast<FileWindow*>(window);
    w->watch->timer = 0;
    w->watch->timerDue = -1;
    serve(w);
}

WindowWatch* watchOf(FileWindow* w) {
    if (!w->watch) w->watch = new WindowWatch();
    return w->watch;
}

}  // namespace

void mwinReadRefreshSettings(Widget shell) {
    if (mwinRefreshSettings.read || !shell) return;
    struct Values {
        Boolean instant;
        int interval;
    } v{True, kRefreshMs};
    static XtResource resources[] = {
        {const_cast<char*>("instantRefresh"), const_cast<char*>("InstantRefresh"),
         const_cast<char*>(XtRBoolean), sizeof(Boolean), XtOffsetOf(Values, instant),
         const_cast<char*>(XtRImmediate), reinterpret_cast<XtPointer>(static_cast<intptr_t>(True))},
        {const_cast<char*>("refreshInterval"), const_cast<char*>("RefreshInterval"),
         const_cast<char*>(XtRInt), sizeof(int), XtOffsetOf(Values, interval),
         const_cast<char*>(XtRImmediate), reinterpret_cast<XtPointer>(static_cast<intptr_t>(kRefreshMs))},
    };
    XtGetApplicationResources(shell, &v, resources, XtNumber(resources), nullptr, 0);
    mwinRefreshSettings.instant = v.instant != False;
    mwinRefreshSettings.intervalMs = v.interval >= 100 ? v.interval : kRefreshMs;
    mwinRefreshSettings.read = true;
}

void mwinWatchSync(FileWindow* w) {
    if (!w) return;
    mwinReadRefreshSettings(w->shell);
    DirWatch* dw = theWatcher();
    if (!dw) return;
    WindowWatch* ww = watchOf(w);
    std::vector<std::string> dirs;
    dirs.reserve(w->treeLines.size() + 1);
    dirs.emplace_back(w->path);
    for (const TreeLine& l : w->treeLines) {
        const DirTreeNode* t = DirTreeNodeOf(l.node);
        if (t && t->subtree && t->path) dirs.emplace_back(t->path);
    }
    std::vector<std::string> failed = dw->sync(w, dirs);
    // what could not be watched is left to the periodic check; the shown
    // directory always has it
    std::map<std::string, long long> unwatched;
    for (const std::string& d : failed) {
        if (d == w->path) continue;
        auto old = ww->unwatched.find(d);
        unwatched[d] = old != ww->unwatched.end() ? old->second : mtimeOf(d);
    }
    ww->unwatched.swap(unwatched);
}

void mwinWatchShown(FileWindow* w) {
    if (!w) return;
    mwinWatchSync(w);
    if (!w->watch) return;
    drainAll();
    w->watch->pacer.covered(w->path);
    ++w->watch->reads;
}

void mwinUnwatch(FileWindow* w) {
    if (!w || !w->watch) return;
    if (w->watch->timer) XtRemoveTimeOut(w->watch->timer);
    if (watcher) watcher->removeOwner(w);
    delete w->watch;
    w->watch = nullptr;
}

void mwinWatchCheck(FileWindow* w) {
    if (!w || !w->watch || busy(w)) return;
    struct stat st;
    unsigned kinds = 0;
    if (lstat(w->path, &st) != 0) {
        kinds = kWatchGone;
    } else {
        const long long ns =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        if (ns != w->readMtimeNs) kinds = kWatchEntry;
    }
    if (!kinds) return;
    WindowWatch* ww = w->watch;
    const long long now = nowMs();
    ww->pacer.mark(w->path, kinds, now);
    const long long due = ww->pacer.nextDueMs();
    if (due >= 0 && due <= now)
        serve(w);
    else
        schedule(w, due);
}

void mwinWatchTick(FileWindow* w) {
    if (!w || !w->watch || w->watch->unwatched.empty()) return;
    WindowWatch* ww = w->watch;
    for (auto& [dir, seen] : ww->unwatched) {
        const long long now = mtimeOf(dir);
        if (now == seen) continue;
        seen = now;
        ww->pacer.mark(dir, kWatchSubdir, nowMs());
    }
    schedule(w, ww->pacer.nextDueMs());
}

bool mwinWatches(const FileWindow* w, const char* dir) {
    return w && dir && watcher && watcher->watching(w, dir);
}

size_t mwinWatchCount() { return watcher ? watcher->watchCount() : 0; }

long mwinWatchReads(const FileWindow* w) { return w && w->watch ? w->watch->reads : 0; }

}  // namespace vantor
