#include "probe/probe.h"

#include <X11/Xatom.h>
#include <Xm/LabelG.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/PanedW.h>
#include <Xm/ScrollBar.h>
#include <Xm/SeparatoG.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "kit/display.h"
#include "kit/window.h"

namespace vantor {
namespace probe {

namespace {

Display* probeDisplay = nullptr;
XtAppContext probeApp = nullptr;

Widget shellOf(Widget w) {
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

void setShellProperty(Widget shell, const char* name, const std::string& value) {
    if (!shell || !XtIsRealized(shell)) return;
    Display* d = XtDisplay(shell);
    XChangeProperty(d, XtWindow(shell), XInternAtom(d, name, False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

// What a user acts on: every primitive widget and gadget but the ones that
// only show something, and the scroll bars and sashes the toolkit adds to
// scrolled and paned windows under names of its own, the same in each.
bool isControl(Widget w) {
    if (!XmIsPrimitive(w) && !XmIsGadget(w)) return false;
    const WidgetClass c = XtClass(w);
    return c != xmLabelWidgetClass && c != xmLabelGadgetClass && c != xmSeparatorWidgetClass &&
           c != xmSeparatorGadgetClass && c != xmScrollBarWidgetClass &&
           !(XmIsPanedWindow(XtParent(w)) && strcmp(XtName(w), "Sash") == 0);
}

// Menus are opened by their keys; their cascade buttons would only take
// the names the controls have ("Find" beside the Find field).
bool isMenuBar(Widget w) {
    if (!XmIsRowColumn(w)) return false;
    unsigned char type = 0;
    XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
    return type == XmMENU_BAR;
}

struct Walk {
    Position shellX = 0, shellY = 0;
    std::map<std::string, int> seen;
    std::string text;
};

void walk(Widget w, Walk& out) {
    if (!XtIsManaged(w) && !XtIsShell(w)) return;
    if (XtIsWidget(w) && !XtIsRealized(w)) return;
    if (isControl(w)) {
        std::string name = XtName(w);
        for (char& c : name)
            if (c == ' ' || c == '\t' || c == '\n') c = '_';
        const int n = ++out.seen[name];
        if (n > 1) name += "#" + std::to_string(n);
        Dimension wd = 0, ht = 0;
        XtVaGetValues(w, XmNwidth, &wd, XmNheight, &ht, nullptr);
        Position x = 0, y = 0;
        XtTranslateCoords(w, static_cast<Position>(wd / 2), static_cast<Position>(ht / 2), &x, &y);
        out.text += name + " " + std::to_string(x - out.shellX) + " " +
                    std::to_string(y - out.shellY) + "\n";
    }
    if (!XtIsComposite(w) || isMenuBar(w)) return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    // the list may change under a callback: walk a copy
    std::vector<Widget> kids(children, children + count);
    for (Widget k : kids) walk(k, out);
}

void publishControls(Widget shell) {
    if (!shell || !XtIsRealized(shell)) return;
    Walk out;
    XtTranslateCoords(shell, 0, 0, &out.shellX, &out.shellY);
    walk(shell, out);
    setShellProperty(shell, "_VANTOR_CONTROLS", out.text);
}

// Shells waiting to be published, by window: one destroyed meanwhile is
// no longer found under it. A timer rather than a work procedure, so that
// a test pumping the queue in process sees them too; a configure that
// comes after it publishes again.
std::vector<Window> pendingShells;
XtIntervalId pendingTimer = 0;

void publishPending(XtPointer, XtIntervalId*) {
    pendingTimer = 0;
    std::vector<Window> todo;
    todo.swap(pendingShells);
    for (Window win : todo) {
        Widget shell = XtWindowToWidget(probeDisplay, win);
        if (shell && XtIsShell(shell)) publishControls(shell);
    }
}

void schedule(Window win) {
    if (std::find(pendingShells.begin(), pendingShells.end(), win) == pendingShells.end())
        pendingShells.push_back(win);
    if (!pendingTimer) pendingTimer = XtAppAddTimeOut(probeApp, 0, publishPending, nullptr);
}

// The toolkit's own dispatchers, which ours hand every event on to.
XtEventDispatchProc mapDispatcher = nullptr;
XtEventDispatchProc configureDispatcher = nullptr;

// Only the program's own windows (top-level shells): menus and the
// message boxes and prompts of dialog shells are left out, so that a
// script tells a window from a box of the same title by the property.
void noteShellEvent(XEvent* ev, Window win) {
    Widget w = XtWindowToWidget(ev->xany.display, win);
    if (w && XtIsTopLevelShell(w)) schedule(win);
}

Boolean mapDispatch(XEvent* ev) {
    const Boolean handled = mapDispatcher(ev);
    noteShellEvent(ev, ev->xmap.window);
    return handled;
}

Boolean configureDispatch(XEvent* ev) {
    const Boolean handled = configureDispatcher(ev);
    noteShellEvent(ev, ev->xconfigure.window);
    return handled;
}

void noteMessage(Widget label, const char* text) {
    property(label, "_VANTOR_MESSAGE", text ? text : "");
}

}  // namespace

const char* mode() {
    static const char* m = getenv("VANTOR_TRACE");
    return m;
}

bool on() { return mode() != nullptr; }

void install() {
    if (!on() || !display || probeDisplay) return;
    probeDisplay = display;
    probeApp = app_context;
    mapDispatcher = XtSetEventDispatcher(display, MapNotify, mapDispatch);
    configureDispatcher = XtSetEventDispatcher(display, ConfigureNotify, configureDispatch);
    kitHooks.mesgShown = noteMessage;
}

void property(Widget w, const char* name, const std::string& value) {
    if (on()) setShellProperty(shellOf(w), name, value);
}

void line(const std::string& text) {
    if (!on()) return;
    fprintf(stderr, "vantor: %s\n", text.c_str());
    fflush(stderr);
}

}  // namespace probe
}  // namespace vantor

