/*
 * Exercises the text field, list, list box, combo, toggle group and file selection controls on a
 * live X display, partly by direct calls and partly by pointer and key events. Small helpers read
 * the widget state back through Motif or turn a list position into a click. Callbacks record what
 * they receive in file-level variables or in a result passed as client data, and tests clear the
 * shared ones just before the action they watch. Events take effect only once the event loop has
 * run, so tests wait with pumpUntil before they check the outcome.
 */
#include "support/guitest.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

// The window has the size asked for, as the server sees it, and stays put:
// clicks aimed while the window manager still moves or resizes it go astray.
bool settled(Widget shell, unsigned int width, unsigned int height) {
    // Reads the geometry twice with the event loop run in between; a difference means the window
    // is still on the move. A failed read gives false as well, which a polling caller takes as not
    // yet.
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, XtWindow(shell), &a)) return false;
    pump();
    XWindowAttributes b;
    if (!XGetWindowAttributes(display, XtWindow(shell), &b)) return false;
    return a.width == (int)width && a.height == (int)height && a.x == b.x && a.y == b.y &&
           b.width == a.width && b.height == a.height;
}

// Tests that click list items or toggles take their window from here, since those clicks depend on
// its size and on its standing still.
class ControlsTest : public GuiTest {
protected:
    // A window tall enough for a list or a dropped-down combo.
    Win bigWindow(const char* name) {
        Win w = makeWindow(name);
        // At the screen's top left: the window manager cascades new windows,
        // and after a few dozen tests one this tall would reach past the
        // bottom edge, where no click can land.
        XtVaSetValues(w.shell, XmNx, 10, XmNy, 10, XmNwidth, 400, XmNheight, 420, nullptr);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(pumpUntil([&] { return settled(w.shell, 400, 420); }));
        return w;
    }
};

std::string fieldText(Widget field) {
    // Motif hands out a copy that the caller must free; XtFree accepts null.
    char* s = XmTextFieldGetString(field);
    std::string out = s ? s : "";
    XtFree(s);
    return out;
}

std::vector<std::string> items(Widget list) {
    std::vector<std::string> out;
    // Motif counts list items from 1, so the loop runs up to and including the count.
    for (int i = 1; i <= listCount(list); i++) out.push_back(listItemText(list, i));
    return out;
}

// The 1-based position of the first item in view, which shows whether a list has scrolled.
int topItem(Widget list) {
    int top = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, nullptr);
    return top;
}

// Positions count from 1. With nothing selected the Motif call returns False and allocates
// nothing, so the result stays empty and there is nothing to free.
std::vector<int> selectedPositions(Widget list) {
    int* pos = nullptr;
    int n = 0;
    std::vector<int> out;
    if (XmListGetSelectedPos(list, &pos, &n)) {
        out.assign(pos, pos + n);
        XtFree(reinterpret_cast<char*>(pos));
    }
    return out;
}

// A real button-1 click at the pointer (the harness clicks only at a
// widget's centre; list items need their own spot).
void clickHere() {
    using ButtonFn = int (*)(Display*, unsigned int, Bool, unsigned long);
    // Looked up once, on the first call, so the program need not link against the XTest library.
    // Null when the library or the symbol is absent.
    static ButtonFn button = [] {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return lib ? reinterpret_cast<ButtonFn>(dlsym(lib, "XTestFakeButtonEvent")) : nullptr;
    }();
    // A failed ASSERT in a helper leaves this helper only; the calling test goes on and fails at
    // its next wait.
    ASSERT_NE(button, nullptr);
    button(display, Button1, True, 0);
    // Running the event loop between press and release lets the toolkit handle the press first.
    // The release is only flushed, so the caller has to run the loop afterwards to see its effect.
    pump();
    button(display, Button1, False, 0);
    XFlush(display);
}

// Clicks the middle of a list item, as the user would.
void clickItem(Widget list, int position) {
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
    // The call fails for an item scrolled out of view, so the list must already show the position.
    ASSERT_TRUE(XmListPosToBounds(list, position, &x, &y, &w, &h)) << "item " << position << " not shown";
    // The bounds are relative to the list: x 2, y 20, width 100 and height 16 put the pointer at
    // 52, 28.
    pointerTo(list, x + w / 2, y + h / 2);
    clickHere();
}


// Bells rung on the display, seen from a connection of our own.
class BellCounter {
public:
    // The separate connection keeps bell events out of the toolkit's queue. The final sync makes
    // sure the server knows of the selection before the constructor returns, so bells from then on
    // are seen and earlier ones are not.
    BellCounter() {
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        // event_ receives the one event code that Xkb events share; count tells bells from the
        // others by xkb_type.
        dpy_ = XkbOpenDisplay(DisplayString(display), &event_, nullptr, &major, &minor, nullptr);
        if (dpy_) {
            XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
            XSync(dpy_, False);
        }
    }
    ~BellCounter() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    BellCounter(const BellCounter&) = delete;
    BellCounter& operator=(const BellCounter&) = delete;
    bool ok() const { return dpy_ != nullptr; }
    // The order of the two syncs matters: the first has the server carry out what the test's
    // connection asked for, bells included, and the second brings the resulting events into this
    // queue. Gives the total since construction, not since the last call, and needs ok() to be
    // true.
    int count() {
        XSync(display, False);
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == event_ && reinterpret_cast<XkbAnyEvent*>(&ev)->xkb_type == XkbBellNotify) bells_++;
        }
        return bells_;
    }

private:
    Display* dpy_ = nullptr;
    int event_ = 0;
    int bells_ = 0;
};

