// SetCursor on real windows: what the server shows, and the input that a
// return to the normal cursor throws away.
#include "support/guitest.h"

#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#ifdef VANTOR_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/cursors.h"

namespace vantor {
namespace {

// Checks SetCursor by its return value, its diagnostic, its effect on queued input and, where
// XFixes is built in, the image the X server shows. Events go to the window through queueEvent and
// are counted by countQueued without being used up, so one queue can be inspected before and after
// a cursor change. The image tests read the server's cursor with shownCursor and compare the
// copies as Shown values. That needs the pointer over the test window, which the derived fixture
// arranges on top of the window made here.
class Cursors : public guitest::GuiTest {
protected:
    Win win;
    void SetUp() override { win = makeWindow("Cursors"); }
    Window window() const { return XtWindow(win.shell); }
};

TEST_F(Cursors, KindsThatAreNoCursorAndNullWidgetsAreRefused) {
    EXPECT_EQ(SetCursor(nullptr, curWatch), 0);
    for (int kind : {5, 10, 11, -1, 1000}) EXPECT_EQ(SetCursor(win.shell, kind), 0) << kind;
    // Accepted kinds are 0 to 9 without 5; the refused list above covers that gap and values past
    // both ends.
    for (int kind : {0, 1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(SetCursor(win.shell, kind), 1) << kind;
    SetCursor(win.shell, curNormal);
}

TEST_F(Cursors, AWidgetWithoutAWindowGetsADiagnostic) {
    Widget later = XtVaCreateManagedWidget("later", xmDrawingAreaWidgetClass, win.form, nullptr);
    // This shell is never realized, so a child managed in it has a widget but no X window yet,
    // which is the case under test.
    Widget shell = track(XtVaAppCreateShell("vantor", "Tolmar", applicationShellWidgetClass, display,
                                            nullptr));
    Widget unrealized = XtVaCreateManagedWidget("unrealized", xmDrawingAreaWidgetClass, shell, nullptr);
    (void)later;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SetCursor(unrealized, curWatch), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with start position 0 can only match at the beginning, so this is a prefix test.
    EXPECT_EQ(err.rfind("SetCursor: bad w=[", 0), 0u) << err;
    EXPECT_NE(err.find("and XtWindow(w)=[0]"), std::string::npos) << err;
}

// Sends an event of the type to the window; it is queued, not dispatched.
void queueEvent(Window win, int type) {
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = type;
    // The xany fields overlay the leading fields of each event structure, so window and display
    // set here hold for whichever type the switch fills in.
    ev.xany.window = win;
    ev.xany.display = display;
    switch (type) {
    case KeyPress:
        ev.xkey.keycode = XKeysymToKeycode(display, XK_a);
        ev.xkey.same_screen = True;
        ev.xkey.root = rootWindow;
        break;
    case ButtonPress:
    case ButtonRelease:
        ev.xbutton.button = Button1;
        ev.xbutton.same_screen = True;
        ev.xbutton.root = rootWindow;
        break;
    case MotionNotify:
        ev.xmotion.same_screen = True;
        ev.xmotion.root = rootWindow;
        break;
    case ClientMessage:
        ev.xclient.format = 32;
        ev.xclient.message_type = XInternAtom(display, "VANTOR_TEST", False);
        break;
    }
    // An empty mask sends the event to the window's creator, this client,
    // whatever the window selects.
    XSendEvent(display, win, False, 0, &ev);
}

// Counts by taking matching events off the queue and putting them back, so a later count still
// finds them. It does not wait for events in transit; call XSync first after sending.
int countQueued(Window win, int type) {
    std::vector<XEvent> seen;
    XEvent ev;
    while (XCheckTypedWindowEvent(display, win, type, &ev)) seen.push_back(ev);
    // XPutBackEvent pushes onto the head of the queue, so going backwards keeps the order: for A,
    // B it pushes B, then A, and A is read first again.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) XPutBackEvent(display, &*it);
    return static_cast<int>(seen.size());
}

TEST_F(Cursors, BackToNormalDropsTheInputGivenMeanwhile) {
    Window w = window();
    guitest::pump();
    ASSERT_EQ(SetCursor(win.shell, curWatch), 1);
    // What a user did while the program was busy; the client message stands
    // for everything that is no input and must survive.
    for (int type : {KeyPress, ButtonPress, ButtonRelease, MotionNotify, ClientMessage, KeyPress})
        queueEvent(w, type);
    XSync(display, False);
    ASSERT_EQ(countQueued(w, KeyPress), 2);
    ASSERT_EQ(countQueued(w, MotionNotify), 1);

    // A busy phase that goes on keeps the input.
    ASSERT_EQ(SetCursor(win.shell, curWatch), 1);
    EXPECT_EQ(countQueued(w, KeyPress), 2);

    ASSERT_EQ(SetCursor(win.shell, curNormal), 1);
    for (int type : {KeyPress, ButtonPress, ButtonRelease, MotionNotify})
        EXPECT_EQ(countQueued(w, type), 0) << "event type " << type;
    EXPECT_EQ(countQueued(w, ClientMessage), 1);
    guitest::pump();
}

TEST_F(Cursors, BackToNormalFromAnotherCursorKeepsTheInput) {
    Window w = window();
    guitest::pump();
    // the end of a click or a drag: the second click of a double click and
    // a key typed after it were given to a window that responded
    for (int before : {curNormal, curCopy}) {
        ASSERT_EQ(SetCursor(win.shell, before), 1);
        for (int type : {ButtonPress, ButtonRelease, KeyPress}) queueEvent(w, type);
        XSync(display, False);
        ASSERT_EQ(SetCursor(win.shell, curNormal), 1);
        for (int type : {ButtonPress, ButtonRelease, KeyPress})
            EXPECT_EQ(countQueued(w, type), 1) << "after kind " << before << ", event type " << type;
        guitest::pump();
    }
    // a busy phase ended by the kept-input variant is over: the next
    // normal cursor drops nothing
    ASSERT_EQ(SetCursor(win.shell, curWatch), 1);
    ASSERT_EQ(SetCursorKeepInput(win.shell, curNormal), 1);
    queueEvent(w, KeyPress);
    XSync(display, False);
    ASSERT_EQ(SetCursor(win.shell, curNormal), 1);
    EXPECT_EQ(countQueued(w, KeyPress), 1);
    guitest::pump();
}

#ifdef VANTOR_HAVE_XFIXES

// The cursor image the server shows at the pointer.
struct Shown {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    // Left out of operator==, which compares what is seen; the serial tells whether the server is
    // showing the very same cursor.
    unsigned long serial = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const Shown& o) const {
        return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot &&
               pixels == o.pixels;
    }
};

// Returns an empty Shown, 0 by 0 without pixels, when the server gives no image.
Shown shownCursor() {
    XSync(display, False);
    Shown s;
    XFixesCursorImage* img = XFixesGetCursorImage(display);
    if (!img) return s;
    s.width = img->width;
    s.height = img->height;
    s.xhot = img->xhot;
    s.yhot = img->yhot;
    s.serial = img->cursor_serial;
    // XFixes stores each 32-bit pixel in an unsigned long, row by row; they are copied because the
    // image is freed next.
    s.pixels.assign(img->pixels, img->pixels + img->width * img->height);
    XFree(img);
    return s;
}

// ARGB of the pixel at (x, y) of the image.
unsigned long argbAt(const Shown& s, int x, int y) {
    // Rows follow one another: in an image 32 wide, (13, 12) is index 12 * 32 + 13 = 397. The
    // point must lie inside the image. The mask keeps the 32 ARGB bits where long is wider.
    return s.pixels[static_cast<size_t>(y * s.width + x)] & 0xffffffffUL;
}

class ShownCursors : public Cursors {
protected:
    void SetUp() override {
        // The base fixture must run first, since window() needs its shell.
        Cursors::SetUp();
        int ev, err;
        ASSERT_TRUE(XFixesQueryExtension(display, &ev, &err));
        // With a destination window given, 40, 40 is measured from that window's origin, wherever
        // it sits on the screen.
        XWarpPointer(display, None, window(), 0, 0, 0, 0, 40, 40);
        guitest::pump();
    }
};

TEST_F(ShownCursors, EachKindShowsItsCursor) {
    const Shown normal = shownCursor();

    // The watch is the cursor font's.
    Cursor fontWatch = XCreateFontCursor(display, XC_watch);
    XDefineCursor(display, window(), fontWatch);
    const Shown watch = shownCursor();
    // Removes the reference cursor from the window, so the watch seen later can only come from
    // SetCursor.
    XUndefineCursor(display, window());
    XFreeCursor(display, fontWatch);
    // If both looked alike, the watch comparison below would pass even when SetCursor changed
    // nothing.
    ASSERT_FALSE(watch == normal);

    ASSERT_EQ(SetCursor(win.shell, curWatch), 1);
    EXPECT_TRUE(shownCursor() == watch);

    const struct {
        int kind, xhot, yhot;
    } drawn[] = {{curCopy, 12, 12},   {curMove, 13, 13},   {curProp, 12, 12},
                 {curRefused, 13, 12}, {curDelete, 12, 12}, {curEdit, 12, 12}};
    std::vector<Shown> seen;
    for (const auto& d : drawn) {
        ASSERT_EQ(SetCursor(win.shell, d.kind), 1);
        Shown s = shownCursor();
        EXPECT_EQ(s.width, 32) << d.kind;
        EXPECT_EQ(s.height, 32) << d.kind;
        EXPECT_EQ(s.xhot, d.xhot) << d.kind;
        EXPECT_EQ(s.yhot, d.yhot) << d.kind;
        // The hot spot lies on the drawing, not in a hole of it.
        EXPECT_EQ(argbAt(s, d.xhot, d.yhot) >> 24, 0xffu) << d.kind;
        // Only black, white and transparent.
        for (unsigned long p : s.pixels) {
            unsigned long v = p & 0xffffffffUL;
            EXPECT_TRUE(v == 0 || v == 0xff000000UL || v == 0xffffffffUL)
                << "kind " << d.kind << " pixel " << std::hex << v;
            // One bad pixel is enough; without the break a wrong image could report up to 1024
            // failures.
            if (!(v == 0 || v == 0xff000000UL || v == 0xffffffffUL)) break;
        }
        // Each image is compared with all earlier ones, so the six kinds are checked in 15 pairs.
        for (const Shown& other : seen) EXPECT_FALSE(s == other) << "kind " << d.kind << " repeats";
        seen.push_back(s);
    }

    ASSERT_EQ(SetCursor(win.shell, curCopy), 1);
    const Shown copy = shownCursor();
    ASSERT_EQ(SetCursor(win.shell, curCopyToo), 1);
    const Shown copyToo = shownCursor();
    EXPECT_TRUE(copy == copyToo);
    EXPECT_EQ(copy.serial, copyToo.serial) << "kinds 2 and 6 are one cursor";

    // Kind 5 changes nothing.
    EXPECT_EQ(SetCursor(win.shell, 5), 0);
    EXPECT_TRUE(shownCursor() == copy);

    ASSERT_EQ(SetCursor(win.shell, curNormal), 1);
    EXPECT_TRUE(shownCursor() == normal) << "the parent's cursor shows again";
}

TEST_F(ShownCursors, TheCursorsAreMadeOnceAndKept) {
    ASSERT_EQ(SetCursor(win.shell, curMove), 1);
    unsigned long first = shownCursor().serial;
    ASSERT_EQ(SetCursor(win.shell, curNormal), 1);
    ASSERT_EQ(SetCursor(win.shell, curMove), 1);
    // Equal pixels would not prove reuse, since a rebuilt cursor looks the same; an unchanged
    // serial after passing through normal does.
    EXPECT_EQ(shownCursor().serial, first);
    SetCursor(win.shell, curNormal);
}

#endif  // VANTOR_HAVE_XFIXES

}  // namespace
}  // namespace vantor
