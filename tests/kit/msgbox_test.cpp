#include "support/guitest.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/DrawingA.h>
#include <Xm/MessageB.h>

#include "kit/display.h"
#include "kit/menu.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

int okRuns, cancelRuns;
void okHook() { okRuns++; }
void cancelHook() { cancelRuns++; }

// The open box of that name under the owner (message dialogs are popups).
Widget boxNamed(Widget owner, const char* name) {
    std::string path = std::string("*") + name;
    return findWidget(owner, path.c_str());
}

bool boxShown(Widget owner, const char* name) {
    Widget box = boxNamed(owner, name);
    return box && isViewable(XtParent(box));
}

Widget child(Widget box, unsigned char which) { return XmMessageBoxGetChild(box, which); }

std::string boxText(Widget box, const char* resource) { return xmResource(box, resource); }

class MsgBoxTest : public GuiTest {
protected:
    void SetUp() override {
        okRuns = cancelRuns = 0;
        owner = makeWindow("vantor");
        topShell = owner.shell;
    }
    // Shows the box and, from inside its wait, runs `act` on it once shown.
    // A box that never shows fails the test; one that does not close is
    // closed by force so that the test cannot hang.
    int show(const char* name, const char* message, int type, int flags, std::function<void(Widget)> act,
             Widget parent = nullptr, const char* extraName = nullptr) {
        Widget own = parent ? GetTopShell(parent) : owner.shell;
        std::string n = name;
        auto forceClose = [own, n] {
            Widget box = boxNamed(own, n.c_str());
            if (box) sendDeleteWindow(XtParent(box));
        };
        inLoop([own, n] { return boxShown(own, n.c_str()); },
               [own, n, act, forceClose] {
                   act(boxNamed(own, n.c_str()));
                   inLoop([own, n] { return boxNamed(own, n.c_str()) == nullptr; }, [] {}, forceClose);
               },
               forceClose);
        int answer = extraName ? MessageBoxExtra(parent, name, message, type, flags, extraName)
                               : MessageBox(parent, name, message, type, flags, okHook, cancelHook);
        pumpUntil([] { return pendingLoops() == 0; });
        return answer;
    }
    Win owner;
};

