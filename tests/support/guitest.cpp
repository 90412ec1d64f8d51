#include "support/guitest.h"

#include <poll.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>
#include <Xm/Label.h>

#include "app/globals.h"
#include "kit/window.h"

namespace vantor::guitest {

using Clock = std::chrono::steady_clock;

void pump() {
    // A round trip first, so that replies and events caused by earlier
    // requests are in the queue; repeat while dispatching produced more.
    for (int round = 0; round < 1000; round++) {
        XSync(display, False);
        if (!XtAppPending(app_context)) return;
        while (XtAppPending(app_context)) XtAppProcessEvent(app_context, XtIMAll);
    }
}

// Waits for the server connection to become readable, at most `ms`; this is
// where a waiting test spends its time instead of sleeping.
static void waitForInput(int ms) {
    struct pollfd pfd = {ConnectionNumber(display), POLLIN, 0};
    poll(&pfd, 1, ms);
}

bool pumpUntil(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump();
        if (cond()) return true;
        if (Clock::now() >= deadline) return false;
        waitForInput(10);
    }
}

namespace {
struct LoopTask {
    std::function<bool()> cond;
    std::function<void()> action;
    std::function<void()> onTimeout;
    Clock::time_point deadline;
};

void loopTaskCB(XtPointer data, XtIntervalId*) {
    LoopTask* t = static_cast<LoopTask*>(data);
    if (t->cond()) {
        t->action();
        delete t;
    } else if (Clock::now() >= t->deadline) {
        ADD_FAILURE() << "inLoop: condition did not hold before the deadline";
        if (t->onTimeout) t->onTimeout();
        delete t;
    } else {
        XtAppAddTimeOut(app_context, 10, loopTaskCB, t);
    }
}
}  // namespace

void inLoop(std::function<bool()> cond, std::function<void()> action, std::function<void()> onTimeout,
            int timeoutMs) {
    auto* t = new LoopTask{std::move(cond), std::move(action), std::move(onTimeout),
                           Clock::now() + std::chrono::milliseconds(timeoutMs)};
    XtAppAddTimeOut(app_context, 0, loopTaskCB, t);
}

// --- window state ---------------------------------------------------------

static int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// map_state of a window that may already be gone (IsUnmapped then).
static int mapState(Window win) {
    if (!win) return IsUnmapped;
    XSync(display, False);
    auto old = XSetErrorHandler(ignoreErrors);
    XWindowAttributes attr;
    Status ok = XGetWindowAttributes(display, win, &attr);
    XSync(display, False);
    XSetErrorHandler(old);
    return ok ? attr.map_state : IsUnmapped;
}

bool isViewable(Widget w) {
    return w && XtIsRealized(w) && mapState(XtWindow(w)) == IsViewable;
}

bool waitViewable(Widget w, int timeoutMs) {
    return pumpUntil([w] { return isViewable(w); }, timeoutMs);
}

bool waitUnmapped(Window win, int timeoutMs) {
    return pumpUntil([win] { return mapState(win) != IsViewable; }, timeoutMs);
}

long wmState(Widget shell) {
    if (!shell || !XtIsRealized(shell)) return -1;
    Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(display, XtWindow(shell), wmStateAtom, 0, 2, False, wmStateAtom, &type, &format,
                           &n, &after, &data) == Success &&
        data && format == 32 && n >= 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return state;
}

// --- pixels ---------------------------------------------------------------

Rgb colourOf(Pixel p) {
    XColor c;
    c.pixel = p;
    XQueryColor(display, DefaultColormap(display, theScreen), &c);
    return Rgb{c.red >> 8, c.green >> 8, c.blue >> 8};
}

