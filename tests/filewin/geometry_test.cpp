// Reading a widget's size and position on real widgets.
#include "support/guitest.h"

#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/geometry.h"

namespace vantor {
namespace {

// Checks that the wdg calls report the position and size a widget really has. The first test gives
// children fixed places in a realized board, and compares a button that sizes itself with what the
// X server says of its window. The second works on widgets without windows and takes negative
// positions and very large sizes. The last passes null.
class Geometry : public guitest::GuiTest {};

TEST_F(Geometry, ChildrenOfARealizedWindow) {
    Widget shell = track(XtVaAppCreateShell("vantor", "Tolmar", applicationShellWidgetClass, display,
                                            nullptr));
    // XmRESIZE_NONE holds the board at 400 by 300. Under another policy it could resize to suit
    // its children, and the checks of its size would depend on them.
    Widget board = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, shell, XmNmarginWidth, 0,
                                           XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE, XmNwidth,
                                           400, XmNheight, 300, nullptr);
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, board, XmNx, 17, XmNy, 23,
                                          XmNwidth, 123, XmNheight, 45, nullptr);
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, board, XmNx, 200, XmNy,
                                            150, nullptr);
    XtRealizeWidget(shell);
    ASSERT_TRUE(guitest::waitViewable(shell));

    EXPECT_EQ(wdgX(area), 17);
    EXPECT_EQ(wdgY(area), 23);
    EXPECT_EQ(wdgWidth(area), 123);
    EXPECT_EQ(wdgHeight(area), 45);
    EXPECT_EQ(wdgWidth(board), 400);
    EXPECT_EQ(wdgHeight(board), 300);

    // A button's size comes from its label: whatever it is, the calls agree
    // with the window the server has.
    XWindowAttributes attr;
    ASSERT_TRUE(XGetWindowAttributes(display, XtWindow(button), &attr));
    EXPECT_EQ(wdgX(button), attr.x);
    EXPECT_EQ(wdgY(button), attr.y);
    EXPECT_EQ(wdgWidth(button), attr.width);
    EXPECT_EQ(wdgHeight(button), attr.height);
}

TEST_F(Geometry, PositionsAreSignedAndSizesUnsigned) {
    Widget shell = track(XtVaAppCreateShell("vantor", "Tolmar", applicationShellWidgetClass, display,
                                            XmNx, -5, XmNy, -12, nullptr));
    // The shell is not realized, so no window manager has had a chance to move it from these
    // negative places.
    EXPECT_EQ(wdgX(shell), -5);
    EXPECT_EQ(wdgY(shell), -12);

    // Above the largest signed 16-bit value: still the size, not negative.
    Widget wide = XtVaCreateWidget("wide", xmDrawingAreaWidgetClass, shell, XmNwidth, 40000, XmNheight,
                                   65535, nullptr);
    // Read as a signed 16-bit number, 40000 would come out as 40000 - 65536 = -25536, and 65535 as
    // -1.
    EXPECT_EQ(wdgWidth(wide), 40000);
    EXPECT_EQ(wdgHeight(wide), 65535);
}

TEST_F(Geometry, ANullWidgetIsZero) {
    EXPECT_EQ(wdgWidth(nullptr), 0);
    EXPECT_EQ(wdgHeight(nullptr), 0);
    EXPECT_EQ(wdgX(nullptr), 0);
    EXPECT_EQ(wdgY(nullptr), 0);
}

}  // namespace
}  // namespace vantor
