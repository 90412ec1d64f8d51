// The pointer dispatcher, the file pane's selection and keyboard, and
// drag-and-drop between real file windows on the test display. Drags are
// made with real input (XTEST), so they go through the pointer grab and the
// window manager as a user's would; the cursor they show is read back from
// the server (XFixes). The dialogs a drop opens are replaced by recorders.
#include "support/guitest.h"
#include "fwfixture.h"

#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#ifdef VANTOR_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/input/dragdrop.h"
#include "filewin/input/fileselect.h"
#include "filewin/input/pointer.h"
#include "filewin/input/selection.h"
#include "filewin/loading.h"
#include "filewin/model/clipboard.h"
#include "filewin/model/dropmodel.h"
#include "filewin/view/filepane.h"

namespace vantor {
namespace {

using namespace fwtest;

// ---- the dispatcher's state machine ------------------------------------------------

struct Calls {
    // The operations are plain functions without a data argument, so they count in this one
    // object. Tests reset it by assigning a fresh Calls.
    int click = 0, doubleClick = 0, band = 0, bandEnd = 0, press = 0, key = 0;
    // What opPress answers to the dispatcher, which keeps it in MotionType: 1 starts a band, 2 a
    // drag.
    int pressResult = 1;
} calls;
int opClick(FileWindow*, XEvent*) { return ++calls.click; }
int opDouble(FileWindow*, XEvent*) { return ++calls.doubleClick; }
int opBand(FileWindow*, XEvent*) { return ++calls.band; }
int opBandEnd(FileWindow*, XEvent*) { return ++calls.bandEnd; }
int opPress(FileWindow*, XEvent*) {
    ++calls.press;
    return calls.pressResult;
}
int opKey(FileWindow*, KeySym, unsigned int) { return ++calls.key; }
// The table is filled by position. Several entries have the same type, so two swapped ones would
// still compile and count under the wrong name.
const PaneOps recorder = {opClick, opDouble, opBand, opKey, nullptr, nullptr, opPress, opBandEnd};

// Hands made-up events straight to mwinAction with the recorder table. No server is involved in
// the input, so each test sets the times and positions exactly.
class Dispatcher : public Windows {
protected:
    FileWindow* w = nullptr;
    void SetUp() override {
        Windows::SetUp();
        w = open(root + "/a", 0, 0);
        // The counters live as long as the program, so the counts of an earlier test must be
        // cleared here.
        calls = Calls{};
        // Fixed at 300 ms, so that the times in the tests lie clearly on one side of the limit
        // whatever the toolkit's setting is.
        MultiClickTimeout = 300;
    }
    void send(int type, int x, int y, Time t, unsigned int state = 0) {
        XEvent ev{};
        ev.type = type;
        ev.xany.display = display;
        ev.xany.window = w->filesWindow;
        XmDrawingAreaCallbackStruct r{};
        // The callback structure points at the local event, which is enough because mwinAction is
        // called before this returns.
        r.event = &ev;
        r.window = w->filesWindow;
        if (type == MotionNotify) {
            ev.xmotion.x = x;
            ev.xmotion.y = y;
            ev.xmotion.time = t;
            // A motion counts only with button 1 held. The mask is added here, so a test of motion
            // without the button has to build its own event.
            ev.xmotion.state = state | Button1Mask;
            r.reason = reasonMotion;
        } else {
            ev.xbutton.x = x;
            ev.xbutton.y = y;
            ev.xbutton.time = t;
            ev.xbutton.button = Button1;
            ev.xbutton.state = state;
            r.reason = XmCR_INPUT;
        }
        mwinAction(w->filesArea, w, &r, &recorder);
    }
    // The release comes 20 ms after the press, so a click at t ends at t + 20. dx and dy move the
    // release away from the press.
    void clickAt(int x, int y, Time t, int dx = 0, int dy = 0) {
        send(ButtonPress, x, y, t);
        send(ButtonRelease, x + dx, y + dy, t + 20);
    }
};

TEST_F(Dispatcher, ClicksDoubleClicksAndTheFourPixelRule) {
    Time t = 100000;
    clickAt(50, 50, t);
    EXPECT_EQ(calls.click, 1);
    // the second release 250 ms after the first: a double click
    clickAt(50, 50, t + 250 - 20);
    // The first click is released at t + 20 and the second at t + 250. That is 230 ms, under the
    // limit of 300.
    EXPECT_EQ(calls.doubleClick, 1);
    EXPECT_EQ(calls.bandEnd, 1) << "the band's end runs before the double click";
    EXPECT_EQ(calls.click, 1);
    // The double click clears the remembered press. Without that the next quick click would pair
    // with it again.
    EXPECT_EQ(w->pressX, 0);
    // a third quick click is a single click again
    clickAt(50, 50, t + 400);
    // Released at t + 420, only 170 ms after the last release. It is still a single click, because
    // the double click used up the two before it.
    EXPECT_EQ(calls.click, 2);
    EXPECT_EQ(calls.doubleClick, 1);
    // 350 ms later: two clicks
    clickAt(50, 50, t + 750);
    // Released at t + 770, which is 350 ms after t + 420 and so over the limit.
    EXPECT_EQ(calls.click, 3);
    EXPECT_EQ(calls.doubleClick, 1);

    // 4 pixels apart is a click, 5 a band's end
    calls = Calls{};
    // Ten seconds on, the clicks above can no longer pair with the next one.
    t += 10000;
    clickAt(50, 50, t, 4, 4);
    EXPECT_EQ(calls.click, 1);
    clickAt(50, 50, t + 5000, 5, 0);
    EXPECT_EQ(calls.click, 1);
    EXPECT_EQ(calls.bandEnd, 1);
    // a band's end counts for the next double click, on the spot it ended
    clickAt(55, 50, t + 5100);
    // The band ended at 55, 50 at t + 5020 and this click is released there at t + 5120. It is 100
    // ms later on the same spot, so the two pair although the first was no click.
    EXPECT_EQ(calls.doubleClick, 1);

    // two quick clicks on two places are two clicks
    calls = Calls{};
    t += 10000;
    clickAt(50, 50, t);
    clickAt(150, 50, t + 100);
    // 100 ms apart is quick enough, but 100 pixels apart is too far, so both the time and the
    // place have to match.
    EXPECT_EQ(calls.click, 2);
    EXPECT_EQ(calls.doubleClick, 0);
}

TEST_F(Dispatcher, BandsFollowTheMotionAndDragsDropWithoutCountingAsAClick) {
    Time t = 200000;
    send(ButtonPress, 10, 10, t);
    // The recorder answered the press with 1, and the dispatcher took that as its state.
    EXPECT_EQ(MotionType, 1);
    send(MotionNotify, 40, 40, t + 10);
    send(MotionNotify, 60, 70, t + 20);
    EXPECT_EQ(calls.band, 2);
    // The window remembers the last motion, 60, 70, and not the press.
    EXPECT_EQ(w->pointerX, 60);
    EXPECT_EQ(w->pointerY, 70);
    send(ButtonRelease, 60, 70, t + 30);
    EXPECT_EQ(calls.bandEnd, 1);
    EXPECT_EQ(MotionType, 1) << "a band leaves the state as it is";

    // a press on an entry: motion drags, the release drops
    calls = Calls{};
    calls.pressResult = 2;
    // Taken before the press, so that the check at the end covers the press, the motion and the
    // release of the whole drag.
    const Time before = lastEventClickTime;
    send(ButtonPress, 10, 10, t + 1000);
    EXPECT_EQ(MotionType, 2);
    send(MotionNotify, 80, 80, t + 1010);
    EXPECT_EQ(calls.band, 0) << "no band while dragging";
    // Set by the motion of a drag and cleared again by its release, so it tells whether a drag has
    // really moved.
    EXPECT_EQ(CopiedToClippboard, 1);
    send(ButtonRelease, 80, 80, t + 1020);
    EXPECT_EQ(MotionType, 0);
    EXPECT_EQ(CopiedToClippboard, 0);
    // The counters only go up, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(calls.click + calls.bandEnd + calls.doubleClick, 0);
    EXPECT_EQ(lastEventClickTime, before) << "a drop does not count for double clicks";

    // other buttons and motion without button 1 do nothing
    calls = Calls{};
    // Built by hand, because send() uses button 1 for every event it makes.
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.button = Button3;
    XmDrawingAreaCallbackStruct r{};
    r.reason = XmCR_INPUT;
    r.event = &ev;
    mwinAction(w->filesArea, w, &r, &recorder);
    EXPECT_EQ(calls.press, 0);
    ev.type = MotionNotify;
    ev.xmotion.state = 0;
    r.reason = reasonMotion;
    mwinAction(w->filesArea, w, &r, &recorder);
    EXPECT_EQ(calls.band, 0);
}

// ---- the file pane's own operations -----------------------------------------------------

class FilePane : public Dispatcher {
protected:
    // through the pane's own table, at content coordinates
    void act(int type, std::pair<int, int> p, Time t, unsigned int state = 0) {
        // The same event as in send(), but mwinAction gets filesPaneOps, so the pane's real
        // operations run and change the window.
        XEvent ev{};
        ev.type = type;
        ev.xany.display = display;
        XmDrawingAreaCallbackStruct r{};
        r.event = &ev;
        r.window = w->filesWindow;
        const int x = p.first, y = p.second;  // the dispatcher takes content coordinates
        if (type == MotionNotify) {
            ev.xmotion.x = x;
            ev.xmotion.y = y;
            ev.xmotion.time = t;
            ev.xmotion.state = state | Button1Mask;
            r.reason = reasonMotion;
        } else {
            ev.xbutton.x = x;
            ev.xbutton.y = y;
            ev.xbutton.time = t;
            ev.xbutton.button = Button1;
            ev.xbutton.state = state;
            r.reason = XmCR_INPUT;
        }
        mwinAction(w->filesArea, w, &r, &filesPaneOps);
    }
    // The middle of the entry's name: a name at x 40 that is 30 wide gives 55. The index is used
    // unchecked, so the entry must be in the window.
    std::pair<int, int> at(const std::string& n) {
        const FileIcon& ic = *w->icons[indexOf(w, n)];
        return {ic.nameX + ic.nameW / 2, ic.nameY + ic.nameH / 2};
    }
    // The test's own clock. It only moves forward, as the time of real events does.
    Time t = 500000;
    void clickOn(std::pair<int, int> p, unsigned int state = 0) {
        // A second between clicks is well over the 300 ms limit, so two calls of clickOn do not
        // make a double click. Tests that want one send a further press and release at t + 100
        // themselves.
        t += 1000;
        act(ButtonPress, p, t, state);
        act(ButtonRelease, p, t + 10, state);
    }
    std::string status() {
        Widget label = XtNameToWidget(w->mainWindow, "vantor");
        // Without the label the text is empty, so a check on it fails with a message instead of
        // crashing.
        return label ? guitest::labelText(label) : "";
    }
};

TEST_F(FilePane, ClickShiftClickAndTheBackground) {
    clickOn(at("one"));
    EXPECT_TRUE(selected(w, "one"));
    EXPECT_EQ(w->selectedCount, 1);
    EXPECT_FALSE(anyMark(w, dirFlagCopy)) << "the press mark goes with the click";
    clickOn(at("zeta"), ShiftMask);
    EXPECT_EQ(w->selectedCount, 2);
    // Shift toggles: the entry selected by the first click is taken out again and "zeta" stays.
    clickOn(at("one"), ShiftMask);
    EXPECT_FALSE(selected(w, "one"));
    EXPECT_EQ(w->selectedCount, 1);
    // the background: with shift nothing changes, without everything goes
    std::pair<int, int> empty = {w->paneWidth - 10, w->paneHeight - 10};
    // The point lies 10 pixels inside the lower right corner of the pane, away from its four
    // entries.
    clickOn(empty, ShiftMask);
    EXPECT_EQ(w->selectedCount, 1);
    clickOn(empty);
    EXPECT_EQ(w->selectedCount, 0);
    // The directory counts as one of the four, along with the three plain files.
    EXPECT_NE(status().find("in 4 Files"), std::string::npos) << status();
}

TEST_F(FilePane, ABandSelectsWhatItMeetsAndShiftAddsToTheSelection) {
    clickOn(at("zeta"));
    // from above-left of "inner" to the middle of "one": the first row's
    // first entries (directories first: inner, one, two words, zeta)
    const FileIcon& inner = *w->icons[indexOf(w, "inner")];
    // Three pixels outside the icon, so the press meets the background and starts a band. On the
    // entry itself it would start a drag.
    std::pair<int, int> from = {inner.iconX - 3, inner.iconY - 3};
    t += 1000;
    act(ButtonPress, from, t);
    act(MotionNotify, at("one"), t + 10);
    // Checked before the release, because the selection follows the band while it is being drawn.
    EXPECT_TRUE(selected(w, "inner"));
    EXPECT_TRUE(selected(w, "one"));
    EXPECT_FALSE(selected(w, "zeta")) << "a band without shift replaces the selection";
    act(ButtonRelease, at("one"), t + 20);
    EXPECT_EQ(w->selectedCount, 2);
    // with shift the band adds
    clickOn(at("zeta"));
    t += 1000;
    act(ButtonPress, from, t, ShiftMask);
    act(MotionNotify, at("one"), t + 10, ShiftMask);
    act(ButtonRelease, at("one"), t + 20, ShiftMask);
    // The band's two entries and the "zeta" clicked before it.
    EXPECT_EQ(w->selectedCount, 3);
    EXPECT_TRUE(selected(w, "zeta"));
}

TEST_F(FilePane, ABandBelowThePaneScrollsOneStepPerMotion) {
    // Counting from 1000 keeps all the names the same length, so the entries are laid out evenly
    // and sort by number.
    for (int i = 0; i < 300; ++i) touch(root + "/a/f" + std::to_string(1000 + i));
    // The window read the directory before these files were made, so it must read it again to show
    // them.
    ASSERT_TRUE(mwinChangePathName(w, (root + "/a").c_str()));
    pump();
    // If everything fitted into the pane there would be nothing to scroll, and the test would mean
    // nothing.
    ASSERT_GT(w->contentHeight, w->paneHeight);
    t += 1000;
    act(ButtonPress, {3, 3}, t);
    int before = 0;
    XtVaGetValues(w->filesVScroll, XmNvalue, &before, nullptr);
    // scrollY is zero or negative and is read anew for each motion. With a pane 400 high and
    // scrollY at -20 the point is at 450 in the content, 30 pixels below the visible part. A fixed
    // point would soon be scrolled into view.
    for (int i = 1; i <= 3; ++i)
        act(MotionNotify, {60, w->paneHeight - w->scrollY + 30}, t + 10 * i);
    int after = 0;
    XtVaGetValues(w->filesVScroll, XmNvalue, &after, nullptr);
    EXPECT_EQ(after, before + 3);
    // One step of the scroll bar is 10 pixels, and the content moves up: after three steps from
    // the top scrollY is -30.
    EXPECT_EQ(w->scrollY, -10 * after);
    // Worked out after the scrolling, so the release is below the pane as it stands now.
    const std::pair<int, int> end = {60, w->paneHeight - w->scrollY + 30};
    act(ButtonRelease, end, t + 100);
    // exactly what the band from the press to the release meets
    int met = 0;
    // The expected number is counted with the rectangle test and not written down, since it
    // depends on the font and on the size of the window.
    for (int i = 0; i < w->iconCount; ++i)
        if (filePointsTo(*w->icons[i], 3, 3, end.first, end.second)) ++met;
    // Keeps the comparison below from passing with next to nothing met.
    EXPECT_GT(met, 5);
    EXPECT_EQ(w->selectedCount, met);
}

TEST_F(FilePane, ADoubleClickEntersADirectoryAndOpensFiles) {
    // a plain file: its association (or the editor) by full path
    clickOn(at("one"));
    // clickOn released at t + 10, so this second click is released 100 ms later on the same spot
    // and makes a double click.
    act(ButtonPress, at("one"), t + 100);
    act(ButtonRelease, at("one"), t + 110);
    // An ASSERT, because the lines after it index the first request and an empty list must end the
    // test here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "exec");
    EXPECT_EQ(requests[0].names[0], root + "/a/one");
    EXPECT_EQ(requests[0].mode, kExecAssociation);
    // a program runs in a terminal, quoted for the shell
    touch(root + "/a/run it");
    // The execute bits turn the file into a program for the pane. The mode is changed before the
    // directory is read again, so the new entry already carries it.
    chmod((root + "/a/run it").c_str(), 0755);
    ASSERT_TRUE(mwinChangePathName(w, (root + "/a").c_str()));
    requests.clear();
    clickOn(at("run it"));
    act(ButtonPress, at("run it"), t + 100);
    act(ButtonRelease, at("run it"), t + 110);
    ASSERT_EQ(requests.size(), 1u);
    // The name has a blank in it, and the quotes keep the shell from splitting the path into two
    // words.
    EXPECT_EQ(requests[0].names[0], "'" + root + "/a/run it'");
    EXPECT_EQ(requests[0].mode, kExecTerminal);
    // a directory is entered
    clickOn(at("inner"));
    act(ButtonPress, at("inner"), t + 100);
    act(ButtonRelease, at("inner"), t + 110);
    // Read without pumping events: the change of directory is complete when the release returns.
    EXPECT_EQ(std::string(w->path), root + "/a/inner");
}

TEST_F(FilePane, ReturnOpensTheSelectionInDisplayOrder) {
    // The key counts as handled, with a result of 1, even when there is nothing to open.
    EXPECT_EQ(mwinKey(w, XK_Return, 0), 1);
    EXPECT_TRUE(requests.empty()) << "nothing selected: nothing opened";
    // directories first: "inner" comes before "one" and is entered; the
    // entries after it are the new directory's, none of them selected
    mwinSelectIcon(w, indexOf(w, "one"), 1);
    mwinSelectIcon(w, indexOf(w, "inner"), 1);
    // The count is set by hand next to the marks. The two must agree: two entries are marked here,
    // so it is 2.
    w->selectedCount = 2;
    mwinKey(w, XK_Return, 0);
    EXPECT_EQ(std::string(w->path), root + "/a/inner");
    EXPECT_TRUE(requests.empty()) << "only the directory";
    // a file before the directory: the file opens, then the directory
    touch(root + "/a/aaa");
    // Without directories first the order is by name alone, which puts "aaa" before "inner". It
    // takes effect when the directory is read again below.
    w->dirsFirst = 0;
    ASSERT_TRUE(mwinChangePathName(w, (root + "/a").c_str()));
    ASSERT_LT(indexOf(w, "aaa"), indexOf(w, "inner"));
    mwinSelectIcon(w, indexOf(w, "aaa"), 1);
    mwinSelectIcon(w, indexOf(w, "inner"), 1);
    w->selectedCount = 2;
    mwinKey(w, XK_Return, 0);
    // The file's request has to come first: once the directory is entered, the old entries and
    // their marks are gone.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names[0], root + "/a/aaa");
    EXPECT_EQ(std::string(w->path), root + "/a/inner");
}

TEST_F(FilePane, KeysMoveTheSelectionAndTypeAheadFindsNames) {
    // display order: inner, one, two words, zeta
    EXPECT_EQ(mwinKey(w, XK_Home, 0), 1);
    EXPECT_TRUE(selected(w, "inner"));
    EXPECT_EQ(mwinKey(w, XK_End, 0), 1);
    EXPECT_TRUE(selected(w, "zeta"));
    EXPECT_FALSE(selected(w, "inner"));
    EXPECT_EQ(w->selectedCount, 1);
    // "zeta" is the last entry, so the search goes on at the top and passes "inner" and "one"
    // before it finds "two words".
    EXPECT_EQ(mwinKey(w, XK_t, 0), 1);
    EXPECT_TRUE(selected(w, "two words")) << "wraps round from the last entry";
    // From "two words" the search passes "zeta" and "inner" before it comes to "one", so it wraps
    // here too.
    EXPECT_EQ(mwinKey(w, XK_o, 0), 1);
    EXPECT_TRUE(selected(w, "one"));
    // "one" is already selected and is the only name with o, so the check shows that the selection
    // survives the key.
    EXPECT_EQ(mwinKey(w, XK_o, ControlMask), 1);
    EXPECT_TRUE(selected(w, "one")) << "Control+o is no type-ahead";
    EXPECT_EQ(mwinKey(w, XK_q, 0), 1);
    EXPECT_TRUE(selected(w, "one")) << "no name with q: the bell, the selection stays";
    EXPECT_EQ(w->selectedCount, 1);
    EXPECT_NE(status().find("in 4 Files"), std::string::npos) << status();
}

TEST_F(FilePane, PageKeysScrollByAPage) {
    for (int i = 0; i < 400; ++i) touch(root + "/a/f" + std::to_string(1000 + i));
    ASSERT_TRUE(mwinChangePathName(w, (root + "/a").c_str()));
    pump();
    int page = 0, value = 0;
    XtVaGetValues(w->filesVScroll, XmNpageIncrement, &page, nullptr);
    // A page of one step could not be told from an ordinary scroll step.
    ASSERT_GT(page, 1);
    mwinKey(w, XK_Next, 0);
    XtVaGetValues(w->filesVScroll, XmNvalue, &value, nullptr);
    // The window starts at the top, so after one page the bar's value is the page increment
    // itself. A page of 30 puts scrollY at -300.
    EXPECT_EQ(value, page);
    EXPECT_EQ(w->scrollY, -10 * page);
    mwinKey(w, XK_Prior, 0);
    XtVaGetValues(w->filesVScroll, XmNvalue, &value, nullptr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(w->selectedCount, 0) << "page keys leave the selection";
}

// ---- drag and drop between windows -------------------------------------------------------

bool dropped() { return MotionType == 0; }

// ---- what comes between the two clicks of a double click ---------------------------

// Presses and releases as the toolkit dispatches them, at chosen server
// times: through the program's press dispatcher to the input callbacks,
// whatever the machine's speed.
class ClickMemory : public FilePane {
protected:
    void SetUp() override {
        FilePane::SetUp();
        mwinInstallClickForgetting(display);
    }
    void xtButton(Widget target, int type, std::pair<int, int> p, Time when) {
        XEvent ev{};
        ev.xbutton.type = type;
        ev.xbutton.display = display;
        ev.xbutton.window = XtWindowOfObject(target);
        ev.xbutton.root = rootWindow;
        ev.xbutton.x = p.first;
        ev.xbutton.y = p.second;
        ev.xbutton.time = when;
        ev.xbutton.button = Button1;
        ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        ev.xbutton.same_screen = True;
        XtDispatchEvent(&ev);
    }
    void xtClick(Widget target, std::pair<int, int> p, Time when) {
        xtButton(target, ButtonPress, p, when);
        xtButton(target, ButtonRelease, p, when + 10);
    }
    // A gadget's middle, in its parent's window (where its events come).
    std::pair<int, int> middleOf(Widget gadget) {
        Position x = 0, y = 0;
        Dimension gw = 0, gh = 0;
        XtVaGetValues(gadget, XmNx, &x, XmNy, &y, XmNwidth, &gw, XmNheight, &gh, nullptr);
        return {x + gw / 2, y + gh / 2};
    }
    // The middle of a tree line's name, in the tree pane's window.
    std::pair<int, int> treePoint(const std::string& path) {
        for (const TreeLine& l : w->treeLines)
            if (path == DirTreeNodeOf(l.node)->path)
                return {l.nameRect.x + l.nameRect.width / 2 + w->treeScrollX,
                        l.nameRect.y + l.nameRect.height / 2 + w->treeScrollY};
        ADD_FAILURE() << "no tree line " << path;
        return {-1, -1};
    }
    // Whether the point lies on the name of the path's tree line.
    bool onTreeLine(const std::string& path, std::pair<int, int> p) {
        for (const TreeLine& l : w->treeLines)
            if (path == DirTreeNodeOf(l.node)->path) {
                const int x = p.first - w->treeScrollX, y = p.second - w->treeScrollY;
                return x >= l.nameRect.x && x < l.nameRect.x + l.nameRect.width &&
                       y >= l.nameRect.y && y < l.nameRect.y + l.nameRect.height;
            }
        return false;
    }
    bool treeShows(const std::string& path) {
        for (const TreeLine& l : w->treeLines)
            if (path == DirTreeNodeOf(l.node)->path) return true;
        return false;
    }
};

TEST_F(ClickMemory, APressElsewhereOrADirectoryChangeMakesTheNextClickAFirstClick) {
    Win other;
    FileWindow* w2 = nullptr;
    const std::pair<int, int> empty = {5, 5};
    struct Between {
        const char* what;
        std::function<void(Time)> act;
        bool doubleClick;
    };
    const std::vector<Between> cases = {
        {"nothing", [](Time) {}, true},
        {"a click on a tool button",
         [&](Time t) {
             Widget large = XtNameToWidget(w->buttonBar, "large");
             ASSERT_NE(large, nullptr);
             xtClick(large, middleOf(large), t);
         },
         false},
        {"a press in the tree pane",
         [&](Time t) { xtButton(w->treeArea, ButtonPress, {w->treeWidth - 3, w->treeHeight - 3}, t); },
         false},
        {"a click on the window's message line",
         [&](Time t) { xtClick(XtNameToWidget(w->mainWindow, "vantor"), empty, t); }, false},
        {"a press in another file window's pane",
         [&](Time t) { xtButton(w2->filesArea, ButtonPress, empty, t); }, false},
        {"a click in a window of another kind",
         [&](Time t) { xtClick(other.shell, empty, t); }, false},
        {"the directory read again", [&](Time) { mwinChangePathName(w, (root + "/a").c_str()); },
         false},
    };
    w2 = open(root + "/b", 520, 0);
    ASSERT_NE(w2, nullptr);
    other = makeWindow("Other");
    for (const Between& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        mwinChangePathName(w, (root + "/a").c_str());
        t += 10000;
        xtClick(w->filesArea, entryPoint(w, "one"), t);
        ASSERT_TRUE(selected(w, "one"));
        c.act(t + 50);
        // the second release 150 ms after the first: well within the time
        xtClick(w->filesArea, entryPoint(w, "one"), t + 150);
        if (c.doubleClick) {
            ASSERT_EQ(requests.size(), 1u) << "two clicks with nothing between are a double click";
            EXPECT_EQ(requests[0].names[0], root + "/a/one");
        } else {
            EXPECT_TRUE(requests.empty()) << "a double click";
            EXPECT_TRUE(selected(w, "one")) << "the second click did not select";
        }
    }
}

TEST_F(ClickMemory, AQuickClickOnATreeLineAfterGoingBackEntersItsDirectory) {
    const std::string a = root + "/a";
    // the parent's line: the lines below it change, it stays
    const std::pair<int, int> line = treePoint(root);
    xtClick(w->treeArea, line, t);
    ASSERT_EQ(std::string(w->path), root);
    // back by the keyboard (the History menu, Left in the tree): no press
    histPwdCB(w->historyItems[0], w, nullptr);
    ASSERT_EQ(std::string(w->path), a);
    // the same spot is on the same line still (the tree may have scrolled
    // sideways a little for the deeper current line)
    ASSERT_TRUE(onTreeLine(root, line)) << "the line moved away from the spot";
    xtClick(w->treeArea, line, t + 150);
    EXPECT_EQ(std::string(w->path), root) << "taken for a double click";

    // two quick clicks on the window's own line: a double click, which
    // opens or closes the line's subdirectories
    const bool shown = treeShows(a);
    t += 10000;
    xtClick(w->treeArea, treePoint(root), t);
    xtClick(w->treeArea, treePoint(root), t + 150);
    EXPECT_NE(treeShows(a), shown) << "no double click";
    EXPECT_EQ(std::string(w->path), root);
}

// Two real windows, a on root/a and b on root/b, with input that goes through the server.
// Everything arrives some time later, so the helpers wait for a state to be reached instead of
// checking at once.
class Drag : public Windows {
protected:
    FileWindow* a = nullptr;
    FileWindow* b = nullptr;
    // The server's serial number for each drag cursor, indexed by the cursor kind, so the kinds
    // used must be below 10.
    unsigned long cursorOf[10] = {};
    void SetUp() override {
        Windows::SetUp();
        a = open(root + "/a", 0, 0);
        b = open(root + "/b", 0, 520);
        // A fatal failure in SetUp keeps the test body from running with a null window.
        ASSERT_TRUE(a && b);
#ifdef VANTOR_HAVE_XFIXES
        // what each drag cursor looks like to the server
        Win scratch = makeWindow("Scratch");
        // Away from the two file windows, so that the pointer meets the scratch window and shows
        // its cursor.
        placeAt(scratch.shell, 900, 200);
        // A cursor read back from the server does not tell which kind it is. Each kind is shown
        // once here and its serial kept, and expectCursor compares with that.
        for (int kind : {curCopy, curMove, curProp, curRefused, curDelete, curEdit}) {
            moveToMiddle(scratch.shell);
            SetCursor(scratch.shell, kind);
            cursorOf[kind] = shownCursorSerial();
        }
        // Back to the normal cursor before the window goes, so the tests do not start with a drag
        // cursor.
        SetCursor(scratch.shell, curNormal);
        XtDestroyWidget(scratch.shell);
        pump();
#endif
    }
    // Presses on an entry of `from` and moves to `to` inside `target`.
    void startDrag(FileWindow* from, const std::string& entry) {
        // the window manager keeps the click that gives a window the focus:
        // give it one on the message line, where it does nothing
        activate(from);
        moveTo(from->filesArea, entryPoint(from, entry));
        // The press is real input and reaches the program later, so the helper waits until the
        // dispatcher has left state 0.
        button(true, [] { return MotionType != 0; });
        // 2 means that an entry was hit. With 1 the press met the background and the moves that
        // follow would draw a band.
        ASSERT_EQ(MotionType, 2) << "the press met the entry";
    }
    void expectCursor(int kind, const char* where) {
#ifdef VANTOR_HAVE_XFIXES
        // the server shows a cursor once the client's request reached it
        pumpUntil([&] { return shownCursorSerial() == cursorOf[kind]; }, 2000);
        // Read once more after the wait, so that a timeout shows up as a failure with the place
        // named in it.
        EXPECT_EQ(shownCursorSerial(), cursorOf[kind]) << where;
#else
        (void)kind;
        (void)where;
#endif
    }
};

TEST_F(Drag, AnUnselectedEntryToAnotherWindowsBackground) {
    startDrag(a, "one");
    moveTo(b->filesArea, backgroundPoint(b));
    // The names are on the program's clipboard while the drag is still going on, before any window
    // has taken them.
    EXPECT_EQ(GetNamesFromClipboard(), NameList{root + "/a/one"});
    EXPECT_FALSE(selected(a, "one")) << "dragging does not select";
    expectCursor(curCopy, "over the other window's pane");
    // Waits for the release to be handled, which puts MotionType back to 0. The requests are
    // complete only then.
    button(false, dropped);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "copy");
    EXPECT_EQ(requests[0].window, b);
    EXPECT_EQ(requests[0].names, NameList{root + "/a/one"});
    // A single name dropped on the background gets the directory of that window with its own name
    // added.
    EXPECT_EQ(requests[0].destination, root + "/b/one");
    EXPECT_EQ(requests[0].mode, kKeepMoveOption);
    // Both windows are checked: the one dragged from for the mark of the press, the other for the
    // mark of a target.
    EXPECT_FALSE(anyMark(a, dirFlagCopy | dirFlagSoft));
    EXPECT_FALSE(anyMark(b, dirFlagCopy | dirFlagSoft));
    EXPECT_EQ(MotionType, 0);
}

TEST_F(Drag, ASelectionGoesOnlyIntoADirectoryAndANameWithBlanksStaysOne) {
    mwinSelectIcon(a, indexOf(a, "one"), 1);
    mwinSelectIcon(a, indexOf(a, "two words"), 1);
    a->selectedCount = 2;
    startDrag(a, "two words");
    moveTo(b->filesArea, backgroundPoint(b));
    // The names come in display order, whichever entry the drag started on. The extra parentheses
    // keep the macro from splitting the list at its comma.
    EXPECT_EQ(GetNamesFromClipboard(), (NameList{root + "/a/one", root + "/a/two words"}));
    expectCursor(curRefused, "two names over the background");
    moveTo(b->filesArea, entryPoint(b, "plain"));
    expectCursor(curRefused, "two names over a file");
    moveTo(b->filesArea, entryPoint(b, "sub"));
    expectCursor(curCopy, "over a directory");
    // The target carries its mark during the drag, before anything is dropped.
    EXPECT_TRUE(DirEntryOf(b->icons[indexOf(b, "sub")]->entry)->flags & dirFlagSoft)
        << "the target is highlighted";
    // over the dragged selection itself
    moveTo(a->filesArea, entryPoint(a, "one"));
    expectCursor(curRefused, "over a selected entry");
    EXPECT_FALSE(DirEntryOf(b->icons[indexOf(b, "sub")]->entry)->flags & dirFlagSoft)
        << "only the pane under the pointer keeps a target mark";
    moveTo(b->filesArea, entryPoint(b, "sub"));
    button(false, dropped);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names, (NameList{root + "/a/one", root + "/a/two words"}));
    // With several names the destination is the directory alone. A single name would have been
    // added to it.
    EXPECT_EQ(requests[0].destination, root + "/b/sub");
    EXPECT_TRUE(selected(a, "one")) << "the selection stays";
}

TEST_F(Drag, ToolButtonsAnswerWithTheirCursorAndOpenTheirDialog) {
    struct Case {
        int button;
        int cursor;
        std::string kind;
        // Move and copy open the same dialog and differ in the mode, 1 for a move and 0 for a
        // copy.
        int mode;
    } cases[] = {
        {kBtnDelete, curDelete, "remove", kDelClipboard},
        {kBtnMove, curMove, "copy", 1},
        {kBtnProp, curProp, "properties", 0},
        {kBtnCopy, curCopy, "copy", 0},
        {kBtnLink, curCopy, "link", 0},
        {kBtnGrep, curRefused, "", 0},
    };
    // An empty kind marks a button that refuses the drop. Each case starts a drag of its own,
    // because the release ends the one before.
    for (const Case& c : cases) {
        requests.clear();
        startDrag(a, "zeta");
        // The button belongs to b while the names come from a, so the check on the window shows
        // that the dialog opens for the window dropped on.
        moveToMiddle(b->buttons[c.button]);
        expectCursor(c.cursor, XtName(b->buttons[c.button]));
        button(false, dropped);
        if (c.kind.empty()) {
            EXPECT_TRUE(requests.empty()) << XtName(b->buttons[c.button]);
            continue;
        }
        ASSERT_EQ(requests.size(), 1u) << XtName(b->buttons[c.button]);
        EXPECT_EQ(requests[0].kind, c.kind);
        EXPECT_EQ(requests[0].window, b);
        EXPECT_EQ(requests[0].names, NameList{root + "/a/zeta"});
        EXPECT_EQ(requests[0].mode, c.mode);
        // A drop on a button points at no directory, so the recorder holds "(kept)" here and not a
        // path.
        if (c.kind == "copy" || c.kind == "link") {
            EXPECT_EQ(requests[0].destination, "(kept)");
        }
    }
}

TEST_F(Drag, NothingTakesADropOverTheDesktop) {
    startDrag(a, "one");
    guitest::pointerTo(a->shell, 1200, 200);  // the bare root window
    expectCursor(curRefused, "over the desktop");
    // Asks the drop decision directly as well, so a refused cursor and an empty list of requests
    // are not the only evidence.
    EXPECT_EQ(mwinRunWindowProg(0), dropNone);
    button(false, dropped);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(MotionType, 0);
}

// Whether the window's tree shows its current line whole, once built and
// scrolled (a slow machine scrolls it after the window is first shown).
static bool currentLineShown(FileWindow* w) {
    // The current line may be unset or beyond the end while the tree is still being built, so the
    // index is checked before it is used.
    if (w->treeCurrent < 0 || w->treeCurrent >= static_cast<int>(w->treeLines.size())) return false;
    const TreeLine& l = w->treeLines[w->treeCurrent];
    // The line's rectangle is in content coordinates and the scroll offset is added to it. A line
    // at 300 with an offset of -250 is at 50 in the window; with a height of 16 it ends at 66 and
    // fits into a tree 100 high.
    const int top = l.nameRect.y + w->treeScrollY;
    return w->treeHeight > 0 && top >= 0 && top + l.nameRect.height <= w->treeHeight;
}

TEST_F(Drag, TreeLinesTakeDropsButNotTheLineTheDragStartedFrom) {
    // b's tree shows its own directory as the current line
    ASSERT_TRUE(pumpUntil([&] { return currentLineShown(a) && currentLineShown(b); }));
    // A reference into the tree's own list, so it must not be used once the tree has been rebuilt.
    // The point is worked out at once for that reason.
    const TreeLine& line = b->treeLines[b->treeCurrent];
    std::pair<int, int> p = {line.nameRect.x + line.nameRect.width / 2 + b->treeScrollX,
                             line.nameRect.y + line.nameRect.height / 2 + b->treeScrollY};
    startDrag(a, "one");
    moveTo(b->treeArea, p);
    expectCursor(curCopy, "over a tree line");
    button(false, dropped);
    ASSERT_EQ(requests.size(), 1u);
    // The current line of b's tree is b's own directory, so the name is added to root/b.
    EXPECT_EQ(requests[0].destination, root + "/b/one");

    // a drag from the tree: its own line refuses, another window's pane takes it
    requests.clear();
    const TreeLine& own = a->treeLines[a->treeCurrent];
    std::pair<int, int> q = {own.nameRect.x + own.nameRect.width / 2 + a->treeScrollX,
                             own.nameRect.y + own.nameRect.height / 2 + a->treeScrollY};
    moveTo(a->treeArea, q);
    button(true, [] { return MotionType != 0; });
    ASSERT_EQ(MotionType, 2);
    // Off the starting point and back again, so that the pointer really moves during the drag
    // before the cursor over the line is checked.
    moveTo(a->treeArea, {q.first + 1, q.second + 6});
    moveTo(a->treeArea, q);
    expectCursor(curRefused, "over the line the drag started on");
    moveTo(b->filesArea, entryPoint(b, "sub"));
    // A line of the tree drags its directory, here the one that a shows.
    EXPECT_EQ(GetNamesFromClipboard(), NameList{root + "/a"});
    button(false, dropped);
    ASSERT_EQ(requests.size(), 1u);
    // The directory's last part, "a", is added to the target as a file name would be.
    EXPECT_EQ(requests[0].destination, root + "/b/sub/a");
}

TEST_F(Drag, AMotionSentByAnotherClientOnlyChangesTheCursor) {
    // The names are put on the clipboard by hand. No button is pressed, so the dispatcher has no
    // drag of its own under way.
    ClipHandle h = OpenClipboard();
    AddNameToClipboard(h, (root + "/a/one").c_str());
    CloseClipboard(h);
    activate(b);
    moveTo(b->filesArea, backgroundPoint(b));
    XEvent ev{};
    ev.type = MotionNotify;
    ev.xmotion.display = display;
    ev.xmotion.window = XtWindow(b->filesArea);
    ev.xmotion.x = backgroundPoint(b).first;
    ev.xmotion.y = backgroundPoint(b).second;
    // The event claims that button 1 is held, as a real drag from another program would.
    ev.xmotion.state = Button1Mask;
    ev.xmotion.same_screen = True;
    // Goes through the server and is delivered as a sent event to whoever selected button motion
    // on that window.
    XSendEvent(display, XtWindow(b->filesArea), False, ButtonMotionMask, &ev);
    XFlush(display);
    // Taken before pump(), since the sent event is dispatched only there.
    const int before = MotionType;
    pump();
    expectCursor(curCopy, "a drop of the dragged name would be taken here");
    EXPECT_EQ(MotionType, before);
    EXPECT_EQ(CopiedToClippboard, 0);
    EXPECT_TRUE(requests.empty());
    SetCursor(b->shell, curNormal);
}

// ---- the Program Starter's command field ----------------------------------------------

Widget starterText = nullptr;
int starterObject = 0;
Widget starterFieldOf(void*) { return starterText; }
void* makeStarter() { return &starterObject; }
int destStarter(void*) { return 1; }
const char* nameStarter(void*) { return "starter"; }
Widget shellStarter(void*) { return nullptr; }
void* droppedOn = nullptr;
NameList droppedNames;
int dropIntoStarter(void* starter, const NameList& names) {
    droppedOn = starter;
    droppedNames = names;
    return 1;
}

// Where the names go in the line is the starter's to decide (it is tested
// with the starter); the drag hands it the dragged names, whole.
TEST_F(Drag, NamesDroppedOnTheCommandFieldGoToTheStarterWhole) {
    Win starter = makeWindow("Program Starter");
    placeAt(starter.shell, 800, 300);
    starterText = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, starter.form,
                                          XmNcolumns, 30, nullptr);
    pump();
    XmTextFieldSetString(starterText, const_cast<char*>("ls  -l"));
    XmTextFieldSetInsertionPosition(starterText, 3);
    winSetKindOps(kWinCmd, WinKindOps{makeStarter, destStarter, nameStarter, shellStarter});
    ASSERT_NE(winListAddCmd(winList, "command"), nullptr);
    mwinHooks.starterField = starterFieldOf;
    mwinHooks.starterDrop = dropIntoStarter;
    droppedOn = nullptr;
    droppedNames.clear();

