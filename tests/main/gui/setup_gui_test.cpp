// The setup file with real windows on the test display: what is saved
// comes back as the same windows, in the same registry order, places,
// views and layouts; an iconified window comes back iconified; windows on
// directories that are gone are left out and named once.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "filewin/commands.h"
#include "filewin/filewin.h"
#include "filewin/geometry.h"
#include "filewin/model/history.h"
#include "main/setup.h"
#include "programs/starter.h"

namespace vantor {
namespace {

using namespace guitest;

// A missing file reads as an empty string. Zero bytes are kept, which the comparison with the
// damaged file relies on.
std::string readFile(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The record's object is a FileWindow or a CmdStarter depending on its kind, so check the kind
// before casting it.
WinRec* recOf(Udch* n) { return static_cast<WinRec*>(n->item); }

// The screen position of a shell's window (what the user sees).
std::pair<int, int> screenPos(Widget shell) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(display, XtWindow(shell), rootWindow, 0, 0, &rx, &ry, &child);
    return {rx, ry};
}

// Holds copies of the values, so a list taken before the windows are closed can be compared
// afterwards. Path, view and layout stay empty or 0 for windows that are not file windows.
struct Seen {
    unsigned short kind;
    std::string path;  // file windows
    int view, layout;
    int x, y, width, height;
};

// Gives each test its own HOME and directories under a temporary root, and an empty window
// registry. HOME, the current directory and the registry belong to the whole process, so TearDown
// puts them back.
class SetupGui : public GuiTest {
protected:
    std::string root, home, oldCwd, oldHome;
    bool hadHome = false;

    void SetUp() override {
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        if (const char* h = getenv("HOME")) {
            // Tells an unset HOME from an empty one, so that TearDown can unset it again.
            hadHome = true;
            oldHome = h;
        }
        // mkdtemp writes the final name into its argument, so this has to be a writable array.
        char t[] = "/tmp/vantor-setupgui-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        home = root + "/home";
        for (const char* d : {"/home", "/one", "/two", "/three"}) ASSERT_EQ(mkdir((root + d).c_str(), 0755), 0);
        // Set before any setup call, because the tests expect the setup file in this directory.
        setenv("HOME", home.c_str(), 1);
        cmdForgetHistory();
        mwinRegisterKind();
        cmdRegisterKind();
        // Creates the head of the registry; windows are added behind it, which is why the loops
        // start at winList->next.
        winList = winListAdd(nullptr, "TOP");
        histClear(histList);
        mwinExiting = 0;
    }
    void TearDown() override {
        // Windows are closed while the registry still exists; the head goes after them.
        clearWindows();
        if (winList) UdchEmptyAndDel(winList, winListDest);
        winList = nullptr;
        pump();
        histClear(histList);
        cmdForgetHistory();
        if (hadHome)
            setenv("HOME", oldHome.c_str(), 1);
        else
            unsetenv("HOME");
        // open() leaves the process inside the tree that is about to be removed, so step out of it
        // first.
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
        GuiTest::TearDown();
    }

    // Closes every window, leaving the registry's head.
    void clearWindows() {
        while (winList && winList->next) ASSERT_TRUE(UdchDelete(winList->next, winListDest));
        pump();
    }

    void placeAt(Widget shell, int x, int y) {
        int tries = 0;
        // A window manager may ignore or shift a move, so the request is repeated on checks 0, 20,
        // 40 and so on. The tolerance leaves room for the frame: for 60, 40 an x from 21 to 99 and
        // a y from -19 to 99 will do. The exact place is not important, since tests compare with
        // what seen() measured before the save.
        EXPECT_TRUE(pumpUntil([&] {
            auto p = screenPos(shell);
            if (std::abs(p.first - x) < 40 && std::abs(p.second - y) < 60) return true;
            if (tries++ % 20 == 0) XMoveWindow(display, XtWindow(shell), x, y);
            return false;
        })) << "the window did not move to " << x << "," << y;
    }

    FileWindow* open(const std::string& dir, int view, int layout, int x, int y) {
        // The directory reaches the new window only as the current directory, so this must come
        // before winListAdd.
        EXPECT_EQ(chdir(dir.c_str()), 0);
        Udch* node = winListAdd(winList, "mainwin");
        EXPECT_NE(node, nullptr);
        FileWindow* w = static_cast<FileWindow*>(recOf(node)->object);
        // View and layout are set before mwinView puts the window on the screen.
        w->viewMode = static_cast<uint16_t>(view);
        w->layoutStyle = static_cast<uint16_t>(layout);
        mwinView(w);
        topShell = w->shell;
        EXPECT_TRUE(waitViewable(w->shell));
        placeAt(w->shell, x, y);
        // Both the file list and the tree have to be up before a test goes on to save or close the
        // window.
        EXPECT_TRUE(pumpUntil([&] { return w->filesShown && w->treeShown; }));
        return w;
    }