TEST_F(MsgBoxTest, OkOnlyBox) {
    bool checked = false;
    int answer = show("Report", "no file selected !", kMbInformation, kMbOk, [&](Widget box) {
        EXPECT_TRUE(XtIsManaged(child(box, XmDIALOG_OK_BUTTON)));
        EXPECT_FALSE(XtIsManaged(child(box, XmDIALOG_CANCEL_BUTTON)));
        EXPECT_TRUE(XtIsManaged(child(box, XmDIALOG_HELP_BUTTON)));
        EXPECT_FALSE(XtIsSensitive(child(box, XmDIALOG_HELP_BUTTON)));
        EXPECT_EQ(boxText(box, XmNmessageString), "no file selected !");
        EXPECT_EQ(boxText(box, XmNdialogTitle), "Report");
        unsigned char type = 0, style = 0;
        XtVaGetValues(box, XmNdialogType, &type, XmNdialogStyle, &style, nullptr);
        EXPECT_EQ(type, XmDIALOG_INFORMATION);
        EXPECT_EQ(style, XmDIALOG_PRIMARY_APPLICATION_MODAL);
        EXPECT_EQ(XtParent(XtParent(box)), owner.shell);  // null parent: over topShell
        checked = true;
        press(child(box, XmDIALOG_OK_BUTTON));
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, kMbAnsOk);
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(cancelRuns, 0);
    EXPECT_EQ(boxNamed(owner.shell, "Report"), nullptr);  // gone with its shell
}

// Every way out of an OK/Cancel box, and which hook each runs.
TEST_F(MsgBoxTest, AnswersAndHooksOfAnOkCancelBox) {
    struct Case {
        const char* how;
        std::function<void(Widget)> act;
        int answer, ok, cancel;
    } cases[] = {
        {"OK pressed", [](Widget b) { press(child(b, XmDIALOG_OK_BUTTON)); }, kMbAnsOk, 1, 0},
        {"Cancel pressed", [](Widget b) { press(child(b, XmDIALOG_CANCEL_BUTTON)); }, kMbAnsCancel, 0, 1},
        {"closed by the window manager", [](Widget b) { sendDeleteWindow(XtParent(b)); }, kMbAnsCancel, 0, 1},
        {"OK clicked", [](Widget b) { click(child(b, XmDIALOG_OK_BUTTON)); }, kMbAnsOk, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        okRuns = cancelRuns = 0;
        EXPECT_EQ(show("Exit", "Exit vantor ?", kMbQuestion, kMbOk | kMbCancel, c.act), c.answer);
        EXPECT_EQ(okRuns, c.ok);
        EXPECT_EQ(cancelRuns, c.cancel);
    }
}

// The box goes without an answer while it waits: its window is destroyed
// (closed by the window manager, or by another path of the program), or the
// box itself is. The wait ends with the answer of a box closed without a
// choice, and the cancel hook runs once.
TEST_F(MsgBoxTest, TheWaitEndsWhenTheBoxOrItsWindowIsDestroyed) {
    struct Case {
        const char* what;
        bool wholeWindow;  // else only the box's own shell
        int flags;
        int answer;
    } cases[] = {
        {"its window destroyed", true, kMbOk | kMbCancel, kMbAnsCancel},
        {"the box destroyed", false, kMbOk | kMbCancel, kMbAnsCancel},
        {"its window destroyed, closing told apart", true, kMbOk | kMbCancel | kMbClosedApart, kMbAnsClosed},
        {"an OK-only box, its window destroyed", true, kMbOk, kMbAnsCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        okRuns = cancelRuns = 0;
        Win doomed = makeWindow("doomed");
        ASSERT_NE(doomed.shell, nullptr);
        Widget shell = doomed.shell;
        const bool wholeWindow = c.wholeWindow;
        inLoop([shell] { return boxShown(shell, "Doomed"); },
               [shell, wholeWindow] {
                   Widget box = boxNamed(shell, "Doomed");
                   XtDestroyWidget(wholeWindow ? shell : XtParent(box));
               });
        // A wait that never ends lets nothing below run: end the test run
        // with a failure instead of hanging until the suite's timeout.
        bool returned = false;
        inLoop([&returned] { return returned; }, [] {},
               [] {
                   fprintf(stderr, "MessageBox did not return after its box was destroyed\n");
                   fflush(stderr);
                   std::_Exit(1);
               },
               10000);
        int answer = MessageBox(doomed.form, "Doomed", "its window goes", kMbQuestion, c.flags, okHook,
                                cancelHook);
        returned = true;
        pumpUntil([] { return pendingLoops() == 0; });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(okRuns, 0);
        EXPECT_EQ(cancelRuns, 1);
        if (!wholeWindow) {
            EXPECT_EQ(boxNamed(shell, "Doomed"), nullptr);
            XtDestroyWidget(shell);
            pump();
        }
    }
    // a box answered as usual is gone without a second answer or hook
    EXPECT_EQ(show("Exit", "Exit vantor ?", kMbQuestion, kMbOk | kMbCancel,
                   [](Widget b) { press(child(b, XmDIALOG_OK_BUTTON)); }),
              kMbAnsOk);
    pump();
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(cancelRuns, 1);
}

TEST_F(MsgBoxTest, ThreeButtonBoxTakesLabelsFromResourcesAndEveryButtonCloses) {
    const int flags = kMbOk | kMbCancel | kMbHelp | kMbResTitle | kMbHelpCloses;  // 55
    struct Case {
        unsigned char button;
        const char* label;
        int answer;
    } cases[] = {
        {XmDIALOG_OK_BUTTON, "Overwrite", kMbAnsOk},
        {XmDIALOG_CANCEL_BUTTON, "All", kMbAnsCancel},
        {XmDIALOG_HELP_BUTTON, "Cancel", kMbAnsHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int answer = show("OverwriteAsk", "/tmp/a exists", kMbQuestion, flags, [&](Widget box) {
            EXPECT_EQ(labelText(child(box, XmDIALOG_OK_BUTTON)), "Overwrite");
            EXPECT_EQ(labelText(child(box, XmDIALOG_CANCEL_BUTTON)), "All");
            EXPECT_EQ(labelText(child(box, XmDIALOG_HELP_BUTTON)), "Cancel");
            EXPECT_EQ(boxText(box, XmNdialogTitle), "Overwrite existing file");
            EXPECT_EQ(boxText(box, XmNmessageString), "/tmp/a exists");
            press(child(box, c.button));
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(boxNamed(owner.shell, "OverwriteAsk"), nullptr);
    }
}

// An overwrite question puts "All" on its Cancel button: a box closed
// without a choice must not answer like that button.
TEST_F(MsgBoxTest, ClosedApartTellsAClosedBoxFromItsCancelButton) {
    const int flags = kMbOk | kMbCancel | kMbHelp | kMbResTitle | kMbHelpCloses | kMbClosedApart;
    struct Case {
        const char* how;
        std::function<void(Widget)> act;
        int answer;
    } cases[] = {
        {"closed by the window manager", [](Widget b) { sendDeleteWindow(XtParent(b)); }, kMbAnsClosed},
        {"Escape", [](Widget b) { sendKey(child(b, XmDIALOG_OK_BUTTON), XK_Escape); }, kMbAnsClosed},
        {"All pressed", [](Widget b) { press(child(b, XmDIALOG_CANCEL_BUTTON)); }, kMbAnsCancel},
        {"All clicked", [](Widget b) { click(child(b, XmDIALOG_CANCEL_BUTTON)); }, kMbAnsCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(show("OverwriteAsk", "/tmp/a exists", kMbQuestion, flags, c.act), c.answer);
    }
    // without the flag a closed box still answers Cancel (every other box)
    EXPECT_EQ(show("OverwriteAsk", "x", kMbQuestion, flags & ~kMbClosedApart,
                   [](Widget b) { sendDeleteWindow(XtParent(b)); }),
              kMbAnsCancel);
}

// The overwrite question's fourth answer: a button of its own between
// Overwrite and All, answering apart from the other three; the boxes of
// three buttons stay as they were.
TEST_F(MsgBoxTest, FourthButtonAnswersApartAndThreeButtonBoxesHaveNone) {
    const int flags = kMbOk | kMbCancel | kMbHelp | kMbResTitle | kMbHelpCloses | kMbClosedApart;
    struct Case {
        const char* how;
        std::function<void(Widget)> act;
        int answer;
    } cases[] = {
        {"Rename pressed", [](Widget b) { press(findWidget(b, "Rename")); }, kMbAnsExtra},
        {"Rename clicked", [](Widget b) { click(findWidget(b, "Rename")); }, kMbAnsExtra},
        {"Overwrite pressed", [](Widget b) { press(child(b, XmDIALOG_OK_BUTTON)); }, kMbAnsOk},
        {"All pressed", [](Widget b) { press(child(b, XmDIALOG_CANCEL_BUTTON)); }, kMbAnsCancel},
        {"Cancel pressed", [](Widget b) { press(child(b, XmDIALOG_HELP_BUTTON)); }, kMbAnsHelp},
        {"Escape", [](Widget b) { sendKey(child(b, XmDIALOG_OK_BUTTON), XK_Escape); }, kMbAnsClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        okRuns = cancelRuns = 0;
        int answer = show("OverwriteAsk", "/tmp/a exists", kMbQuestion, flags, [&](Widget box) {
            Widget extra = findWidget(box, "Rename");
            ASSERT_NE(extra, nullptr);
            EXPECT_EQ(labelText(extra), "Rename");
            EXPECT_TRUE(XtIsManaged(extra));
            Position okX = 0, extraX = 0, allX = 0;
            XtVaGetValues(child(box, XmDIALOG_OK_BUTTON), XmNx, &okX, nullptr);
            XtVaGetValues(extra, XmNx, &extraX, nullptr);
            XtVaGetValues(child(box, XmDIALOG_CANCEL_BUTTON), XmNx, &allX, nullptr);
            EXPECT_LT(okX, extraX);
            EXPECT_LT(extraX, allX);
            c.act(box);
        }, nullptr, "Rename");
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(okRuns + cancelRuns, 0);  // the box with four buttons runs no hooks
        EXPECT_EQ(boxNamed(owner.shell, "OverwriteAsk"), nullptr);
    }
    bool looked = false;
    show("OverwriteAsk", "x", kMbQuestion, flags, [&](Widget box) {
        EXPECT_EQ(findWidget(box, "Rename"), nullptr);
        looked = true;
        press(child(box, XmDIALOG_OK_BUTTON));
    });
    EXPECT_TRUE(looked);
}

// Tab goes from button to button in the order the box shows them, wrapping
// round and passing over a greyed Help; Shift+Tab goes back; the key that
// ends the walk answers with the button it reached, as its click would.
TEST_F(MsgBoxTest, TabReachesEachButtonInOrderAndShiftTabGoesBack) {
    struct Step {
        KeySym key;
        unsigned int mods;
        const char* reached;  // the button with the keyboard after the key; null: the box closed
    };
    struct Case {
        const char* what;
        int flags;
        const char* extra;
        std::vector<Step> steps;
        int answer;
    } cases[] = {
        {"three buttons", kMbOk | kMbCancel | kMbHelp | kMbHelpCloses, nullptr,
         {{XK_Tab, 0, "Cancel"}, {XK_Tab, 0, "Help"}, {XK_Tab, 0, "OK"}, {XK_Tab, ShiftMask, "Help"},
          {XK_Tab, ShiftMask, "Cancel"}, {XK_space, 0, nullptr}},
         kMbAnsCancel},
        {"four buttons", kMbOk | kMbCancel | kMbHelp | kMbHelpCloses, "Rename",
         {{XK_Tab, 0, "Rename"}, {XK_Tab, 0, "Cancel"}, {XK_Tab, 0, "Help"}, {XK_Tab, ShiftMask, "Cancel"},
          {XK_Tab, ShiftMask, "Rename"}, {XK_Return, 0, nullptr}},
         kMbAnsExtra},
        {"greyed Help", kMbOk | kMbCancel, nullptr,
         {{XK_Tab, 0, "Cancel"}, {XK_Tab, 0, "OK"}, {XK_Tab, ShiftMask, "Cancel"}, {XK_Return, 0, nullptr}},
         kMbAnsCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto focusName = [](Widget box) {
            Widget f = XmGetFocusWidget(box);
            return std::string(f ? XtName(f) : "none");
        };
        int answer = show("Tabs", "walk the buttons", kMbQuestion, c.flags, [&](Widget box) {
            // The steps run one by one from inside the box's wait: each key is
            // typed once the one before has moved the keyboard.
            auto next = std::make_shared<std::function<void(size_t)>>();
            // itself only weakly: the pending step holds it, and it goes
            // with the last one
            std::weak_ptr<std::function<void(size_t)>> self = next;
            *next = [box, self, &c, focusName](size_t i) {
                auto next = self.lock();
                if (!next || i >= c.steps.size()) return;
                sendKey(box, c.steps[i].key, c.steps[i].mods);
                if (!c.steps[i].reached) return;  // the key that answers
                std::string want = c.steps[i].reached;
                inLoop([box, want, focusName] { return focusName(box) == want; },
                       [next, i] { (*next)(i + 1); },
                       [box, want, focusName] { ADD_FAILURE() << "keyboard on " << focusName(box) << ", not " << want; });
            };
            Widget ok = child(box, XmDIALOG_OK_BUTTON);
            focusWindow(box);
            XmProcessTraversal(ok, XmTRAVERSE_CURRENT);
            inLoop([box, focusName] { return focusName(box) == "OK"; },
                   [next] { (*next)(0); },
                   [box, focusName] { ADD_FAILURE() << "keyboard on " << focusName(box) << ", not OK"; });
        }, nullptr, c.extra);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(MsgBoxTest, HelpWithoutCloseFlagKeepsTheBoxOpen) {
    int helpsSeen = 0;
    int answer = show("Ask", "question", kMbQuestion, kMbOk | kMbHelp, [&](Widget box) {
        press(child(box, XmDIALOG_HELP_BUTTON));
        // Still open after Help: press OK from the next poll.
        Widget own = owner.shell;
        inLoop([own, &helpsSeen] { return ++helpsSeen >= 3 && boxShown(own, "Ask"); },
               [own] { press(child(boxNamed(own, "Ask"), XmDIALOG_OK_BUTTON)); });
    });
    EXPECT_EQ(answer, kMbAnsOk);
    EXPECT_GE(helpsSeen, 3);
}

TEST_F(MsgBoxTest, TitleAndTextFromResources) {
    int answer = show("CopyBreak", "CopyBreak", kMbQuestion, 27, [](Widget box) {
        EXPECT_EQ(boxText(box, XmNdialogTitle), "Copy Process");
        EXPECT_EQ(boxText(box, XmNmessageString), "Break copying process, are you sure ?");
        EXPECT_EQ(labelText(child(box, XmDIALOG_OK_BUTTON)), "Continue");
        EXPECT_EQ(labelText(child(box, XmDIALOG_CANCEL_BUTTON)), "Cancel");
        press(child(box, XmDIALOG_CANCEL_BUTTON));
    });
    EXPECT_EQ(answer, kMbAnsCancel);
}

TEST_F(MsgBoxTest, LineBreakGivesTwoLines) {
    show("Lines", "first line\nsecond line", kMbError, kMbOk, [](Widget box) {
        XmString xs = nullptr;
        XtVaGetValues(box, XmNmessageString, &xs, nullptr);
        EXPECT_EQ(XmStringLineCount(xs), 2);
        XmStringFree(xs);
        press(child(box, XmDIALOG_OK_BUTTON));
    });
}

TEST_F(MsgBoxTest, TallBoxIsDoubledAndCentred) {
    Dimension plain = 0;
    show("Plain", "text", kMbInformation, kMbOk, [&](Widget box) {
        XtVaGetValues(XtParent(box), XmNheight, &plain, nullptr);
        press(child(box, XmDIALOG_OK_BUTTON));
    });
    ASSERT_GT(plain, 0);
    show("Plain", "text", kMbInformation, kMbOk | kMbTall, [&](Widget box) {
        Widget shell = XtParent(box);
        Dimension h = 0;
        Position y = 0;
        // The window manager answers the resize after it mapped the box.
        EXPECT_TRUE(pumpUntil([&] {
            XtVaGetValues(shell, XmNheight, &h, XmNy, &y, nullptr);
            return h == 2 * plain;
        })) << h;
        // Asked for the centre; the window manager's title bar may push the
        // box itself a little lower.
        int screenH = HeightOfScreen(XtScreen(shell));
        int want = (screenH - 2 * plain) / 2;
        EXPECT_GE(y, want);
        EXPECT_LE(y, want + 40);
        press(child(box, XmDIALOG_OK_BUTTON));
    });
}

TEST_F(MsgBoxTest, ParentWidgetPicksTheWindow) {
    Win other = makeWindow("other");
    int answer = show("Own", "over the other window", kMbInformation, kMbOk, [&](Widget box) {
        EXPECT_EQ(GetTopShell(XtParent(XtParent(box))), other.shell);
        press(child(box, XmDIALOG_OK_BUTTON));
    }, other.form);
    EXPECT_EQ(answer, kMbAnsOk);
}

// Menu callbacks pass their item, a gadget in a pull-down: the box goes over
// the window instead.
TEST_F(MsgBoxTest, MenuItemAsParentPutsTheBoxOverTheWindow) {
    static MnuItem items[] = {{nullptr, "Open", 1, nullptr, nullptr}, {nullptr, nullptr, 0, nullptr, nullptr}};
    static MnuMenu menus[] = {{"File", items, 1, nullptr, nullptr, nullptr},
                              {nullptr, nullptr, 0, nullptr, nullptr, nullptr}};
    mnuMake(owner.container, menus, nullptr);
    int answer = show("Report", "no file selected !", kMbInformation, kMbOk, [&](Widget box) {
        EXPECT_EQ(XtParent(XtParent(box)), owner.shell);
        press(child(box, XmDIALOG_OK_BUTTON));
    }, items[0].widget);
    EXPECT_EQ(answer, kMbAnsOk);
}

TEST(MsgBoxNoWindow, NoParentAndNoTopShellFails) {
    topShell = nullptr;
    EXPECT_EQ(MessageBox(nullptr, "Lost", "text", kMbError, kMbOk, nullptr, nullptr), kMbAnsFailed);
}

// The wait dispatches everything: another window is exposed and redrawn,
// and timers run, while the box is open.
int paints;
void paintRedCB(Widget w, XtPointer, XtPointer) {
    paints++;
    Display* dpy = XtDisplay(w);
    XColor red, exact;
    XAllocNamedColor(dpy, DefaultColormapOfScreen(XtScreen(w)), "red", &red, &exact);
    XSetForeground(dpy, theGC, red.pixel);
    XFillRectangle(dpy, XtWindow(w), theGC, 0, 0, 50, 50);
}

TEST_F(MsgBoxTest, OtherWindowsKeepRedrawingWhileTheBoxWaits) {
    Win other = makeWindow("painter");
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, other.form, XmNwidth, 100,
                                          XmNheight, 100, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                                          XmATTACH_FORM, nullptr);
    XtAddCallback(area, XmNexposeCallback, paintRedCB, nullptr);
    // Away from the box, which would hide the pixels read back.
    XtVaSetValues(other.shell, XmNx, 900, XmNy, 700, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        Position x = 0;
        XtVaGetValues(other.shell, XmNx, &x, nullptr);
        return x >= 900;
    }));
    pumpUntil([&] { return paints > 0; });
    XClearArea(display, XtWindow(area), 0, 0, 0, 0, False);  // wipe the red, no repaint yet
    pump();
    int before = paints;
    bool sawRed = false;
    Widget own = owner.shell;
    int answer = show("Wait", "waiting", kMbInformation, kMbOk, [&, own](Widget) {
        XClearArea(display, XtWindow(area), 0, 0, 0, 0, True);  // ask for a repaint
        inLoop([&] { return paints > before; },
               [&, own] {
                   XSync(display, False);
                   sawRed = pixelRgb(area, 10, 10) == (Rgb{255, 0, 0});
                   press(child(boxNamed(own, "Wait"), XmDIALOG_OK_BUTTON));
               },
               [own] { press(child(boxNamed(own, "Wait"), XmDIALOG_OK_BUTTON)); });
    });
    EXPECT_EQ(answer, kMbAnsOk);
    EXPECT_GT(paints, before);
    EXPECT_TRUE(sawRed);
}

TEST_F(MsgBoxTest, InnerBoxReturnsFirst) {
    std::vector<std::string> order;
    Widget own = owner.shell;
    int outer = show("Outer", "outer", kMbQuestion, kMbOk | kMbCancel, [&, own](Widget) {
        inLoop([own] { return boxShown(own, "Inner"); },
               [own] { press(child(boxNamed(own, "Inner"), XmDIALOG_CANCEL_BUTTON)); });
        int inner = MessageBox(nullptr, "Inner", "inner", kMbQuestion, kMbOk | kMbCancel, nullptr, nullptr);
        order.push_back("inner " + std::to_string(inner));
        EXPECT_TRUE(boxShown(own, "Outer"));
        press(child(boxNamed(own, "Outer"), XmDIALOG_OK_BUTTON));
    });
    order.push_back("outer " + std::to_string(outer));
    EXPECT_EQ(order, (std::vector<std::string>{"inner 1", "outer 0"}));
}

// Look at this picture when changing the kit: a window with menus and an
// open box. Written only when VANTOR_SHOT_DIR names a directory.
TEST_F(MsgBoxTest, Screenshot) {
    const char* dir = getenv("VANTOR_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set VANTOR_SHOT_DIR to write the screenshot";
    std::string path = std::string(dir) + "/kit-menus-and-box.png";
    static MnuItem itemFile[] = {
        {nullptr, "New", 1, nullptr, nullptr},
        {nullptr, "New Directory", 1, nullptr, nullptr},
        {nullptr, "SEPARATOR", 0, nullptr, nullptr},
        {nullptr, "Quit", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    static MnuItem itemEdit[] = {
        {nullptr, "Copy", 1, nullptr, nullptr},
        {nullptr, "Delete", 0, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    static MnuMenu menus[] = {
        {"File", itemFile, 1, nullptr, nullptr, nullptr},
        {"Edit", itemEdit, 1, nullptr, nullptr, nullptr},
        {"Window", itemEdit, 1, nullptr, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    };
    mnuMake(owner.container, menus, nullptr);
    winMesgArea(owner.form, "3 files, 1 selected");
    XtVaSetValues(owner.shell, XmNwidth, 500, XmNheight, 300, nullptr);
    pump();
    click(menus[0].cascade);  // the File menu, posted, with its accelerators
    ASSERT_TRUE(pumpUntil([&] { return isViewable(XtParent(menus[0].pulldown)); }));
    EXPECT_TRUE(screenshot(std::string(dir) + "/kit-menu-posted.png"));
    sendKey(menus[0].pulldown, XK_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !isViewable(XtParent(menus[0].pulldown)); }));
    int answer = show("CopyAsk", "Copy /home/user/notes.txt\nto /tmp ?", kMbQuestion, 55, [&](Widget box) {
        EXPECT_TRUE(screenshot(path));
        press(child(box, XmDIALOG_OK_BUTTON));
    });
    EXPECT_EQ(answer, kMbAnsOk);
}

}  // namespace
}  // namespace vantor
