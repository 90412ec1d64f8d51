/*
 * Tests the window registry: its list, the Window menus built from it, closing, iconizing and
 * saved geometry. Each node's WinRec holds a small Fake object, made and destroyed through the
 * functions that SetUp registers for four window kinds. A node starts without a window; show gives
 * it a real shell and Window menu, after which tests press menu rows or delete nodes and look at
 * menu labels, window manager states and the count of destroyed objects. The list, the close hook
 * and the counters are globals, so SetUp and TearDown put them back around each test.
 */
#include "support/guitest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <Xm/Xm.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>

#include "app/globals.h"
#include "app/registry.h"
#include "kit/menu.h"
#include "kit/window.h"

namespace vantor {
namespace {

using namespace guitest;

// A window kind small enough for tests: a title, a shell once shown, and a
// switch that makes it refuse to close.
struct Fake {
    std::string title = "untitled";
    // Stays null until show builds the window; a test that destroys the shell itself must set it
    // back to null, or fakeDest would destroy it a second time.
    Widget shell = nullptr;
    Widget container = nullptr;
    bool refuse = false;
};
// Raised by fakeDest for each object really freed, so a refused close does not count.
int fakesDestroyed;
// Makes fakeMake return null, which plays a kind that cannot create its object.
bool makeRefuses;

void* fakeMake() { return makeRefuses ? nullptr : new Fake; }
int fakeDest(void* o) {
    Fake* f = static_cast<Fake*>(o);
    // Refusal comes before anything is touched, so the object and its window remain usable after a
    // 0.
    if (f->refuse) return 0;
    if (f->shell) XtDestroyWidget(f->shell);
    delete f;
    fakesDestroyed++;
    return 1;
}
// The pointer leads into the title itself and is valid until the title changes or the object is
// deleted.
const char* fakeName(void* o) { return static_cast<Fake*>(o)->title.c_str(); }
Widget fakeShell(void* o) { return static_cast<Fake*>(o)->shell; }

// Goes from the list node to its WinRec and on to the object. It works for the head too, which has
// an object of its own.
Fake* fake(Udch* node) { return static_cast<Fake*>(static_cast<WinRec*>(node->item)->object); }
WinRec* rec(Udch* node) { return static_cast<WinRec*>(node->item); }

// File windows carry the full Window menu, the others the short one.
MnuMenu menuFile[] = {
    {"Window", itemWinMenu, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
MnuMenu menuDialog[] = {
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

class RegistryTest : public GuiTest {
protected:
    void SetUp() override {
        fakesDestroyed = 0;
        // Must be false before winListAdd makes the head, because the head's object also comes
        // from fakeMake.
        makeRefuses = false;
        WinKindOps ops = {fakeMake, fakeDest, fakeName, fakeShell};
        for (unsigned short kind : {kWinFile, kWinCmd, kWinFind, kWinCopy}) winSetKindOps(kind, ops);
        winList = winListAdd(nullptr, "TOP");
        ASSERT_NE(winList, nullptr);
        headObject = fake(winList);
    }
    void TearDown() override {
        registryHooks.closeWindow = nullptr;
        int members = 0;
        // Refusals are lifted first, since a member that still refused would keep the list from
        // being emptied.
        for (Udch* p = winList->next; p; p = p->next, ++members) fake(p)->refuse = false;
        int before = fakesDestroyed;
        // With three windows left, for example, four objects must go: three members and the head.
        EXPECT_EQ(UdchEmptyAndDel(winList, winListDest), 1);
        // the head's object was never shown, yet it goes with the registry
        EXPECT_EQ(fakesDestroyed - before, members + 1);
        winList = nullptr;
        GuiTest::TearDown();
    }

    // Builds and shows the window of a registered node, as its kind would.
    void show(Udch* node, int x = -1) {
        Fake* f = fake(node);
        Widget form;
        // A failed ASSERT leaves show but not the test that called it, which then carries on with
        // a window that is not built.
        ASSERT_EQ(winCreate(f->title.c_str(), &f->shell, &f->container, &form, 6, nullptr, nullptr, 0), 1);
        // The menu is chosen by kind; the Close rows are found in file windows and not in dialogs.
        mnuMake(f->container, rec(node)->kind == kWinFile ? menuFile : menuDialog, f);
        XtVaSetValues(f->shell, XmNwidth, 260, XmNheight, 120, nullptr);
        // A negative x leaves the placing to the window manager or to geometry saved in the
        // WinRec.
        if (x >= 0) XtVaSetValues(f->shell, XmNx, x, XmNy, 40, nullptr);
        XtRealizeWidget(f->shell);
        ASSERT_TRUE(waitViewable(f->shell));
    }
    Udch* addShown(const char* title, Udch* (*add)(Udch*, const char*) = winListAdd, const char* name = nullptr) {
        Udch* node = add(winList, name);
        EXPECT_NE(node, nullptr);
        fake(node)->title = title;
        // The new node is already counted, hence the minus one. The first window goes to x 20, the
        // second to 300 and the third to 580, so windows 260 wide do not overlap.
        show(node, 20 + 280 * (winListCount(winList, 0) - 1));
        return node;
    }
    // Labels of the window buttons in a window's Window menu, in pane order.
    std::vector<std::string> listed(Udch* node) {
        std::vector<std::string> labels;
        Widget pane = rec(node)->menuPane;
        // A window not shown yet, or taken out of the menus, has no pane and yields an empty list.
        if (!pane) return labels;
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        bool afterSeparator = false;
        for (Cardinal i = 0; i < n; i++) {
            // Unmanaged children are still in the pane's child list but are not visible rows.
            if (!XtIsManaged(kids[i])) continue;
            // Window buttons come after the first separator; the fixed rows before it are passed
            // over.
            if (!strcmp(XtName(kids[i]), "SEPARATOR")) {
                afterSeparator = true;
                continue;
            }
            if (afterSeparator) labels.push_back(labelText(kids[i]));
        }
        return labels;
    }
    Widget item(Udch* node, const char* label) {
        // The leading asterisk is Xt's loose binding, which finds the row at any depth below the
        // pane. The search goes by widget name, which can differ from the label shown.
        return findWidget(rec(node)->menuPane, (std::string("*") + label).c_str());
    }
    Fake* headObject = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RegistryTest, AddFindCountKeepNameOrder) {
    Udch* fileA = winListAdd(winList, nullptr);
    Udch* find = winListAddFind(winList, "Find");
    Udch* cmd = winListAddCmd(winList, "command");
    Udch* copy = winListAddCopy(winList, "Copy - Move");
    Udch* fileB = winListAdd(winList, "mainwin");
    ASSERT_TRUE(fileA && find && cmd && copy && fileB);

    Names order;
    for (Udch* p = winList->next; p; p = p->next) order.push_back(rec(p)->name);
    // Names sort by character code, so capitals precede small letters. A null name has become
    // "mainwin", the same as fileB's, and equal names are both kept.
    EXPECT_EQ(order, (Names{"Copy - Move", "Find", "command", "mainwin", "mainwin"}));
    EXPECT_EQ(winListFindFirst(winList, kWinFile), fileB);  // the newest file window comes first
    EXPECT_EQ(winListFindFirst(winList, kWinMkDir), nullptr);

    struct Count {
        // Kind 0 counts all members: 2 file windows and one each of three other kinds make 5. The
        // head is left out.
        unsigned short kind;
        int n;
    } counts[] = {{0, 5}, {kWinFile, 2}, {kWinCmd, 1}, {kWinFind, 1}, {kWinCopy, 1}, {kWinRemove, 0}};
    for (const Count& c : counts) EXPECT_EQ(winListCount(winList, c.kind), c.n) << c.kind;
    EXPECT_EQ(winListCount(nullptr, 0), 0);

    EXPECT_EQ(winListFind(winList, fake(cmd)), cmd);
    EXPECT_EQ(winGetListFromObj(fake(fileA)), fileA);
    EXPECT_EQ(winGetListFromObj(headObject), nullptr);  // the head is no member
    int stranger = 0;
    // The address of something unregistered is simply not found.
    EXPECT_EQ(winGetListFromObj(&stranger), nullptr);

    WinRec* r = rec(find);
    EXPECT_EQ(r->kind, kWinFind);
    EXPECT_EQ(r->state, kWinStateNew);
    // -1 marks a geometry value as unset; winSetCoord applies nothing when all four are -1.
    EXPECT_EQ(r->x, -1);
    EXPECT_EQ(r->y, -1);
    EXPECT_EQ(r->width, -1);
    EXPECT_EQ(r->height, -1);
    EXPECT_EQ(r->menuPane, nullptr);
    EXPECT_EQ(UdchCount(r->menuButtons), 0);

    fake(find)->title = "Find: *.c";
    // The title comes from the kind's name function, not from the name "Find" under which the node
    // was added.
    EXPECT_STREQ(winGetName(find), "Find: *.c");
    EXPECT_STREQ(winGetName(nullptr), "(unknown)");
    EXPECT_EQ(winGetShellFromList(find), nullptr);  // not shown yet
    EXPECT_EQ(winGetShellFromList(nullptr), nullptr);
}

TEST_F(RegistryTest, AddFailsForKindWithoutOperationsOrRefusingMake) {
    // Set explicitly to empty operations, so the result does not depend on what was registered for
    // this kind before.
    winSetKindOps(kWinMkDir, WinKindOps{nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(winListAddMkDir(winList, "Make a new directory"), nullptr);
    makeRefuses = true;
    EXPECT_EQ(winListAddFind(winList, "Find"), nullptr);
    // A failed add must leave no node behind.
    EXPECT_EQ(winListCount(winList, 0), 0);
}

TEST_F(RegistryTest, WindowMenusListTheOtherWindowsAndFollowNames) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    Udch* c = addShown("/usr");
    winBuildWinMenu(nullptr, nullptr);
    // Sorting takes the order of the buttons out of the comparison, as this test is about which
    // windows are listed.
    auto sorted = [](Names n) { std::sort(n.begin(), n.end()); return n; };
    EXPECT_EQ(sorted(listed(a)), (Names{"/tmp", "/usr"}));
    EXPECT_EQ(sorted(listed(b)), (Names{"/home", "/usr"}));
    EXPECT_EQ(sorted(listed(c)), (Names{"/home", "/tmp"}));

    // A file window changes directory; the refresh relabels, adds nothing.
    fake(b)->title = "/var/log";
    winBuildWinMenu(nullptr, nullptr);
    EXPECT_EQ(sorted(listed(a)), (Names{"/usr", "/var/log"}));
    EXPECT_EQ(sorted(listed(c)), (Names{"/home", "/var/log"}));
    Widget button = item(a, "/tmp");  // widget name stays, label follows
    ASSERT_NE(button, nullptr);
    KeySym mnemonic = 0;
    XtVaGetValues(button, XmNmnemonic, &mnemonic, nullptr);
    // The mnemonic is the first character of the new label "/var/log".
    EXPECT_EQ(mnemonic, static_cast<KeySym>('/'));

    // The button brings its window back from the icon.
    xiconize(fake(b)->shell);
    // The window manager changes the state in its own time, so events are pumped until it shows,
    // here and after the press.
    ASSERT_TRUE(pumpUntil([&] { return wmState(fake(b)->shell) == IconicState; }));
    press(button);
    ASSERT_TRUE(pumpUntil([&] { return isViewable(fake(b)->shell); }));
    EXPECT_EQ(wmState(fake(b)->shell), NormalState);
}

TEST_F(RegistryTest, HiddenDialogIsNotListedUntilShown) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    Udch* dlg = winListAddFind(winList, "Find");
    fake(dlg)->title = "Find";
    winBuildWinMenu(nullptr, nullptr);
    // The dialog is registered but has no window yet, so just the other file window appears.
    EXPECT_EQ(listed(a), (Names{"/tmp"}));

    show(dlg);  // its menu build lists it everywhere
    EXPECT_EQ(listed(a), (Names{"/tmp", "Find"}));
    EXPECT_EQ(listed(b), (Names{"/home", "Find"}));
    // Two entries for three shown windows: a window does not list itself.
    EXPECT_EQ(listed(dlg).size(), 2u);
    EXPECT_EQ(item(dlg, "Close"), nullptr);  // dialogs have no Close rows
    ASSERT_NE(item(a, "Close other"), nullptr);

    // Hiding: out of every menu, then the shell goes.
    winDelWinMenu(dlg);
    XtDestroyWidget(fake(dlg)->shell);
    // Without this, fakeDest and show would meet a pointer to a destroyed widget.
    fake(dlg)->shell = nullptr;
    pump();
    EXPECT_EQ(listed(a), (Names{"/tmp"}));
    EXPECT_EQ(listed(b), (Names{"/home"}));
    EXPECT_EQ(rec(dlg)->menuPane, nullptr);
    EXPECT_EQ(winListCount(winList, kWinFind), 1);  // still registered

    show(dlg);
    EXPECT_EQ(listed(a), (Names{"/tmp", "Find"}));
}

TEST_F(RegistryTest, CloseIsRefusedOrDone) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    Udch* c = addShown("/usr");
    // Fetched before the delete, because the Fake that holds it is freed when the close succeeds.
    Widget bShell = fake(b)->shell;

    fake(b)->refuse = true;
    // The 0 from fakeDest is passed on by UdchDelete, and the node stays in the list.
    EXPECT_EQ(UdchDelete(b, winListDest), 0);
    EXPECT_EQ(winListCount(winList, kWinFile), 3);
    EXPECT_TRUE(isViewable(bShell));
    // Still a full member of every Window menu.
    EXPECT_EQ(listed(a).size(), 2u);
    EXPECT_EQ(listed(b).size(), 2u);
    EXPECT_EQ(listed(c).size(), 2u);

    fake(b)->refuse = false;
    // The X window id is needed after the shell is gone, to wait for the unmapping.
    Window bWin = XtWindow(bShell);
    EXPECT_EQ(UdchDelete(b, winListDest), 1);
    EXPECT_EQ(fakesDestroyed, 1);
    EXPECT_TRUE(waitUnmapped(bWin));
    EXPECT_EQ(winListCount(winList, kWinFile), 2);
    EXPECT_EQ(listed(a), (Names{"/usr"}));
    EXPECT_EQ(listed(c), (Names{"/home"}));
}

TEST_F(RegistryTest, CloseRowUsesTheHookOrTheRegistry) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    // Static, so the lambda below can use it without a capture; a lambda with captures does not
    // convert to a plain function pointer.
    static Udch* hooked;
    hooked = nullptr;
    registryHooks.closeWindow = [](Widget, XtPointer object, XtPointer) { hooked = winGetListFromObj(object); };
    press(item(a, "Close"));
    EXPECT_EQ(hooked, a);
    // With a hook set, the row hands over the object and the registry closes nothing itself, so
    // both windows remain.
    EXPECT_EQ(winListCount(winList, 0), 2);

    // Without a hook the same row removes the window through the registry.
    registryHooks.closeWindow = nullptr;
    Window bWin = XtWindow(fake(b)->shell);
    press(item(b, "Close"));
    pump();
    EXPECT_EQ(winListCount(winList, 0), 1);
    EXPECT_TRUE(waitUnmapped(bWin));
    EXPECT_TRUE(listed(a).empty());
}

TEST_F(RegistryTest, CloseOtherClosesFileWindowsAndStarterButLeavesRefusers) {
    Udch* a = addShown("/home");
    Udch* busy = addShown("/tmp");
    addShown("/usr");
    addShown("Program Starter", winListAddCmd, "command");
    Udch* dlg = addShown("Find", winListAddFind, "Find");
    fake(busy)->refuse = true;  // as with a busy Copy/Move dialog of its own

    press(item(a, "Close other"));
    pump();
    EXPECT_EQ(winListCount(winList, kWinFile), 2);
    EXPECT_EQ(winListCount(winList, kWinCmd), 0);
    EXPECT_EQ(winListCount(winList, kWinFind), 1);
    EXPECT_NE(winGetListFromObj(fake(busy)), nullptr);
    EXPECT_NE(winGetListFromObj(fake(dlg)), nullptr);
    // "/usr" and the starter are closed. The window whose row was pressed, the refusing one and
    // the Find dialog stay.
    EXPECT_EQ(fakesDestroyed, 2);
    Names left = listed(a);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"/tmp", "Find"}));
}

