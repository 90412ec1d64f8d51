// What a file window publishes for the end-to-end tests and the
// benchmarks (filewin/probes.h); built only with VANTOR_PROBE.
#include "filewin/probes.h"

#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/entrypass.h"
#include "filewin/model/repaint.h"
#include "filewin/window.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VANTOR_HAVE_CALLGRIND 1
#endif
#endif
#ifndef VANTOR_HAVE_CALLGRIND
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace vantor {
namespace probe {

namespace {

void setProperty(FileWindow* w, const char* name, const std::string& value) {
    if (w) property(w->shell, name, value);
}

// The window waiting for its first idle moment, and the bench's state.
FileWindow* pendingWindow = nullptr;
// Nonzero while paintedProc is registered, for pendingWindow. It keeps a second report from being
// queued and is what forget() needs to cancel the first.
XtWorkProcId pendingProc = 0;
// Set when the report is written, not when it is queued, so if the pending window goes away first,
// another window can still report.
bool reported = false;
int benchStage = 0;  // 0 nothing, 1 expose sent, 2 done

// Xt calls this again as long as it returns False. XSync makes the server handle everything sent
// so far, so the expose is already queued when XPending looks; the process ends once no event is
// left. _exit runs no exit handlers and flushes no stdio, hence the fflush before it.
Boolean benchExitProc(XtPointer) {
    XSync(display, False);
    if (XPending(display)) return False;
    CALLGRIND_STOP_INSTRUMENTATION;
    fprintf(stderr, "vantor: bench expose done\n");
    fflush(stderr);
    _exit(0);
}

void startBenchExpose(FileWindow* w) {
    if (!w->filesWindow) return;
    benchStage = 1;
    // Counting starts before the clear is sent, so the whole handling of the expose falls inside
    // the measurement.
    CALLGRIND_START_INSTRUMENTATION;
    // an expose of the whole pane, as a window uncovered by another
    XClearArea(display, w->filesWindow, 0, 0, 0, 0, True);
    XtAppAddWorkProc(app_context, benchExitProc, nullptr);
}

Boolean paintedProc(XtPointer client) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XSync(display, False);
    if (XPending(display)) return False;  // not idle yet: try again later
    // Returning True makes Xt drop the procedure, so the id is cleared too; otherwise forget()
    // would try to remove a procedure that is already gone.
    pendingProc = 0;
    pendingWindow = nullptr;
    reported = true;
    fprintf(stderr, "vantor: painted %d %s\n", w->iconCount, w->path);
    fflush(stderr);
    if (strcmp(mode(), "bench-expose") == 0) startBenchExpose(w);
    return True;
}

// Needs both panes shown, so painting just one of them queues nothing; painted() tries again after
// each pass that drew files or tree.
void maybeReport(FileWindow* w) {
    if (reported || pendingProc || !w->filesShown || !w->treeShown) return;
    pendingWindow = w;
    pendingProc = XtAppAddWorkProc(app_context, paintedProc, w);
}

}  // namespace

int initialView() {
    const char* v = on() ? getenv("VANTOR_TRACE_VIEW") : nullptr;
    // atoi gives 0 for text that is not a number, so "abc" falls back to view 1 just as "7" does.
    int n = v ? atoi(v) : 0;
    return (n >= 1 && n <= 3) ? n : 1;
}

static void noteState(FileWindow* w) {
    std::string s = "view " + std::to_string(w->viewMode) + " layout " +
                    std::to_string(w->layoutStyle) + " entries " + std::to_string(w->iconCount) +
                    " path " + w->path;
    setProperty(w, "_VANTOR_STATE", s);
}

// Where a point of a widget lies in the shell's window.
static bool inShell(FileWindow* w, Widget wid, int x, int y, int* sx, int* sy) {
    if (!wid || !XtIsRealized(wid) || !w->shell) return false;
    Position wx = 0, wy = 0, shx = 0, shy = 0;
    // Both points are taken in root coordinates and subtracted, which leaves the offset inside the
    // shell: a point at root x 130 in a shell at root x 100 gives 30.
    XtTranslateCoords(wid, static_cast<Position>(x), static_cast<Position>(y), &wx, &wy);
    XtTranslateCoords(w->shell, 0, 0, &shx, &shy);
    *sx = wx - shx;
    *sy = wy - shy;
    return true;
}

static void noteButtons(FileWindow* w) {
    std::string s;
    for (Widget b : w->buttons) {
        if (!b) continue;
        Dimension bw = 0, bh = 0;
        Position bx = 0, by = 0;
        XtVaGetValues(b, XmNwidth, &bw, XmNheight, &bh, XmNx, &bx, XmNy, &by, nullptr);
        int sx, sy;  // gadgets draw in their parent's window
        // XmNx and XmNy count from the parent, so the parent is passed with the button's middle: x
        // 40 and width 24 give 52.
        if (inShell(w, XtParent(b), bx + bw / 2, by + bh / 2, &sx, &sy))
            s += std::string(XtName(b)) + " " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    }
    // the tree's scroll arrow, to bring lines below the pane into view
    Dimension vw = 0, vh = 0;
    if (w->treeVScroll) XtVaGetValues(w->treeVScroll, XmNwidth, &vw, XmNheight, &vh, nullptr);
    int sx, sy;
    // Takes the lower arrow to be a square as wide as the bar: a bar 16 wide and 200 high gives
    // the point 8, 192.
    if (w->treeVScroll && inShell(w, w->treeVScroll, vw / 2, vh - vw / 2, &sx, &sy))
        s += "treedown " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    setProperty(w, "_VANTOR_BUTTONS", s);
}

// Windows whose entries wait to be published, and the idle procedure.
static std::vector<FileWindow*> entriesPending;
static XtWorkProcId entriesProc = 0;

static void publishEntries(FileWindow* w) {
    std::string s;
    fileForEachVisible(*w, w->icons.data(), w->iconCount, [&](int i) {
        const FileIcon& ic = *w->icons[i];
        const DirEntry* e = DirEntryOf(ic.entry);
        if (!e || !e->name) return;
        // the middle of the name's part inside the pane
        const int left = std::max(ic.nameX + w->scrollX, 0);
        // Clipping to the pane keeps the point on the visible part of a long name. With nameX 10,
        // nameW 100 and scrollX -30 the name spans -20 to 80; in a wide pane left becomes 0 and x
        // is 40. Vertically nothing is clipped: an entry whose middle is outside is left out.
        const int right = std::min(ic.nameX + ic.nameW + w->scrollX, w->paneWidth - 1);
        const int x = (left + right) / 2, y = ic.nameY + w->scrollY + ic.nameH / 2;
        if (y < 0 || y >= w->paneHeight) return;
        int sx, sy;
        if (!inShell(w, w->filesArea, x, y, &sx, &sy)) return;
        std::string marks;
        if (e->flags & dirFlagSelected) marks += 's';
        if (e->flags & dirFlagSoft) marks += 'o';
        if (e->flags & dirFlagCopy) marks += 'c';
        if (marks.empty()) marks = "-";
        s += std::to_string(sx) + " " + std::to_string(sy) + " " + marks + " " + e->name + "\n";
    });
    setProperty(w, "_VANTOR_ENTRIES", s);
}

static Boolean entriesWork(XtPointer) {
    std::vector<FileWindow*> todo;
    // The list is emptied and the id cleared before publishing, so a window noted from then on
    // gets a new procedure instead of being lost.
    todo.swap(entriesPending);
    entriesProc = 0;
    for (FileWindow* w : todo) publishEntries(w);
    return True;
}

static void noteEntries(FileWindow* w) {
    // Many entries drawn in a row cost one publication: a window is listed once, and one work
    // procedure serves all windows.
    if (std::find(entriesPending.begin(), entriesPending.end(), w) != entriesPending.end()) return;
    entriesPending.push_back(w);
    if (!entriesProc) entriesProc = XtAppAddWorkProc(app_context, entriesWork, nullptr);
}

void cursorShown(FileWindow* w, int kind) {
    if (on()) setProperty(w, "_VANTOR_CURSOR", std::to_string(kind));
}


// The visible tree lines: the middle of each name in the shell's window,
// then the line's path.
static void noteTreeDrawn(FileWindow* w) {
    std::string s;
    int first = 0, last = 0;
    treeVisibleRange(*w, &first, &last);
    for (int i = first; i < last; ++i) {
        const TreeLine& l = w->treeLines[i];
        if (!treeLineVisible(*w, l)) continue;
        int x = l.nameRect.x + w->treeScrollX + l.nameRect.width / 2;
        int y = l.nameRect.y + w->treeScrollY + l.nameRect.height / 2;
        int sx, sy;
        // Unlike in the file pane, x is not clipped here: a line whose name has its middle
        // scrolled out sideways is skipped.
        if (x < 0 || x >= w->treeWidth || !inShell(w, w->treeArea, x, y, &sx, &sy)) continue;
        const char* p = dirTreePathName(l.node);
        s += std::to_string(sx) + " " + std::to_string(sy) + " " + (p ? p : "") + "\n";
    }
    setProperty(w, "_VANTOR_TREE", s);
}

static bool readsWanted() {
    // Evaluated on the first call and kept, so later changes to the environment have no effect.
    static const bool wanted = on() && getenv("VANTOR_TRACE_READS") &&
                               strcmp(getenv("VANTOR_TRACE_READS"), "1") == 0;
    return wanted;
}

static long long monotonicUs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void readStarts(FileWindow* w) {
    if (!readsWanted() || !w) return;
    fprintf(stderr, "vantor: read %lld %s\n", monotonicUs(), w->path);
    fflush(stderr);
}

static void noteFilesPainted(FileWindow* w) {
    if (!readsWanted() || !w) return;
    fprintf(stderr, "vantor: files painted %lld %d\n", monotonicUs(), w->iconCount);
    fflush(stderr);
}

void painted(FileWindow* w, unsigned parts) {
    if (!on() || !w || !parts) return;
    if (parts & kPaintFiles) {
        // Entries are only queued here and published when idle, whereas state and buttons are
        // written at once.
        noteEntries(w);
        noteState(w);
        noteButtons(w);
        noteFilesPainted(w);
    }
    if (parts & kPaintTree) noteTreeDrawn(w);
    if (parts & kPaintStatus) setProperty(w, "_VANTOR_STATUS", mwinStatusText(w));
    if (parts & (kPaintFiles | kPaintTree)) maybeReport(w);
}

void entryDrawn(FileWindow* w) {
    if (on() && w) noteEntries(w);
}

void request(const char* what, int value, const std::vector<std::string>& names,
             const char* destination) {
    if (!on()) return;
    std::string text = std::string("request ") + what;
    // A trailing '=' asks for the value: "copyMove move=" with 1 and the name a gives "request
    // copyMove move=1 [a]". For "link" the value is ignored.
    if (text.back() == '=') text += std::to_string(value);
    for (const std::string& n : names) text += " [" + n + "]";
    if (destination) text += std::string(" -> [") + destination + "]";
    line(text);
}

// Must run before the window is freed, since both work procedures use the raw pointer. entriesWork
// may stay registered; it then finds a shorter or empty list.
void forget(FileWindow* w) {
    entriesPending.erase(std::remove(entriesPending.begin(), entriesPending.end(), w),
                         entriesPending.end());
    if (pendingWindow == w && pendingProc) {
        XtRemoveWorkProc(pendingProc);
        pendingProc = 0;
        pendingWindow = nullptr;
    }
}

}  // namespace probe
}  // namespace vantor