// Gives the field the focus and then sends the keys one after another. With an empty list it just
// moves the focus.
void typeInto(Widget field, const std::vector<KeySym>& keys) {
    focusWindow(field);
    // Focus on the window is not enough; Motif also has to make this field the current one inside
    // its shell, and the pump lets both settle before the first key.
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    pump();
    for (KeySym k : keys) sendKey(field, k);
}

// A row types its keys through one character test, and refused keys are missing from the expected
// text: a, 1, b, 2 against the digit test leave "12". The bell column says whether a refusal
// should have been heard.
TEST_F(ControlsTest, TextFieldKeepsAcceptedTypedCharactersAndRingsForRefused) {
    struct Case {
        const char* name;
        TxtCharTest test;
        std::vector<KeySym> keys;
        const char* expected;
        bool bell;
    } cases[] = {
        {"digits", IsDigitFrm, {XK_a, XK_1, XK_b, XK_2}, "12", true},
        {"file", IsFileFrm, {XK_a, XK_slash, XK_period, XK_b}, "a.b", true},
        {"path", IsPathFrm, {XK_a, XK_slash, XK_space, XK_b}, "a/b", true},
        {"descr", IsDescrFrm, {XK_x, XK_period, XK_minus, XK_3}, "x-3", true},
        {"real", IsRealFrm, {XK_1, XK_period, XK_e, XK_5}, "1.5", true},
        {"info", IsInfoFrm, {XK_a, XK_slash, XK_space, XK_b}, "a/ b", false},
    };
    Win w = makeWindow("text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Txt* t = txtCreate(w.form, "Name", 0, c.test, "TXT_KEY");
        ASSERT_NE(t, nullptr);
        pump();
        // Created per row, after the control is up, so bells from earlier rows do not count.
        BellCounter bells;
        ASSERT_TRUE(bells.ok());
        typeInto(t->text, c.keys);
        ASSERT_TRUE(pumpUntil([&] { return fieldText(t->text) == c.expected; })) << fieldText(t->text);
        // A bell may lag behind the text, hence the wait. The silent case can be checked at once
        // because the expected text is already there and count syncs with the server.
        if (c.bell)
            EXPECT_TRUE(pumpUntil([&] { return bells.count() > 0; }));
        else
            EXPECT_EQ(bells.count(), 0);
        // Deleting is never refused.
        sendKey(t->text, XK_BackSpace);
        // The expected text without its last character, "a.b" becoming "a.", which needs a
        // non-empty expected text.
        std::string shorter(c.expected, strlen(c.expected) - 1);
        EXPECT_TRUE(pumpUntil([&] { return fieldText(t->text) == shorter; })) << fieldText(t->text);
        // The form is read from the record, so it has to be destroyed before the record is given
        // to txtDest.
        XtDestroyWidget(t->form);
        txtDest(t);
    }
}

// Typing over a selection replaces text that starts before the cursor; the
// typed character is still offered to the test.
TEST_F(ControlsTest, TypingOverASelectionIsValidatedToo) {
    Win w = makeWindow("over");
    Txt* t = txtCreate(w.form, "Count", 0, IsDigitFrm, nullptr);
    XmTextFieldSetString(t->text, const_cast<char*>("1234"));
    pump();
    // No keys: this only moves the focus, so the selection below is made in a field that has it.
    typeInto(t->text, {});
    // Selects "23" in "1234" and puts the cursor at its end, so a typed character replaces text
    // from position 1 while the cursor stands at 3.
    XmTextFieldSetSelection(t->text, 1, 3, CurrentTime);
    XmTextFieldSetInsertionPosition(t->text, 3);
    pump();
    sendKey(t->text, XK_x);
    // End takes the cursor away from the selection, and the 9 serves as a marker: keys are handled
    // in order, so once it shows, the x has been dealt with.
    sendKey(t->text, XK_End);
    sendKey(t->text, XK_9);
    ASSERT_TRUE(pumpUntil([&] { return fieldText(t->text).find('9') != std::string::npos; })) << fieldText(t->text);
    std::string text = fieldText(t->text);
    // Only the absence of the x is required; what becomes of the selected digits is left open.
    EXPECT_EQ(text.find('x'), std::string::npos) << text;
    txtDest(t);
}

// Inserted text passes the character test first and is then cut to the limit. With limit 3,
// "1a2b3c4" gives the digits 1234 and then "123"; cutting first would leave "1a2" and end as "12".
TEST_F(ControlsTest, TextFieldRecordAndInsertedTextCutToTestAndLimit) {
    struct Case {
        const char* name;
        TxtCharTest test;
        // 0 sets no limit, as the last row shows by coming through whole.
        int maxLength;
        const char* start;
        const char* insert;
        const char* expected;
    } cases[] = {
        {"paste into a file name", IsFileFrm, 0, "", "ab/c.d", "abc.d"},
        {"longer than the limit", nullptr, 5, "", "abcdefgh", "abcde"},
        {"limit after filtering", IsDigitFrm, 3, "", "1a2b3c4", "123"},
        {"limit with text there", IsInfoFrm, 6, "abcd", "wxyz", "abcdwx"},
        {"blanks and raw bytes", IsCommFrm, 0, "", "a b\xff\xe9", "a b\xff\xe9"},
    };
    Win w = makeWindow("text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Txt* t = txtCreate(w.form, "Field", c.maxLength, c.test, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(XtName(t->form), "Field");
        EXPECT_STREQ(XtName(t->caption), "Field");
        EXPECT_STREQ(XtName(t->text), "Field");
        EXPECT_EQ(labelText(t->caption), "Field");
        EXPECT_TRUE(XtIsManaged(t->form) && XtIsManaged(t->text));
        XmTextFieldSetString(t->text, const_cast<char*>(c.start));
        // With the cursor at the end the insertion appends. After "abcd" a limit of 6 leaves room
        // for two characters, so of "wxyz" only "wx" goes in.
        XmTextFieldSetInsertionPosition(t->text, strlen(c.start));
        pump();
        // The result is 1 even when part of the text was filtered out or cut off.
        EXPECT_EQ(txtInsString(t->text, c.insert), 1);
        EXPECT_EQ(fieldText(t->text), c.expected);
        EXPECT_EQ(XmTextFieldGetInsertionPosition(t->text), (XmTextPosition)strlen(c.expected));
        // An empty text, a null text and a null field are refused with 0 and leave nothing to
        // clean up.
        EXPECT_EQ(txtInsString(t->text, ""), 0);
        EXPECT_EQ(txtInsString(t->text, nullptr), 0);
        EXPECT_EQ(txtInsString(nullptr, "x"), 0);
        XtDestroyWidget(t->form);
        txtDest(t);
    }
    txtDest(nullptr);
}

