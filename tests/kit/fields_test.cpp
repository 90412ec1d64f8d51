// Keys and pastes in every kind of one-line field the program has: the
// kit's captioned field, the field of a prompt box, the Program Starter's
// command line (a command box) and a one-line text widget; typed for real
// through the XTEST extension, pasted from the clipboard and the primary
// selection with the keys that paste them.
#include "support/guitest.h"

#include <fstream>
#include <functional>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/Command.h>
#include <Xm/Form.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/keyboard.h"

namespace vantor {
namespace {

using namespace guitest;

std::string textOf(Widget f) {
    char* s = XmIsTextField(f) ? XmTextFieldGetString(f) : XmTextGetString(f);
    std::string out = s ? s : "";
    XtFree(s);
    return out;
}
void setText(Widget f, const char* s) {
    if (XmIsTextField(f))
        XmTextFieldSetString(f, const_cast<char*>(s));
    else
        XmTextSetString(f, const_cast<char*>(s));
}
long caret(Widget f) {
    return XmIsTextField(f) ? XmTextFieldGetInsertionPosition(f) : XmTextGetInsertionPosition(f);
}
void setCaret(Widget f, long pos) {
    if (XmIsTextField(f))
        XmTextFieldSetInsertionPosition(f, pos);
    else
        XmTextSetInsertionPosition(f, pos);
}

class FieldsTest : public GuiTest {
protected:
    struct Field {
        const char* kind;
        Widget widget;
    };
    // One field of each kind, each in a window of its own so that the
    // keyboard goes to exactly one of them.
    std::vector<Field> everyKind() {
        std::vector<Field> out;
        Win a = makeWindow("captioned");
        Txt* t = txtCreate(a.form, "Name", 0, IsInfoFrm, nullptr);
        txts_.push_back(t);
        out.push_back({"kit field", t->text});

        Win b = makeWindow("prompt owner");
        Widget prompt = XmCreatePromptDialog(b.shell, const_cast<char*>("prompt"), nullptr, 0);
        XtManageChild(prompt);
        XtPopup(XtParent(prompt), XtGrabNone);
        EXPECT_TRUE(waitViewable(XtParent(prompt)));
        out.push_back({"prompt", XmSelectionBoxGetChild(prompt, XmDIALOG_TEXT)});

        Win c = makeWindow("command");
        Widget command = XmCreateCommand(c.form, const_cast<char*>("Program Starter"), nullptr, 0);
        XtVaSetValues(command, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        XtManageChild(command);
        XtVaSetValues(c.shell, XmNwidth, 300, XmNheight, 250, nullptr);
        out.push_back({"command line", XmCommandGetChild(command, XmDIALOG_COMMAND_TEXT)});

        Win d = makeWindow("one-line text");
        Widget text = XtVaCreateManagedWidget("line", xmTextWidgetClass, d.form, XmNeditMode,
                                              XmSINGLE_LINE_EDIT, nullptr);
        out.push_back({"one-line text", text});
        pump();
        return out;
    }
    // The server's keyboard on the field's window and the window's on the
    // field, before any key is typed.
    void giveKeyboard(Widget f) {
        Widget shell = f;
        while (shell && !XtIsWMShell(shell)) shell = XtParent(shell);
        ASSERT_NE(shell, nullptr);
        auto serverFocus = [] {
            Window win = 0;
            int revert = 0;
            XGetInputFocus(display, &win, &revert);
            return win;
        };
        focusWindow(f);
        ASSERT_TRUE(pumpUntil([&] { return serverFocus() == XtWindow(shell); })) << XtName(shell);
        XmProcessTraversal(f, XmTRAVERSE_CURRENT);
        ASSERT_TRUE(pumpUntil([&] { return XmGetFocusWidget(f) == f; }))
            << XtName(f) << " focus on " << (XmGetFocusWidget(f) ? XtName(XmGetFocusWidget(f)) : "none");
    }
    void TearDown() override {
        GuiTest::TearDown();
        for (Txt* t : txts_) txtDest(t);
    }

private:
    std::vector<Txt*> txts_;
};

TEST_F(FieldsTest, LineKeysMoveTheCaretAndControlKeysInsertNothing) {
    struct Key {
        const char* name;
        KeySym sym;
        unsigned int mods;
        long caretAfter;  // from 3 in "abcdef"; -1: the key types nothing
    } keys[] = {
        {"Ctrl+A", XK_a, ControlMask, 0}, {"Ctrl+E", XK_e, ControlMask, 6},
        {"Home", XK_Home, 0, 0},          {"End", XK_End, 0, 6},
        {"Ctrl+B", XK_b, ControlMask, -1}, {"Ctrl+G", XK_g, ControlMask, -1},
        {"Ctrl+U", XK_u, ControlMask, -1}, {"Ctrl+K", XK_k, ControlMask, -1},
        {"Ctrl+W", XK_w, ControlMask, -1}, {"Ctrl+Z", XK_z, ControlMask, -1},
        {"Ctrl+[", XK_bracketleft, ControlMask, -1},
    };
    for (const Field& f : everyKind()) {
        SCOPED_TRACE(f.kind);
        giveKeyboard(f.widget);
        for (const Key& k : keys) {
            SCOPED_TRACE(k.name);
            setText(f.widget, "abcdef");
            setCaret(f.widget, 3);
            pump();
            sendKey(f.widget, k.sym, k.mods);
            if (k.caretAfter >= 0) {
                EXPECT_TRUE(pumpUntil([&] { return caret(f.widget) == k.caretAfter; })) << caret(f.widget);
            } else {
                // a plain letter typed after it shows that the key was taken
                sendKey(f.widget, XK_q);
                EXPECT_TRUE(pumpUntil([&] { return textOf(f.widget).size() >= 7; }));
                EXPECT_EQ(textOf(f.widget), "abcqdef");
            }
            EXPECT_EQ(textOf(f.widget).substr(0, 3), "abc");
        }
        // A control key typed over a selection leaves the selection's text.
        setText(f.widget, "abcdef");
        if (XmIsTextField(f.widget))
            XmTextFieldSetSelection(f.widget, 1, 4, XtLastTimestampProcessed(display));
        else
            XmTextSetSelection(f.widget, 1, 4, XtLastTimestampProcessed(display));
        pump();
        sendKey(f.widget, XK_b, ControlMask);
        sendKey(f.widget, XK_End);
        sendKey(f.widget, XK_q);
        EXPECT_TRUE(pumpUntil([&] { return textOf(f.widget).size() >= 7; }));
        EXPECT_EQ(textOf(f.widget), "abcdefq");
    }
}

// The text is put into a source field by the program, which keeps it byte
// for byte, and goes from there into the clipboard and the primary
// selection; what the user pastes of it into a field loses the controls.
TEST_F(FieldsTest, PastedTextLosesItsControlCharacters) {
    Win w = makeWindow("paste");
    Widget source = XtVaCreateManagedWidget("source", xmTextFieldWidgetClass, w.form, XmNtopAttachment,
                                            XmATTACH_FORM, nullptr);
    Widget line = XtVaCreateManagedWidget("line", xmTextFieldWidgetClass, w.form, XmNtopAttachment,
                                          XmATTACH_WIDGET, XmNtopWidget, source, nullptr);
    Widget area = XtVaCreateManagedWidget("area", xmTextWidgetClass, w.form, XmNeditMode, XmMULTI_LINE_EDIT,
                                          XmNrows, 3, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, line,
                                          nullptr);
    pump();
    // The clipboard gets one text, the primary selection then another, so
    // that each paste shows where it came from.
    const std::string copied = "a\001b\nc\td\177e\033f";
    const std::string selected = "p\002q\nr";
    auto select = [&](const std::string& text) {
        setText(source, text.c_str());
        ASSERT_EQ(textOf(source), text);
        XmTextFieldSetSelection(source, 0, static_cast<XmTextPosition>(text.size()),
                                XtLastTimestampProcessed(display));
        pump();
    };
    // The clipboard's text comes from another program (xclip), as it mostly
    // does: with the clipboard owned by this process the toolkit converts
    // for itself and loses the list of targets it hands itself (a leak of
    // the toolkit's, seen by the sanitizer).
    const std::string clip = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                             "/vantor-fields-clip." + std::to_string(getpid());
    { std::ofstream(clip, std::ios::binary) << copied; }
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, None, CurrentTime);
    XSync(display, False);  // before xclip takes it, not after
    ASSERT_EQ(system(("xclip -selection clipboard -i '" + clip + "'").c_str()), 0);
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(display, clipboard) != None; }));
    unlink(clip.c_str());
    giveKeyboard(source);
    select(selected);

    struct Case {
        const char* name;
        Widget field;
        KeySym key;
        unsigned int mods;
        const char* expected;
    } cases[] = {
        {"clipboard into a one-line field", line, XK_Insert, ShiftMask, "xabcdefy"},
        {"primary into a one-line field", line, XK_Insert, ControlMask | Mod1Mask, "xpqry"},
        {"clipboard into a multi-line text", area, XK_Insert, ShiftMask, "xab\nc\tdefy"},
        {"primary into a multi-line text", area, XK_Insert, ControlMask | Mod1Mask, "xpq\nry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.field, "xy");
        giveKeyboard(c.field);
        setCaret(c.field, 1);
        pump();
        sendKey(c.field, c.key, c.mods);
        EXPECT_TRUE(pumpUntil([&] { return textOf(c.field) != "xy"; }));
        pump();
        EXPECT_EQ(textOf(c.field), c.expected);
    }
    // xclip serves until it loses the clipboard
    XSetSelectionOwner(display, clipboard, None, CurrentTime);
    // The program's own text is never touched.
    setText(line, "keep\001\n");
    EXPECT_EQ(textOf(line), "keep\001\n");
}

TEST(FieldUserText, DropsControlsAndInAOneLineFieldNewlinesAndTabs) {
    struct Case {
        std::string in;
        bool oneLine;
        std::string out;
    } cases[] = {
        {"plain text", true, "plain text"},
        {std::string("a\0b", 3), true, "ab"},
        {"\001\002\037x\177", true, "x"},
        {"a\nb\tc\rd", true, "abcd"},
        {"a\nb\tc\rd", false, "a\nb\tcd"},
        {"caf\xc3\xa9 \xff\x80", true, "caf\xc3\xa9 \xff\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldUserText(c.in, c.oneLine), c.out) << c.in;
}

}  // namespace
}  // namespace vantor
