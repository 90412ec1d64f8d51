/*
 * Checks how menu tables become Motif widgets and how those widgets behave under presses,
 * accelerators and Help. The tables are shared globals: mnuMake reads names, sensitivity and
 * callbacks from them and writes the created pull-downs, cascades and items back into the same
 * rows, where the tests pick them up. So a table must be built before its widget fields are read
 * or help keys are attached, and a later build replaces what an earlier one left. Callbacks report
 * through globals as well, which the fixture clears before each test. The last test posts sparse
 * menus for real and watches the keyboard grab.
 */
#include "support/guitest.h"

#include <string>
#include <vector>

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/CascadeBG.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>

#include "kit/display.h"
#include "kit/menu.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

// What the item callbacks saw.
std::vector<std::string> activated;
// Filled in step with activated: entry i here is the client data that came with the item named in
// activated[i].
std::vector<XtPointer> clientSeen;
// Takes the item's identity from its widget name, so a check on activated also depends on mnuMake
// naming widgets after their table rows.
void recordCB(Widget w, XtPointer client, XtPointer) {
    activated.push_back(XtName(w));
    clientSeen.push_back(client);
}

// Holds the count and the arguments of the latest fillSpecial call. The count tells a single call
// from a repeated one, which the two pointers alone could not.
int specialCalls;
Widget specialPane;
XtPointer specialClient;
// Stands in the callback column of a SPECIAL row, but runs while the menu is being built, not when
// an item is chosen. It adds a child to the pane it is given, so the test can see that the
// pull-down already existed by then.
void fillSpecial(Widget pane, XtPointer client, XtPointer) {
    specialCalls++;
    specialPane = pane;
    specialClient = client;
    XtVaCreateManagedWidget("filled", xmPushButtonGadgetClass, pane, nullptr);
}