    mwinSelectIcon(a, indexOf(a, "one"), 1);
    mwinSelectIcon(a, indexOf(a, "two words"), 1);
    a->selectedCount = 2;
    startDrag(a, "one");
    moveToMiddle(starterText);
    EXPECT_EQ(mwinRunWindowProg(0), dropText);
    expectCursor(curEdit, "over the command field");
    button(false, dropped);
    EXPECT_EQ(droppedOn, &starterObject);
    EXPECT_EQ(droppedNames, (NameList{root + "/a/one", root + "/a/two words"}));
    char* text = XmTextFieldGetString(starterText);
    EXPECT_EQ(std::string(text), "ls  -l");  // the drag itself never edits it
    XtFree(text);
    EXPECT_TRUE(requests.empty());
    mwinHooks.starterDrop = nullptr;
    starterText = nullptr;
}

// ---- the X selection ---------------------------------------------------------------------

// Another client on its own connection, asking for the primary selection as
// a terminal would; the program's events are dispatched while it waits.
class Paster {
public:
    Paster() {
        // Null when no connection can be made. The test checks for that before it asks for
        // anything.
        dpy = XOpenDisplay(nullptr);
        if (dpy)
            win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    }
    // Closing the connection also removes the window that was made on it.
    ~Paster() {
        if (dpy) XCloseDisplay(dpy);
    }
    // The converted value and its type name; "(refused)" when the owner
    // refused, "(timeout)" when nobody answered.
    std::string ask(const char* target, std::string* type = nullptr, int* format = nullptr,
                    std::vector<long>* longs = nullptr) {
        Atom t = XInternAtom(dpy, target, False);
        Atom prop = XInternAtom(dpy, "VANTOR_PASTE", False);
        XConvertSelection(dpy, XA_PRIMARY, t, prop, win, CurrentTime);
        XFlush(dpy);
        XEvent ev;
        // The owner of the selection is this same process, so its events have to be dispatched
        // while waiting. Waiting on this connection alone would never bring an answer.
        bool got =
            pumpUntil([&] { return XCheckTypedWindowEvent(dpy, win, SelectionNotify, &ev); });
        if (!got) return "(timeout)";
        // An owner that cannot convert to the target answers with no property.
        if (ev.xselection.property == None) return "(refused)";
        Atom actual = None;
        int fmt = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1 << 20 units of four bytes and deletes the property, so the next question
        // cannot find an old answer.
        XGetWindowProperty(dpy, win, prop, 0, 1 << 20, True, AnyPropertyType, &actual, &fmt, &n,
                           &after, &data);
        std::string value;
        if (type) {
            char* name = XGetAtomName(dpy, actual);
            *type = name ? name : "";
            XFree(name);
        }
        if (format) *format = fmt;
        if (fmt == 8) {
            value.assign(reinterpret_cast<char*>(data), n);
        } else if (fmt == 32 && longs) {
            // Xlib returns values of format 32 as an array of long, even where a long has 64 bits,
            // so n counts longs.
            const long* v = reinterpret_cast<const long*>(data);
            longs->assign(v, v + n);
        }
        if (data) XFree(data);
        return value;
    }
    // Atoms belong to the server and not to a connection, so this client can name the ones the
    // program sent.
    std::string atomName(long a) {
        char* name = XGetAtomName(dpy, static_cast<Atom>(a));
        std::string s = name ? name : "";
        XFree(name);
        return s;
    }
    void takeOver() {
        XSetSelectionOwner(dpy, XA_PRIMARY, win, CurrentTime);
        // Waits until the server has handled the change of owner. The program asks over its other
        // connection and could otherwise see the old owner.
        XSync(dpy, False);
    }
    Display* dpy = nullptr;
    Window win = 0;
};

