#include "filewin/trace.h"

#include <X11/Xatom.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "filewin/filewin.h"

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
namespace trace {

namespace {

const char* mode() {
    static const char* m = getenv("VANTOR_TRACE");
    return m;
}

void setProperty(FileWindow* w, const char* name, const std::string& value) {
    if (!w || !w->shell || !XtIsRealized(w->shell) || !display) return;
    Atom prop = XInternAtom(display, name, False);
    XChangeProperty(display, XtWindow(w->shell), prop, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

// The window waiting for its first idle moment, and the bench's state.
FileWindow* pendingWindow = nullptr;
XtWorkProcId pendingProc = 0;
bool reported = false;
int benchStage = 0;  // 0 nothing, 1 expose sent, 2 done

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
    CALLGRIND_START_INSTRUMENTATION;
    // an expose of the whole pane, as a window uncovered by another
    XClearArea(display, w->filesWindow, 0, 0, 0, 0, True);
    XtAppAddWorkProc(app_context, benchExitProc, nullptr);
}

Boolean paintedProc(XtPointer client) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XSync(display, False);
    if (XPending(display)) return False;  // not idle yet: try again later
    pendingProc = 0;
    pendingWindow = nullptr;
    reported = true;
    fprintf(stderr, "vantor: painted %d %s\n", w->iconCount, w->path);
    fflush(stderr);
    if (strcmp(mode(), "bench-expose") == 0) startBenchExpose(w);
    return True;
}

void maybeReport(FileWindow* w) {
    if (reported || pendingProc || !w->filesShown || !w->treeShown) return;
    pendingWindow = w;
    pendingProc = XtAppAddWorkProc(app_context, paintedProc, w);
}

}  // namespace

bool enabled() { return mode() != nullptr; }

void noteStatus(FileWindow* w, const char* text) {
    if (enabled()) setProperty(w, "_VANTOR_STATUS", text ? text : "");
}

void noteState(FileWindow* w) {
    if (!enabled() || !w) return;
    std::string s = "view " + std::to_string(w->viewMode) + " layout " +
                    std::to_string(w->layoutStyle) + " entries " + std::to_string(w->iconCount) +
                    " path " + w->path;
    setProperty(w, "_VANTOR_STATE", s);
}

void notePaneDrawn(FileWindow* w) {
    if (!enabled() || !w) return;
    noteState(w);
    maybeReport(w);
}

void noteTreeDrawn(FileWindow* w) {
    if (!enabled() || !w) return;
    maybeReport(w);
}

void forget(FileWindow* w) {
    if (pendingWindow == w && pendingProc) {
        XtRemoveWorkProc(pendingProc);
        pendingProc = 0;
        pendingWindow = nullptr;
    }
}

}  // namespace trace
}  // namespace vantor
