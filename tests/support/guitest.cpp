/*
 * Drives Motif windows from inside the test process: it runs the Xt event loop until a condition
 * holds, makes input, and reads the result back from the X server. Waits alternate between
 * dispatching and a short poll of the connection, while deferred tasks run from Xt timers and so
 * also work inside a nested loop. All of it uses the global display and application context, which
 * must be open first. Helpers that press buttons or keys mostly flush the request and return, so
 * the caller pumps before checking the effect. The fixture's teardown cancels leftover tasks, then
 * destroys the tracked shells.
 */
#include "support/guitest.h"

#include "kit/controls.h"

#include <dlfcn.h>
#include <poll.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <set>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>

#include "app/globals.h"
#include "kit/window.h"

namespace vantor::guitest {

using Clock = std::chrono::steady_clock;

// Idle means that nothing is pending right after a round trip; an empty queue alone is not enough,
// since replies to requests just sent may still be on their way. At most 1000 round trips are
// made.
void pump() {
    // A round trip first, so that replies and events caused by earlier
    // requests are in the queue; repeat while dispatching produced more.
    for (int round = 0; round < 1000; round++) {
        // False keeps the events that arrive in the queue; True would throw them away.
        XSync(display, False);
        if (!XtAppPending(app_context)) return;
        while (XtAppPending(app_context)) XtAppProcessEvent(app_context, XtIMAll);
    }
}

// Waits for the server connection to become readable, at most `ms`; this is
// where a waiting test spends its time instead of sleeping.
static void waitForInput(int ms) {
    // A return after `ms` without input is normal: the caller tests its condition again either
    // way, so the result of poll is not needed.
    struct pollfd pfd = {ConnectionNumber(display), POLLIN, 0};
    poll(&pfd, 1, ms);
}

// Deadlines stretch on slow runs (sanitizers, a loaded machine): the
// window manager and the server answer later there, not differently. Only a
// failing wait ever takes the whole deadline, so stretching it costs nothing.
static int scaled(int timeoutMs) {
    // Read once per process. Only 1 to 20 is accepted: with "3" a 5000 ms deadline becomes 15000
    // ms, while "0", "50" or text that is no number leaves it at 5000.
    static const int scale = [] {
        const char* s = getenv("VANTOR_TEST_TIMEOUT_SCALE");
        int v = s ? atoi(s) : 1;
        return v >= 1 && v <= 20 ? v : 1;
    }();
    return timeoutMs * scale;
}

// The condition is tested after a pump and before the clock, so it gets at least one look even
// with a timeout of 0, and a condition that comes true on the last round still counts.
bool pumpUntil(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(scaled(timeoutMs));
    for (;;) {
        pump();
        if (cond()) return true;
        if (Clock::now() >= deadline) return false;
        // The wait is kept to 10 ms because Xt timers and conditions that depend on no X event
        // would not wake the poll.
        waitForInput(10);
    }
}

namespace {
// One pending inLoop request. It is on the heap and in liveTasks from inLoop until loopTaskCB
// finishes it or cancelLoops drops it; whichever of the two removes it also deletes it.
struct LoopTask {
    std::function<bool()> cond;
    std::function<void()> action;
    std::function<void()> onTimeout;
    Clock::time_point deadline;
    // 0 while loopTaskCB is running for this task, otherwise the timer that will call it next.
    XtIntervalId timer;
    bool poked = false;  // the timer is one of pokeLoops
};
// Tasks not yet run; a test that ends first cancels them (GuiTest::TearDown),
// so that no poll outlives the widgets it looks at.
std::set<LoopTask*> liveTasks;

void loopTaskCB(XtPointer data, XtIntervalId*) {
    LoopTask* t = static_cast<LoopTask*>(data);
    // Xt has already removed a timer that fires, so its id must not be passed to XtRemoveTimeOut
    // later.
    t->timer = 0;
    t->poked = false;
    if (t->cond()) {
        // Leaves the set before the action runs: the action may start a nested loop or call
        // pendingLoops, and must not find its own task still listed there.
        liveTasks.erase(t);
        t->action();
        delete t;
    } else if (Clock::now() >= t->deadline) {
        // As above, removed first because onTimeout is free to run code that looks at the pending
        // tasks.
        liveTasks.erase(t);
        ADD_FAILURE() << "inLoop: condition did not hold before the deadline";
        if (t->onTimeout) t->onTimeout();
        delete t;
    } else {
        // Xt timers fire once, so the poll continues only by setting a new one, 10 ms ahead.
        t->timer = XtAppAddTimeOut(app_context, 10, loopTaskCB, t);
    }
}
}  // namespace

void inLoop(std::function<bool()> cond, std::function<void()> action, std::function<void()> onTimeout,
            int timeoutMs) {
    auto* t = new LoopTask{std::move(cond), std::move(action), std::move(onTimeout),
                           Clock::now() + std::chrono::milliseconds(scaled(timeoutMs)), 0, false};
    liveTasks.insert(t);
    // Even with a delay of 0 the condition is first tested from the event loop, not in this call,
    // so a test can queue the task and then enter the code that blocks.
    t->timer = XtAppAddTimeOut(app_context, 0, loopTaskCB, t);
}

// Swaps the waiting 10 ms timer for one that is due at once. The set itself is not changed, so the
// iteration stays valid.
void pokeLoops() {
    for (LoopTask* t : liveTasks) {
        // No timer means the task's condition is being evaluated right now, perhaps by the very
        // code that called here; loopTaskCB sets the next timer itself. A task already poked keeps
        // its timer, so frequent calls do not keep replacing it.
        if (!t->timer || t->poked) continue;
        XtRemoveTimeOut(t->timer);
        t->timer = XtAppAddTimeOut(app_context, 0, loopTaskCB, t);
        t->poked = true;
    }
}

int pendingLoops() { return static_cast<int>(liveTasks.size()); }

// Drops the tasks without running their actions or onTimeout and without failing the test. Timers
// go first, since one left behind would call loopTaskCB with a deleted task.
static void cancelLoops() {
    for (LoopTask* t : liveTasks) {
        if (t->timer) XtRemoveTimeOut(t->timer);
        delete t;
    }
    liveTasks.clear();
}

// --- window state ---------------------------------------------------------

static int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// map_state of a window that may already be gone (IsUnmapped then).
static int mapState(Window win) {
    if (!win) return IsUnmapped;
    // Flushes out errors of earlier requests while the normal handler is still installed, so that
    // only errors from the query below are swallowed.
    XSync(display, False);
    auto old = XSetErrorHandler(ignoreErrors);
    XWindowAttributes attr;
    Status ok = XGetWindowAttributes(display, win, &attr);
    XSync(display, False);
    XSetErrorHandler(old);
    return ok ? attr.map_state : IsUnmapped;
}

// IsViewable requires the ancestors to be mapped too: a mapped window inside an unmapped parent is
// IsUnviewable and gives false here.
bool isViewable(Widget w) {
    return w && XtIsRealized(w) && mapState(XtWindow(w)) == IsViewable;
}

bool waitViewable(Widget w, int timeoutMs) {
    return pumpUntil([w] { return isViewable(w); }, timeoutMs);
}

// Takes the window id rather than the widget, so the id saved before a close can still be asked
// about after the widget is destroyed.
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
    // Xlib hands back format 32 data as an array of long, even where long has 64 bits, hence the
    // cast below. A property that is absent or of another type leaves the state at -1.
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
    // A gadget has no window of its own, so its position in the parent is added: (3, 4) in a
    // gadget at (10, 20) is read at (13, 24) of the parent's window.
    if (XmIsGadget(w)) {
        Position gx = 0, gy = 0;
        XtVaGetValues(w, XmNx, &gx, XmNy, &gy, nullptr);
        x += gx;
        y += gy;
    }
    XSync(display, False);
    XImage* img = XGetImage(display, win, x, y, 1, 1, AllPlanes, ZPixmap);
    // No real colour has negative channels, so a comparison with an expected colour fails.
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

// Real input through the XTEST extension, loaded at run time (the library
// ships without development files here). Events made this way travel like
// the user's own: through the window manager, grabs and keyboard focus.
namespace {
// Entry points of the XTEST library; the pointers may be called only when ok is true.
struct XTestApi {
    int (*motion)(Display*, int screen, int x, int y, unsigned long delay) = nullptr;
    int (*button)(Display*, unsigned int button, Bool press, unsigned long delay) = nullptr;
    int (*key)(Display*, unsigned int keycode, Bool press, unsigned long delay) = nullptr;
    bool ok = false;
};

// Loads on the first call and keeps the result, so the display must be open by then. The library
// stays loaded because the pointers lead into it.
const XTestApi& xtest() {
    static XTestApi api = [] {
        XTestApi a;
        void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return a;
        a.motion = reinterpret_cast<decltype(a.motion)>(dlsym(lib, "XTestFakeMotionEvent"));
        a.button = reinterpret_cast<decltype(a.button)>(dlsym(lib, "XTestFakeButtonEvent"));
        a.key = reinterpret_cast<decltype(a.key)>(dlsym(lib, "XTestFakeKeyEvent"));
        int ev, err, major, minor;
        Bool (*query)(Display*, int*, int*, int*, int*) =
            reinterpret_cast<Bool (*)(Display*, int*, int*, int*, int*)>(dlsym(lib, "XTestQueryExtension"));
        // All four symbols must be found, and the server must report the extension as well, since
        // the library can be present without it.
        a.ok = a.motion && a.button && a.key && query && query(display, &ev, &err, &major, &minor);
        return a;
    }();
    return api;
}

// Ends the whole binary rather than one test, and must come before any call through the pointers,
// which are null when loading failed.
void requireXTest() {
    if (!xtest().ok) {
        fprintf(stderr, "guitest: the XTEST extension (libXtst.so.6) is needed for pointer and key input\n");
        exit(1);
    }
}
}  // namespace

void pointerTo(Widget w, int x, int y) {
    requireXTest();
    Window win = XtWindowOfObject(w);
    if (XmIsGadget(w)) {
        Position gx = 0, gy = 0;
        XtVaGetValues(w, XmNx, &gx, XmNy, &gy, nullptr);
        x += gx;
        y += gy;
    }
    int rx = 0, ry = 0;
    Window child;
    // XTEST moves the pointer in root coordinates, so the position in the window is translated
    // first.
    XTranslateCoordinates(display, win, rootWindow, x, y, &rx, &ry, &child);
    // The server clamps the pointer to the screen, so a click there lands on
    // whatever is at the edge: say so, as a clue when a test then fails.
    Screen* scr = ScreenOfDisplay(display, theScreen);
    if (rx < 0 || ry < 0 || rx >= WidthOfScreen(scr) || ry >= HeightOfScreen(scr))
        fprintf(stderr, "pointerTo: %s at %d,%d is off the screen\n", XtName(w), rx, ry);
    xtest().motion(display, theScreen, rx, ry, 0);
    // Lets enter and motion events be handled before a button follows.
    pump();
}

void clickAt(Widget w, int x, int y) {
    pointerTo(w, x, y);
    xtest().button(display, Button1, True, 0);
    // The press is handled on its own first, so the widget is armed when the release comes.
    pump();
    xtest().button(display, Button1, False, 0);
    // The release is only sent. Whatever it triggers, even a nested event loop, runs in the
    // caller's next pump.
    XFlush(display);
}

void pointerButton(bool down) {
    requireXTest();
    xtest().button(display, Button1, down ? True : False, 0);
    XFlush(display);
}

static void pointerToMiddle(Widget w) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    pointerTo(w, width / 2, height / 2);
}

