#include "support/guitest.h"

#include <functional>
#include <map>
#include <string>

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>

#include "kit/display.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

class WindowTest : public GuiTest {
protected:
    void TearDown() override {
        kitHooks.helpText = nullptr;
        kitHooks.helpView = nullptr;
        GuiTest::TearDown();
    }
};

Widget messageLabel(Widget container) {
    Widget label = nullptr;
    XtVaGetValues(container, XmNmessageWindow, &label, nullptr);
    return label;
}

TEST_F(WindowTest, SkeletonHasNamedShellContainerFormAndMessageArea) {
    int closed = 0;
    auto hook = [](Widget, XtPointer data, XtPointer) { ++*static_cast<int*>(data); };
    Win w = makeWindow("Find", 0, hook, &closed, 6);
    ASSERT_TRUE(w.shell && w.container && w.form);

    EXPECT_STREQ(XtName(w.shell), "vantor");
    EXPECT_TRUE(XtIsApplicationShell(w.shell));
    char* title = nullptr;
    char* iconName = nullptr;
    unsigned char deleteResponse = 0;
    XtVaGetValues(w.shell, XmNtitle, &title, XmNiconName, &iconName, XmNdeleteResponse, &deleteResponse,
                  nullptr);
    EXPECT_STREQ(title, "Find");
    EXPECT_STREQ(iconName, "Find");
    EXPECT_EQ(deleteResponse, XmDO_NOTHING);

    EXPECT_STREQ(XtName(w.container), "Find");
    EXPECT_TRUE(XmIsMainWindow(w.container));
    EXPECT_STREQ(XtName(w.form), "Form");
    EXPECT_EQ(XtParent(w.form), w.container);
    int fraction = 0;
    XtVaGetValues(w.form, XmNfractionBase, &fraction, nullptr);
    EXPECT_EQ(fraction, 6);

    Widget label = messageLabel(w.container);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(XtName(label), "Find");
    EXPECT_TRUE(XtIsManaged(label));
    unsigned char alignment = 0;
    XtVaGetValues(label, XmNalignment, &alignment, nullptr);
    EXPECT_EQ(alignment, XmALIGNMENT_BEGINNING);
    EXPECT_EQ(labelText(label), "Find");  // shows the window name until written

    // The window manager's close request runs the hook and nothing else.
    sendDeleteWindow(w.shell);
    ASSERT_TRUE(pumpUntil([&] { return closed == 1; }));
    EXPECT_TRUE(isViewable(w.shell));
}

