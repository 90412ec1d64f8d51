// The Window menu of a file window while windows come and go: its entries
// change under a posted menu, and whatever the toolkit does with the menu,
// it never leaves the keyboard grabbed without a menu to show for it (the
// user's keys would be dead in every window until Escape).
#include "fwfixture.h"

#include <X11/keysym.h>
#include <X11/Xlib.h>

namespace vantor {
namespace fwtest {
namespace {

class WindowMenu : public Windows {
protected:
    Widget pane(FileWindow* w) {
        Widget cascade = XtNameToWidget(w->mainWindow, "menubar.Window");
        Widget p = nullptr;
        if (cascade) XtVaGetValues(cascade, XmNsubMenuId, &p, nullptr);
        return p;
    }
    int entries(Widget p) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(p, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        int managed = 0;
        for (Cardinal i = 0; i < n; ++i)
            if (XtIsManaged(kids[i])) managed++;
        return managed;
    }
    // The fault: a grab with no menu to show for it (none posted, or one
    // with no entry, a sliver of shadow).
    bool grabWithoutMenu(Widget p) {
        return !(guitest::isViewable(p) && entries(p) > 0) && guitest::keyboardGrabbed();
    }
};

TEST_F(WindowMenu, AWindowOpeningOrClosingUnderThePostedMenuLeavesNoGrabBehind) {
    FileWindow* first = open(root + "/a", 0, 0);
    ASSERT_NE(first, nullptr);
    Widget p = pane(first);
    ASSERT_NE(p, nullptr);
    const int alone = entries(p);
    EXPECT_GT(alone, 0);

    // Dragged open, a second window appears meanwhile: it gets its entry.
    Widget posted = guitest::postMenu(first->mainWindow, "Window");
    ASSERT_NE(posted, nullptr);
    FileWindow* second = open(root + "/b", 600, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return entries(p) == alone + 1; }));
    EXPECT_FALSE(grabWithoutMenu(p));
    Widget label = nullptr;
    XtVaGetValues(first->mainWindow, XmNmessageWindow, &label, nullptr);
    guitest::releaseMenuOver(p, label);
    EXPECT_TRUE(pumpUntil([&] { return !guitest::isViewable(p); }));
    EXPECT_TRUE(pumpUntil([&] { return !guitest::keyboardGrabbed(); })) << "the menu closed, the keyboard stayed grabbed";

    // Clicked open (it stays up with the keyboard), the second window goes
    // meanwhile: its entry goes, and Escape closes the menu and frees the
    // keyboard.
    ASSERT_NE(guitest::postMenu(first->mainWindow, "Window"), nullptr);
    guitest::pointerButton(false);
    pump();
    if (guitest::isViewable(p)) {
        Udch* node = winGetListFromObj(second);
        ASSERT_NE(node, nullptr);
        UdchDelete(node, winListDest);
        EXPECT_TRUE(pumpUntil([&] { return entries(p) == alone; }));
        EXPECT_FALSE(grabWithoutMenu(p));
        guitest::typeKey(XK_Escape);
    }
    EXPECT_TRUE(pumpUntil([&] { return !guitest::isViewable(p); }));
    EXPECT_TRUE(pumpUntil([&] { return !guitest::keyboardGrabbed(); })) << "the menu closed, the keyboard stayed grabbed";
}


// The click on the menu reaches the program while a new window's first
// configuration is handled (its saved place is applied and the queue is
// drained there): the menu is posted or not, but no grab is left without it.
TEST_F(WindowMenu, AClickOnTheMenuWhileANewWindowIsPlacedLeavesNoGrabWithoutAMenu) {
    FileWindow* first = open(root + "/a", 0, 0);
    ASSERT_NE(first, nullptr);
    Widget p = pane(first);
    Widget cascade = XtNameToWidget(first->mainWindow, "menubar.Window");
    ASSERT_NE(cascade, nullptr);
    Dimension cw = 0, ch = 0;
    XtVaGetValues(cascade, XmNwidth, &cw, XmNheight, &ch, nullptr);
    guitest::pointerTo(cascade, cw / 2, ch / 2);
    if (!fakeButton) button(false);  // loads the XTEST entry point
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(chdir((root + "/b").c_str()), 0);
        Udch* node = winListAdd(winList, "mainwin");
        ASSERT_NE(node, nullptr);
        FileWindow* second = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        WinRec* rec = static_cast<WinRec*>(node->item);
        rec->x = 500;
        rec->y = 300;
        rec->width = 400;
        rec->height = 300;
        mwinView(second);
        // press and release go out before the program reads the new
        // window's first events
        fakeButton(display, Button1, True, 0);
        fakeButton(display, Button1, False, 0);
        XFlush(display);
        EXPECT_TRUE(guitest::waitViewable(second->shell));
        pump();
        EXPECT_FALSE(grabWithoutMenu(p)) << "the keyboard is grabbed and no menu shows";
        if (guitest::isViewable(p)) guitest::typeKey(XK_Escape);
        EXPECT_TRUE(pumpUntil([&] { return !guitest::isViewable(p) && !guitest::keyboardGrabbed(); }));
        UdchDelete(winGetListFromObj(second), winListDest);
        pump();
    }
}

}  // namespace
}  // namespace fwtest
}  // namespace vantor
