// The file window's menus and buttons on the test display: the sorting
// choices and their items, views, Select All and Unselect All, the
// not-implemented message, the dialogs' commands reaching their hooks,
// closing windows (the last one asks first, also when the window manager
// closes it) and leaving the program.
#include "support/guitest.h"
#include "fwfixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include <X11/keysym.h>

#include <Xm/MessageB.h>
#include <Xm/PushBG.h>

#include "dirmodel/dirtree.h"
#include "filewin/commands.h"
#include "filewin/entrypass.h"
#include "filewin/loading.h"
#include "filewin/model/sortorder.h"
#include "filewin/view/filepane.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace fwtest;

class Commands : public Windows {
protected:
    FileWindow* w = nullptr;
    void SetUp() override {
        Windows::SetUp();
        // entries with sizes, so that sorting by size tells them apart
        touch(root + "/a/one", "1234567");   // 7 bytes
        touch(root + "/a/zeta", "12");       // 2
        touch(root + "/a/two words", "123"); // 3
        w = open(root + "/a", 0, 0);
        ASSERT_NE(w, nullptr);
    }
    Widget item(const char* path) {
        Widget i = XtNameToWidget(w->mainWindow, path);
        EXPECT_NE(i, nullptr) << path;
        return i;
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (int i = 0; i < w->iconCount; ++i)
            names.push_back(DirEntryOf(w->icons[i]->entry)->name);
        return names;
    }
    // A message box over the window, by its name: waits for it inside the
    // box's own loop, reads its text and presses one of its buttons.
    // Waits until the box of that name is gone (destroyed after its answer).
    void waitGone(const char* name) {
        std::string path = std::string("*") + name + "_popup." + name;
        Widget shell = w->shell;
        EXPECT_TRUE(pumpUntil([=] { return XtNameToWidget(shell, path.c_str()) == nullptr; }));
    }
    void answer(const char* name, unsigned char button, std::string* text) {
        answerOn(w->shell, name, button, text);
    }
    void answerOn(Widget shell, const char* name, unsigned char button, std::string* text) {
        std::string path = std::string("*") + name + "_popup." + name;
        // shown: an earlier box of the same name may still be on its way out
        guitest::inLoop([=] { return guitest::isViewable(XtNameToWidget(shell, path.c_str())); },
                        [=] {
                            Widget box = XtNameToWidget(shell, path.c_str());
                            if (text) *text = guitest::xmResource(box, XmNmessageString);
                            // the box's own answer callbacks, as its buttons run them
                            XmAnyCallbackStruct cbs{};
                            cbs.reason = button == XmDIALOG_OK_BUTTON ? XmCR_OK : XmCR_CANCEL;
                            XtCallCallbacks(box,
                                            button == XmDIALOG_OK_BUTTON ? XmNokCallback
                                                                         : XmNcancelCallback,
                                            &cbs);
                            // the box's loop looks at its answer after each
                            // event: give it one (a user's click would be it)
                            XEvent wake{};
                            wake.xclient.type = ClientMessage;
                            wake.xclient.window = XtWindow(shell);
                            wake.xclient.format = 32;
                            wake.xclient.message_type = XInternAtom(display, "VANTOR_WAKE", False);
                            XSendEvent(display, XtWindow(shell), False, NoEventMask, &wake);
                            XFlush(display);
                        });
    }
};

