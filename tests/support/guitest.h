// GUI test harness: in-process GoogleTest tests on a real X display.
//
// Use:
//   - Link the test binary with `vantor_guitest` (it brings its own main(),
//     so do NOT link GTest::gtest_main) and label it `gui`:
//         add_executable(test_foo foo_test.cpp)
//         target_link_libraries(test_foo vantor_guitest vantor_app)
//         gtest_discover_tests(test_foo PROPERTIES LABELS gui RESOURCE_LOCK xdisplay)
//     The lock matters: all GUI tests share one display, hence one keyboard
//     focus and one pointer, and ctest runs tests in parallel.
//     The CMake of tests/kit adds tests/support; a later tests/<dir> that
//     wants the harness only links it (add_subdirectory is guarded there).
//   - Run under tools/with-display.sh, which starts a private Xvfb and mwm and
//     exports DISPLAY (tools/test.sh does that for the whole suite):
//         tools/with-display.sh ctest --test-dir BUILD -L gui --output-on-failure
//   - The environment opens DISPLAY once per binary, before the first test:
//     application context with the fallback resources, `display`,
//     `theScreen`, `theGC`, `rootWindow`, `MultiClickTimeout` and the identity
//     globals are set as at start-up. Without a display the binary exits 1
//     (nothing is silently skipped). Nothing opens a display at static
//     initialisation, so gtest_discover_tests can list the tests at build time.
//   - Derive fixtures from `vantor::guitest::GuiTest`. `makeWindow` builds a
//     window with winCreate, realizes it and waits until the window manager
//     shows it; `track` hands any other shell to the fixture. TearDown
//     destroys tracked shells and resets `topShell` and `winList` (tests that
//     fill winList empty it themselves when their records need it).
//   - Never sleep: `pump()` dispatches until the queue is idle, `pumpUntil`
//     waits for a condition under a deadline. Code that runs its own event
//     loop (MessageBox) is driven with `inLoop(cond, action)`, which polls
//     from a toolkit timer inside whatever loop is running.
//   - Reading back: `pixelRgb` reads a drawn pixel of a widget (gadgets: in
//     their parent's window). Acting: `press` (activate a button or gadget
//     through the toolkit), `click`, `pointerTo` and `sendKey` (real input
//     through the XTEST extension), `sendDeleteWindow` (the window manager's
//     close request).
//   - Include <gtest/gtest.h> (this header does) before any X header.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "kit/window.h"

namespace vantor::guitest {

constexpr int kDefaultTimeoutMs = 5000;

// Dispatches every pending event, timer and input until none is left after
// a round trip to the server.
void pump();

// Pumps until cond() holds or the deadline passes; true when it held.
bool pumpUntil(const std::function<bool()>& cond, int timeoutMs = kDefaultTimeoutMs);

// Runs `action` from a toolkit timer once cond() holds, inside whichever
// event loop is running then (the test's pump or a nested loop such as a
// message box's). When the deadline passes first, the test fails and
// `onTimeout` (if any) runs, typically to end the nested loop.
void inLoop(std::function<bool()> cond, std::function<void()> action,
            std::function<void()> onTimeout = nullptr, int timeoutMs = kDefaultTimeoutMs);

// Has every inLoop task look at its condition at the next dispatch instead
// of its next tick: a test's run clock calls it at every reading, so that
// an action waiting for a state of the run runs at the first dispatch that
// has it, however fast the run goes.
void pokeLoops();

// Number of inLoop tasks that have not run yet (pump until 0 to let them
// finish; TearDown cancels what is left).
int pendingLoops();

// Window state as the server sees it.
bool isViewable(Widget w);
bool waitViewable(Widget w, int timeoutMs = kDefaultTimeoutMs);
// Waits until no window of the shell is mapped any more (closed, hidden or
// iconified); a destroyed shell counts as unmapped.
bool waitUnmapped(Window win, int timeoutMs = kDefaultTimeoutMs);
// The ICCCM state the window manager set (NormalState 1, IconicState 3), or
// -1 when it set none.
long wmState(Widget shell);

// Pixel colour of (x, y) inside the widget, as 8-bit r, g, b.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb pixelRgb(Widget w, int x, int y);
Rgb colourOf(Pixel p);  // the colour a pixel value stands for

// Input. press() works inside the toolkit; the others make real input
// through the XTEST extension, so the events go through the window manager,
// grabs and keyboard focus as the user's would.
void press(Widget button);  // ArmAndActivate for widgets, activateCallback for gadgets
void pointerTo(Widget w, int x, int y);  // move the pointer to (x, y) inside w
void click(Widget w);                    // button 1 press and release at the centre
void clickAt(Widget w, int x, int y);    // button 1 press and release at (x, y) of w
void focusWindow(Widget w);              // give w's shell the keyboard focus
void sendKey(Widget w, KeySym key, unsigned int modifiers = 0);  // focus w's window, type the key
void sendDeleteWindow(Widget shell);     // the window manager's close request
void pointerButton(bool down);           // button 1 pressed or released where the pointer is
void typeKey(KeySym key);
// Whether some client holds the keyboard: another connection tries to grab
// it, as another program would (a menu that posted nothing but kept its
// grab leaves every window deaf).
bool keyboardGrabbed();                // a key typed wherever the keyboard is (a posted menu holds it)

// Menus worked as a user drags through them. postMenu presses button 1 on
// the cascade `menu` of the main window's menu bar and keeps it down; it
// returns the pull-down once shown (null otherwise). hoverItem moves the
// pointer onto an item; releaseMenuOver lets the button go over `away`, off
// the menu, so that the menu closes and no item runs.
Widget postMenu(Widget mainWindow, const char* menu);
void hoverItem(Widget item);
bool releaseMenuOver(Widget pulldown, Widget away);
// The text the message area of a main window shows ("" without one).
std::string mesgAreaText(Widget mainWindow);

// Stands in for the help system while it lives: every key's help line is
// "status of KEY", so that a shown line tells whose it is, and the help
// pages asked for (the Help key) are recorded in `viewed`.
class KeyedHelp {
public:
    KeyedHelp();
    ~KeyedHelp();
    KeyedHelp(const KeyedHelp&) = delete;
    KeyedHelp& operator=(const KeyedHelp&) = delete;
    static std::string line(const char* key) { return std::string("status of ") + key; }
    std::vector<std::string> viewed;

private:
    KitHooks saved_;
};

// The help page the Help key asks for on every push button of every
// pull-down of the main window's menu bar, by "Menu > Item" ("" when it
// asks for none). The entries a window adds at run time (after the
// separator of a "Window" menu, one per open window) are left out.
std::map<std::string, std::string> menuHelpPages(Widget mainWindow, KeyedHelp& help);

// Names and text.
// Compound strings as text, each separator as "\n".
std::string xmText(XmString xs);
std::string xmResource(Widget w, const char* resource);  // an XmString resource of w
std::string labelText(Widget w);  // labelString of a label or button
Widget findWidget(Widget root, const char* path);  // XtNameToWidget, popups included

// Root-window screenshot to `path` (PNG), for looking at during development.
bool screenshot(const std::string& path);

class GuiTest : public ::testing::Test {
protected:
    void TearDown() override;

    // winCreate + realize + wait until shown. flags as winCreate's.
    struct Win {
        Widget shell = nullptr;
        Widget container = nullptr;
        Widget form = nullptr;
    };
    Win makeWindow(const char* name, int flags = 0, XtCallbackProc closeHook = nullptr,
                   XtPointer closeData = nullptr, int fractionBase = 6);
    Widget track(Widget shell);

private:
    std::vector<Widget> shells_;
};

}  // namespace vantor::guitest
