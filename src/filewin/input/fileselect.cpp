/*
 * Turns presses, pulled bands, double clicks and keys in the file pane into selection changes,
 * scrolling and opened entries. The press point and pointer are read from the window, so the
 * dispatcher must store them there, in content coordinates, before it calls in. Which entries
 * change is decided by fileSelectPass for the pointer and fileKeyChoice for the keyboard; the code
 * here applies the outcome and keeps selectedCount in step. mwinExec relies on that count, so a
 * selection pass has to run before it. lastSelected is not part of the window but a global that
 * pointer and keyboard both update.
 */
#include "filewin/input/fileselect.h"

#include <Xm/Xm.h>
#include <algorithm>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "filewin/cursors.h"
#include "filewin/dialogops.h"
#include "filewin/entrypath.h"
#include "filewin/loading.h"
#include "filewin/model/dropmodel.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/model/selectmodel.h"
#include "filewin/model/shellquote.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "foundation/strutil.h"

namespace vantor {

int mwinPointsToWidget(FileWindow* w, int index, int x1, int y1, int x2, int y2) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    return filePointsTo(*w->icons[index], x1, y1, x2, y2) ? 1 : 0;
}

// The modifier state sits in a different member for each event type. A null event or another type
// counts as no modifiers, so the selection pass then runs as if Shift were up.
static unsigned int eventState(const XEvent* ev) {
    if (!ev) return 0;
    switch (ev->type) {
    case ButtonPress:
    case ButtonRelease:
        return ev->xbutton.state;
    case MotionNotify:
        return ev->xmotion.state;
    case KeyPress:
    case KeyRelease:
        return ev->xkey.state;
    default:
        return 0;
    }
}

static void redrawEntry(void* ctx, int index) {
    mwinDispIcon(static_cast<FileWindow*>(ctx), index);
}

// While a band is pulled beyond the top or bottom of the pane, every call
// scrolls one step further.
static void autoScroll(FileWindow* w) {
    // The visible part of the content runs from -scrollY to paneHeight - scrollY. With scrollY
    // -100 and paneHeight 300 that is 100 to 400: a pointer at 90 scrolls back, one at 401 scrolls
    // on, and 400 itself does nothing.
    if (!w->filesVScroll) return;
    if (w->pointerY < -w->scrollY)
        scrAddValue(w->filesVScroll, 1, kScrSub | kScrNotify);
    else if (w->pointerY > w->paneHeight - w->scrollY)
        scrAddValue(w->filesVScroll, 1, kScrAdd | kScrNotify);
}

int mwinSelectOrCopy(FileWindow* w, XEvent* event, int mode) {
    if (!w) return 0;
    // The dispatcher stores the press result in MotionType: 2 makes the following motion a drag, 1
    // a band. A press on an entry runs no selection pass, so a drag can still carry several
    // selected entries.
    if (mode == kPressMode) {
        const int hit = fileEntryAt(*w, w->icons.data(), w->iconCount, w->pressX, w->pressY);
        if (hit >= 0) {
            mwinCopySelectIcon(w, hit, 1);
            return 2;
        }
    } else {
        autoScroll(w);
        SelectPass pass =
            fileSelectPass(w->icons.data(), w->iconCount, w->pressX, w->pressY, w->pointerX,
                           w->pointerY, (eventState(event) & ShiftMask) != 0, lastSelected,
                           redrawEntry, w);
        w->selectedCount = pass.selectedCount;
        lastSelected = pass.lastSelected;
        // the status line sums the selection: it follows every change
        mwinMarkDirty(w, (mode == kReleaseMode ? kPaintFiles : 0u) | kPaintStatus);
    }
    // A press on an entry has returned by now; a press on empty space gets here with the old
    // count.
    if (w->selectedCount == 1 || !DefaultColormap_Loaded) mwinLoadColormap(w);
    return 1;
}

int mwinPress(FileWindow* w, XEvent* event) { return mwinSelectOrCopy(w, event, kPressMode); }

