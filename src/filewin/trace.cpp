/*
 * Lets an outside observer follow the program when VANTOR_TRACE is set: window state goes into
 * string properties on the shell's window, timings and milestones to stderr. The drawing code
 * calls the note functions; once both panes of a window have been shown, an idle procedure reports
 * the first paint, and in bench-expose mode goes on to measure one full expose and end the
 * process. Entry positions are collected per window and published when idle. Both queues hold
 * plain window pointers, so forget must be called before a window is destroyed.
 */
#include "filewin/trace.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

#include "app/globals.h"
#include <algorithm>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/window.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Without this header the two macros below expand to nothing, and the bench still runs, only
// without instrumentation.
#define VANTOR_HAVE_CALLGRIND 1
#endif
#endif
#ifndef VANTOR_HAVE_CALLGRIND
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace vantor {
namespace trace {

namespace {

const char* mode() {
    // Read once at the first call; later changes to the environment have no effect.
    static const char* m = getenv("VANTOR_TRACE");
    return m;
}

void setShellProperty(Widget shell, const char* name, const std::string& value) {
    // An unrealized shell has no X window to carry the property. Each call replaces the whole old
    // value.
    if (!shell || !XtIsRealized(shell) || !display) return;
    Atom prop = XInternAtom(display, name, False);
    XChangeProperty(display, XtWindow(shell), prop, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

void setProperty(FileWindow* w, const char* name, const std::string& value) {
    if (w) setShellProperty(w->shell, name, value);
}

// The window waiting for its first idle moment, and the bench's state.
FileWindow* pendingWindow = nullptr;
// Nonzero while paintedProc is queued, which keeps maybeReport from queueing it twice.
XtWorkProcId pendingProc = 0;
// Set once for the whole process, so only the first window to become idle is reported.
bool reported = false;
int benchStage = 0;  // 0 nothing, 1 expose sent, 2 done

Boolean benchExitProc(XtPointer) {
    // The sync brings in the expose that the server generated. While events are pending, returning
    // False keeps this procedure registered, so the repaint is handled first and the exit comes on
    // a later idle call.
    XSync(display, False);
    if (XPending(display)) return False;
    CALLGRIND_STOP_INSTRUMENTATION;
    fprintf(stderr, "vantor: bench expose done\n");
    fflush(stderr);
    // Ends at once, without exit handlers or static destructors.
    _exit(0);
}

void startBenchExpose(FileWindow* w) {
    if (!w->filesWindow) return;
    benchStage = 1;
    CALLGRIND_START_INSTRUMENTATION;
    // an expose of the whole pane, as a window uncovered by another
    XClearArea(display, w->filesWindow, 0, 0, 0, 0, True);
    XtAppAddWorkProc(app_context, benchExitProc, nullptr);
}

Boolean paintedProc(XtPointer client) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XSync(display, False);
    if (XPending(display)) return False;  // not idle yet: try again later
    // Returning True removes the procedure, so its id is cleared here; otherwise forget would try
    // to remove it again.
    pendingProc = 0;
    pendingWindow = nullptr;
    reported = true;
    fprintf(stderr, "vantor: painted %d %s\n", w->iconCount, w->path);
    fflush(stderr);
    if (strcmp(mode(), "bench-expose") == 0) startBenchExpose(w);
    return True;
}

void maybeReport(FileWindow* w) {
    // Called after each draw of either pane, but does nothing until both have been shown.
    if (reported || pendingProc || !w->filesShown || !w->treeShown) return;
    pendingWindow = w;
    pendingProc = XtAppAddWorkProc(app_context, paintedProc, w);
}

}  // namespace

bool enabled() { return mode() != nullptr; }

int initialView() {
    const char* v = enabled() ? getenv("VANTOR_TRACE_VIEW") : nullptr;
    // Text that is not a number yields 0 from atoi, and like an unset variable or a value such as
    // 7 it ends up as view 1.
    int n = v ? atoi(v) : 0;
    return (n >= 1 && n <= 3) ? n : 1;
}

void noteProperty(Widget w, const char* name, const std::string& value) {
    while (w && !XtIsShell(w)) w = XtParent(w);
    // The loop has climbed to the nearest shell, so a widget inside a dialog puts the property on
    // that dialog and not on the file window.
    if (!enabled() || !w || !XtIsRealized(w) || !display) return;
    Atom prop = XInternAtom(display, name, False);
    XChangeProperty(display, XtWindow(w), prop, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

void noteMessage(Widget label, const char* text) { noteProperty(label, "_VANTOR_MESSAGE", text ? text : ""); }

void noteStatus(FileWindow* w, const char* text) {
    if (enabled()) setProperty(w, "_VANTOR_STATUS", text ? text : "");
}

void noteState(FileWindow* w) {
    if (!enabled() || !w) return;
    // Gives for example "view 1 layout 2 entries 12 path /tmp". The path comes last, so spaces in
    // it cannot be mistaken for separators.
    std::string s = "view " + std::to_string(w->viewMode) + " layout " +
                    std::to_string(w->layoutStyle) + " entries " + std::to_string(w->iconCount) +
                    " path " + w->path;
    setProperty(w, "_VANTOR_STATE", s);
}

// Where a point of a widget lies in the shell's window.
static bool inShell(FileWindow* w, Widget wid, int x, int y, int* sx, int* sy) {
    // Both points are translated to root coordinates and subtracted: a point at root x 340 in a
    // shell at 300 gives 40. On false the outputs are left unset.
    if (!wid || !XtIsRealized(wid) || !w->shell) return false;
    Position wx = 0, wy = 0, shx = 0, shy = 0;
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
        if (inShell(w, XtParent(b), bx + bw / 2, by + bh / 2, &sx, &sy))
            s += std::string(XtName(b)) + " " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    }
    // the tree's scroll arrow, to bring lines below the pane into view
    Dimension vw = 0, vh = 0;
    if (w->treeVScroll) XtVaGetValues(w->treeVScroll, XmNwidth, &vw, XmNheight, &vh, nullptr);
    int sx, sy;
    // Aims at the middle of a square arrow at the bottom end of the bar: a bar 16 wide and 200
    // high gives the point 8, 192.
    if (w->treeVScroll && inShell(w, w->treeVScroll, vw / 2, vh - vw / 2, &sx, &sy))
        s += "treedown " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    setProperty(w, "_VANTOR_BUTTONS", s);
}

// Windows whose entries wait to be published, and the idle procedure.
static std::vector<FileWindow*> entriesPending;
// Nonzero while entriesWork is queued; one procedure serves all waiting windows.
static XtWorkProcId entriesProc = 0;

static void publishEntries(FileWindow* w) {
    std::string s;
    fileForEachVisible(*w, w->icons.data(), w->iconCount, [&](int i) {
        const FileIcon& ic = *w->icons[i];
        const DirEntry* e = DirEntryOf(ic.entry);
        if (!e || !e->name) return;
        // the middle of the name's part inside the pane
        const int left = std::max(ic.nameX + w->scrollX, 0);
        // A name reaching from -20 to 80 in a wide pane is clipped to 0 to 80, so the point is at
        // 40 and still hits the visible part.
        const int right = std::min(ic.nameX + ic.nameW + w->scrollX, w->paneWidth - 1);
        const int x = (left + right) / 2, y = ic.nameY + w->scrollY + ic.nameH / 2;
        if (y < 0 || y >= w->paneHeight) return;
        int sx, sy;
        if (!inShell(w, w->filesArea, x, y, &sx, &sy)) return;
        std::string marks;
        if (e->flags & dirFlagSelected) marks += 's';
        if (e->flags & dirFlagSoft) marks += 'o';
        if (e->flags & dirFlagCopy) marks += 'c';
        // The dash keeps the marks field filled, so the name is always the fourth field of the
        // line.
        if (marks.empty()) marks = "-";
        s += std::to_string(sx) + " " + std::to_string(sy) + " " + marks + " " + e->name + "\n";
    });
    setProperty(w, "_VANTOR_ENTRIES", s);
}

static Boolean entriesWork(XtPointer) {
    std::vector<FileWindow*> todo;
    // The list is taken over and the id cleared before publishing, so a request made from here on
    // queues a fresh procedure.
    todo.swap(entriesPending);
    entriesProc = 0;
    for (FileWindow* w : todo) publishEntries(w);
    return True;
}

void noteEntries(FileWindow* w) {
    if (!enabled() || !w) return;
    // Several draws before the next idle moment lead to one publication per window, with the state
    // of that moment.
    if (std::find(entriesPending.begin(), entriesPending.end(), w) != entriesPending.end()) return;
    entriesPending.push_back(w);
    if (!entriesProc) entriesProc = XtAppAddWorkProc(app_context, entriesWork, nullptr);
}

void noteCursor(FileWindow* w, int kind) {
    if (enabled()) setProperty(w, "_VANTOR_CURSOR", std::to_string(kind));
}

void notePaneDrawn(FileWindow* w) {
    if (!enabled() || !w) return;
    noteEntries(w);
    noteState(w);
    noteButtons(w);
    maybeReport(w);
}

// The visible tree lines: the middle of each name in the shell's window,
// then the line's path.
void noteTreeDrawn(FileWindow* w) {
    if (!enabled() || !w) return;
    std::string s;
    int first = 0, last = 0;
    // The range excludes last, and lines in it can still be hidden, hence the test in the loop.
    treeVisibleRange(*w, &first, &last);
    for (int i = first; i < last; ++i) {
        const TreeLine& l = w->treeLines[i];
        if (!treeLineVisible(*w, l)) continue;
        int x = l.nameRect.x + w->treeScrollX + l.nameRect.width / 2;
        int y = l.nameRect.y + w->treeScrollY + l.nameRect.height / 2;
        int sx, sy;
        if (x < 0 || x >= w->treeWidth || !inShell(w, w->treeArea, x, y, &sx, &sy)) continue;
        const char* p = dirTreePathName(l.node);
        s += std::to_string(sx) + " " + std::to_string(sy) + " " + (p ? p : "") + "\n";
    }
    setProperty(w, "_VANTOR_TREE", s);
    maybeReport(w);
}

static bool readsWanted() {
    // Needs tracing itself as well as the value "1" exactly; the answer is kept for the life of
    // the process.
    static const bool wanted = enabled() && getenv("VANTOR_TRACE_READS") &&
                               strcmp(getenv("VANTOR_TRACE_READS"), "1") == 0;
    return wanted;
}

static long long monotonicUs() {
    // The monotonic clock does not jump when the system time is set, so the read and painted
    // stamps can be subtracted. 2 s and 500000 ns give 2000500. Widening before the multiplication
    // avoids overflow where time_t is narrow.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void noteRead(FileWindow* w) {
    if (!readsWanted() || !w) return;
    fprintf(stderr, "vantor: read %lld %s\n", monotonicUs(), w->path);
    fflush(stderr);
}

void noteFilesPainted(FileWindow* w) {
    if (!readsWanted() || !w) return;
    fprintf(stderr, "vantor: files painted %lld %d\n", monotonicUs(), w->iconCount);
    fflush(stderr);
}

void forget(FileWindow* w) {
    // An entriesWork already queued may stay: it then finds a shorter or empty list. paintedProc
    // holds the window itself as client data, so it has to be removed.
    entriesPending.erase(std::remove(entriesPending.begin(), entriesPending.end(), w),
                         entriesPending.end());
    if (pendingWindow == w && pendingProc) {
        XtRemoveWorkProc(pendingProc);
        pendingProc = 0;
        pendingWindow = nullptr;
    }
}

bool controlsWanted(Widget shell) {
    return enabled() && shell && XtIsRealized(shell) && display;
}

void publishControls(Widget shell, const Controls& controls) {
    if (!controlsWanted(shell)) return;
    Position sx = 0, sy = 0;
    XtTranslateCoords(shell, 0, 0, &sx, &sy);
    std::string text;
    for (const auto& c : controls) {
        // A control without a widget is left out of the list.
        if (!c.second) continue;
        Dimension wd = 0, ht = 0;
        XtVaGetValues(c.second, XmNwidth, &wd, XmNheight, &ht, nullptr);
        Position x = 0, y = 0;
        XtTranslateCoords(c.second, static_cast<Position>(wd / 2), static_cast<Position>(ht / 2),
                          &x, &y);
        // Writes the control's centre relative to the shell: with the shell at 300 and a control
        // 80 wide starting at root x 320, the centre is 360 and the line says 60.
        text += c.first + " " + std::to_string(x - sx) + " " + std::to_string(y - sy) + "\n";
    }
    setShellProperty(shell, "_VANTOR_CONTROLS", text);
}

}  // namespace trace
}  // namespace vantor