TEST_F(WindowTest, WindowsShareOneIconMadeOnce) {
    Win a = makeWindow("first");
    Pixmap icon = winIconPixmap();
    ASSERT_NE(icon, 0u);
    Win b = makeWindow("second");
    EXPECT_EQ(winIconPixmap(), icon);
    Pixmap pa = 0, pb = 0;
    XtVaGetValues(a.shell, XmNiconPixmap, &pa, nullptr);
    XtVaGetValues(b.shell, XmNiconPixmap, &pb, nullptr);
    EXPECT_EQ(pa, icon);
    EXPECT_EQ(pb, icon);

    Window root;
    int x, y;
    unsigned int width, height, border, depth;
    ASSERT_TRUE(XGetGeometry(display, icon, &root, &x, &y, &width, &height, &border, &depth));
    EXPECT_EQ(width, 55u);
    EXPECT_EQ(height, 49u);
    // The transparent corner takes the shell's background colour.
    Pixel bg = 0;
    XtVaGetValues(a.shell, XmNbackground, &bg, nullptr);
    XImage* img = XGetImage(display, icon, 0, 0, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(XGetPixel(img, 0, 0), bg);
    XDestroyImage(img);
}

TEST_F(WindowTest, FlagsGiveScrolledContainerOrNoMessageArea) {
    Win scrolled = makeWindow("scrolled", kWinScrolled);
    EXPECT_TRUE(XmIsScrolledWindow(scrolled.container));
    EXPECT_FALSE(XmIsMainWindow(scrolled.container));
    unsigned char policy = 0;
    XtVaGetValues(scrolled.container, XmNscrollingPolicy, &policy, nullptr);
    EXPECT_EQ(policy, XmAUTOMATIC);

    Win bare = makeWindow("vantor@Programs", kWinNoMesgArea);
    EXPECT_EQ(messageLabel(bare.container), nullptr);
    Widget button = XtVaCreateManagedWidget("b", xmPushButtonWidgetClass, bare.form, nullptr);
    EXPECT_EQ(winMesgArea(button, "text"), 0);
    EXPECT_EQ(winMesgArea(bare.shell, "text"), 0);  // above any main window
}

// Counts exposures of the main window, where the label gadget draws.
void countExposeEH(Widget, XtPointer count, XEvent* ev, Boolean*) {
    if (ev->type == Expose) ++*static_cast<int*>(count);
}

TEST_F(WindowTest, MessageAreaRedrawsOnlyWhenTheTextChanges) {
    Win w = makeWindow("mesg");
    Widget button = XtVaCreateManagedWidget("deep", xmPushButtonWidgetClass, w.form, nullptr);
    pump();
    int exposures = 0;
    XtAddEventHandler(w.container, ExposureMask, False, countExposeEH, &exposures);

    EXPECT_EQ(winMesgArea(button, "12 files, 3 selected"), 1);
    EXPECT_EQ(labelText(messageLabel(w.container)), "12 files, 3 selected");
    ASSERT_TRUE(pumpUntil([&] { return exposures > 0; }));

    exposures = 0;
    EXPECT_EQ(winMesgArea(button, "12 files, 3 selected"), 1);
    pump();
    EXPECT_EQ(exposures, 0);

    EXPECT_EQ(winMesgArea(button, nullptr), 1);  // null writes the empty line
    EXPECT_EQ(labelText(messageLabel(w.container)), "");
}

// A help table the tests control; the hook reads it at each showing.
std::map<std::string, std::string> helpTexts;
std::string lastHelpKey;
const char* testHelpText(const char* key) {
    auto it = helpTexts.find(key);
    return it == helpTexts.end() ? nullptr : it->second.c_str();
}
void testHelpView(const char* key) { lastHelpKey = key; }

// The user's Help key (F1) on the widget: the key the help hook was asked for.
std::string pressHelpKey(Widget w) {
    lastHelpKey.clear();
    focusWindow(w);
    XmProcessTraversal(w, XmTRAVERSE_CURRENT);
    pump();
    sendKey(w, XK_F1);
    pumpUntil([] { return !lastHelpKey.empty(); });
    return lastHelpKey;
}

TEST_F(WindowTest, HookedButtonShowsCurrentHelpLineAndHelpKeyOpensPage) {
    Win w = makeWindow("help");
    Widget label = messageLabel(w.container);
    Widget button = XtVaCreateManagedWidget("New", xmPushButtonWidgetClass, w.form, nullptr);
    Widget unknown = XtVaCreateManagedWidget("Other", xmPushButtonWidgetClass, w.form,
                                             XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, button, nullptr);
    pump();

    // Before the help texts are loaded, every key shows a blank.
    defMesgArea(button, "MWIN_NEW", kMesgButton);
    press(button);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == " "; }));

    helpTexts = {{"MWIN_NEW", "Open a new window"}};
    kitHooks.helpText = testHelpText;
    kitHooks.helpView = testHelpView;
    defMesgArea(unknown, "NO_SUCH_KEY", kMesgButton);
    press(button);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "Open a new window"; }));
    pump();
    EXPECT_EQ(labelText(label), "Open a new window");  // the line stays after the press

    // An edited entry shows its new text; the old storage is gone.
    helpTexts["MWIN_NEW"] = "Opens another file window";
    press(button);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "Opens another file window"; }));

    press(unknown);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == " "; }));

    EXPECT_EQ(pressHelpKey(button), "MWIN_NEW");
}

