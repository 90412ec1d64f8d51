// Where the keyboard is when a window opens or is asked for again: checked
// with real keys (XTEST) through the window manager, so what is proved is
// what a user's typing does, not only what the toolkit records.
#include "support/guitest.h"

#include <string>

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include "kit/display.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

// A dialog-like window, top down: a button, a read-only field, the field the
// user types into (holding `text`), a list; optionally a drawing area named
// as the first widget, as a file window names its file pane.
struct Dlg {
    Widget shell = nullptr, button = nullptr, shown = nullptr, field = nullptr, list = nullptr,
           pane = nullptr;
};

class FocusTest : public GuiTest {
protected:
    Dlg build(const char* name, const char* text, bool namedPane = false, bool realize = true) {
        Dlg d;
        Widget container = nullptr, form = nullptr;
        EXPECT_EQ(winCreate(name, &d.shell, &container, &form, 6, nullptr, nullptr, 0), 1);
        track(d.shell);
        Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, form, XmNtopAttachment,
                                             XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                             XmNrightAttachment, XmATTACH_FORM, nullptr);
        d.button = XtVaCreateManagedWidget("Start", xmPushButtonWidgetClass, box, nullptr);
        d.shown = XtVaCreateManagedWidget("shown", xmTextFieldWidgetClass, box, XmNeditable, False,
                                          XmNvalue, "read only", nullptr);
        d.field = XtVaCreateManagedWidget("dest", xmTextFieldWidgetClass, box, XmNvalue, text, nullptr);
        d.list = XmCreateScrolledList(box, const_cast<char*>("list"), nullptr, 0);
        XtManageChild(d.list);
        if (namedPane) {
            d.pane = XtVaCreateManagedWidget("files", xmDrawingAreaWidgetClass, box, XmNwidth, 80,
                                             XmNheight, 40, XmNtraversalOn, True, nullptr);
            winFirstFocus(d.pane);
        }
        XtVaSetValues(d.shell, XmNwidth, 360, XmNheight, 420, nullptr);
        if (realize) show(d);
        return d;
    }
    void show(const Dlg& d) {
        XtRealizeWidget(d.shell);
        EXPECT_TRUE(waitViewable(d.shell));
    }
    // The keyboard is in w: the X focus is in its shell, the toolkit's
    // focus is w.
    static bool keyboardIn(Widget w) {
        Window f = None;
        int revert = 0;
        XGetInputFocus(display, &f, &revert);
        Widget shell = w;
        while (shell && !XtIsShell(shell)) shell = XtParent(shell);
        return f == XtWindow(shell) && XmGetFocusWidget(w) == w;
    }
    static std::string describe(Widget shell) {
        Window f = None;
        int revert = 0;
        XGetInputFocus(display, &f, &revert);
        Widget fw = XmGetFocusWidget(shell);
        return std::string("X focus ") + std::to_string(f) + " shell " + std::to_string(XtWindow(shell)) +
               " toolkit focus " + (fw ? XtName(fw) : "none");
    }
    static std::string text(Widget field) {
        char* s = XmTextFieldGetString(field);
        std::string out = s ? s : "";
        XtFree(s);
        return out;
    }
    static bool wholeSelected(Widget field) {
        XmTextPosition left = 0, right = 0;
        if (!XmTextFieldGetSelectionPosition(field, &left, &right)) return false;
        return left == 0 && right == XmTextFieldGetLastPosition(field) && right > 0;
    }
    // Space on the other window's button asks for `dlg` (its callback calls
    // winTakeFocus): the keyboard arrives in dlg's field with its text selected,
    // and the typed key replaces it.
    void askedByAKeyIn(const Dlg& other, const Dlg& dlg, KeySym key, const char* typed) {
        ASSERT_TRUE(pumpUntil([&] {
            XmProcessTraversal(other.button, XmTRAVERSE_CURRENT);
            return keyboardIn(other.button);
        }));
        typeKey(XK_space);
        ASSERT_TRUE(pumpUntil([&] { return keyboardIn(dlg.field); })) << XtName(XmGetFocusWidget(dlg.shell));
        EXPECT_TRUE(wholeSelected(dlg.field));
        typeKey(key);
        EXPECT_TRUE(pumpUntil([&] { return text(dlg.field) == typed; })) << text(dlg.field);
    }
};

