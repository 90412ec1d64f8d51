// Instant refresh. A file window watches the directory it shows and the
// directories of its expanded tree lines; a change made by any program is
// read at once, and a stream of changes at most once per 250 ms per
// directory, with one more read after the last change. The periodic check
// (mwinTimeOutCB) stays: it costs two status reads per window and finds
// nothing new once a change was read here; a change it finds in a watched
// directory is read at the same pace. It is the only check where watching
// is off or unavailable, and it also looks at the tree lines that could not
// be watched (the per-user watch limit).
#pragma once
#include <X11/Intrinsic.h>
#include "filewin/window.h"

namespace vantor {

// Resources "instantRefresh" (Boolean, default True) and "refreshInterval"
// (milliseconds of the periodic check, default 3000). Read from the first
// window's shell; tests set them directly with `read` true.
struct RefreshSettings {
    bool read = false;
    bool instant = true;
    int intervalMs = kRefreshMs;
};
extern RefreshSettings mwinRefreshSettings;
void mwinReadRefreshSettings(Widget shell);

// The clock the watched directories' pace is measured by: milliseconds of
// a steady clock (CLOCK_MONOTONIC unless a test drives its own).
using WatchClock = long long (*)();
extern WatchClock mwinWatchClock;

// The readings this part asks for, done by the loading (filewin/loading.h),
// which calls into this part and fills these before its first call.
struct WatchReaders {
    // mwinReloadChanged: the shown directory, walking up when it is gone
    int (*readShown)(FileWindow* w, bool force) = nullptr;
    // the tree lines again after the tree model changed, marks kept
    void (*rebuildLines)(FileWindow* w) = nullptr;
};
extern WatchReaders mwinWatchReaders;

// Before the shown directory is read: it is watched from now on, and
// changes queued so far count as read.
void mwinWatchShown(FileWindow* w);
// After the tree lines changed: watch what the window shows now, drop the
// rest.
void mwinWatchSync(FileWindow* w);
// The window goes away.
void mwinUnwatch(FileWindow* w);
// The periodic check of a watched directory: a change it finds (one the
// kernel did not report, as on a network file system) is read at the
// watched directories' pace, at once when that allows.
void mwinWatchCheck(FileWindow* w);
// A tick of the periodic check: the expanded tree lines that could not be
// watched are compared with their modification times.
void mwinWatchTick(FileWindow* w);

// What tests and the trace look at: whether the window watches `dir`, the
// kernel watches held by all windows, and how often a window read the
// directory it shows while it watched it.
bool mwinWatches(const FileWindow* w, const char* dir);
size_t mwinWatchCount();
long mwinWatchReads(const FileWindow* w);

}  // namespace vantor