TEST_F(RegistryTest, IconizeThisAndOthers) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    Udch* c = addShown("/usr");

    press(item(a, "Iconize other"));
    ASSERT_TRUE(pumpUntil([&] {
        return wmState(fake(b)->shell) == IconicState && wmState(fake(c)->shell) == IconicState;
    }));
    // The window whose row was pressed is left alone by "Iconize other".
    EXPECT_EQ(wmState(fake(a)->shell), NormalState);
    // The state handlers saw the others go.
    ASSERT_TRUE(pumpUntil([&] { return rec(b)->state == kWinStateHidden && rec(c)->state == kWinStateHidden; }));

    press(item(a, "Iconize"));
    ASSERT_TRUE(pumpUntil([&] { return wmState(fake(a)->shell) == IconicState; }));

    // A null shell is accepted and reported as 0.
    EXPECT_EQ(xiconize(nullptr), 0);
}

TEST_F(RegistryTest, IconizeAllToOneIconAndBack) {
    Udch* a = addShown("/home");
    Udch* b = addShown("/tmp");
    Udch* c = addShown("/usr");
    // c already iconified before: it stays so after the restore.
    xiconize(fake(c)->shell);
    // The registry must have recorded c as hidden before all windows are iconized, since that
    // record decides what is restored.
    ASSERT_TRUE(pumpUntil([&] { return rec(c)->state == kWinStateHidden; }));
    pump();
    ASSERT_TRUE(pumpUntil([&] { return rec(a)->state == kWinStateShown || rec(a)->state == kWinStateNew; }));

    press(item(a, "Iconize all to one icon"));
    ASSERT_TRUE(pumpUntil([&] { return wmState(fake(a)->shell) == IconicState && !isViewable(fake(b)->shell); }));
    EXPECT_NE(wmState(fake(b)->shell), IconicState);  // hidden, not an icon of its own
    // The state from before the operation is kept here, and it is what keeps c from coming back
    // with the others.
    EXPECT_EQ(rec(c)->savedState, kWinStateHidden);
    EXPECT_EQ(BaisyState, 0);

    // Opening the icon brings back the others that were shown.
    XMapRaised(display, XtWindow(fake(a)->shell));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(fake(a)->shell) && isViewable(fake(b)->shell); }));
    // Gives a mistaken restore of c time to show up before the two checks below.
    pump();
    EXPECT_EQ(wmState(fake(c)->shell), IconicState);
    EXPECT_FALSE(isViewable(fake(c)->shell));
}