    CmdStarter* openStarter(int x, int y) {
        Udch* node = winListAddCmd(winList, "command");
        EXPECT_NE(node, nullptr);
        CmdStarter* s = static_cast<CmdStarter*>(recOf(node)->object);
        cmdView(nullptr, s);
        EXPECT_TRUE(waitViewable(s->shell));
        placeAt(s->shell, x, y);
        return s;
    }

    // Every registered window with a shell, in registry order.
    std::vector<Seen> seen() {
        std::vector<Seen> out;
        for (Udch* n = winList->next; n; n = n->next) {
            Widget sh = winGetShellFromList(n);
            // Entries without a shell are skipped, so an index here need not match the position in
            // the registry.
            if (!sh) continue;
            Seen s{recOf(n)->kind, "", 0, 0, 0, 0, 0, 0};
            auto p = screenPos(sh);
            s.x = p.first;
            s.y = p.second;
            s.width = wdgWidth(sh);
            s.height = wdgHeight(sh);
            if (s.kind == kWinFile) {
                FileWindow* w = static_cast<FileWindow*>(recOf(n)->object);
                s.path = w->path;
                s.view = w->viewMode;
                s.layout = w->layoutStyle;
            }
            out.push_back(s);
        }
        return out;
    }

    // Every window registered is shown and stands where `want` says.
    bool allBack(const std::vector<Seen>& want) {
        // Meant to be polled: it is false while windows are still missing or moving. Kind, path
        // and order must match exactly, while places and sizes may differ by 12 pixels: a width of
        // 412 passes for 400, 413 does not. View and layout are not compared.
        std::vector<Seen> got = seen();
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].kind != want[i].kind || got[i].path != want[i].path) return false;
            if (std::abs(got[i].x - want[i].x) > 12 || std::abs(got[i].y - want[i].y) > 12) return false;
            if (std::abs(got[i].width - want[i].width) > 12 || std::abs(got[i].height - want[i].height) > 12)
                return false;
        }
        return true;
    }

    // True once no window with a shell is still in the state it was created with; tests wait for
    // this before they iconify or save.
    bool followed() {
        for (Udch* n = winList->next; n; n = n->next)
            if (winGetShellFromList(n) && recOf(n)->state == kWinStateNew) return false;
        return true;
    }
};

TEST_F(SetupGui, WindowsComeBackInOrderPlaceViewAndLayout) {
    // The two windows differ in directory, view, layout and place, so values restored to the wrong
    // one show up.
    FileWindow* a = open(root + "/one", 3, 1, 60, 40);
    FileWindow* b = open(root + "/two", 2, 3, 520, 300);
    openStarter(300, 620);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return followed(); }));
    // Pushed oldest first, as the newest entry ends up at index 0: "one" is then at 0 and "three"
    // at 2.
    histPush(histList, (root + "/three").c_str());
    histPush(histList, (root + "/two").c_str());
    histPush(histList, (root + "/one").c_str());
    std::vector<Seen> before = seen();
    ASSERT_EQ(before.size(), 3u);

    ASSERT_EQ(mwinSaveSetup(), 1);
    std::string file = readFile(home + "/.vantorrc");
    ASSERT_NE(file.find("[Windows]"), std::string::npos) << file;

    clearWindows();
    histClear(histList);
    // Moves away from "two", where the last open() left the process, so a restored path cannot
    // simply come from the current directory.
    ASSERT_EQ(chdir(root.c_str()), 0);
    mwinReadSetup();
    EXPECT_TRUE(setupUnrestored().empty());
    EXPECT_FALSE(setupFileUnreadable());
    // The text after << is built only if the wait fails, so it shows the windows as they stood at
    // that moment.
    ASSERT_TRUE(pumpUntil([&] { return allBack(before); }, 10000)) << [&] {
        std::string s;
        for (const Seen& x : seen())
            s += std::to_string(x.kind) + " " + x.path + " " + std::to_string(x.x) + "," + std::to_string(x.y) + " " +
                 std::to_string(x.width) + "x" + std::to_string(x.height) + "\n";
        return s + "\nfile:\n" + file;
    }();
    std::vector<Seen> after = seen();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].view, before[i].view) << i;
        EXPECT_EQ(after[i].layout, before[i].layout) << i;
    }
    EXPECT_EQ(histCount(histList), 3);
    EXPECT_EQ(std::string(histList[0]), root + "/one");
    EXPECT_EQ(std::string(histList[2]), root + "/three");
}