// Gives null before touching the pointer when there is no such cascade or it has no pull-down.
// Once the press is made the button stays down, also when the wait fails, until releaseMenuOver or
// pointerButton(false) lets it go.
Widget postMenu(Widget mainWindow, const char* menu) {
    Widget cascade = XtNameToWidget(mainWindow, (std::string("menubar.") + menu).c_str());
    Widget pane = nullptr;
    if (cascade) XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
    if (!pane) return nullptr;
    pointerToMiddle(cascade);
    pointerButton(true);
    // the window manager may hold a press into a window it has not
    // activated back and replay it later
    return pumpUntil([pane] { return isViewable(pane); }) ? pane : nullptr;
}

void hoverItem(Widget item) { pointerToMiddle(item); }

bool releaseMenuOver(Widget pulldown, Widget away) {
    pointerToMiddle(away);
    pointerButton(false);
    return pumpUntil([pulldown] { return !isViewable(pulldown); });
}

std::string mesgAreaText(Widget mainWindow) {
    Widget label = nullptr;
    XtVaGetValues(mainWindow, XmNmessageWindow, &label, nullptr);
    return label ? labelText(label) : std::string();
}

namespace {
// The live KeyedHelp, through which keyedView finds where to record. There is one slot only, so
// keep one object alive at a time.
KeyedHelp* keyedHelp = nullptr;
// Owns the text behind the pointers keyedLine returns. Map entries do not move when others are
// added, so earlier pointers stay valid.
std::map<std::string, std::string> keyedLines;
const char* keyedLine(const char* key) {
    std::string& t = keyedLines[key ? key : ""];
    if (t.empty()) t = KeyedHelp::line(key ? key : "");
    return t.c_str();
}
void keyedView(const char* key) {
    if (keyedHelp) keyedHelp->viewed.push_back(key ? key : "");
}
}  // namespace