TEST_F(FocusTest, ANewWindowOpensWithTheKeyboardInItsFirstEditableFieldItsTextSelected) {
    Dlg d = build("Focus first field", "/old/destination");
    ASSERT_TRUE(pumpUntil([&] { return keyboardIn(d.field); })) << describe(d.shell);
    EXPECT_TRUE(wholeSelected(d.field));
    // typing replaces the offered text, it does not add to it
    typeKey(XK_x);
    EXPECT_TRUE(pumpUntil([&] { return text(d.field) == "x"; })) << text(d.field);
    EXPECT_EQ(text(d.shown), "read only");
}

TEST_F(FocusTest, AWindowWithoutAFieldStartsAtItsListAndANamedWidgetComesFirst) {
    Dlg d = build("Focus named pane", "text", true);
    EXPECT_TRUE(pumpUntil([&] { return keyboardIn(d.pane); })) << XtName(XmGetFocusWidget(d.shell));

    Widget shell = nullptr, container = nullptr, form = nullptr;
    ASSERT_EQ(winCreate("Focus list", &shell, &container, &form, 6, nullptr, nullptr, 0), 1);
    track(shell);
    Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, form, XmNtopAttachment,
                                         XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
    XtVaCreateManagedWidget("Close", xmPushButtonWidgetClass, box, nullptr);
    Widget list = XmCreateScrolledList(box, const_cast<char*>("list"), nullptr, 0);
    XtManageChild(list);
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(shell));
    EXPECT_TRUE(pumpUntil([&] { return keyboardIn(list); })) << XtName(XmGetFocusWidget(shell));
}

// The user asks for a window already open behind another one, by a key in
// that other window (as Ctrl+C raises the Copy dialog): the window comes up
// with the keyboard in its first field, the new text selected.
struct Asker {
    Widget target;
    const char* newText;
    Widget field;
};
void askCB(Widget, XtPointer p, XtPointer) {
    Asker* a = static_cast<Asker*>(p);
    XmTextFieldSetString(a->field, const_cast<char*>(a->newText));
    winTakeFocus(a->target);
}

TEST_F(FocusTest, AWindowAskedForAgainTakesTheKeyboardFromTheWindowTheKeyWasTypedIn) {
    Dlg dlg = build("Focus asked for", "/first");
    ASSERT_TRUE(pumpUntil([&] { return keyboardIn(dlg.field); }));
    // the user worked elsewhere in it, then in another window
    XmProcessTraversal(dlg.button, XmTRAVERSE_CURRENT);
    Dlg other = build("Focus other", "");
    Asker asker{dlg.shell, "/second", dlg.field};
    XtAddCallback(other.button, XmNactivateCallback, askCB, &asker);
    // the other window's button has the keyboard; Space activates it
    askedByAKeyIn(other, dlg, XK_y, "y");
    EXPECT_EQ(text(other.field), "");
}

TEST_F(FocusTest, AHiddenWindowShownAgainTakesTheKeyboard) {
    Dlg dlg = build("Focus hidden", "/kept");
    ASSERT_TRUE(pumpUntil([&] { return keyboardIn(dlg.field); }));
    XmProcessTraversal(dlg.list, XmTRAVERSE_CURRENT);
    Window win = XtWindow(dlg.shell);
    XtUnmapWidget(dlg.shell);
    ASSERT_TRUE(waitUnmapped(win));
    Dlg other = build("Focus meanwhile", "");
    ASSERT_TRUE(pumpUntil([&] { return keyboardIn(other.field); }));
    // a key in the other window asks for it
    Asker asker{dlg.shell, "/again", dlg.field};
    XtAddCallback(other.button, XmNactivateCallback,
                  [](Widget w, XtPointer p, XtPointer c) {
                      XtMapWidget(static_cast<Asker*>(p)->target);
                      askCB(w, p, c);
                  },
                  &asker);
    askedByAKeyIn(other, dlg, XK_z, "z");
}

}  // namespace
}  // namespace vantor