TEST_F(RegistryTest, SavedGeometryIsClampedWhenApplied) {
    // Sizes below 50 are raised to 50, as with width 30 and height 49, and a negative x of -10
    // becomes 0. Values above the signed 16-bit range wrap: 65526 - 65536 is -10 and 65516 - 65536
    // is -20, and these stay negative.
    struct Case {
        int x, y, width, height;
        Position wantX, wantY;
        Dimension wantW, wantH;
    } cases[] = {
        {10, 20, 30, 400, 10, 20, 50, 400},
        {-10, 5, 300, 49, 0, 5, 300, 50},
        {65526, 65516, 640, 480, -10, -20, 640, 480},
    };
    Udch* node = winListAdd(winList, nullptr);
    Fake* f = fake(node);
    for (const Case& c : cases) {
        // The starting values 7 and 77 match none of the expected results, so a value that was not
        // applied is noticed.
        f->shell = XtVaAppCreateShell("vantor", nullptr, applicationShellWidgetClass, display, XmNx, 7, XmNy, 7,
                                      XmNwidth, 77, XmNheight, 77, nullptr);
        WinRec* r = rec(node);
        r->x = c.x;
        r->y = c.y;
        r->width = c.width;
        r->height = c.height;
        winSetCoord(node);
        Position x = 0, y = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(f->shell, XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
        EXPECT_EQ(x, c.wantX) << c.x;
        EXPECT_EQ(y, c.wantY) << c.y;
        EXPECT_EQ(w, c.wantW) << c.width;
        EXPECT_EQ(h, c.wantH) << c.height;
        XtDestroyWidget(f->shell);
        // Cleared so that the next round starts afresh and fakeDest does not destroy the shell
        // again.
        f->shell = nullptr;
    }

    // All four unset: nothing is applied.
    f->shell = XtVaAppCreateShell("vantor", nullptr, applicationShellWidgetClass, display, XmNx, 7, XmNwidth, 77,
                                  nullptr);
    WinRec* r = rec(node);
    r->x = r->y = r->width = r->height = -1;
    winSetCoord(node);
    Position x = 0;
    Dimension w = 0;
    XtVaGetValues(f->shell, XmNx, &x, XmNwidth, &w, nullptr);
    // The shell keeps the 7 and 77 it was created with.
    EXPECT_EQ(x, 7);
    EXPECT_EQ(w, 77);
    XtDestroyWidget(f->shell);
    f->shell = nullptr;
}

// The whole path: geometry saved for a new window is applied at its first
// configure event and corrected for the window manager's frame.
TEST_F(RegistryTest, SavedGeometryLandsWhereSaved) {
    Udch* node = winListAdd(winList, nullptr);
    Fake* f = fake(node);
    f->title = "/srv";
    WinRec* r = rec(node);
    // Filled in before show, because the geometry is applied when the window gets its first
    // configure event.
    r->x = 200;
    r->y = 150;
    r->width = 333;
    r->height = 222;
    // Called without x, so show sets no position; its own size of 260 by 120 must give way to the
    // saved 333 by 222.
    show(node);
    auto where = [&](int& x, int& y) {
        // Translates the corner of the client window itself to root coordinates, so the frame
        // around it is not part of the result.
        Window child;
        XTranslateCoordinates(display, XtWindow(f->shell), rootWindow, 0, 0, &x, &y, &child);
    };
    int x = 0, y = 0;
    ASSERT_TRUE(pumpUntil([&] {
        where(x, y);
        return x == 200 && y == 150;
    })) << "window at " << x << "," << y;
    Dimension w = 0, h = 0;
    XtVaGetValues(f->shell, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 333);
    EXPECT_EQ(h, 222);
}

TEST_F(RegistryTest, CorrectionMovesBackByTheFrameOffset) {
    Udch* node = winListAdd(winList, nullptr);
    Fake* f = fake(node);
    f->shell = XtVaAppCreateShell("vantor", nullptr, applicationShellWidgetClass, display, XmNx, 105, XmNy, 100,
                                  XmNwidth, 80, XmNheight, 80, nullptr);
    WinRec* r = rec(node);
    // The shell stands at 105 while 100 is wanted, so the frame offset is 5 and the new x is 100 -
    // 5 = 95. For y the difference is 0 and nothing moves.
    r->x = 100;
    r->y = 100;
    r->width = 80;
    r->height = 80;
    winCorrectCoords(node);  // 5 right of the wanted x: moved to 95; y already right
    Position x = 0, y = 0;
    XtVaGetValues(f->shell, XmNx, &x, XmNy, &y, nullptr);
    EXPECT_EQ(x, 95);
    EXPECT_EQ(y, 100);
    XtDestroyWidget(f->shell);
    f->shell = nullptr;
}

}  // namespace
}  // namespace vantor