TEST_F(Commands, SortItemsOrderTheEntriesAndTheChosenItemStaysInsensitive) {
    using V = std::vector<std::string>;
    EXPECT_EQ(order(), (V{"inner", "one", "two words", "zeta"}));
    // at creation nothing is insensitive, although Name is in effect
    for (const char* p : {"*Sorting*Name", "*Sorting*Directories first", "*Sorting*Ascending"})
        EXPECT_TRUE(XtIsSensitive(item(p))) << p;
    guitest::press(item("*Sorting*Size"));
    EXPECT_EQ(order(), (V{"inner", "zeta", "two words", "one"}));
    EXPECT_FALSE(XtIsSensitive(item("*Sorting*Size")));
    guitest::press(item("*Sorting*Descending"));
    EXPECT_EQ(order(), (V{"inner", "one", "two words", "zeta"}))
        << "directories first stay in ascending name order";
    EXPECT_FALSE(XtIsSensitive(item("*Sorting*Descending")));
    guitest::press(item("*Sorting*Directories first off"));
    for (int i = 1; i < w->iconCount; ++i)  // all by size now, largest first
        EXPECT_GE(dirSize(w->icons[i - 1]->entry), dirSize(w->icons[i]->entry)) << i;
    guitest::press(item("*Sorting*Name"));
    EXPECT_TRUE(XtIsSensitive(item("*Sorting*Size")));
    EXPECT_FALSE(XtIsSensitive(item("*Sorting*Name")));
    EXPECT_EQ(order(), (V{"zeta", "two words", "one", "inner"}));
    guitest::press(item("*Sorting*Ascending"));
    guitest::press(item("*Sorting*Directories first"));
    EXPECT_EQ(order(), (V{"inner", "one", "two words", "zeta"}));
    EXPECT_FALSE(XtIsSensitive(item("*Sorting*Directories first")));
    EXPECT_TRUE(XtIsSensitive(item("*Sorting*Directories first off")));
    EXPECT_TRUE(XtIsSensitive(item("*Sorting*Descending")));
    // every key item sorts and becomes the chosen one
    const struct {
        const char* item;
        int key;
    } keys[] = {{"*Sorting*Modify Time", kSortModTime},   {"*Sorting*Create Time", kSortCreateTime},
                {"*Sorting*Access Time", kSortAccessTime}, {"*Sorting*User ID", kSortUserId},
                {"*Sorting*Group ID", kSortGroupId},       {"*Sorting*User Name", kSortUserName},
                {"*Sorting*Group Name", kSortGroupName},   {"*Sorting*I-Node", kSortINode},
                {"*Sorting*Links", kSortLinks},            {"*Sorting*unsorted", kSortNone},
                {"*Sorting*Size", kSortSize},              {"*Sorting*Name", kSortName}};
    for (const auto& k : keys) {
        guitest::press(item(k.item));
        EXPECT_EQ(w->sortKey, k.key) << k.item;
        EXPECT_EQ(w->sortKeyItem, item(k.item)) << k.item;
        EXPECT_FALSE(XtIsSensitive(item(k.item))) << k.item;
        if (k.key != kSortNone) {  // no order at all: not even directories first
            EXPECT_EQ(order()[0], "inner") << k.item << ": directories first";
        }
    }
}

TEST_F(Commands, ViewsSelectAllAndUnselectAll) {
    guitest::press(item("*View*Details"));
    EXPECT_EQ(w->viewMode, 3);
    guitest::press(item("*View*Smale Icons"));
    EXPECT_EQ(w->viewMode, 2);
    guitest::press(item("*View*Large Icons"));
    EXPECT_EQ(w->viewMode, 1);
    guitest::press(item("*Edit*Select All"));
    EXPECT_EQ(w->selectedCount, 4);
    for (int i = 0; i < w->iconCount; ++i)
        EXPECT_TRUE(DirEntryOf(w->icons[i]->entry)->flags & dirFlagSelected);
    guitest::press(item("*Edit*Unselect All"));
    EXPECT_EQ(w->selectedCount, 0);
    // an empty directory: nothing to select
    ASSERT_TRUE(mwinChangePathName(w, (root + "/a/inner").c_str()));
    guitest::press(item("*Edit*Select All"));
    EXPECT_EQ(w->selectedCount, 0);
}

TEST_F(Commands, DialogCommandsGetTheSelectionAsAList) {
    mwinSelectIcon(w, 1, 1);  // one
    mwinSelectIcon(w, 2, 1);  // two words
    w->selectedCount = 2;
    const NameList both = {root + "/a/one", root + "/a/two words"};
    guitest::press(item("*Edit*Copy"));
    guitest::press(item("*Edit*Move"));
    guitest::press(item("*Edit*Delete"));
    guitest::press(item("*Edit*Properities"));
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].kind, "copy");
    EXPECT_EQ(requests[0].mode, 0);
    EXPECT_EQ(requests[1].mode, 1);
    EXPECT_EQ(requests[2].kind, "remove");
    EXPECT_EQ(requests[2].mode, kDelSelection);
    EXPECT_EQ(requests[3].kind, "properties");
    for (const Request& r : requests) EXPECT_EQ(r.names, both) << r.kind;
    // with nothing selected the dialogs get the window's directory
    requests.clear();
    guitest::press(item("*Edit*Unselect All"));
    guitest::press(w->buttons[kBtnCopy]);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names, NameList{root + "/a"});
    // Open: the selected files, each by its full path, in the editor
    requests.clear();
    mwinSelectIcon(w, 0, 1);  // inner: a directory is not opened
    mwinSelectIcon(w, 2, 1);  // two words
    guitest::press(item("*File*Open"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names, NameList{root + "/a/two words"});
    EXPECT_EQ(requests[0].mode, kExecEditor);
}