static void clearPointerMarks(FileWindow* w) {
    mwinSoftSelectIcon(w, w->softIndex, 0);
    mwinCopySelectIcon(w, w->copyIndex, 0);
}

int mwinSelect(FileWindow* w, XEvent* event) {
    if (!w) return 0;
    int r = mwinSelectOrCopy(w, event, kSelectMode);
    clearPointerMarks(w);
    return r;
}

// On a double click the dispatcher calls this before mwinExec, which therefore finds the selection
// already up to date.
int mwinRelease(FileWindow* w, XEvent* event) {
    if (!w) return 0;
    int r = mwinSelectOrCopy(w, event, kReleaseMode);
    clearPointerMarks(w);
    return r;
}

// The event is not used, which lets mwinKey pass null.
int mwinExec(FileWindow* w, XEvent*) {
    if (!w || w->selectedCount <= 0) return 0;
    SetCursor(w->shell, curWatch);
    bool met = false;
    // A directory change replaces the entries: the walk goes on over the
    // new ones, none of which is selected, so it ends there.
    for (int i = 0; i < w->iconCount; ++i) {
        Udch* node = w->icons[i]->entry;
        const DirEntry* e = DirEntryOf(node);
        if (!e || !e->name || !(e->flags & dirFlagSelected)) continue;
        met = true;
        int type = dirType(node);
        // A link is judged by what it leads to, so a link to a directory is entered like the
        // directory itself.
        if (type == dirTypeLink) type = dirTypeOfRealPath(node);
        std::string path;
        if (!mwinEntryPath(w, e->name, &path)) continue;
        if (type == dirTypeDir) {
            mwinChangePathName(w, path.c_str());
        } else if (type == dirTypeFile) {
            mwinExecCmd(w->path, path.c_str(), kExecAssociation);
        } else if (type == dirTypeExec) {
            // the path becomes part of a shell command line
            mwinExecCmd(w->path, StrShellQuote(path).c_str(), kExecTerminal);
        }
    }
    SetCursor(w->shell, curNormal);
    // Tells that a selected entry was met, not that it opened: one without a path or of another
    // type counts too.
    return met ? 1 : 0;
}

static void scrollPages(FileWindow* w, int pages) {
    if (!w->filesVScroll) return;
    int increment = 1, pageIncrement = 1;
    XtVaGetValues(w->filesVScroll, XmNincrement, &increment, XmNpageIncrement, &pageIncrement,
                  nullptr);
    // Keeps the division below from failing on zero. With increment 20 and page increment 310, one
    // page is 15 steps, the remainder being dropped.
    if (increment <= 0) increment = 1;
    scrAddValue(w->filesVScroll, pages * (pageIncrement / increment), kScrAdd | kScrNotify);
}

int mwinKey(FileWindow* w, KeySym key, unsigned int state) {
    if (!w) return 0;
    const FileKey k = fileKeyChoice(*w, w->icons.data(), w->iconCount, key, state);
    switch (k.action) {
    case FileKey::kNothing:
        // For a valid window, this is the one way the result can be 0.
        return k.result;
    case FileKey::kExec:
        mwinExec(w, nullptr);
        return 1;
    case FileKey::kPage:
        scrollPages(w, k.page);
        return 1;
    case FileKey::kBell:
        XBell(display, 0);
        return 1;
    case FileKey::kTarget:
        break;
    }
    mwinShowIcon(w, k.target);
    for (int i = 0; i < w->iconCount; ++i) {
        const DirEntry* e = DirEntryOf(w->icons[i]->entry);
        // The target is left out so that it is not switched off just before being selected.
        if (i != k.target && e && (e->flags & dirFlagSelected)) mwinSelectIcon(w, i, 0);
    }
    mwinSelectIcon(w, k.target, 1);
    // Can be set outright, since the loop has deselected every other entry.
    w->selectedCount = 1;
    lastSelected = k.target;
    mwinMarkDirty(w, kPaintStatus);
    return 1;
}

}  // namespace vantor