// The third column is the sensitivity: Quit has 0 and must come out greyed. The last column starts
// null and receives the widget. The row with a null name ends the table, so new rows go above it.
// Tests address rows by index, so inserting one shifts itemFile[3] and the like.
MnuItem itemFile[] = {
    {recordCB, "New", 1, nullptr, nullptr},
    {recordCB, "New Directory", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 0, nullptr, nullptr},
    {recordCB, "Quit", 0, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
// RULE and SPECIAL are row kinds, not labels: the first gives a separator without a line, the
// second hands the pane to its callback.
MnuItem itemHistory[] = {
    {recordCB, "(Empty)", 1, nullptr, nullptr},
    {nullptr, "RULE", 0, nullptr, nullptr},
    {fillSpecial, "SPECIAL", 0, nullptr, nullptr},
    {recordCB, "Home", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
// The last two columns are filled by the build with the pull-down and its cascade button.
MnuMenu menuMain[] = {
    {"File", itemFile, 1, nullptr, nullptr, nullptr},
    {"History", itemHistory, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

class MenuTest : public GuiTest {
protected:
    // The globals outlive each test, so leftovers would upset the exact counts and lists compared
    // below. The tables are not reset: their widget fields may still point at an earlier test's
    // widgets until mnuMake runs again.
    void SetUp() override {
        activated.clear();
        clientSeen.clear();
        specialCalls = 0;
        specialPane = nullptr;
        specialClient = nullptr;
    }
};

// Yields NoSymbol if the widget has no such resource, because XtVaGetValues then leaves the
// variable as it was.
KeySym mnemonicOf(Widget w) {
    KeySym k = NoSymbol;
    XtVaGetValues(w, XmNmnemonic, &k, nullptr);
    return k;
}

TEST_F(MenuTest, NullOrEmptyTable) {
    Win w = makeWindow("empty");
    // A null table creates nothing at all, whereas a table holding just its end row still gives a
    // managed but childless menu bar.
    EXPECT_EQ(mnuMake(w.container, nullptr, nullptr), nullptr);
    EXPECT_EQ(findWidget(w.container, "menubar"), nullptr);

    MnuMenu none[] = {{nullptr, nullptr, 0, nullptr, nullptr, nullptr}};
    Widget bar = mnuMake(w.container, none, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(XtName(bar), "menubar");
    EXPECT_TRUE(XtIsManaged(bar));
    WidgetList kids = nullptr;
    Cardinal count = 0;
    XtVaGetValues(bar, XmNchildren, &kids, XmNnumChildren, &count, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(MenuTest, TableBecomesNamedMenusWithMnemonicsAndCallbacks) {
    Win w = makeWindow("table");
    // Used purely for its address, a distinct non-null pointer to recognise as client data; the
    // value is not read.
    int owner = 0;
    Widget bar = mnuMake(w.container, menuMain, &owner);
    ASSERT_NE(bar, nullptr);
    Widget mainBar = nullptr;
    XtVaGetValues(w.container, XmNmenuBar, &mainBar, nullptr);
    EXPECT_EQ(mainBar, bar);  // the main window took it as its menu bar

    // Pull-downs and cascades carry the menu names.
    Widget file = menuMain[0].pulldown, fileCascade = menuMain[0].cascade;
    ASSERT_TRUE(file && fileCascade);
    EXPECT_STREQ(XtName(file), "File");
    EXPECT_STREQ(XtName(fileCascade), "File");
    EXPECT_EQ(labelText(fileCascade), "File");
    EXPECT_EQ(mnemonicOf(fileCascade), XK_F);
    Widget sub = nullptr;
    XtVaGetValues(fileCascade, XmNsubMenuId, &sub, nullptr);
    EXPECT_EQ(sub, file);

    // The expected mnemonic is the first character of the name, whatever it is: "(Empty)" gives
    // the parenthesis, and New and New Directory share N. Separator and SPECIAL rows are left out
    // since they have no label to compare.
    struct Row {
        MnuItem& item;
        const char* name;
        KeySym mnemonic;
        bool sensitive;
    } rows[] = {
        {itemFile[0], "New", XK_N, true},
        {itemFile[1], "New Directory", XK_N, true},
        {itemFile[3], "Quit", XK_Q, false},
        {itemHistory[0], "(Empty)", XK_parenleft, true},
        {itemHistory[3], "Home", XK_H, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.item.widget, nullptr);
        EXPECT_STREQ(XtName(r.item.widget), r.name);
        EXPECT_EQ(labelText(r.item.widget), r.name);
        EXPECT_EQ(mnemonicOf(r.item.widget), r.mnemonic);
        EXPECT_EQ(XtIsSensitive(r.item.widget) != 0, r.sensitive);
        EXPECT_TRUE(XtIsManaged(r.item.widget));
    }

    // Separators: both named "SEPARATOR"; the rule draws no line.
    unsigned char type = 0;
    Widget sep = itemFile[2].widget, rule = itemHistory[1].widget;
    ASSERT_TRUE(sep && rule);
    EXPECT_STREQ(XtName(sep), "SEPARATOR");
    EXPECT_STREQ(XtName(rule), "SEPARATOR");
    // type starts at 0, the value of XmNO_LINE, so a query that wrote nothing fails this check.
    // The variable then holds a drawn style, so the next query must also really write to pass.
    XtVaGetValues(sep, XmNseparatorType, &type, nullptr);
    EXPECT_NE(type, XmNO_LINE);
    XtVaGetValues(rule, XmNseparatorType, &type, nullptr);
    EXPECT_EQ(type, XmNO_LINE);

    // The special row ran once, in its own pull-down, with the client data.
    EXPECT_EQ(specialCalls, 1);
    EXPECT_EQ(specialPane, menuMain[1].pulldown);
    EXPECT_EQ(specialClient, &owner);
    // A SPECIAL row produces no item of its own, so code walking the table must expect a null
    // widget here.
    EXPECT_EQ(itemHistory[2].widget, nullptr);
    EXPECT_NE(findWidget(menuMain[1].pulldown, "filled"), nullptr);

    press(itemFile[1].widget);
    press(itemHistory[3].widget);
    // Must stop the test on a mismatch, since the next lines index clientSeen and would read past
    // its end if a press had not arrived.
    ASSERT_EQ(activated, (std::vector<std::string>{"New Directory", "Home"}));
    EXPECT_EQ(clientSeen[0], &owner);
    EXPECT_EQ(clientSeen[1], &owner);
}

TEST_F(MenuTest, SecondBuildOverwritesTheOutputs) {
    Win a = makeWindow("first");
    Win b = makeWindow("second");
    mnuMake(a.container, menuMain, nullptr);
    Widget firstNew = itemFile[0].widget;
    mnuMake(b.container, menuMain, nullptr);
    // The table remembers one build at a time. The first window's items still exist, but the table
    // no longer leads to them.
    EXPECT_NE(itemFile[0].widget, firstNew);
    EXPECT_EQ(GetTopShell(itemFile[0].widget), b.shell);
    // One SPECIAL row times two builds.
    EXPECT_EQ(specialCalls, 2);
}

// File-window paths of the fallback resources: shell "vantor", main window
// "vantor", "menubar", then the menu and item names, blanks included.
TEST_F(MenuTest, AcceleratorsFromResourcesReachTheItems) {
    // The window's name is part of the resource paths, so renaming it can leave the items without
    // accelerators.
    Win w = makeWindow("vantor");
    mnuMake(w.container, menuMain, nullptr);
    struct Acc {
        MnuItem& item;
        const char* accel;
        const char* text;
        KeySym key;
        unsigned int mods;
    } accs[] = {
        {itemFile[0], "Ctrl<Key>N", "Ctrl-N", XK_n, ControlMask},
        {itemFile[1], "<Key>F3", "F3", XK_F3, 0},
        {itemHistory[3], "<Key>F2", "F2", XK_F2, 0},
    };
    for (const Acc& a : accs) {
        SCOPED_TRACE(XtName(a.item.widget));
        char* accel = nullptr;
        XtVaGetValues(a.item.widget, XmNaccelerator, &accel, nullptr);
        ASSERT_NE(accel, nullptr);
        EXPECT_STREQ(accel, a.accel);
        XtFree(accel);  // gadgets hand out a copy
        EXPECT_EQ(xmResource(a.item.widget, XmNacceleratorText), a.text);
    }

    // Typing the accelerator in the window runs the item.
    for (const Acc& a : accs) {
        // Waiting for the list to grow, not for a name to appear, ties the result to this key
        // rather than to one typed in an earlier round.
        size_t before = activated.size();
        sendKey(w.form, a.key, a.mods);
        ASSERT_TRUE(pumpUntil([&] { return activated.size() > before; })) << a.text;
        EXPECT_EQ(activated.back(), XtName(a.item.widget));
    }
}

TEST_F(MenuTest, InsensitiveMenuAndCascadingItem) {
    MnuItem itemSub[] = {
        {recordCB, "Deep", 1, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    MnuMenu menuSub[] = {
        {"More", itemSub, 1, nullptr, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    };
    MnuItem itemTop[] = {
        {nullptr, "More", 1, menuSub, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr},
    };
    // Both menus share itemSub, so its single widget field cannot stand for both Deep items. That
    // is why Deep is looked up under subPane below instead of being read from the table.
    MnuMenu menus[] = {
        {"Tools", itemTop, 1, nullptr, nullptr, nullptr},
        {"Locked", itemSub, 0, nullptr, nullptr, nullptr},
        {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    };
    Win w = makeWindow("cascade");
    int owner = 0;
    mnuMake(w.container, menus, &owner);
    EXPECT_TRUE(XtIsSensitive(menus[0].cascade));
    EXPECT_FALSE(XtIsSensitive(menus[1].cascade));

    Widget more = itemTop[0].widget;
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(XmIsCascadeButtonGadget(more));
    Widget subPane = nullptr;
    XtVaGetValues(more, XmNsubMenuId, &subPane, nullptr);
    ASSERT_NE(subPane, nullptr);
    EXPECT_EQ(menuSub[0].pulldown, subPane);
    Widget deep = findWidget(subPane, "Deep");
    ASSERT_NE(deep, nullptr);
    press(deep);
    // The client data given to the outer mnuMake call must also reach items one level down.
    ASSERT_EQ(clientSeen.size(), 1u);
    EXPECT_EQ(clientSeen[0], &owner);
}


std::vector<std::string> viewedKeys;
void recordView(const char* key) { viewedKeys.push_back(key); }

TEST_F(MenuTest, HelpKeysReachTheirItemsAndRowsNamingNoItemAreReported) {
    Win w = makeWindow("helpkeys");
    ASSERT_NE(mnuMake(w.container, menuMain, nullptr), nullptr);
    const MnuHelp keys[] = {
        {"File", "New Directory", "key-mkdir"},
        {"History", "Home", "key-home"},
        {"File", "Nowhere", "key-lost"},   // no such item
        {"Gone", "New", "key-gone"},       // no such menu
        {"File", "SEPARATOR", "key-rule"},  // a rule is no item
        {nullptr, nullptr, nullptr},
    };
    // kitHooks is global to the process, so it is put back before the test ends. The checks in
    // between are EXPECTs, which carry on after a failure and so cannot skip the restore.
    KitHooks saved = kitHooks;
    kitHooks.helpView = recordView;
    viewedKeys.clear();
    testing::internal::CaptureStderr();
    mnuHelpKeys(menuMain, keys);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("mnuHelpKeys: no item \"Nowhere\" in menu \"File\" for key-lost\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mnuHelpKeys: no item \"New\" in menu \"Gone\" for key-gone\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mnuHelpKeys: no item \"SEPARATOR\" in menu \"File\" for key-rule\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Warning"), std::string::npos) << err;  // nothing hung on a list a widget lacks
    EXPECT_EQ(err.find("key-mkdir"), std::string::npos) << err;
    EXPECT_EQ(err.find("key-home"), std::string::npos) << err;

    // the Help key on each hooked item names its own key; others name none
    XtCallCallbacks(itemFile[1].widget, XmNhelpCallback, nullptr);
    XtCallCallbacks(itemHistory[3].widget, XmNhelpCallback, nullptr);
    // This item was given no key, so the expected list has two entries for three calls.
    XtCallCallbacks(itemFile[0].widget, XmNhelpCallback, nullptr);
    kitHooks = saved;
    EXPECT_EQ(viewedKeys, (std::vector<std::string>{"key-mkdir", "key-home"}));

    mnuHelpKeys(nullptr, keys);     // nothing built: nothing to do
    mnuHelpKeys(menuMain, nullptr);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// Unmanaged children stay in XmNchildren, so a search by name alone could find a row that is not
// shown.
Widget managedChild(Widget pane, const char* name) {
    WidgetList kids = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i)
        if (XtIsManaged(kids[i]) && !strcmp(XtName(kids[i]), name)) return kids[i];
    return nullptr;
}

MnuItem itemNone[] = {{nullptr, nullptr, 0, nullptr, nullptr}};
// The SPECIAL row has no callback, so this pull-down has a table row and yet ends up without
// entries, unlike itemNone, which has no rows.
MnuItem itemLater[] = {{nullptr, "SPECIAL", 0, nullptr, nullptr}, {nullptr, nullptr, 0, nullptr, nullptr}};
MnuItem itemOne[] = {{nullptr, "One", 1, nullptr, nullptr}, {nullptr, nullptr, 0, nullptr, nullptr}};
MnuMenu menuSparse[] = {
    {"First", itemOne, 1, nullptr, nullptr, nullptr},
    {"Window", itemNone, 1, nullptr, nullptr, nullptr},
    {"Later", itemLater, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

// A pull-down with nothing in it would post as a sliver of shadow holding
// the keyboard: the user sees no menu and every key is dead until Escape.
// It shows an insensitive "(empty)" row instead, and the row goes once the
// pull-down has entries of its own.
TEST_F(MenuTest, APullDownWithoutEntriesShowsAnEmptyRowAndLeavesNoGrabWhenClosed) {
    Widget shell = nullptr, container = nullptr, form = nullptr;
    ASSERT_EQ(winCreate("sparse", &shell, &container, &form, 6, nullptr, nullptr, 0), 1);
    track(shell);
    mnuMake(container, menuSparse, nullptr);
    XtVaSetValues(shell, XmNwidth, 300, XmNheight, 200, nullptr);
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(shell));
    // Sets the baseline: a grab held before any menu is posted would make the later checks on its
    // release meaningless.
    ASSERT_FALSE(guitest::keyboardGrabbed());

    for (const char* name : {"Window", "Later"}) {
        SCOPED_TRACE(name);
        Widget pane = postMenu(container, name);
        ASSERT_NE(pane, nullptr);
        Widget row = managedChild(pane, "(empty)");
        ASSERT_NE(row, nullptr) << "an empty pull-down posted with nothing to show";
        EXPECT_FALSE(XtIsSensitive(row));
        Dimension h = 0;
        XtVaGetValues(pane, XmNheight, &h, nullptr);
        EXPECT_GE(h, 10) << "the pull-down shows as a sliver";
        EXPECT_EQ(labelText(row), "(empty)");
        typeKey(XK_Escape);
        EXPECT_TRUE(pumpUntil([&] { return !isViewable(pane); }));
        pointerButton(false);
        EXPECT_TRUE(pumpUntil([] { return !guitest::keyboardGrabbed(); })) << "the keyboard stayed grabbed";
    }

    // entries added later (as a Window menu gets one per window): the row goes
    Widget pane = menuSparse[2].pulldown;
    // Added straight to the pane, past the table and mnuMake, so the empty row has to follow the
    // pane's actual children rather than the table.
    Widget entry = XtVaCreateManagedWidget("Another window", xmPushButtonGadgetClass, pane, nullptr);
    ASSERT_NE(postMenu(container, "Later"), nullptr);
    EXPECT_EQ(managedChild(pane, "(empty)"), nullptr);
    EXPECT_NE(managedChild(pane, "Another window"), nullptr);
    typeKey(XK_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !isViewable(pane); }));
    pointerButton(false);
    // and back when they go
    XtDestroyWidget(entry);
    pump();
    ASSERT_NE(postMenu(container, "Later"), nullptr);
    EXPECT_NE(managedChild(pane, "(empty)"), nullptr);
    typeKey(XK_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !isViewable(pane); }));
    pointerButton(false);
    EXPECT_TRUE(pumpUntil([] { return !guitest::keyboardGrabbed(); }));
}

}  // namespace
}  // namespace vantor