TEST_F(Commands, MenusAndButtonsReachTheirPartsThroughTheHooks) {
    mwinHooks.find = recordFind;
    mwinHooks.makeDir = recordMakeDir;
    mwinHooks.filter = recordFilter;
    guitest::press(item("*File*Find"));
    guitest::press(w->buttons[kBtnMkdir]);
    guitest::press(item("*View*Filter"));
    guitest::press(item("*Edit*Copy"));
    ASSERT_EQ(requests.size(), 4u);
    const char* kinds[] = {"find", "makeDir", "filter", "copy"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].kind, kinds[i]) << i;
        EXPECT_EQ(requests[i].window, w) << i;
    }
    // nothing selected: the tree's current directory, the destination kept
    EXPECT_EQ(requests[3].names, NameList{root + "/a"});
    EXPECT_EQ(requests[3].destination, "(kept)");
    EXPECT_EQ(requests[3].mode, 0);
}

TEST_F(Commands, AnEntryWhosePathCannotBeFormedIsReportedAndNothingElseIsDone) {
    // the window's directory as long as a path may be: no entry's path fits
    const std::string real = w->path;
    const std::string longest = "/" + std::string(kPathMax - 1, 'p');
    snprintf(w->path, sizeof w->path, "%s", longest.c_str());
    mwinSelectIcon(w, 1, 1);  // "one"
    w->selectedCount = 1;
    const struct {
        const char* what;
        std::function<int()> run;
    } ops[] = {
        {"copy", [&] { return mwinCopyMove(w, 0); }},
        {"move", [&] { return mwinCopyMove(w, 1); }},
        {"delete", [&] { return mwinDel(w, kDelSelection); }},
        {"properties", [&] { return mwinProp(w); }},
        {"open", [&] { return mwinOpen(w); }},
    };
    for (const auto& op : ops) {
        std::string text;
        answer("pathTooLong", XmDIALOG_OK_BUTTON, &text);
        EXPECT_EQ(op.run(), 0) << op.what;
        waitGone("pathTooLong");
        EXPECT_NE(text.find("one"), std::string::npos) << op.what << ": " << text;
        EXPECT_NE(text.find("File name too long"), std::string::npos) << op.what << ": " << text;
        // not the tree's directory instead, nor anything else
        EXPECT_TRUE(requests.empty()) << op.what << " went to " << requests[0].kind;
        requests.clear();
    }
    snprintf(w->path, sizeof w->path, "%s", real.c_str());
}

TEST_F(Commands, GrepIsNotImplemented) {
    std::string text;
    answer("vantor", XmDIALOG_OK_BUTTON, &text);
    guitest::press(w->buttons[kBtnGrep]);
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
    EXPECT_EQ(text, "Program not yet implemented") << XtName(w->buttons[kBtnGrep]);
}

// Edit > Link and the "link" button open the Link dialog on the selection,
// or on the window's directory when nothing is selected.
TEST_F(Commands, LinkReachesTheLinkDialogWithTheSelection) {
    mwinSelectIcon(w, 1, 1);  // one
    mwinSelectIcon(w, 2, 1);  // two words
    w->selectedCount = 2;
    guitest::press(item("*Edit*Link"));
    guitest::press(w->buttons[kBtnLink]);
    ASSERT_EQ(requests.size(), 2u);
    for (const Request& r : requests) {
        EXPECT_EQ(r.kind, "link");
        EXPECT_EQ(r.window, w);
        EXPECT_EQ(r.names, (NameList{root + "/a/one", root + "/a/two words"}));
        EXPECT_EQ(r.destination, "(kept)");
    }
    requests.clear();
    guitest::press(item("*Edit*Unselect All"));
    guitest::press(w->buttons[kBtnLink]);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names, NameList{root + "/a"});
}

