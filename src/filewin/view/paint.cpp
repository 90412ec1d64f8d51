/*
 * Gathers marks of what has to be repainted and turns them into a single painting pass.
 * mwinMarkDirty adds bits to w->repaint and arms w->paintTimer if none is pending;
 * mwinPaintPending takes all the bits at once and paints title, tree, files and status in that
 * order, reporting what was drawn to the hook. The pending timer holds the window's pointer, so
 * mwinForgetPaint has to run before the window is freed.
 */
#include "filewin/view/paint.h"

#include <Xm/Xm.h>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "filewin/probes.h"
#include "filewin/view/filepane.h"
#include "filewin/view/treepane.h"

namespace vantor {

PaintHook mwinPaintHook = nullptr;

void mwinNotePaint(FileWindow* w, unsigned part) {
    if (mwinPaintHook) mwinPaintHook(w, part);
}

static void paintCB(XtPointer client, XtIntervalId*) {
    FileWindow* w = static_cast<FileWindow*>(client);
    // A timer that has fired must not be removed, so its id is cleared before mwinPaintPending
    // looks at it.
    w->paintTimer = 0;
    mwinPaintPending(w);
}

void mwinMarkDirty(FileWindow* w, unsigned parts) {
    if (!w || !parts) return;
    w->repaint.mark(parts);
    if (!w->paintTimer && app_context)
        w->paintTimer = XtAppAddTimeOut(app_context, 0, paintCB, w);
}

void mwinPaintPending(FileWindow* w) {
    if (!w) return;
    if (w->paintTimer) {
        XtRemoveTimeOut(w->paintTimer);
        w->paintTimer = 0;
    }
    // Emptied before painting, so a mark made meanwhile is kept for a new pass.
    const unsigned parts = w->repaint.take();
    unsigned drawn = 0;
    if (parts & kPaintTitle) mwinTitle(w);
    if (parts & kPaintTree) {
        if (parts & kClearTree) w->treeLinesChanged = 1;
        if (mwinTreeRedisp(w)) {
            mwinNotePaint(w, kPaintTree);
            drawn |= kPaintTree;
        }
    }
    if (parts & kPaintFiles) {
        if (parts & kLayoutFiles) mwinCalc(w);
        if (parts & kClearFiles) w->needClear = 1;
        if (mwinRedisp(w)) {
            mwinNotePaint(w, kPaintFiles);
            drawn |= kPaintFiles;
        }
    }
    if (parts & kPaintStatus && mwinDispStatus(w)) {
        mwinNotePaint(w, kPaintStatus);
        drawn |= kPaintStatus;
    }
    probe::painted(w, drawn);
}

void mwinScrollFiles(FileWindow* w) {
    if (w && w->filesWindow) mwinMarkDirty(w, kClearFiles);
}

void mwinScrollTree(FileWindow* w) {
    if (w && w->treeWindow) mwinMarkDirty(w, kClearTree);
}

void mwinForgetPaint(FileWindow* w) {
    if (!w) return;
    if (w->paintTimer) XtRemoveTimeOut(w->paintTimer);
    w->paintTimer = 0;
    w->repaint.take();
}

void mwinTitle(FileWindow* w) {
    if (!w || !w->shell) return;
    // A null filter or a plain * is left out; /tmp with filter c* ends as [/tmp/c*].
    const bool filtered = w->filter && strcmp(w->filter, "*") != 0;
    std::string title = std::string(UserName ? UserName : "") + (UserName ? "@" : "") +
                        (Hostname ? Hostname : "") + " vantor [" + w->path +
                        (filtered ? "/" : "") + (filtered ? w->filter : "") + "]";
    XtVaSetValues(w->shell, XmNtitle, title.c_str(), XmNiconName, title.c_str(), nullptr);
    mwinNotePaint(w, kPaintTitle);
}

}  // namespace vantor
