// The test support's one control publisher, on real windows: every managed
// control of a top-level window by its widget name (blanks as "_", "#2"
// for a name met again) and its middle in the shell window's coordinates;
// labels, separators, menu bars, unmanaged controls and dialog shells left
// out; the message area mirrored.
#include "support/guitest.h"

#include <X11/Xatom.h>
#include <Xm/ArrowB.h>
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <cstdlib>
#include <sstream>

#include "kit/display.h"
#include "kit/window.h"
#include "probe/probe.h"

namespace vantor {
namespace {

using namespace guitest;

// Turned on before anything asks: the switch is read once.
const int traceOn = (setenv("VANTOR_TRACE", "1", 1), 0);

std::string property(Widget shell, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, XtWindow(shell), XInternAtom(display, name, False), 0, 1 << 20,
                           False, XA_STRING, &type, &format, &count, &after, &data) == Success &&
        data) {
        value.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return value;
}

struct Published {
    std::string name;
    int x, y;
};

std::vector<Published> controls(Widget shell) {
    std::vector<Published> out;
    std::istringstream in(property(shell, "_VANTOR_CONTROLS"));
    Published p;
    while (in >> p.name >> p.x >> p.y) out.push_back(p);
    return out;
}

// Where the middle of `w` lies in the shell window.
std::pair<int, int> middle(Widget shell, Widget w) {
    Dimension wd = 0, ht = 0;
    XtVaGetValues(w, XmNwidth, &wd, XmNheight, &ht, nullptr);
    Position x = 0, y = 0, sx = 0, sy = 0;
    XtTranslateCoords(w, static_cast<Position>(wd / 2), static_cast<Position>(ht / 2), &x, &y);
    XtTranslateCoords(shell, 0, 0, &sx, &sy);
    return {x - sx, y - sy};
}

class ProbeTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        (void)traceOn;
        probe::install();
    }
};

TEST_F(ProbeTest, ControlsAreNamedByWidgetWithTheirMiddles) {
    ASSERT_TRUE(probe::on());
    Widget shell = nullptr, container = nullptr, form = nullptr;
    ASSERT_EQ(winCreate("Probe Window", &shell, &container, &form, 6, nullptr, nullptr, 0), 1);
    track(shell);
    Widget bar = XmCreateMenuBar(container, const_cast<char*>("menubar"), nullptr, 0);
    XtVaCreateManagedWidget("Start", xmCascadeButtonWidgetClass, bar, nullptr);
    XtManageChild(bar);
    Widget column = XtVaCreateManagedWidget("column", xmRowColumnWidgetClass, form, nullptr);
    XtVaCreateManagedWidget("Owner", xmLabelWidgetClass, column, nullptr);
    Widget field = XtVaCreateManagedWidget("Owner", xmTextFieldWidgetClass, column, nullptr);
    Widget arrow = XtVaCreateManagedWidget("Owner", xmArrowButtonWidgetClass, column, nullptr);
    XtVaCreateManagedWidget("line", xmSeparatorWidgetClass, column, nullptr);
    Widget trash = XtVaCreateManagedWidget("Move to Trash", xmToggleButtonGadgetClass, column, nullptr);
    XtVaCreateWidget("Hidden", xmPushButtonWidgetClass, column, nullptr);
    Widget start = XtVaCreateManagedWidget("Start", xmPushButtonWidgetClass, column, nullptr);
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 260, nullptr);
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(shell));
    ASSERT_TRUE(pumpUntil([&] { return controls(shell).size() == 4; }))
        << property(shell, "_VANTOR_CONTROLS");
    pump();  // the window manager's last word on the size

    const std::vector<Published> got = controls(shell);
    const std::vector<std::pair<std::string, Widget>> want = {
        {"Owner", field}, {"Owner#2", arrow}, {"Move_to_Trash", trash}, {"Start", start}};
    ASSERT_EQ(got.size(), want.size()) << property(shell, "_VANTOR_CONTROLS");
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].first);
        EXPECT_EQ(got[i].name, want[i].first);
        const auto m = middle(shell, want[i].second);
        EXPECT_EQ(got[i].x, m.first);
        EXPECT_EQ(got[i].y, m.second);
    }
    EXPECT_EQ(XtNameToWidget(column, "Start"), start);

    // a control managed later is there once the window is shown again
    Widget later = XtVaCreateManagedWidget("Later", xmPushButtonWidgetClass, column, nullptr);
    const Window win = XtWindow(shell);
    XtUnmapWidget(shell);
    ASSERT_TRUE(waitUnmapped(win));
    XtMapWidget(shell);
    ASSERT_TRUE(waitViewable(shell));
    ASSERT_TRUE(pumpUntil([&] { return controls(shell).size() == 5; }))
        << property(shell, "_VANTOR_CONTROLS");
    pump();
    const std::vector<Published> again = controls(shell);
    ASSERT_EQ(again.back().name, "Later");
    EXPECT_EQ(again.back().x, middle(shell, later).first);
    EXPECT_EQ(again.back().y, middle(shell, later).second);
}

TEST_F(ProbeTest, MessageAreaIsMirroredAndDialogShellsPublishNoControls) {
    Win w = makeWindow("Probe Messages");
    ASSERT_TRUE(w.shell);
    winMesgArea(w.form, "Copying three files");
    EXPECT_TRUE(pumpUntil([&] { return property(w.shell, "_VANTOR_MESSAGE") == "Copying three files"; }))
        << property(w.shell, "_VANTOR_MESSAGE");

    Widget dialogShell = nullptr, main = nullptr;
    ASSERT_EQ(dlgCreate(w.shell, "Probe Dialog", &dialogShell, &main, 0), 1);
    XtVaCreateManagedWidget("Ok", xmPushButtonWidgetClass, main, nullptr);
    XtManageChild(main);
    ASSERT_TRUE(waitViewable(dialogShell));
    XtVaCreateManagedWidget("Apply", xmPushButtonWidgetClass, w.form, nullptr);
    // the top-level window, shown again after the dialog showed, publishes
    // afresh; a dialog shell would have been published by then as well
    XDeleteProperty(display, XtWindow(w.shell), XInternAtom(display, "_VANTOR_CONTROLS", False));
    const Window win = XtWindow(w.shell);
    XtUnmapWidget(w.shell);
    ASSERT_TRUE(waitUnmapped(win));
    XtMapWidget(w.shell);
    ASSERT_TRUE(waitViewable(w.shell));
    ASSERT_TRUE(pumpUntil([&] { return property(w.shell, "_VANTOR_CONTROLS").find("Apply ") == 0; }))
        << property(w.shell, "_VANTOR_CONTROLS");
    pump();
    EXPECT_EQ(property(dialogShell, "_VANTOR_CONTROLS"), "");
}

}  // namespace
}  // namespace vantor