TEST_F(SetupGui, IconifiedWindowComesBackIconified) {
    FileWindow* a = open(root + "/one", 1, 2, 100, 100);
    FileWindow* b = open(root + "/two", 1, 2, 400, 200);
    ASSERT_TRUE(pumpUntil([&] { return followed(); }));
    xiconize(b->shell);
    // Waits for the registry to note the change, not just for the window manager, since the save
    // works from the registry.
    ASSERT_TRUE(pumpUntil([&] { return recOf(winGetListFromObj(b))->state == kWinStateHidden; }));
    (void)a;
    ASSERT_EQ(mwinSaveSetup(), 1);

    clearWindows();
    mwinReadSetup();
    // newest first: the window on "two" is the first in the registry
    Udch* first = winListFindFirst(winList, kWinFile);
    ASSERT_NE(first, nullptr);
    FileWindow* back = static_cast<FileWindow*>(recOf(first)->object);
    EXPECT_EQ(std::string(back->path), root + "/two");
    EXPECT_TRUE(pumpUntil([&] { return wmState(back->shell) == IconicState; }));
    FileWindow* other = static_cast<FileWindow*>(recOf(first->next)->object);
    EXPECT_TRUE(waitViewable(other->shell));
    EXPECT_EQ(wmState(other->shell), NormalState);
}

// Twenty windows on directories that are gone: the ones that exist come
// back, the others are named in one message box (and one stderr line).
TEST_F(SetupGui, MissingDirectoriesAreNamedOnce) {
    std::string text = "[Windows]\n";
    for (int i = 0; i < 20; ++i)
        text += "window:0:10:10:400:300:0:0:1:2:1:" + root + "/gone" + std::to_string(i) + "\n";
    // The one good line comes last, so reading has to go on past twenty failures to reach it.
    text += "window:0:10:10:400:300:0:0:1:2:1:" + root + "/one\n";
    std::ofstream(home + "/.vantorrc") << text;
    mwinReadSetup();
    ASSERT_EQ(setupUnrestored().size(), 20u);
    EXPECT_EQ(setupUnrestored()[3], root + "/gone3");
    EXPECT_EQ(winListCount(winList, kWinFile), 1);
    Udch* first = winListFindFirst(winList, kWinFile);
    FileWindow* w = static_cast<FileWindow*>(recOf(first)->object);
    ASSERT_TRUE(waitViewable(w->shell));
    topShell = w->shell;

    Widget box = nullptr;
    std::string message;
    // Prepared before the report is requested: the first function tells when the box is up, the
    // second reads its text and then presses OK.
    inLoop([&] {
            box = findWidget(topShell, "*Windows not restored");
            return box && XtIsManaged(box);
        },
        [&] {
            message = xmResource(box, XmNmessageString);
            press(findWidget(box, "OK"));
        });
    setupReportUnrestored();
    setupReportUnrestored();  // asked twice, shown once
    ASSERT_TRUE(pumpUntil([&] { return pendingLoops() == 0 && !message.empty(); }));
    // Each name is searched with its line end, so that gone1 is not found inside gone10; the last
    // name needs one added.
    message += "\n";
    for (int i = 0; i < 20; ++i) EXPECT_NE(message.find(root + "/gone" + std::to_string(i) + "\n"), std::string::npos) << i;
    EXPECT_EQ(message.find(root + "/one"), std::string::npos);
    pump();
    box = findWidget(topShell, "*Windows not restored");
    EXPECT_TRUE(!box || !XtIsManaged(box)) << "a second box";
}

// A file that cannot be read is not used, and Exit leaves it as it was;
// Save Options replaces it.
TEST_F(SetupGui, DamagedFileIsKeptByExitAndReplacedBySaveOptions) {
    // The zero bytes are added by count because a literal would end at the first one. The window
    // line before them looks usable, yet no window may come from it: the file is rejected as a
    // whole.
    const std::string junk = std::string("[Windows]\nwindow:0:1:1:300:300:0:0:1:1:1:/\n") + std::string(3, '\0') + "junk\n";
    const std::string path = home + "/.vantorrc";
    std::ofstream(path, std::ios::binary) << junk;
    mwinReadSetup();
    EXPECT_TRUE(setupFileUnreadable());
    EXPECT_EQ(winListCount(winList, kWinFile), 0);
    // With a window open, a save that did go through would change the file, so the comparison
    // below means something.
    open(root + "/one", 1, 2, 50, 50);

    // This flag is what makes the same save call act as Exit: it reports success but does not
    // touch the unreadable file.
    mwinExiting = 1;
    EXPECT_EQ(mwinSaveSetup(), 1);
    mwinExiting = 0;
    EXPECT_EQ(readFile(path), junk);

    EXPECT_EQ(mwinSaveSetup(), 1);
    std::string now = readFile(path);
    EXPECT_EQ(now.find('\0'), std::string::npos);
    EXPECT_NE(now.find(root + "/one"), std::string::npos) << now;
    // A completed save also clears the unreadable mark, as the file on disk is now a good one.
    EXPECT_FALSE(setupFileUnreadable());
}

}  // namespace
}  // namespace vantor