TEST_F(WindowTest, ModesPickTheCallbacks) {
    helpTexts = {{"TXT", "type a name"}, {"LST", "pick an entry"}, {"GRP", "choose one"}};
    kitHooks.helpText = testHelpText;
    kitHooks.helpView = testHelpView;
    Win w = makeWindow("modes");
    Widget label = messageLabel(w.container);
    Widget field1 = XtVaCreateManagedWidget("field1", xmTextFieldWidgetClass, w.form, nullptr);
    Widget field2 = XtVaCreateManagedWidget("field2", xmTextFieldWidgetClass, w.form, XmNtopAttachment,
                                            XmATTACH_WIDGET, XmNtopWidget, field1, nullptr);
    Widget list = XmCreateScrolledList(w.form, const_cast<char*>("list"), nullptr, 0);
    XtVaSetValues(XtParent(list), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, field2, nullptr);
    XmString item = XmStringCreateLocalized(const_cast<char*>("one"));
    XmListAddItem(list, item, 0);
    XmStringFree(item);
    XtManageChild(list);
    Widget group = XtVaCreateManagedWidget("group", xmPushButtonWidgetClass, w.form, XmNtopAttachment,
                                           XmATTACH_WIDGET, XmNtopWidget, XtParent(list), nullptr);
    EXPECT_EQ(defMesgArea(field1, "TXT", kMesgText), 1);
    EXPECT_EQ(defMesgArea(field2, "OTHER", 0), 1);  // mode 0 acts as mode 1
    EXPECT_EQ(defMesgArea(list, "LST", kMesgList), 1);
    EXPECT_EQ(defMesgArea(group, "GRP", kMesgGroup), 1);
    pump();

    // Keyboard focus needs the shell to hold the X input focus.
    focusWindow(w.shell);
    XmProcessTraversal(field1, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "type a name"; }));
    XmProcessTraversal(field2, XmTRAVERSE_CURRENT);  // field1 loses focus: line cleared, field2 shows blank
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == " "; }));

    XmListSelectPos(list, 1, True);
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "pick an entry"; }));

    winMesgArea(label, "unchanged");
    press(group);  // groups only bind the Help key
    pump();
    EXPECT_EQ(labelText(label), "unchanged");
    EXPECT_EQ(pressHelpKey(group), "GRP");
}

// The file window's status line is the resting text of its message area;
// a control's help text covers it only while the control is in use.
// A button widget has a window of its own; the file window's buttons are
// gadgets, watched through their parent. One window per test: a second
// window left on the screen would take pointer events meant for the first.
class StatusLineTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StatusLineTest, WithdrawnHelpTextGivesBackTheStatusLine) {
    helpTexts = {{"BTN", "press me"}};
    kitHooks.helpText = testHelpText;
    const std::string status = "12.345 KBytes in 3 Files";
    {
        const bool gadget = GetParam();
        Win w = makeWindow(gadget ? "gadget" : "widget");
        WidgetClass cls = gadget ? xmPushButtonGadgetClass : xmPushButtonWidgetClass;
        Widget label = messageLabel(w.container);
        // a bar like the file window's: the button at its left, room beside it
        Widget bar = XtVaCreateManagedWidget("bar", xmFormWidgetClass, w.form, XmNwidth, 300, XmNheight, 80,
                                             nullptr);
        Widget button = XtVaCreateManagedWidget("button", cls, bar, XmNtopAttachment, XmATTACH_FORM,
                                                XmNleftAttachment, XmATTACH_FORM, XmNtraversalOn, False,
                                                nullptr);
        defMesgArea(button, "BTN", kMesgButton);
        pump();
        ASSERT_EQ(winMesgStatus(bar, status.c_str()), 1);
        EXPECT_EQ(labelText(label), status);

        // shown on activation, and kept while the pointer stays on the button
        pointerTo(button, 3, 3);
        press(button);
        ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "press me"; }));
        pointerTo(button, 5, 4);
        EXPECT_EQ(labelText(label), "press me");

        // off the button but still inside the bar: a gadget's parent notices
        pointerTo(bar, 250, 60);
        EXPECT_TRUE(pumpUntil([&] { return labelText(label) == status; })) << labelText(label);

        // out of the window altogether; a newer status is what comes back
        pointerTo(button, 3, 3);
        press(button);
        ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "press me"; }));
        winMesgStatus(bar, "0.000 KBytes in 0 Files");
        EXPECT_EQ(labelText(label), "0.000 KBytes in 0 Files");  // a status is shown at once
        press(button);
        ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "press me"; }));
        pointerTo(w.shell, -20, -20);
        EXPECT_TRUE(pumpUntil([&] { return labelText(label) == "0.000 KBytes in 0 Files"; }));

        // a message written over the help text is not taken back with it
        pointerTo(button, 3, 3);
        press(button);
        ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "press me"; }));
        winMesgArea(label, "Copy finished");
        pointerTo(bar, 250, 60);
        pump();
        EXPECT_EQ(labelText(label), "Copy finished");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusLineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Gadget" : "Widget"; });