TEST_F(Commands, TheLastWindowAsksBeforeItClosesAlsoFromTheWindowManager) {
    std::string text;
    answer("Exit", XmDIALOG_CANCEL_BUTTON, &text);
    guitest::press(w->buttons[kBtnExit]);
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
    EXPECT_EQ(text,
              "Closing the last window will exit the program, \nreally you want to close this window");
    ASSERT_NE(winGetListFromObj(w), nullptr) << "Cancel keeps the window";
    waitGone("Exit");
    // the window manager's close asks the same
    text.clear();
    answer("Exit", XmDIALOG_CANCEL_BUTTON, &text);
    guitest::sendDeleteWindow(w->shell);
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
    EXPECT_FALSE(text.empty()) << "no question from the window manager's close";
    ASSERT_NE(winGetListFromObj(w), nullptr);
    EXPECT_TRUE(guitest::isViewable(w->shell));
}

TEST_F(Commands, WithTwoWindowsCloseClosesWithoutAskingAndTheNewestBecomesTop) {
    FileWindow* second = open(root + "/b", 0, 500);
    ASSERT_NE(second, nullptr);
    topShell = w->shell;
    // the item's own callback; called directly (not from an event) the
    // window would be destroyed under the item's callback list
    EXPECT_EQ(XtHasCallbacks(item("*File*Close"), XmNactivateCallback), XtCallbackHasSome);
    mwinQuitCB(nullptr, w, nullptr);
    EXPECT_EQ(winGetListFromObj(w), nullptr);
    EXPECT_EQ(topShell, second->shell) << "the closed window was the default parent";
    guitest::sendDeleteWindow(second->shell);
    std::string text;
    answerOn(second->shell, "Exit", XmDIALOG_CANCEL_BUTTON, &text);
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
    EXPECT_FALSE(text.empty()) << "now it is the last one: it asks";
    EXPECT_NE(winGetListFromObj(second), nullptr);
}

// A window of a kind that refuses to close, like a busy dialog.
int refuses = 0;
void* makeRefusing() { return &refuses; }
int destRefusing(void*) { return 0; }
const char* nameRefusing(void*) { return "busy"; }
Widget shellRefusing(void*) { return nullptr; }
int savedSetup = 0;
int countSave() { return ++savedSetup; }

TEST_F(Commands, ExitStopsAtAWindowThatRefusesAndKeepsWhatWasClosed) {
    savedSetup = 0;
    mwinHooks.saveSetup = countSave;
    winSetKindOps(kWinRemove, WinKindOps{makeRefusing, destRefusing, nameRefusing, shellRefusing});
    // registry order is by name: "zzz" comes after the file windows
    Udch* busy = winListAddRemove(winList, "zzz");
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(mwinExit(), 0);
    EXPECT_EQ(savedSetup, 1) << "the setup is saved first";
    EXPECT_EQ(winGetListFromObj(w), nullptr) << "the file window closed before the refusal";
    EXPECT_EQ(winListCount(winList, kWinFile), 0);
    EXPECT_EQ(winListCount(winList, kWinRemove), 1);
    EXPECT_EQ(topShell, nullptr) << "no shell of a closed window stays the default parent";
    // let the test's tear-down close it
    WinDestFn accept = [](void*) { return 1; };
    static_cast<WinRec*>(busy->item)->destOp = accept;
    winSetKindOps(kWinRemove, WinKindOps{makeRefusing, accept, nameRefusing, shellRefusing});
}

TEST_F(Commands, ExitLeavesWithStatusZeroAfterSavingTheSetup) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mwinHooks.saveSetup = [] {
        fprintf(stderr, "setup saved\n");
        return 1;
    };
    EXPECT_EXIT(guitest::press(item("*File*Exit")), testing::ExitedWithCode(0), "setup saved");
}


// ---- menu items' help -----------------------------------------------------------

// Help texts made from the key, so that a shown line tells whose it is;
// help pages asked for are recorded.
const char* keyedHelpText(const char* key) {
    static std::map<std::string, std::string> texts;
    auto& t = texts[key];
    if (t.empty()) t = std::string("status of ") + key;
    return t.c_str();
}
std::vector<std::string> helpViewed;
void recordHelpView(const char* key) { helpViewed.push_back(key); }

