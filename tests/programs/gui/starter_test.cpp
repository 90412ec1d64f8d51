// The Program Starter on the test display: its one directory (the title
// shows the directory its commands run in, whatever the process's own
// directory is), background and terminal runs through its buttons and its
// Return key, the history in the window and in the file, and its field as
// a drop target.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <X11/keysym.h>
#include <Xm/Command.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "filewin/model/shellquote.h"
#include "foundation/strutil.h"
#include "kit/controls.h"
#include "programs/model/spawn.h"
#include "programs/starter.h"

namespace vantor {
namespace {

using namespace guitest;

std::string readFile(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

std::string shellTitle(Widget shell) {
    const char* t = nullptr;
    XtVaGetValues(shell, XmNtitle, &t, nullptr);
    return t ? t : "";
}

std::vector<std::string> visibleHistory(CmdStarter* r) {
    Widget list = XmCommandGetChild(r->command, XmDIALOG_HISTORY_LIST);
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(xmText(items[i]));
    return out;
}

class StarterTest : public GuiTest {
protected:
    std::string root, home, a, b, oldCwd;
    void SetUp() override {
        cmdForgetHistory();
        char t[] = "/tmp/vantor-starter-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        home = root + "/home";
        a = root + "/dir a";
        b = root + "/dir 'b'";
        for (const std::string& d : {home, a, b}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        setenv("HOME", home.c_str(), 1);
        // A terminal in xterm's place that runs the script it is given.
        std::string term = root + "/term";
        std::ofstream(term) << "#!/bin/sh\nexec sh \"$4\" < /dev/null\n";
        chmod(term.c_str(), 0755);
        XtermCommand = StrReplace(XtermCommand, StrShellQuote(term).c_str());
        cmdRegisterKind();
        dirModelHooks.changeDir = cmdChangeDirCB;  // as the program's wiring does
        winList = UdchMake(nullptr, nullptr);
    }
    void TearDown() override {
        if (winList) {
            UdchEmpty(winList, winListDest);
            UdchDelete(winList, nullptr);
        }
        EXPECT_EQ(cmdHist, nullptr);
        winList = nullptr;
        dirModelHooks.changeDir = nullptr;
        cmdForgetHistory();
        XtermCommand = StrReplace(XtermCommand, "xterm");
        pumpUntil([] { return cmdChildrenRunning() == 0; });
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE();
        std::string cmd = "rm -rf " + StrShellQuote(root);
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE();
        GuiTest::TearDown();
    }
    CmdStarter* open() {
        Udch* node = winListAddCmd(winList, "command");
        EXPECT_NE(node, nullptr);
        EXPECT_NE(cmdHist, nullptr);
        EXPECT_EQ(cmdView(nullptr, cmdHist), 1);
        EXPECT_TRUE(waitViewable(cmdHist->shell));
        return cmdHist;
    }
    void type(CmdStarter* r, const std::string& text) {
        XmTextFieldSetString(cmdStarterField(r), const_cast<char*>(text.c_str()));
    }
    void background(CmdStarter* r, bool on) {
        XmToggleButtonGadgetSetState(r->flagGroup->toggles[0], on, True);
        XmToggleButtonGadgetSetState(r->flagGroup->toggles[1], !on, True);
    }
};

// Every item of the starter's menus names its help page; highlighting one
// shows its line in the starter's message area, and leaving the menu gives
// back what the area showed before.
TEST_F(StarterTest, MenuItemsShowTheirHelpLineWhileHighlighted) {
    KeyedHelp help;
    CmdStarter* r = open();
    ASSERT_NE(r, nullptr);
    // Run and Close do what the Execute and Close buttons do
    const std::map<std::string, std::string> pages = {
        {"Starter > Run", "CMD_OK"},
        {"Starter > Close", "CMD_CLOSE"},
        {"Window > Iconize", "WIN_MENU_ICONIZE"},
        {"Window > Iconize other", "WIN_MENU_ICONOTHER"},
        {"Window > Iconize all to one icon", "WIN_MENU_ICONALL"},
    };
    EXPECT_EQ(menuHelpPages(r->mainWindow, help), pages);

    // the keyboard in the command line, whose line shows; the menu takes
    // the keyboard and gives it back when it closes
    Widget label = nullptr;
    XtVaGetValues(r->mainWindow, XmNmessageWindow, &label, nullptr);
    ASSERT_NE(label, nullptr);
    hoverItem(label);
    // The starter opens with the keyboard in its command line already: it
    // goes to Execute and back, so that the line is seen to come with it.
    XmProcessTraversal(r->execute, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(pumpUntil([&] { return XmGetFocusWidget(r->execute) == r->execute; }));
    XmProcessTraversal(cmdStarterField(r), XmTRAVERSE_CURRENT);
    const std::string before = KeyedHelp::line("CMD_COMMAND");
    ASSERT_TRUE(pumpUntil([&] { return mesgAreaText(r->mainWindow) == before; })) << mesgAreaText(r->mainWindow);
    struct Case {
        const char* menu;
        const char* item;
    } cases[] = {{"Starter", "Close"}, {"Window", "Iconize all to one icon"}, {"Starter", "Run"}};
    type(r, "touch ran");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " > " + c.item);
        Widget pane = postMenu(r->mainWindow, c.menu);
        ASSERT_NE(pane, nullptr);
        Widget it = XtNameToWidget(pane, c.item);
        ASSERT_NE(it, nullptr);
        hoverItem(it);
        const std::string want = KeyedHelp::line(pages.at(std::string(c.menu) + " > " + c.item).c_str());
        EXPECT_TRUE(pumpUntil([&] { return mesgAreaText(r->mainWindow) == want; })) << mesgAreaText(r->mainWindow);
        EXPECT_TRUE(releaseMenuOver(pane, label));
        EXPECT_TRUE(pumpUntil([&] { return mesgAreaText(r->mainWindow) == before; })) << mesgAreaText(r->mainWindow);
    }
    // nothing ran: the window is up and the command is still typed
    EXPECT_TRUE(isViewable(r->shell));
    EXPECT_FALSE(exists(home + "/ran"));
    EXPECT_FALSE(exists(a + "/ran"));
}

TEST_F(StarterTest, TheTitledDirectoryIsTheOneCommandsRunIn) {
    ASSERT_EQ(dirChangeDir(a.c_str()), 1);
    CmdStarter* r = open();
    EXPECT_EQ(shellTitle(r->shell), "Program Starter [" + a + "]");
    EXPECT_EQ(radValue(r->flagGroup), 1);  // "In Xterm" at first

    // The process moves on; the starter follows, title and commands alike.
    ASSERT_EQ(dirChangeDir(b.c_str()), 1);
    EXPECT_EQ(shellTitle(r->shell), "Program Starter [" + b + "]");
    // Opened over a window elsewhere: that window's directory, while the
    // process itself stays in b.
    ASSERT_EQ(cmdSetPath(r, a.c_str()), 1);
    EXPECT_EQ(shellTitle(r->shell), "Program Starter [" + a + "]");
    background(r, true);
    type(r, "pwd > here");
    press(r->execute);
    // The shell makes the file before pwd writes into it: wait for the line.
    ASSERT_TRUE(pumpUntil([&] { return readFile(a + "/here") == a + "\n"; }));
    // The event loop collects the shell once it ended: no zombie stays.
    EXPECT_TRUE(pumpUntil([] { return cmdChildrenRunning() == 0; }));
    EXPECT_FALSE(exists(b + "/here"));

    background(r, false);
    type(r, "pwd > there");
    press(r->execute);
    ASSERT_TRUE(pumpUntil([&] { return readFile(a + "/there") == a + "\n"; }));
    const std::string cut = dirCutPath(a.c_str(), 14);
    EXPECT_EQ(std::string(cmdName(r)), "Command Starter [" + cut + "]");
}

TEST_F(StarterTest, ReturnRunsTheCommandOnceAndTheHistoryKeepsIt) {
    ASSERT_EQ(dirChangeDir(a.c_str()), 1);
    CmdStarter* r = open();
    background(r, true);
    type(r, "echo run >> count");
    sendKey(cmdStarterField(r), XK_Return);
    ASSERT_TRUE(pumpUntil([&] { return exists(a + "/count"); }));
    // Whatever else Return is bound to, the command ran once.
    pumpUntil([] { return cmdChildrenRunning() == 0; });
    pump();
    EXPECT_EQ(readFile(a + "/count"), "run\n");
    EXPECT_EQ(cmdList.commands, (std::vector<std::string>{"echo run >> count"}));

    type(r, "echo b >> count");
    press(r->execute);
    press(r->execute);  // the same again: one entry
    ASSERT_TRUE(pumpUntil([&] { return readFile(a + "/count") == "run\nb\nb\n"; }));
    EXPECT_EQ(cmdList.commands, (std::vector<std::string>{"echo run >> count", "echo b >> count"}));
    EXPECT_EQ(visibleHistory(r), cmdList.commands);
    EXPECT_EQ(readFile(home + "/.zqhistory"), "echo run >> count\necho b >> count\n");
}

TEST_F(StarterTest, AStarterMadeLaterShowsTheSavedHistory) {
    std::ofstream(home + "/.zqhistory") << "make all\nls -l\n";
    CmdStarter* r = open();
    EXPECT_EQ(visibleHistory(r), (std::vector<std::string>{"make all", "ls -l"}));
    // Closing keeps the window and its text for the next showing.
    type(r, "kept");
    Window win = XtWindow(r->shell);
    press(r->close);
    ASSERT_TRUE(waitUnmapped(win));
    ASSERT_EQ(cmdView(nullptr, r), 1);
    ASSERT_TRUE(waitViewable(r->shell));
    char* text = XmTextFieldGetString(cmdStarterField(r));
    EXPECT_STREQ(text, "kept");
    XtFree(text);
}

// Dropped with the text cursor inside a quoted word, a name goes in after
// that word, never into it: Execute gives the command the typed word and
// each dropped name as one argument, and nothing in a name runs.
TEST_F(StarterTest, NamesDroppedIntoTheLineAreWordsOfTheirOwn) {
    ASSERT_EQ(dirChangeDir(a.c_str()), 1);
    const std::string rec = root + "/argrec", out = root + "/argv";
    std::ofstream(rec) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$REC_OUT.tmp\"\n"
                          "mv \"$REC_OUT.tmp\" \"$REC_OUT\"\n";
    chmod(rec.c_str(), 0755);
    setenv("REC_OUT", out.c_str(), 1);
    const std::string name = b + "/$(touch pwn)x";
    CmdStarter* r = open();
    background(r, true);
    const std::string typed = StrShellQuote(rec) + " 'hello w\xc3\xb6rld' end";
    type(r, typed);
    // Just after "hel": inside the quoted word.
    XmTextFieldSetInsertionPosition(cmdStarterField(r),
                                    static_cast<XmTextPosition>(typed.find("hel") + 3));
    ASSERT_EQ(cmdStarterDrop(r, {name}), 1);
    ASSERT_EQ(cmdStarterDrop(r, {name, "two words"}), 1);
    char* text = XmTextFieldGetString(cmdStarterField(r));
    const std::string q = StrShellQuote(name);
    EXPECT_EQ(std::string(text), StrShellQuote(rec) + " 'hello w\xc3\xb6rld' " + q + " " + q +
                                     " 'two words' end");
    XtFree(text);
    press(r->execute);
    ASSERT_TRUE(pumpUntil([&] { return exists(out); }));
    const std::string args = std::string("hello w\xc3\xb6rld") + '\0' + name + '\0' + name +
                             '\0' + "two words" + '\0' + "end" + '\0';
    EXPECT_EQ(readFile(out), args);
    pumpUntil([] { return cmdChildrenRunning() == 0; });
    EXPECT_FALSE(exists(a + "/pwn"));
    EXPECT_FALSE(exists(b + "/pwn"));
    EXPECT_EQ(cmdStarterDrop(r, {}), 0);
    EXPECT_EQ(cmdStarterDrop(nullptr, {name}), 0);
}

// The command line is a field like any other: Home, End, Ctrl+A and Ctrl+E
// go to its ends (not to the history's first and last command), control
// keys type nothing, and Up still brings back the history.
TEST_F(StarterTest, LineKeysMoveInTheCommandLineAndUpRecallsTheHistory) {
    std::ofstream(home + "/.zqhistory") << "make all\nls -l\n";
    CmdStarter* r = open();
    Widget field = cmdStarterField(r);
    focusWindow(field);
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(pumpUntil([&] { return XmGetFocusWidget(field) == field; }));
    auto text = [&] {
        char* t = XmTextFieldGetString(field);
        std::string out = t ? t : "";
        XtFree(t);
        return out;
    };
    struct Key {
        KeySym sym;
        unsigned int mods;
        long caret;
    } keys[] = {{XK_Home, 0, 0}, {XK_End, 0, 7}, {XK_a, ControlMask, 0}, {XK_e, ControlMask, 7}};
    for (const Key& k : keys) {
        SCOPED_TRACE(XKeysymToString(k.sym));
        type(r, "echo hi");
        XmTextFieldSetInsertionPosition(field, 3);
        pump();
        sendKey(field, k.sym, k.mods);
        EXPECT_TRUE(pumpUntil([&] { return XmTextFieldGetInsertionPosition(field) == k.caret; }))
            << XmTextFieldGetInsertionPosition(field);
        EXPECT_EQ(text(), "echo hi");
    }
    sendKey(field, XK_b, ControlMask);
    sendKey(field, XK_q);
    EXPECT_TRUE(pumpUntil([&] { return text() == "echo hiq"; })) << text();
    sendKey(field, XK_Up);
    EXPECT_TRUE(pumpUntil([&] { return text() == "make all" || text() == "ls -l"; })) << text();
}

TEST_F(StarterTest, AnEmptyCommandRunsNothingAndAddsNothing) {
    ASSERT_EQ(dirChangeDir(a.c_str()), 1);
    CmdStarter* r = open();
    type(r, "");
    press(r->execute);
    pump();
    EXPECT_EQ(cmdChildrenRunning(), 0);
    EXPECT_TRUE(cmdList.commands.empty());
    EXPECT_FALSE(exists(home + "/.zqhistory"));
    EXPECT_EQ(cmdStarterField(nullptr), nullptr);
}

}  // namespace
}  // namespace vantor