// Hovering is how a user reads what a control does before using it: the
// help line appears as the pointer comes onto the control (button widget,
// button gadget, list, text field) and the status line comes back as it
// leaves. A row of gadgets is watched through the parent: moving from one
// gadget to the next shows the next one's line.
TEST_F(WindowTest, HoverShowsTheHelpLineAndLeavingGivesBackTheStatus) {
    helpTexts = {{"W", "widget help"}, {"G1", "first gadget"}, {"G2", "second gadget"}, {"L", "list help"},
                 {"T", "field help"}};
    kitHooks.helpText = testHelpText;
    Win w = makeWindow("hover");
    Widget label = messageLabel(w.container);
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, w.form, XmNtraversalOn, False,
                                            nullptr);
    Widget bar = XtVaCreateManagedWidget("bar", xmFormWidgetClass, w.form, XmNwidth, 300, XmNheight, 60,
                                         XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, button, nullptr);
    Widget g1 = XtVaCreateManagedWidget("g1", xmPushButtonGadgetClass, bar, XmNleftAttachment, XmATTACH_FORM,
                                        XmNtraversalOn, False, nullptr);
    Widget g2 = XtVaCreateManagedWidget("g2", xmPushButtonGadgetClass, bar, XmNleftAttachment, XmATTACH_WIDGET,
                                        XmNleftWidget, g1, XmNleftOffset, 20, XmNtraversalOn, False, nullptr);
    Widget list = XmCreateScrolledList(w.form, const_cast<char*>("list"), nullptr, 0);
    XtVaSetValues(XtParent(list), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, bar, nullptr);
    XtVaSetValues(list, XmNvisibleItemCount, 3, XmNtraversalOn, False, nullptr);
    XtManageChild(list);
    Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, w.form, XmNtopAttachment,
                                           XmATTACH_WIDGET, XmNtopWidget, XtParent(list), XmNtraversalOn, False,
                                           nullptr);
    defMesgArea(button, "W", kMesgButton);
    defMesgArea(g1, "G1", kMesgButton);
    defMesgArea(g2, "G2", kMesgButton);
    defMesgArea(list, "L", kMesgList);
    defMesgArea(field, "T", kMesgText);
    pointerTo(w.shell, -20, -20);
    pump();
    winMesgStatus(bar, "7 Files");

    struct Step {
        Widget target;
        int x, y;
        std::string shown;
    };
    const Step steps[] = {
        {button, 3, 3, "widget help"}, {bar, 280, 50, "7 Files"},   {g1, 3, 3, "first gadget"},
        {g2, 3, 3, "second gadget"},   {bar, 280, 50, "7 Files"},   {list, 5, 5, "list help"},
        {field, 5, 5, "field help"},   {w.shell, -20, -20, "7 Files"},
    };
    for (const Step& s : steps) {
        pointerTo(s.target, s.x, s.y);
        EXPECT_TRUE(pumpUntil([&] { return labelText(label) == s.shown; }))
            << XtName(s.target) << ": message area shows '" << labelText(label) << "', want '" << s.shown << "'";
    }

}