class MenuHelp : public Commands {
protected:
    KitHooks savedKit;
    void SetUp() override {
        Commands::SetUp();
        savedKit = kitHooks;
        kitHooks.helpText = keyedHelpText;
        kitHooks.helpView = recordHelpView;
        helpViewed.clear();
    }
    void TearDown() override {
        kitHooks = savedKit;
        Commands::TearDown();
    }
    std::string statusLine() {
        Widget label = nullptr;
        XtVaGetValues(w->mainWindow, XmNmessageWindow, &label, nullptr);
        return label ? guitest::labelText(label) : std::string();
    }
    Widget pane(const char* menuName) {
        Widget cascade = item((std::string("menubar.") + menuName).c_str());
        Widget p = nullptr;
        if (cascade) XtVaGetValues(cascade, XmNsubMenuId, &p, nullptr);
        EXPECT_NE(p, nullptr) << menuName;
        return p;
    }
    Widget menuItem(const char* menuName, const char* label) {
        Widget p = pane(menuName);
        Widget i = p ? XtNameToWidget(p, label) : nullptr;
        EXPECT_NE(i, nullptr) << menuName << " > " << label;
        return i;
    }
    // Posts a pull-down of the menu bar by pressing button 1 on its cascade;
    // the button stays down, as when a user drags through the menu.
    Widget post(const char* menuName) {
        Widget cascade = item((std::string("menubar.") + menuName).c_str());
        Widget pane = this->pane(menuName);
        if (!cascade || !pane) return nullptr;
        hover(cascade);
        button(true, [=] { return guitest::isViewable(pane); });
        return pane;
    }
    // Lets the button go over the message line, off the menu: the menu
    // closes and no item runs.
    void dropOff(Widget pane) {
        Widget label = nullptr;
        XtVaGetValues(w->mainWindow, XmNmessageWindow, &label, nullptr);
        hover(label);
        button(false, [=] { return !guitest::isViewable(pane); });
    }
    // A key typed wherever the keyboard is now (a posted menu holds it).
    static void typeKey(KeySym sym) {
        using KeyFn = int (*)(Display*, unsigned int, Bool, unsigned long);
        static KeyFn fake = nullptr;
        if (!fake) {
            void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(lib, nullptr);
            fake = reinterpret_cast<KeyFn>(dlsym(lib, "XTestFakeKeyEvent"));
            ASSERT_NE(fake, nullptr);
        }
        KeyCode code = XKeysymToKeycode(display, sym);
        fake(display, code, True, 0);
        fake(display, code, False, 0);
        XFlush(display);
    }
    // The window's own status line once its reading is complete. A status
    // made up by the test would not survive: the tree watches the shared
    // parent directory, and another process's change there re-reads it and
    // writes the window's real status again (the same text, as the shown
    // directory did not change).
    std::string restingStatus() {
        EXPECT_TRUE(pumpUntil([&] {
            return mwinPassesRunning() == 0 && statusLine().find(" in 4 Files") != std::string::npos;
        })) << statusLine();
        return statusLine();
    }
    void hover(Widget i) {
        Dimension wd = 0, ht = 0;
        XtVaGetValues(i, XmNwidth, &wd, XmNheight, &ht, nullptr);
        guitest::pointerTo(i, wd / 2, ht / 2);
    }
};

TEST_F(MenuHelp, AHighlightedItemShowsItsStatusLineUntilTheMenuCloses) {
    const std::string resting = restingStatus();

    // table of items: an item sharing a button's key, one of its own, a
    // history row (hooked apart from the table), the Window menu's own rows
    struct Case {
        const char* menu;
        const char* item;
        const char* key;
    } cases[] = {
        {"File", "Open", "MWIN_OPEN"},
        {"Edit", "Select All", "MWIN_MENU_SELECTALL"},
        {"Sorting", "Size", "MWIN_MENU_SORTBY"},
        {"Window", "Iconize other", "MWIN_MENU_ICONOTHER"},
        {"History", "Home", "MWIN_MENU_HOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " > " + c.item);
        Widget pane = post(c.menu);
        ASSERT_NE(pane, nullptr);
        Widget it = menuItem(c.menu, c.item);
        ASSERT_NE(it, nullptr);
        hover(it);
        const std::string want = std::string("status of ") + c.key;
        EXPECT_TRUE(pumpUntil([&] { return statusLine() == want; })) << statusLine();
        // closed off the menu: nothing runs, the status line returns
        dropOff(pane);
        EXPECT_TRUE(pumpUntil([&] { return statusLine() == resting; })) << statusLine();
    }
    // Escape closes the menu with an item still highlighted (one low in the
    // menu, so that no control with help of its own lies under the pointer)
    Widget pane = post("Edit");
    ASSERT_NE(pane, nullptr);
    hover(menuItem("Edit", "Unselect All"));
    EXPECT_TRUE(pumpUntil([&] { return statusLine() == "status of MWIN_MENU_UNSELECTALL"; })) << statusLine();
    typeKey(XK_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !guitest::isViewable(pane); }));
    button(false);
    EXPECT_TRUE(pumpUntil([&] { return statusLine() == resting; })) << statusLine();
    EXPECT_TRUE(requests.empty());
}

