// A double click with button 1 at a point of a window that cannot come
// apart, however loaded the machine: the pointer motion, both presses and
// both releases go to the server through XTEST in one flush, without delay,
// between two changes of a property on a window of the helper's own. The
// server stamps the two PropertyNotify events with its time before and
// after the click, and every event of the click with a time in between.
// The helper fails (status 2) when those two times lie further apart than
// the multi-click time, read as the toolkit reads it (the multiClickTime
// resource of the program's class, 200 ms without one): the program could
// then have seen two clicks. The program itself takes at least 300 ms.
//
// Usage: vantor_dblclick WINDOW X Y   (X Y from WINDOW's top-left corner, as
// xdotool's mousemove --window; WINDOW decimal or 0x hexadecimal)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The program's class and name are both "Tolmar" (XtOpenDisplay).
unsigned long multiClickTime(Display* dpy) {
    unsigned long ms = 200;
    XrmInitialize();
    const char* text = XResourceManagerString(dpy);
    if (!text) return ms;
    XrmDatabase db = XrmGetStringDatabase(text);
    char* type = nullptr;
    XrmValue value;
    if (XrmGetResource(db, "Tolmar.multiClickTime", "Tolmar.MultiClickTime", &type, &value) &&
        value.addr) {
        long v = strtol(value.addr, nullptr, 10);
        if (v > 0) ms = static_cast<unsigned long>(v);
    }
    XrmDestroyDatabase(db);
    return ms;
}

// The server time of the next PropertyNotify on `own`.
Time nextStamp(Display* dpy, Window own) {
    XEvent ev;
    do XWindowEvent(dpy, own, PropertyChangeMask, &ev);
    while (ev.type != PropertyNotify);
    return ev.xproperty.time;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s WINDOW X Y\n", argv[0]);
        return 1;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "dblclick: no display\n");
        return 1;
    }
    int evBase, errBase, major, minor;
    if (!XTestQueryExtension(dpy, &evBase, &errBase, &major, &minor)) {
        fprintf(stderr, "dblclick: the server has no XTEST\n");
        return 1;
    }
    const Window target = strtoul(argv[1], nullptr, 0);
    const int x = atoi(argv[2]), y = atoi(argv[3]);
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    int rx = 0, ry = 0;
    Window child;
    if (!XTranslateCoordinates(dpy, target, root, x, y, &rx, &ry, &child)) {
        fprintf(stderr, "dblclick: window %s is on another screen\n", argv[1]);
        return 1;
    }
    const unsigned long limit = multiClickTime(dpy);

    Window own = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, own, PropertyChangeMask);
    Atom stamp = XInternAtom(dpy, "_VANTOR_DBLCLICK_STAMP", False);
    XSync(dpy, False);
    // one flush from here: stamp, motion, the two clicks, stamp
    XChangeProperty(dpy, own, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XTestFakeMotionEvent(dpy, screen, rx, ry, CurrentTime);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(dpy, Button1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, Button1, False, CurrentTime);
    }
    XChangeProperty(dpy, own, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(dpy);
    const Time before = nextStamp(dpy, own);
    const Time after = nextStamp(dpy, own);
    XDestroyWindow(dpy, own);
    XCloseDisplay(dpy);
    const unsigned long spread = static_cast<unsigned long>(after - before);
    if (spread > limit) {
        fprintf(stderr, "dblclick: the server took %lu ms over the double click, more than %lu\n",
                spread, limit);
        return 2;
    }
    return 0;
}