// A menu is a passing visit: an item's line shows while it is armed, and
// leaving the menu gives back whatever the area showed before it was
// entered (a text written there, a control's help line), not only the
// resting status. A text written while the item was up stays.
TEST_F(WindowTest, MenuItemsGiveBackWhatTheAreaShowedBeforeTheMenu) {
    helpTexts = {{"A", "first item"}, {"B", "second item"}, {"BTN", "button help"}};
    kitHooks.helpText = testHelpText;
    Win w = makeWindow("menus");
    Widget label = messageLabel(w.container);
    Widget bar = XmCreateMenuBar(w.container, const_cast<char*>("menubar"), nullptr, 0);
    Widget pane = XmCreatePulldownMenu(bar, const_cast<char*>("File"), nullptr, 0);
    Widget a = XtVaCreateManagedWidget("a", xmPushButtonGadgetClass, pane, nullptr);
    Widget b = XtVaCreateManagedWidget("b", xmPushButtonGadgetClass, pane, nullptr);
    XtManageChild(bar);
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, w.form, nullptr);
    defMesgArea(a, "A", kMesgMenu);
    defMesgArea(b, "B", kMesgMenu);
    defMesgArea(button, "BTN", kMesgButton);
    winMesgStatus(w.form, "7 Files");
    auto arm = [](Widget item) { XtCallCallbacks(item, XmNarmCallback, nullptr); };
    auto disarm = [](Widget item) { XtCallCallbacks(item, XmNdisarmCallback, nullptr); };

    struct Case {
        const char* what;
        std::function<void()> before;  // puts the text the menu must give back
        std::string shownBefore;
    } cases[] = {
        {"the resting status", [] {}, "7 Files"},
        {"a written text", [&] { winMesgArea(w.form, "copied 3 files"); }, "copied 3 files"},
        {"a button's help line", [&] { XtCallCallbacks(button, XmNactivateCallback, nullptr); }, "button help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_EQ(labelText(label), c.shownBefore);
        // item to item, in either order of the toolkit's calls
        arm(a);
        EXPECT_EQ(labelText(label), "first item");
        arm(b);
        disarm(a);
        EXPECT_EQ(labelText(label), "second item");
        disarm(b);
        arm(a);
        EXPECT_EQ(labelText(label), "first item");
        disarm(a);
        EXPECT_EQ(labelText(label), c.shownBefore);
        winMesgStatus(w.form, "7 Files");
    }
    // a status written while an item is up stays when it is left
    arm(a);
    winMesgStatus(w.form, "8 Files");
    disarm(a);
    EXPECT_EQ(labelText(label), "8 Files");
}

TEST_F(WindowTest, TextFieldLosingFocusGivesBackTheStatusLine) {
    helpTexts = {{"TXT", "type a name"}};
    kitHooks.helpText = testHelpText;
    Win w = makeWindow("focus");
    Widget label = messageLabel(w.container);
    Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, w.form, nullptr);
    Widget other = XtVaCreateManagedWidget("other", xmTextFieldWidgetClass, w.form, XmNtopAttachment,
                                           XmATTACH_WIDGET, XmNtopWidget, field, nullptr);
    defMesgArea(field, "TXT", kMesgText);
    pump();
    winMesgStatus(field, "resting");

    // The field gets the keyboard as a user gives it: a click on it (the
    // window manager focuses on click). The manager may still hand the
    // focus to a window it has just mapped a moment later, so click again
    // until the field has it, but at most every 20 rounds: a request per
    // round moves the focus out and in faster than a loaded server answers.
    int round = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (round++ % 20 == 0) {
                // by way of the other field: the window may have given the
                // field the focus before the resting text was set, and a
                // field that keeps the focus is not told again
                XmProcessTraversal(other, XmTRAVERSE_CURRENT);
                click(field);
                XmProcessTraversal(field, XmTRAVERSE_CURRENT);
            }
            return labelText(label) == "type a name";
        },
        15000))
        << "message area: '" << labelText(label) << "'";
    XmProcessTraversal(other, XmTRAVERSE_CURRENT);
    EXPECT_TRUE(pumpUntil([&] { return labelText(label) == "resting"; })) << labelText(label);
}