// The hooks are copied to saved_ before the body replaces two of them; the destructor puts the
// whole set back.
KeyedHelp::KeyedHelp() : saved_(kitHooks) {
    keyedHelp = this;
    kitHooks.helpText = keyedLine;
    kitHooks.helpView = keyedView;
}

KeyedHelp::~KeyedHelp() {
    kitHooks = saved_;
    keyedHelp = nullptr;
}

// Calls the help callbacks directly, with no menu posted. `help` must be the live KeyedHelp, as
// the pages arrive through its `viewed` list. An item "Open" in a menu "File" is filed under "File
// > Open"; a second item of the same name in that menu would replace it.
std::map<std::string, std::string> menuHelpPages(Widget mainWindow, KeyedHelp& help) {
    std::map<std::string, std::string> pages;
    Widget bar = XtNameToWidget(mainWindow, "menubar");
    if (!bar) return pages;
    WidgetList cascades = nullptr;
    Cardinal count = 0;
    XtVaGetValues(bar, XmNchildren, &cascades, XmNnumChildren, &count, nullptr);
    for (Cardinal c = 0; c < count; ++c) {
        Widget pane = nullptr;
        XtVaGetValues(cascades[c], XmNsubMenuId, &pane, nullptr);
        if (!pane) continue;
        const std::string menu = XtName(cascades[c]);
        WidgetList items = nullptr;
        Cardinal n = 0;
        XtVaGetValues(pane, XmNchildren, &items, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i) {
            if (menu == "Window" && !strcmp(XtName(items[i]), "SEPARATOR")) break;
            if (!XmIsPushButtonGadget(items[i]) && !XmIsPushButton(items[i])) continue;
            // Emptied before each item, so that a page asked for by the previous one is not
            // credited to an item that asks for none.
            help.viewed.clear();
            XtCallCallbacks(items[i], XmNhelpCallback, nullptr);
            pages[menu + " > " + XtName(items[i])] = help.viewed.empty() ? "" : help.viewed.front();
        }
    }
    help.viewed.clear();
    return pages;
}

