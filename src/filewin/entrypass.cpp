#include "filewin/entrypass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "filewin/cursors.h"
#include "filewin/model/sortorder.h"
#include "filewin/view/paint.h"

namespace vantor {

namespace {

// The details text of the file pane (options 30).
constexpr int kDetailsOptions = chooseColumns | chooseName | chooseLines | chooseLink;

// While the columns keep growing, the pane is laid out again at most this
// often: a layout is linear in the entries.
constexpr long long kRelayoutMs = 250;

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int fontWidth(void* font, const char* s, int len) {
    return XTextWidth(static_cast<XFontStruct*>(font), s, len);
}

LayoutText measuring(FileWindow* w) {
    LayoutText t;
    t.ctx = w->font;
    t.width = fontWidth;
    return t;
}

// One name looked up in the open directory instead of a walk down the
// whole path; the path when the directory could not be opened.
void readStatus(int dirFd, Udch* node) {
    const DirEntry* e = DirEntryOf(node);
    if (!e || e->status) return;
    if (dirFd < 0 || !e->name) {
        dirStat(node);
        return;
    }
    struct stat st;
    dirSetStatus(node, fstatat(dirFd, e->name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? &st : nullptr);
}

int recordCount(const FileWindow* w) { return static_cast<int>(w->iconStore.size()); }

void closeDir(EntryPass& p) {
    if (p.dirFd >= 0) close(p.dirFd);
    p.dirFd = -1;
}

// Reads and measures up to `limit` records from where the pass stands.
void step(FileWindow* w, int limit) {
    EntryPass& p = w->pass;
    const int end = std::min(recordCount(w), p.next + limit);
    const LayoutText t = measuring(w);
    for (int i = p.next; i < end; ++i) {
        Udch* node = w->iconStore[static_cast<size_t>(i)].entry;
        readStatus(p.dirFd, node);
        if (w->font && fileMeasureDetails(*w, dirMakeChoose(node, kDetailsOptions), t))
            p.columnsGrew = true;
    }
    p.next = end;
    if (end >= recordCount(w)) p.statusesKnown = true;
}

// Wider columns move the fields of every row: lay the details view out
// again and redraw what is shown.
void showColumns(FileWindow* w, bool now) {
    EntryPass& p = w->pass;
    if (!p.columnsGrew || w->viewMode != kViewDetails || !w->filesWindow) return;
    const long long t = nowMs();
    if (!now && t - p.laidOutMs < kRelayoutMs) return;
    p.columnsGrew = false;
    p.laidOutMs = t;
    mwinMarkDirty(w, kLayoutFiles);
}

// Work procedures of passes registered with the toolkit, in all windows.
int registered = 0;

// One call of the work procedure: one chunk; true when it was the last
// and the pass is over (its procedure is then to be removed).
bool chunk(FileWindow* w) {
    EntryPass& p = w->pass;
    step(w, kPassChunk);
    if (p.next < recordCount(w)) {
        showColumns(w, false);
        return false;
    }
    p.proc = 0;
    --registered;
    closeDir(p);
    mwinUnLock(w, kBusyRead);
    showColumns(w, true);
    mwinMarkDirty(w, kPaintStatus);
    return true;
}

// The toolkit removes the procedure when it returns True.
Boolean passProc(XtPointer client) { return chunk(static_cast<FileWindow*>(client)) ? True : False; }

}  // namespace

bool mwinPassRunning(const FileWindow* w) { return w && w->pass.proc != 0; }

int mwinPassesRunning() { return registered; }

bool mwinPassStep(FileWindow* w) {
    if (!mwinPassRunning(w)) return true;
    const XtWorkProcId proc = w->pass.proc;
    if (!chunk(w)) return false;
    XtRemoveWorkProc(proc);
    return true;
}

void mwinStopPass(FileWindow* w) {
    if (!w) return;
    EntryPass& p = w->pass;
    if (p.proc) {
        XtRemoveWorkProc(p.proc);
        --registered;
        mwinUnLock(w, kBusyRead);
    }
    closeDir(p);
    p = EntryPass{};
    fileClearDetails(*w);
}

void mwinStartPass(FileWindow* w) {
    if (!w) return;
    mwinStopPass(w);
    EntryPass& p = w->pass;
    p.dirFd = open(w->path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    p.laidOutMs = nowMs();
    step(w, kPassChunk);
    p.columnsGrew = false;  // the window's coming layout takes them as they are
    if (p.next >= recordCount(w)) {
        closeDir(p);
        return;
    }
    mwinLock(w, kBusyRead);
    p.proc = XtAppAddWorkProc(app_context, passProc, w);
    ++registered;
}

void mwinReadForOrder(FileWindow* w, int sortKey, int dirsFirst) {
    if (!w || w->pass.statusesKnown) return;
    const bool all = sortNeedsStatus(sortKey);
    if (!all && (!dirsFirst || sortKey == kSortNone)) return;
    // only entries the pass has not reached may lack a status
    std::vector<Udch*> wanted;
    for (int i = w->pass.next; i < recordCount(w); ++i) {
        Udch* node = w->iconStore[static_cast<size_t>(i)].entry;
        const DirEntry* e = DirEntryOf(node);
        if (e && !e->status && (all || e->typeHint == DT_UNKNOWN)) wanted.push_back(node);
    }
    if (wanted.empty()) return;
    SetCursor(w->shell, curWatch);
    int fd = w->pass.dirFd >= 0 ? w->pass.dirFd : open(w->path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (Udch* node : wanted) readStatus(fd, node);
    if (fd >= 0 && fd != w->pass.dirFd) close(fd);
    if (all) {
        w->pass.statusesKnown = true;
        mwinMarkDirty(w, kPaintStatus);  // the pass only measures from here on
    }
    SetCursor(w->shell, curNormal);
}

// The one selected entry, or null (none, or more than one).
static Udch* onlySelected(FileWindow* w) {
    Udch* found = nullptr;
    for (Udch* n = w->entries ? w->entries->next : nullptr; n; n = n->next) {
        const DirEntry* e = DirEntryOf(n);
        if (!e || !(e->flags & dirFlagSelected)) continue;
        if (found) return nullptr;
        found = n;
    }
    return found;
}

const char* mwinStatusText(FileWindow* w) {
    if (!w) return "";
    static std::string text;
    if (w->pass.statusesKnown || recordCount(w) == 0) {
        text = dirMakeStatStr(w->entries);
    } else {
        int selected = 0;
        Udch* last = nullptr;
        for (Udch* n = w->entries ? w->entries->next : nullptr; n; n = n->next) {
            const DirEntry* e = DirEntryOf(n);
            if (e && (e->flags & dirFlagSelected)) {
                ++selected;
                last = n;
            }
        }
        text = std::to_string(w->iconCount) + " Files, sizes being read";
        if (selected > 1)
            text += ", " + std::to_string(selected) + " selected Files";
        else if (selected == 1)
            text += dirMakeChoose(last, chooseLong | chooseLink);
    }
    // A name the pane shows shortened is read here in full.
    if (w->selectedCount > 0 && w->font) {
        const DirEntry* e = DirEntryOf(onlySelected(w));
        if (e && e->name &&
            XTextWidth(w->font, e->name, static_cast<int>(strlen(e->name))) > fileNameLimit(*w))
            text += e->name;
    }
    return text.c_str();
}

bool mwinMeasureVisible(FileWindow* w) {
    if (!w || !w->font || w->pass.next >= recordCount(w)) return false;
    const LayoutText t = measuring(w);
    const FileIcon* records = w->iconStore.data();
    bool grew = false;
    fileForEachVisible(*w, w->icons.data(), w->iconCount, [&](int i) {
        const FileIcon* ic = w->icons[static_cast<size_t>(i)];
        if (ic - records < w->pass.next) return;  // the pass measured it
        if (fileMeasureDetails(*w, dirMakeChoose(ic->entry, kDetailsOptions), t)) grew = true;
    });
    return grew;
}

}  // namespace vantor