TEST_F(WindowTest, DialogLargerThanScreenIsCutToIt) {
    EXPECT_EQ(dlgCreate(nullptr, "nowhere", nullptr, nullptr, 0), 0);  // no parent, no topShell

    Win owner = makeWindow("owner");
    topShell = owner.shell;
    Widget shell = nullptr, mw = nullptr;
    ASSERT_EQ(dlgCreate(nullptr, "Huge", &shell, &mw, 0), 1);
    ASSERT_TRUE(shell && mw);
    EXPECT_EQ(XtParent(shell), owner.shell);
    EXPECT_STREQ(XtName(mw), "Huge");
    char* title = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Huge");

    int screenW = WidthOfScreen(XtScreen(shell)), screenH = HeightOfScreen(XtScreen(shell));
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, mw, XmNwidth, screenW + 400,
                                          XmNheight, screenH + 300, nullptr);
    (void)area;
    XtManageChild(mw);
    ASSERT_TRUE(waitViewable(shell));
    // The shell's size hints are int resources (only the border is a
    // Dimension): reading them into a narrower variable overruns it.
    int maxW = 0, maxH = 0, minW = 0, minH = 0;
    Dimension border = 0;
    ASSERT_TRUE(pumpUntil([&] {
        XtVaGetValues(shell, XmNmaxWidth, &maxW, nullptr);
        return maxW != 0 && maxW < 30000;
    }));
    XtVaGetValues(shell, XmNmaxHeight, &maxH, XmNminWidth, &minW, XmNminHeight, &minH, XmNborderWidth, &border,
                  nullptr);
    EXPECT_EQ(maxW, screenW - 2 * border);
    EXPECT_EQ(maxH, screenH - 2 * border);
    EXPECT_EQ(minW, maxW / 2);
    EXPECT_EQ(minH, maxH / 2);
    Dimension width = 0, height = 0;
    ASSERT_TRUE(pumpUntil([&] {
        XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
        return int(width) <= maxW && int(height) <= maxH;
    }));

    // A second configure event leaves the limits alone.
    XtVaSetValues(shell, XmNminWidth, 10, nullptr);
    XtVaSetValues(shell, XmNwidth, 200, nullptr);
    pump();
    XtVaGetValues(shell, XmNminWidth, &minW, nullptr);
    EXPECT_EQ(minW, 10);
}

TEST_F(WindowTest, MessageDialogVariantHandsBackTheBox) {
    Win owner = makeWindow("owner2");
    Widget box = nullptr;
    ASSERT_EQ(dlgCreate(owner.shell, "Note", &box, nullptr, kDlgMessage), 1);
    EXPECT_TRUE(XmIsMessageBox(box));
    unsigned char style = 0;
    XtVaGetValues(box, XmNdialogStyle, &style, nullptr);
    EXPECT_EQ(style, XmDIALOG_PRIMARY_APPLICATION_MODAL);
    XtDestroyWidget(XtParent(box));

    ASSERT_EQ(dlgCreate(owner.shell, "Loose", &box, nullptr, kDlgMessage | kDlgNoDefaults), 1);
    XtVaGetValues(box, XmNdialogStyle, &style, nullptr);
    EXPECT_EQ(style, XmDIALOG_MODELESS);
    XtDestroyWidget(XtParent(box));
}

}  // namespace
}  // namespace vantor