// Odd names go into lists and fields and come back byte for byte.
TEST_F(ControlsTest, NamesWithBlanksNewlinesAndRawBytesPassThroughUnchanged) {
    Win w = makeWindow("names");
    Lbx* box = lbxCreate(w.form, "Names", nullptr, nullptr);
    // The names with bytes such as \xe9 or \xff\xfe are not valid UTF-8, so a conversion anywhere
    // on the way through Motif strings would alter or drop them.
    const char* names[] = {"two  blanks ", "line\nbreak", "caf\xe9", "\xff\xfe raw", "plain"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        ASSERT_EQ(lbxAddItem(box, n, kListSelect), 1);
        // The items are added without sorting, so the newest one is the last.
        EXPECT_EQ(listItemText(box->list, listCount(box->list)), n);
        EXPECT_EQ(listSelItem(box->list, n), 1);
        EXPECT_EQ(lbxDispItem(box, n), 1);
        EXPECT_EQ(fieldText(box->text), n);
    }
    EXPECT_EQ(listCount(box->list), 5);
    EXPECT_EQ(lbxDelItem(box, "line\nbreak"), 1);
    EXPECT_EQ(lbxDelItem(box, "line"), 0);
    EXPECT_EQ(listCount(box->list), 4);
    lbxDest(box);
}

TEST_F(ControlsTest, ListOperationsSortSelectScrollAndIgnoreBadPositions) {
    Win w = makeWindow("lists");
    // A row without an item table gives an empty list that takes its widget name from the row.
    MnuMenu row = {"Choices", nullptr, 1, nullptr, nullptr, nullptr};
    Widget list = listCreate(w.form, &row, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(XtName(list), "Choices");
    EXPECT_EQ(listCount(nullptr), 0);

    for (const char* t : {"b", "a", "c"}) EXPECT_EQ(listAddItem(list, t, kListSorted), 1);
    EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b", "c"}));
    // A second "b" goes before the first: the new one is the one selected.
    EXPECT_EQ(listAddItem(list, "b", kListSorted | kListSelect), 1);
    EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b", "b", "c"}));
    EXPECT_EQ(selectedPositions(list), std::vector<int>{2});
    // An unsorted, selected append: last, selected and the top item.
    EXPECT_EQ(listAddItem(list, "0", kListSelect), 1);
    EXPECT_EQ(items(list).back(), "0");
    EXPECT_EQ(selectedPositions(list), std::vector<int>{5});
    EXPECT_EQ(topItem(list), 5);

    // The rows work on one list in turn. The first four must leave it as it is; the last asks for
    // 10 items from position 3 and removes the 3 that are there.
    struct Pos {
        const char* name;
        int position, n;
        int result;
        std::vector<std::string> after;
    } dels[] = {
        {"before the first", 0, 1, 0, {"a", "b", "b", "c", "0"}},
        {"negative", -3, 2, 0, {"a", "b", "b", "c", "0"}},
        {"past the last", 6, 1, 0, {"a", "b", "b", "c", "0"}},
        {"none", 2, 0, 0, {"a", "b", "b", "c", "0"}},
        {"more than there are", 3, 10, 1, {"a", "b"}},
    };
    for (const Pos& d : dels) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(listDelPos(list, d.position, d.n), d.result);
        EXPECT_EQ(items(list), d.after);
    }
    // From "a", "b": position -1 is refused, 99 appends "z", and 1 puts "y" in front, which gives
    // y, a, b, z.
    EXPECT_EQ(listAddPos(list, "x", -1, 0), 0);
    EXPECT_EQ(listAddPos(list, "z", 99, 0), 1);  // past the end: appended
    EXPECT_EQ(listAddPos(list, "y", 1, kListSelect), 1);
    EXPECT_EQ(items(list), (std::vector<std::string>{"y", "a", "b", "z"}));
    EXPECT_EQ(selectedPositions(list), std::vector<int>{1});

    EXPECT_EQ(listSelItem(list, "missing"), 0);
    // Selecting an item also scrolls it to the top of the list, which is why the top position is
    // checked along with the selection.
    EXPECT_EQ(listSelItem(list, "z"), 1);
    EXPECT_EQ(selectedPositions(list), std::vector<int>{4});
    EXPECT_EQ(topItem(list), 4);
}