TEST_F(MenuHelp, AHistoryRowAndTheHelpKeyOnAnItem) {
    Widget pane = post("History");
    ASSERT_NE(pane, nullptr);
    hover(w->historyItems[0]);
    EXPECT_TRUE(pumpUntil([&] { return statusLine() == "status of MWIN_MENU_HISTORY"; })) << statusLine();

    Widget home = menuItem("History", "Home");
    hover(home);
    EXPECT_TRUE(pumpUntil([&] { return statusLine() == "status of MWIN_MENU_HOME"; })) << statusLine();
    typeKey(XK_F1);
    EXPECT_TRUE(pumpUntil([&] { return !helpViewed.empty(); }));
    EXPECT_EQ(helpViewed, std::vector<std::string>{"MWIN_MENU_HOME"});
    // the help may have closed the menu: the button still goes up, or the
    // next test on the display would start with it held down
    if (guitest::isViewable(pane))
        dropOff(pane);
    else
        button(false);
    EXPECT_TRUE(pumpUntil([&] { return statusLine() != "status of MWIN_MENU_HOME"; })) << statusLine();
    EXPECT_TRUE(requests.empty());
}

// The tool buttons show their own help line and page: two buttons that do
// different things never share one (exec once showed grep's).
TEST_F(MenuHelp, EachToolButtonShowsItsOwnHelp) {
    for (int i = 0; i < kFileButtons; ++i)
        for (int j = i + 1; j < kFileButtons; ++j)
            if (fileButtons[i].callback != fileButtons[j].callback) {
                EXPECT_STRNE(fileButtons[i].helpKey, fileButtons[j].helpKey)
                    << fileButtons[i].name << " and " << fileButtons[j].name;
            }

    const std::string resting = restingStatus();
    struct Case {
        int button;
        const char* key;
    } cases[] = {{kBtnGrep, "MWIN_GREP"}, {kBtnExec, "MWIN_EXEC"}, {kBtnFind, "MWIN_FIND"}};
    for (const Case& c : cases) {
        Widget b = w->buttons[c.button];
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(XtName(b));
        hover(b);
        const std::string want = std::string("status of ") + c.key;
        EXPECT_TRUE(pumpUntil([&] { return statusLine() == want; })) << statusLine();
        helpViewed.clear();
        XtCallCallbacks(b, XmNhelpCallback, nullptr);
        EXPECT_EQ(helpViewed, std::vector<std::string>{c.key});
    }
    Widget label = nullptr;
    XtVaGetValues(w->mainWindow, XmNmessageWindow, &label, nullptr);
    hover(label);
    EXPECT_TRUE(pumpUntil([&] { return statusLine() == resting; })) << statusLine();
    EXPECT_TRUE(requests.empty());
}

TEST_F(MenuHelp, EveryItemOfTheMenuBarHasAHelpKey) {
    // every push button in every pull-down answers the Help key with a page
    for (MnuMenu* m = menu; m->name; ++m) {
        Widget pane = this->pane(m->name);
        ASSERT_NE(pane, nullptr);
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i) {
            const bool rule = !strcmp(XtName(kids[i]), "SEPARATOR");
            if (rule && !strcmp(m->name, "Window")) break;  // the windows' own entries follow
            if (rule || !XmIsPushButtonGadget(kids[i])) continue;
            helpViewed.clear();
            XtCallCallbacks(kids[i], XmNhelpCallback, nullptr);
            EXPECT_EQ(helpViewed.size(), 1u) << m->name << " > " << XtName(kids[i]);
        }
    }
}

}  // namespace
}  // namespace vantor