TEST_F(Windows, CopySelectedToClipboardOffersTheFullPathsToOtherClients) {
    FileWindow* w = open(root + "/a", 0, 0);
    Paster other;
    ASSERT_NE(other.dpy, nullptr);
    mwinSelectIcon(w, indexOf(w, "one"), 1);
    mwinSelectIcon(w, indexOf(w, "two words"), 1);
    w->selectedCount = 2;
    // The trace on standard error is part of what is checked. Each capture has to be ended before
    // the next one starts.
    testing::internal::CaptureStderr();
    ASSERT_NE(mwinOwnSelection(w), 0);
    EXPECT_EQ(XGetSelectionOwner(display, XA_PRIMARY), XtWindow(mwinSelectionOwner()));

    // Each path is followed by a blank, the last one too, and nothing is quoted, unlike the names
    // dropped into the command field.
    const std::string text = root + "/a/one " + root + "/a/two words ";
    std::string type;
    int format = 0;
    EXPECT_EQ(other.ask("STRING", &type, &format), text);
    EXPECT_EQ(type, "STRING");
    EXPECT_EQ(format, 8);
    // TEXT leaves the choice of encoding to the owner, and the type that comes back tells which
    // one it chose.
    EXPECT_EQ(other.ask("TEXT", &type), text);
    EXPECT_EQ(type, "STRING");
    EXPECT_EQ(other.ask("COMPOUND_TEXT", &type), text);
    EXPECT_EQ(type, "COMPOUND_TEXT");
    EXPECT_EQ(other.ask("UTF8_STRING", &type), text);
    EXPECT_EQ(type, "UTF8_STRING");
    std::vector<long> longs;
    other.ask("LENGTH", &type, &format, &longs);
    EXPECT_EQ(type, "INTEGER");
    ASSERT_EQ(longs.size(), 1u);
    // The length covers the whole text, including the blank at the end.
    EXPECT_EQ(longs[0], static_cast<long>(text.size()));
    other.ask("LIST_LENGTH", &type, &format, &longs);
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_EQ(longs[0], 1);
    other.ask("TARGETS", &type, &format, &longs);
    EXPECT_EQ(type, "ATOM");
    // The loop below reads five entries, so fewer must end the test here. More are allowed.
    ASSERT_GE(longs.size(), 5u);
    const char* first[] = {"STRING", "TEXT", "COMPOUND_TEXT", "LENGTH", "LIST_LENGTH"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(other.atomName(longs[i]), first[i]) << i;
    // the standard conversions of the Xmu library answer the rest
    EXPECT_NE(other.ask("TIMESTAMP"), "(refused)");
    EXPECT_EQ(other.ask("VANTOR_NO_SUCH_TARGET"), "(refused)");
    std::string trace = testing::internal::GetCapturedStderr();
    // The lines are searched as one string, so they must follow each other with nothing in
    // between.
    EXPECT_NE(trace.find("mwinOwnSelection\nmwinOwnSelection: XtOwnSelection\n"
                         "mwinOwnSelection: end\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("mwinIwnSelection: XA_TARGETS\n"), std::string::npos);
    EXPECT_NE(trace.find("mwinIwnSelection: Error !\n"), std::string::npos);

    // another client takes the selection; the next Copy takes it back, with
    // the text of now: nothing selected gives the tree's current directory
    other.takeOver();
    // Lets the program handle the loss of the selection before the next Copy.
    pump();
    EXPECT_NE(XGetSelectionOwner(display, XA_PRIMARY), XtWindow(mwinSelectionOwner()));
    mwinSelectIcon(w, indexOf(w, "one"), 0);
    mwinSelectIcon(w, indexOf(w, "two words"), 0);
    w->selectedCount = 0;
    testing::internal::CaptureStderr();
    ASSERT_NE(mwinOwnSelection(w), 0);
    // The current directory comes alone and without the blank that follows each selected name.
    EXPECT_EQ(other.ask("STRING"), root + "/a");
    // the window closes while the paste is still being finished: what was
    // offered stays on offer
    ASSERT_EQ(UdchDelete(winGetListFromObj(w), winListDest), 1);
    pump();
    EXPECT_EQ(other.ask("STRING"), root + "/a");
    // Ends the second capture. Its text is dropped, since only the answers matter in this part.
    testing::internal::GetCapturedStderr();
}

// ---- commands ---------------------------------------------------------------------------

}  // namespace
}  // namespace vantor