void click(Widget w) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    clickAt(w, width / 2, height / 2);
}

void focusWindow(Widget w) {
    Widget shell = w;
    while (shell && !XtIsWMShell(shell)) shell = XtParent(shell);
    if (!shell || !XtIsRealized(shell)) return;
    // The server refuses the focus with a BadMatch error when the window is not viewable, so wait
    // for the window to be shown before calling this.
    XSetInputFocus(display, XtWindow(shell), RevertToParent, CurrentTime);
    pump();
}

void typeKey(KeySym key) {
    requireXTest();
    // A keycode names a key, not a character: an upper-case letter comes out as such only with
    // Shift held, which sendKey does when given ShiftMask.
    KeyCode code = XKeysymToKeycode(display, key);
    xtest().key(display, code, True, 0);
    xtest().key(display, code, False, 0);
    XFlush(display);
}

// Holds the modifiers around the key. For ControlMask | ShiftMask the order is Shift down, Control
// down, key down, key up, Shift up, Control up. Mask bits other than Shift, Control and Mod1 are
// ignored.
void sendKey(Widget w, KeySym key, unsigned int modifiers) {
    requireXTest();
    focusWindow(w);
    struct Mod {
        unsigned int mask;
        KeySym sym;
    } mods[] = {{ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
    for (const Mod& m : mods)
        if (modifiers & m.mask) xtest().key(display, XKeysymToKeycode(display, m.sym), True, 0);
    KeyCode code = XKeysymToKeycode(display, key);
    xtest().key(display, code, True, 0);
    xtest().key(display, code, False, 0);
    for (const Mod& m : mods)
        if (modifiers & m.mask) xtest().key(display, XKeysymToKeycode(display, m.sym), False, 0);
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
    // With an empty event mask the server delivers the event to the client that created the
    // window, here this process, so the request is handled at the next pump.
    XSendEvent(display, XtWindow(shell), False, NoEventMask, &ev);
    XFlush(display);
}

// --- names and text -------------------------------------------------------

std::string xmText(XmString xs) { return xmToString(xs); }

std::string xmResource(Widget w, const char* resource) {
    XmString xs = nullptr;
    XtVaGetValues(w, resource, &xs, nullptr);
    std::string text = xmText(xs);
    // Motif returns a copy of a compound string resource, which the caller must free.
    if (xs) XmStringFree(xs);
    return text;
}

std::string labelText(Widget w) { return xmResource(w, XmNlabelString); }

Widget findWidget(Widget root, const char* path) { return XtNameToWidget(root, path); }

bool screenshot(const std::string& path) {
    // The picture is taken by another process on its own connection, so the drawing requested here
    // must have reached the server first.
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
        // The callback keeps the address of shells_, so a tracked shell must be gone before the
        // fixture is; TearDown sees to that.
        XtAddCallback(shell, XmNdestroyCallback, forgetShellCB, &shells_);
    }
    return shell;
}

GuiTest::Win GuiTest::makeWindow(const char* name, int flags, XtCallbackProc closeHook, XtPointer closeData,
                                 int fractionBase) {
    Win w;
    int ok = winCreate(name, &w.shell, &w.container, &w.form, fractionBase, closeData, closeHook, flags);
    EXPECT_EQ(ok, 1) << "winCreate(" << name << ")";
    // A failed winCreate is recorded as a test failure but does not stop the test, so callers may
    // get a Win whose shell is null.
    if (!w.shell) return w;
    track(w.shell);
    XtVaSetValues(w.shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(w.shell);
    EXPECT_TRUE(waitViewable(w.shell)) << "window " << name << " did not appear";
    return w;
}

void GuiTest::TearDown() {
    // Comes before the pump below, which would otherwise fire task timers after the widgets are
    // gone.
    cancelLoops();
    // Destroying removes the entry through forgetShellCB; copy first.
    std::vector<Widget> shells = shells_;
    for (Widget s : shells) XtDestroyWidget(s);
    pump();
    shells_.clear();
    topShell = nullptr;
    winList = nullptr;
}

// The second connection matters: the server lets a client take over its own grab, so asking on
// `display` would not reveal a grab held by this process. The answer is false when that connection
// cannot be opened.
bool keyboardGrabbed() {
    // Makes the server handle any grab or ungrab still buffered here before the other connection
    // asks.
    XSync(display, False);
    Display* other = XOpenDisplay(DisplayString(display));
    if (!other) return false;
    int rc = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    // The trial grab succeeded, so the keyboard was free and is given back at once.
    if (rc == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    return rc == AlreadyGrabbed;
}

}  // namespace vantor::guitest