// Client data in order of arrival, read as numbers, so that both the values and the sequence of
// the calls can be compared.
std::vector<long> listClients;
void recordClient(Widget, XtPointer client, XtPointer) { listClients.push_back(reinterpret_cast<long>(client)); }

TEST_F(ControlsTest, ListFromItemTableCallsItemCallbacksWithIndexAndRowWithCount) {
    Win w = bigWindow("table");
    // The entry with a null name ends the table. The second row has no callback of its own, so a
    // call made for it would show up as an extra number.
    MnuItem rows[] = {
        {recordClient, "first", 1, nullptr, nullptr},
        {nullptr, "second", 1, nullptr, nullptr},
        {recordClient, "third", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    MnuMenu row = {"Table", rows, 1, recordClient, nullptr, nullptr};
    Widget list = listCreate(w.form, &row, 5);
    EXPECT_EQ(items(list), (std::vector<std::string>{"first", "second", "third"}));
    pump();
    listClients.clear();
    clickItem(list, 2);
    // Waits for the third call, since the callbacks belonging to one click are recorded one after
    // another.
    ASSERT_TRUE(pumpUntil([] { return listClients.size() == 3; }));
    // One click on item 2 calls the callbacks of the first and third rows with their 0-based
    // indexes, 0 and 2, and then the list's own callback with the item count, 3.
    EXPECT_EQ(listClients, (std::vector<long>{0, 2, 3}));
}

struct Chosen {
    Lbx* box = nullptr;
    void* data = nullptr;
    // Read inside the callback, because a look at the field afterwards could not tell whether it
    // was filled before the call or after it.
    std::string fieldAtCall;
    int calls = 0;
};
Chosen chosen;
void onChosen(Lbx* box, void* data) {
    chosen.box = box;
    chosen.data = data;
    chosen.fieldAtCall = fieldText(box->text);
    chosen.calls++;
}

TEST_F(ControlsTest, ListBoxChoiceFillsEntryFieldThenCallsOnSelect) {
    Win w = bigWindow("listbox");
    int data = 0;
    Lbx* box = lbxCreate(w.form, "Files", onChosen, &data);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(XtName(box->form), "Files");
    EXPECT_STREQ(XtName(box->text), "Files");
    EXPECT_STREQ(XtName(box->list), "Files");
    for (const char* t : {"gamma", "alpha", "beta"}) EXPECT_EQ(lbxAddItem(box, t, kListSorted), 1);
    EXPECT_EQ(lbxAddItem(box, nullptr, 0), 0);
    EXPECT_EQ(lbxAddItem(nullptr, "x", 0), 0);
    pump();

    // Reset after the items went in, so that the one call waited for comes from the click.
    chosen = {};
    // Sorted insertion made the order alpha, beta, gamma, so position 2 is "beta".
    clickItem(box->list, 2);
    ASSERT_TRUE(pumpUntil([] { return chosen.calls == 1; }));
    EXPECT_EQ(chosen.box, box);
    EXPECT_EQ(chosen.data, &data);
    EXPECT_EQ(chosen.fieldAtCall, "beta");

    // The rows run on the same list in turn. Null and unknown texts change nothing, replacing a
    // text by itself succeeds, and "alpha" turned into "omega" moves to the end because the list
    // is sorted again.
    struct Chng {
        const char* oldText;
        const char* newText;
        int result;
        std::vector<std::string> after;
    } chngs[] = {
        {nullptr, "x", 0, {"alpha", "beta", "gamma"}},
        {"alpha", nullptr, 0, {"alpha", "beta", "gamma"}},
        {"beta", "beta", 1, {"alpha", "beta", "gamma"}},
        {"delta", "x", 0, {"alpha", "beta", "gamma"}},
        {"alpha", "omega", 1, {"beta", "gamma", "omega"}},
    };
    for (const Chng& c : chngs) {
        EXPECT_EQ(lbxChngItem(box, c.oldText, c.newText), c.result);
        EXPECT_EQ(items(box->list), c.after);
    }
    // Three items are left, so position 9 is refused while position 1 is removed.
    EXPECT_EQ(lbxDelPos(box, 9, 1), 0);
    EXPECT_EQ(lbxDelPos(box, 1, 1), 1);
    EXPECT_EQ(lbxDispItem(box, nullptr), 0);

    EXPECT_EQ(lbxDisable(box), 1);
    // Neither part may stay sensitive; the field and the list are switched together.
    EXPECT_FALSE(XtIsSensitive(box->text) || XtIsSensitive(box->list));
    EXPECT_EQ(enableListBox(box), 1);
    EXPECT_TRUE(XtIsSensitive(box->text) && XtIsSensitive(box->list));
    EXPECT_EQ(lbxViewList(box), 1);
    EXPECT_TRUE(waitViewable(box->list));
    EXPECT_EQ(lbxDest(box), 1);
    EXPECT_EQ(lbxDest(nullptr), 0);

    // Without a name the box falls back to "ListBox" for its widgets.
    Lbx* unnamed = lbxCreate(w.form, nullptr, nullptr, nullptr);
    EXPECT_STREQ(XtName(unnamed->list), "ListBox");
    lbxDest(unnamed);
}

struct ComCall {
    Widget field;
    XtPointer data;
    std::string text;
};
std::vector<ComCall> comCalls;
// Takes the field's text at the moment of the call, to show that the choice is already in the
// field when the callback runs.
void comRecord(Widget field, XtPointer data, XtPointer) {
    comCalls.push_back({field, data, fieldText(field)});
}

TEST_F(ControlsTest, ComboDropDownShowsOnArrowAndChoosingFillsFieldAndHides) {
    Win w = bigWindow("combo");
    MnuItem labels[] = {
        {nullptr, "gamma", 1, nullptr, nullptr},
        {nullptr, "alpha", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    MnuMenu row = {"Hosts", labels, 1, comRecord, nullptr, nullptr};
    int data = 0;
    Com* c = comCreate(w.form, "Host", &row, "HOST_KEY", &data, kComCaptionLeft);
    ASSERT_NE(c, nullptr);
    XtVaSetValues(c->form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    // comCreate does not build the list. Adding the first item does, and brings in the rows of the
    // item table as well: "gamma" and "alpha" from the table and the new "beta" come out sorted.
    EXPECT_EQ(c->list, nullptr);
    EXPECT_EQ(c->listHidden, 1);
    EXPECT_EQ(comAddItem(c, nullptr, 0), 0);
    EXPECT_EQ(comAddItem(c, "beta", kListSorted), 1);
    ASSERT_NE(c->list, nullptr);
    EXPECT_STREQ(XtName(c->list), "Hosts");
    EXPECT_EQ(items(c->list), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    pump();
    EXPECT_FALSE(isViewable(c->list));  // hidden until the arrow is pressed
    EXPECT_EQ(c->listHidden, 1);

    // Presses the arrow and waits until the list is shown or hidden as asked; false means the wait
    // ran out.
    auto toggleTo = [&](bool shown) {
        click(c->arrow);
        return pumpUntil([&] { return isViewable(c->list) == shown; });
    };
    ASSERT_TRUE(toggleTo(true));
    EXPECT_EQ(c->listHidden, 0);

    comCalls.clear();
    // Position 2 is "beta", the item added by hand between the two from the table.
    clickItem(c->list, 2);
    ASSERT_TRUE(pumpUntil([] { return comCalls.size() == 1; }));
    EXPECT_EQ(comCalls[0].field, c->text);
    EXPECT_EQ(comCalls[0].data, &data);
    EXPECT_EQ(comCalls[0].text, "beta");
    // The list is hidden separately from the callback, so this needs its own wait.
    EXPECT_TRUE(pumpUntil([&] { return !isViewable(c->list); }));
    EXPECT_EQ(c->listHidden, 1);

    // The arrow toggles.
    ASSERT_TRUE(toggleTo(true));
    EXPECT_TRUE(toggleTo(false));
    EXPECT_EQ(c->listHidden, 1);

    EXPECT_EQ(comSelPos(c, -1), 0);
    EXPECT_EQ(comSelPos(c, 9), 0);
    EXPECT_EQ(comSelPos(c, 3), 1);  // notified: the choice goes into the field
    EXPECT_EQ(fieldText(c->text), "gamma");
    EXPECT_EQ(comSelItem(c, "alpha"), 1);
    EXPECT_EQ(fieldText(c->text), "alpha");
    EXPECT_EQ(selectedPositions(c->list), std::vector<int>{1});
    // "gamma" becomes "aaa" and moves to the front. Deleting "beta" and then position 1, now
    // "aaa", leaves "alpha".
    EXPECT_EQ(comChng(c, "gamma", "aaa"), 1);
    EXPECT_EQ(items(c->list), (std::vector<std::string>{"aaa", "alpha", "beta"}));
    EXPECT_EQ(comDelItem(c, "beta"), 1);
    EXPECT_EQ(comDelPos(c, 1, 1), 1);
    EXPECT_EQ(items(c->list), std::vector<std::string>{"alpha"});
    EXPECT_EQ(comDisp(c, nullptr), 0);
    // The field takes a text that is not in the list; only null is refused.
    EXPECT_EQ(comDisp(c, "typed"), 1);
    EXPECT_EQ(fieldText(c->text), "typed");
    EXPECT_EQ(comDisable(c), 1);
    EXPECT_FALSE(XtIsSensitive(c->arrow) || XtIsSensitive(c->text));
    EXPECT_EQ(comEnable(c), 1);
    EXPECT_TRUE(XtIsSensitive(c->arrow) && XtIsSensitive(c->text));
    comDest(c);
    comDest(nullptr);
}

unsigned char attachment(Widget w, const char* side) {
    // XtVaGetValues writes as many bytes as the resource has, one for an attachment kind. In a
    // wider variable the rest would keep its old content.
    unsigned char a = 0;
    XtVaGetValues(w, side, &a, nullptr);
    return a;
}
Widget attachedTo(Widget w, const char* side) {
    Widget other = nullptr;
    XtVaGetValues(w, side, &other, nullptr);
    return other;
}

TEST_F(ControlsTest, ComboCaptionSitsLeftOrAbove) {
    Win w = makeWindow("layout");
    // 0 leaves out the caption flag and puts the caption above the field.
    for (int layout : {kComCaptionLeft, 0}) {
        SCOPED_TRACE(layout);
        Com* c = comCreate(w.form, "Mode", nullptr, nullptr, nullptr, layout);
        ASSERT_NE(c, nullptr);
        // A null help key is kept as an empty string.
        EXPECT_EQ(c->helpKey, "");
        unsigned char direction = 0;
        XtVaGetValues(c->arrow, XmNarrowDirection, &direction, nullptr);
        EXPECT_EQ(direction, XmARROW_DOWN);
        EXPECT_EQ(attachment(c->arrow, XmNrightAttachment), XmATTACH_FORM);
        EXPECT_EQ(attachment(c->text, XmNrightAttachment), XmATTACH_WIDGET);
        // The field ends at the arrow and the arrow at the form's edge, so when the form is
        // widened the field takes the extra space.
        EXPECT_EQ(attachedTo(c->text, XmNrightWidget), c->arrow);
        if (layout & kComCaptionLeft) {
            EXPECT_EQ(attachment(c->caption, XmNbottomAttachment), XmATTACH_FORM);
            EXPECT_EQ(attachment(c->text, XmNleftAttachment), XmATTACH_WIDGET);
            EXPECT_EQ(attachedTo(c->text, XmNleftWidget), c->caption);
            EXPECT_EQ(attachment(c->text, XmNtopAttachment), XmATTACH_FORM);
        } else {
            EXPECT_EQ(attachment(c->caption, XmNrightAttachment), XmATTACH_FORM);
            EXPECT_EQ(attachment(c->text, XmNleftAttachment), XmATTACH_FORM);
            EXPECT_EQ(attachment(c->text, XmNtopAttachment), XmATTACH_WIDGET);
            EXPECT_EQ(attachedTo(c->text, XmNtopWidget), c->caption);
            EXPECT_EQ(attachedTo(c->arrow, XmNtopWidget), c->caption);
        }
        // Without an item row the drop-down list is called "Liste" and starts empty.
        EXPECT_EQ(comCrList(c), 1);
        EXPECT_STREQ(XtName(c->list), "Liste");
        EXPECT_EQ(listCount(c->list), 0);
        // It is the list's parent that hangs below the combo. Being attached to c->form in a Motif
        // form makes it a sibling of c->form.
        EXPECT_EQ(attachedTo(XtParent(c->list), XmNtopWidget), c->form);
        // Destroying c->form would not take the list with it, so its parent is destroyed
        // separately before the next layout is built.
        XtDestroyWidget(XtParent(c->list));
        XtDestroyWidget(c->form);
        comDest(c);
    }
}

struct Toggle {
    std::string name;
    int set;
    XtPointer data;
    // Lets whole vectors of records be compared, order included.
    bool operator==(const Toggle& o) const { return name == o.name && set == o.set && data == o.data; }
};
// GoogleTest finds this by name and uses it to print the record when a comparison fails, instead
// of its raw bytes.
void PrintTo(const Toggle& t, std::ostream* os) { *os << "{" << t.name << ", " << t.set << ", " << t.data << "}"; }
std::vector<Toggle> toggles;
// Called when a toggle goes on and also when it goes off; the set field tells the two apart.
void toggleRecord(Widget w, XtPointer data, XtPointer call) {
    toggles.push_back({XtName(w), static_cast<XmToggleButtonCallbackStruct*>(call)->set ? 1 : 0, data});
}

TEST_F(ControlsTest, RadioGroupIsExclusiveAndNotifiesOnlyTheChosenToggle) {
    Win w = bigWindow("radio");
    MnuItem views[] = {
        {toggleRecord, "View vertical", 1, nullptr, nullptr},
        {toggleRecord, "View horizontal", 1, nullptr, nullptr},
        {toggleRecord, "View both", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    MnuMenu row = {"View style", views, 1, nullptr, nullptr, nullptr};
    int data = 0;
    Rad* r = radCreate(w.form, &row, "VIEW_KEY", &data, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(XtName(r->box), "View style");
    ASSERT_EQ(r->count, 3);
    EXPECT_STREQ(XtName(r->toggles[1]), "View horizontal");
    EXPECT_TRUE(XtIsManaged(r->box));
    // -1 means that no toggle is on; a new group starts without a choice.
    EXPECT_EQ(radValue(r), -1);
    pump();

    // Makes the third toggle the old choice, so that the next call has one to switch off. The log
    // is cleared in between to leave this change out.
    EXPECT_EQ(radSetValue(r, 2), 1);
    toggles.clear();
    EXPECT_EQ(radSetValue(r, 0), 1);
    // Setting the value from code reports the new toggle alone; the third one goes off without a
    // record.
    EXPECT_EQ(toggles, (std::vector<Toggle>{{"View vertical", 1, &data}}));
    EXPECT_EQ(radValue(r), 0);
    EXPECT_EQ(radValueNum(r, 2), 0);
    EXPECT_EQ(radSetValue(r, 3), 0);
    // Out-of-range positions give -1, while a valid toggle that is off gives 0.
    for (int bad : {-1, 3}) EXPECT_EQ(radValueNum(r, bad), -1);

    // The user's click moves the choice; the box switches the old one off.
    toggles.clear();
    click(r->toggles[1]);
    ASSERT_TRUE(pumpUntil([&] { return radValue(r) == 1; }));
    EXPECT_EQ(radValueNum(r, 0), 0);
    // Runs the loop once more after the choice has moved, so that surplus notifications would be
    // in the log before it is compared.
    pump();
    // A click, unlike radSetValue, reports both sides: first the old toggle going off, then the
    // new one going on.
    EXPECT_EQ(toggles, (std::vector<Toggle>{{"View vertical", 0, &data}, {"View horizontal", 1, &data}}));
    radDest(r);
    radDest(nullptr);
}

TEST_F(ControlsTest, CheckGroupTogglesAreIndependent) {
    Win w = bigWindow("check");
    MnuItem flags[] = {
        {toggleRecord, "Background", 1, nullptr, nullptr},
        {toggleRecord, "In Xterm", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    MnuMenu row = {"Command Flaggs", flags, 1, nullptr, nullptr, nullptr};
    int data = 0;
    Rad* r = radCreate(w.form, &row, "FLAGS_KEY", &data, kRadCheck);
    ASSERT_NE(r, nullptr);
    unsigned char packing = 0;
    // Starts as True, so the check below passes only if the resource was really read as False.
    Boolean radio = True;
    XtVaGetValues(r->box, XmNpacking, &packing, XmNradioBehavior, &radio, nullptr);
    EXPECT_EQ(packing, XmPACK_COLUMN);
    EXPECT_FALSE(radio);
    pump();

    toggles.clear();
    click(r->toggles[0]);
    ASSERT_TRUE(pumpUntil([&] { return radValueNum(r, 0) == 1; }));
    click(r->toggles[1]);
    ASSERT_TRUE(pumpUntil([&] { return radValueNum(r, 1) == 1; }));
    // The first toggle stays on after the second is clicked, which a radio group would not allow.
    EXPECT_EQ(radValueNum(r, 0), 1);
    click(r->toggles[0]);
    ASSERT_TRUE(pumpUntil([&] { return radValueNum(r, 0) == 0; }));
    EXPECT_EQ(radValueNum(r, 1), 1);
    // With the first toggle off again, the only one set is at position 1.
    EXPECT_EQ(radValue(r), 1);
    EXPECT_EQ(toggles, (std::vector<Toggle>{{"Background", 1, &data}, {"In Xterm", 1, &data}, {"Background", 0, &data}}));
    radDest(r);
}

std::string helpAsked;
void helpViewRecord(const char* key) { helpAsked = key; }

// Three controls are given different keys. Focusing one and pressing F1 must hand its own key to
// the help hook; for the group, the key given to radCreate has to reach the toggle.
TEST_F(ControlsTest, ControlsOpenTheirHelpPageOnTheHelpKey) {
    Win w = bigWindow("help");
    // The hook is shared by the whole kit, so it is set back to null at the end and later tests do
    // not call into this one.
    kitHooks.helpView = helpViewRecord;
    Txt* t = txtCreate(w.form, "Name", 0, nullptr, "TXT_KEY");
    Com* c = comCreate(w.form, "Host", nullptr, "COM_KEY", nullptr, 0);
    // The controls are attached below one another so that they do not overlap in the form.
    XtVaSetValues(c->form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, t->form, nullptr);
    MnuItem one[] = {{nullptr, "One", 1, nullptr, nullptr}, {nullptr, nullptr, 0, nullptr, nullptr}};
    MnuMenu row = {"Group", one, 1, nullptr, nullptr, nullptr};
    Rad* r = radCreate(w.form, &row, "RAD_KEY", nullptr, 0);
    XtVaSetValues(r->box, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c->form, nullptr);
    pump();
    struct Case {
        Widget w;
        const char* key;
    } cases[] = {{t->text, "TXT_KEY"}, {c->text, "COM_KEY"}, {r->toggles[0], "RAD_KEY"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // Cleared per control, as a key left over from the previous one would end the wait at
        // once.
        helpAsked.clear();
        focusWindow(k.w);
        XmProcessTraversal(k.w, XmTRAVERSE_CURRENT);
        pump();
        sendKey(k.w, XK_F1);
        EXPECT_TRUE(pumpUntil([] { return !helpAsked.empty(); }));
        EXPECT_EQ(helpAsked, k.key);
    }
    kitHooks.helpView = nullptr;
    txtDest(t);
    comDest(c);
    radDest(r);
}

// Answers for one key and gives null for others, so the expected line can come from this combo
// only.
const char* comboHelpText(const char* key) {
    return std::strcmp(key, "COM_KEY") == 0 ? "combo help" : nullptr;
}

// Field and arrow are one control: the pointer on either shows its line,
// and off them the area rests empty again.
TEST_F(ControlsTest, ComboShowsItsHelpLineUnderThePointerOnFieldAndArrow) {
    Win w = bigWindow("combohelp");
    kitHooks.helpText = comboHelpText;
    Com* c = comCreate(w.form, "Host", nullptr, "COM_KEY", nullptr, kComCaptionLeft);
    // Starts outside the window, so that moving onto the arrow is a real entry and not a move
    // within it.
    pointerTo(w.shell, -20, -20);
    pump();
    Widget label = nullptr;
    // The message area is found through the main window's own resource, not by a widget name.
    XtVaGetValues(w.container, XmNmessageWindow, &label, nullptr);
    ASSERT_NE(label, nullptr);
    // Between two visits to the combo the pointer goes to an empty spot of the form. The area must
    // clear there, so a line left standing cannot pass for a fresh one.
    struct Step {
        Widget target;
        int x, y;
        const char* shown;
    } steps[] = {{c->arrow, 4, 4, "combo help"}, {w.form, 300, 300, ""}, {c->text, 4, 4, "combo help"},
                 {w.form, 300, 300, ""},         {c->arrow, 4, 4, "combo help"}};
    for (const Step& s : steps) {
        pointerTo(s.target, s.x, s.y);
        EXPECT_TRUE(pumpUntil([&] { return labelText(label) == s.shown; }))
            << XtName(s.target) << ": message area shows '" << labelText(label) << "', want '" << s.shown << "'";
    }
    kitHooks.helpText = nullptr;
    comDest(c);
}

struct FileResult {
    int ok = 0, cancel = 0;
    std::string path;
};
void fileOk(Widget w, XtPointer client, XtPointer call) {
    auto* res = static_cast<FileResult*>(client);
    res->ok++;
    char* s = nullptr;
    auto* cbs = static_cast<XmFileSelectionBoxCallbackStruct*>(call);
    // The unparsed string is newly allocated and freed below. Without callback data or a value the
    // path stays empty.
    if (cbs && cbs->value) s = static_cast<char*>(XmStringUnparse(cbs->value, nullptr, XmCHARSET_TEXT,
                                                                  XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    res->path = s ? s : "";
    XtFree(s);
    // The callback closes the dialog itself, and the test later looks for the popup to be gone.
    CloseFileSelection(w);
}
void fileCancel(Widget w, XtPointer client, XtPointer) {
    static_cast<FileResult*>(client)->cancel++;
    CloseFileSelection(w);
}

class FileSelTest : public ControlsTest {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/vantor-filesel-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        FILE* f = fopen((dir_ + "/notes.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    // The file goes before the directory, because rmdir only removes an empty one.
    void TearDown() override {
        ControlsTest::TearDown();
        unlink((dir_ + "/notes.txt").c_str());
        rmdir(dir_.c_str());
    }
    Widget dialog(Widget parent, const char* name) {
        // Motif names a dialog's shell after the dialog with _popup added, so the box is reached
        // as "Datei Oeffnen_popup.Datei Oeffnen". The caller has to check the result, which is
        // null when nothing was found.
        std::string path = std::string(name) + "_popup." + name;
        Widget d = findWidget(parent, path.c_str());
        EXPECT_NE(d, nullptr) << path;
        return d;
    }
    std::string dir_;
};

// The first half goes through OK with a chosen file, the second through Cancel in a new dialog.
// The title, which is also the widget name, follows from the file class.
TEST_F(FileSelTest, ChosenFileGoesToOkAndCancelReturnsNothing) {
    Win w = bigWindow("files");
    FileResult res;
    std::string filter = dir_ + "/*";
    FileOperation(w.form, fileOk, fileCancel, &res, filter.c_str(), kFileOpen | kFileSave);
    EXPECT_EQ(FileClass, kFileOpen);  // the lowest bit wins
    Widget fsb = dialog(w.form, "Datei Oeffnen");
    ASSERT_NE(fsb, nullptr);
    ASSERT_TRUE(waitViewable(fsb));
    char* title = nullptr;
    unsigned char style = 0;
    XtVaGetValues(XtParent(fsb), XmNtitle, &title, nullptr);
    XtVaGetValues(fsb, XmNdialogStyle, &style, nullptr);
    EXPECT_STREQ(title, "Datei Oeffnen");
    EXPECT_EQ(style, XmDIALOG_PRIMARY_APPLICATION_MODAL);
    EXPECT_EQ(fieldText(XmFileSelectionBoxGetChild(fsb, XmDIALOG_FILTER_TEXT)), filter);
    Widget files = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST);
    EXPECT_TRUE(XtIsSensitive(files));
    // The list is filled from the directory, which holds the single file made in SetUp.
    ASSERT_TRUE(pumpUntil([&] { return listCount(files) == 1; }));
    EXPECT_EQ(listItemText(files, 1), dir_ + "/notes.txt");

    clickItem(files, 1);
    // OK takes its path from the selection text, so the click on the item has to arrive there
    // before the button is pressed.
    ASSERT_TRUE(pumpUntil([&] {
        return fieldText(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT)) == dir_ + "/notes.txt";
    }));
    click(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return res.ok == 1; }));
    EXPECT_EQ(res.path, dir_ + "/notes.txt");
    EXPECT_EQ(res.cancel, 0);
    pump();
    EXPECT_EQ(findWidget(w.form, "Datei Oeffnen_popup"), nullptr);

    // A fresh result, so that its counts start at zero and the earlier OK does not blur the check
    // for Cancel.
    FileResult none;
    FileOperation(w.form, fileOk, fileCancel, &none, nullptr, kFileSaveAs);
    Widget fsb2 = dialog(w.form, "Datei Speichern als");
    ASSERT_NE(fsb2, nullptr);
    ASSERT_TRUE(waitViewable(fsb2));
    click(XmFileSelectionBoxGetChild(fsb2, XmDIALOG_CANCEL_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return none.cancel == 1; }));
    EXPECT_EQ(none.ok, 0);
    EXPECT_EQ(none.path, "");
}

TEST_F(FileSelTest, DirectoryClassesDimTheFileListAndMissingCallbacksClose) {
    Win w = bigWindow("dirs");
    // No class bit is set here; FileClass becomes 0.
    FileOperation(w.form, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(FileClass, 0);
    pump();

    FileOperation(w.form, nullptr, nullptr, nullptr, nullptr, kDirOpen | kDirNew);
    // Of two directory bits the lower one decides, as it does for the file classes.
    EXPECT_EQ(FileClass, kDirOpen);
    Widget fsb = dialog(w.form, "Verzeichnis Oeffnen");
    ASSERT_NE(fsb, nullptr);
    ASSERT_TRUE(waitViewable(fsb));
    // Choosing a directory dims the file list and its label, while the directory list stays
    // usable.
    EXPECT_FALSE(XtIsSensitive(XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST)));
    EXPECT_FALSE(XtIsSensitive(XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST_LABEL)));
    EXPECT_TRUE(XtIsSensitive(XmFileSelectionBoxGetChild(fsb, XmDIALOG_DIR_LIST)));
    // No Cancel callback given: Cancel closes the dialog.
    click(XmFileSelectionBoxGetChild(fsb, XmDIALOG_CANCEL_BUTTON));
    EXPECT_TRUE(pumpUntil([&] { return findWidget(w.form, "Verzeichnis Oeffnen_popup") == nullptr; }));
}

}  // namespace
}  // namespace vantor