Rgb pixelRgb(Widget w, int x, int y) {
    Window win = XtWindowOfObject(w);
    if (XmIsGadget(w)) {
        Position gx = 0, gy = 0;
        XtVaGetValues(w, XmNx, &gx, XmNy, &gy, nullptr);
        x += gx;
        y += gy;
    }
    XSync(display, False);
    XImage* img = XGetImage(display, win, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return Rgb{-1, -1, -1};
    Pixel p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return colourOf(p);
}

// --- input ----------------------------------------------------------------

void press(Widget button) {
    if (XmIsGadget(button)) {
        XmPushButtonCallbackStruct cbs{};
        cbs.reason = XmCR_ACTIVATE;
        cbs.click_count = 1;
        XtCallCallbacks(button, XmNactivateCallback, &cbs);
        return;
    }
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.display = display;
    ev.xbutton.window = XtWindow(button);
    ev.xbutton.button = Button1;
    ev.xbutton.time = CurrentTime;
    XtCallActionProc(button, "ArmAndActivate", &ev, nullptr, 0);
}

static void sendButton(Widget w, int type) {
    Window win = XtWindowOfObject(w);
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    if (XmIsGadget(w)) XtVaGetValues(w, XmNx, &x, XmNy, &y, nullptr);
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.display = display;
    ev.xbutton.window = win;
    ev.xbutton.root = rootWindow;
    ev.xbutton.subwindow = None;
    ev.xbutton.time = XtLastTimestampProcessed(display) + 1;
    ev.xbutton.x = x + width / 2;
    ev.xbutton.y = y + height / 2;
    ev.xbutton.button = Button1;
    ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    ev.xbutton.same_screen = True;
    XSendEvent(display, win, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
}

void click(Widget w) {
    sendButton(w, ButtonPress);
    pump();
    sendButton(w, ButtonRelease);
    XFlush(display);
}

void sendKey(Widget w, KeySym key, unsigned int modifiers) {
    Window win = XtWindowOfObject(w);
    XEvent ev{};
    ev.xkey.display = display;
    ev.xkey.window = win;
    ev.xkey.root = rootWindow;
    ev.xkey.time = XtLastTimestampProcessed(display) + 1;
    ev.xkey.state = modifiers;
    ev.xkey.keycode = XKeysymToKeycode(display, key);
    ev.xkey.same_screen = True;
    ev.xkey.type = KeyPress;
    XSendEvent(display, win, True, KeyPressMask, &ev);
    ev.xkey.type = KeyRelease;
    XSendEvent(display, win, True, KeyReleaseMask, &ev);
    XFlush(display);
}

void sendDeleteWindow(Widget shell) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = XtWindow(shell);
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, XtWindow(shell), False, NoEventMask, &ev);
    XFlush(display);
}

// --- names and text -------------------------------------------------------

std::string labelText(Widget w) {
    XmString xs = nullptr;
    XtVaGetValues(w, XmNlabelString, &xs, nullptr);
    std::string text;
    if (!xs) return text;
    char* s = static_cast<char*>(
        XmStringUnparse(xs, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    if (s) {
        text = s;
        XtFree(s);
    }
    XmStringFree(xs);
    return text;
}

Widget findWidget(Widget root, const char* path) { return XtNameToWidget(root, path); }

bool screenshot(const std::string& path) {
    XSync(display, False);
    std::string cmd = "import -window root '" + path + "' 2>/dev/null";
    return system(cmd.c_str()) == 0;
}

// --- fixture --------------------------------------------------------------

static void forgetShellCB(Widget w, XtPointer list, XtPointer) {
    auto* shells = static_cast<std::vector<Widget>*>(list);
    shells->erase(std::remove(shells->begin(), shells->end(), w), shells->end());
}

Widget GuiTest::track(Widget shell) {
    if (shell) {
        shells_.push_back(shell);
        XtAddCallback(shell, XmNdestroyCallback, forgetShellCB, &shells_);
    }
    return shell;
}

GuiTest::Win GuiTest::makeWindow(const char* name, int flags, XtCallbackProc closeHook, XtPointer closeData,
                                 int fractionBase) {
    Win w;
    int ok = winCreate(name, &w.shell, &w.container, &w.form, fractionBase, closeData, closeHook, flags);
    EXPECT_EQ(ok, 1) << "winCreate(" << name << ")";
    if (!w.shell) return w;
    track(w.shell);
    XtVaSetValues(w.shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(w.shell);
    EXPECT_TRUE(waitViewable(w.shell)) << "window " << name << " did not appear";
    return w;
}

void GuiTest::TearDown() {
    // Destroying removes the entry through forgetShellCB; copy first.
    std::vector<Widget> shells = shells_;
    for (Widget s : shells) XtDestroyWidget(s);
    pump();
    shells_.clear();
    topShell = nullptr;
    winList = nullptr;
}

}  // namespace vantor::guitest
