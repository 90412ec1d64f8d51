// The Remove dialog on the test display, opened from a real file window the
// way its Delete command opens it, started through its Start button, and
// its message boxes answered from inside their own loops: what is removed,
// what stays, which boxes appear with which text, and whether the dialog
// closes.
#include "support/guitest.h"
#include "filewin/fwfixture.h"
#include "gui/boxwatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/copyengine.h"
#include "dialogs/removedlg.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/loading.h"
#include "kit/controls.h"

namespace vantor {
namespace {

using guitest::isViewable;
using guitest::pump;
using guitest::pumpUntil;

void touch(const std::string& path) { std::ofstream(path) << "x"; }
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}
int countEntries(const std::string& dir) {
    std::string cmd = "ls -A '" + dir + "' | wc -l";
    FILE* p = popen(cmd.c_str(), "r");
    int n = -1;
    if (p) {
        if (fscanf(p, "%d", &n) != 1) n = -1;
        pclose(p);
    }
    return n;
}

// The boxes the dialog shows, in the order of their names' use.
const char* const kBoxNames[] = {"RemoveAsk", "RemoveError", "RemoveBreak", "Remove End"};

using dlgtest::Answer;
using dlgtest::kWmClose;
constexpr unsigned char kOk = XmDIALOG_OK_BUTTON;
constexpr unsigned char kCancel = XmDIALOG_CANCEL_BUTTON;
constexpr unsigned char kHelp = XmDIALOG_HELP_BUTTON;

class RemoveDialogTest : public fwtest::Windows, public dlgtest::BoxWatcher {
public:
    std::string dir;
    FileWindow* w = nullptr;

    void SetUp() override {
        Windows::SetUp();
        if (HasFatalFailure()) return;
        remRegisterKind();
        mwinHooks.remove = remOpenFor;
        dir = root + "/here";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        w = Windows::open(dir, 0, 0);
        ASSERT_NE(w, nullptr);
        watchDialog<RemoveDialog>([this] { return w ? dlg() : nullptr; }, kBoxNames);
    }
    void TearDown() override {
        stopWatching();
        Windows::TearDown();
    }

    RemoveDialog* dlg() { return static_cast<RemoveDialog*>(w->removeDialog); }
    std::string at(const std::string& name) { return dir + "/" + name; }

    // Opens the dialog as the window's Delete command does.
    int open(const std::vector<std::string>& names, int source = kDelSelection) {
        return mwinRequestRemove(w, names, source);
    }
    void setOptions(bool ask, bool emptyDirs, bool recursive) {
        bool states[] = {ask, emptyDirs, recursive};
        for (int i = 0; i < 3; ++i)
            XmToggleButtonGadgetSetState(dlg()->flagBoxes->toggles[i], states[i], True);
    }
    void setFilters(const char* remove, const char* keep) {
        XmTextFieldSetString(dlg()->removeFilterField->text, const_cast<char*>(remove));
        XmTextFieldSetString(dlg()->keepFilterField->text, const_cast<char*>(keep));
    }
    // Presses Start and waits until the run is over and its boxes answered.
    void start(int timeoutMs = 10000) {
        ASSERT_NE(dlg(), nullptr);
        ASSERT_NE(dlg()->shell, nullptr);
        dlg()->lastOutcome = RunOutcome{};
        guitest::press(dlg()->startButton);
        ASSERT_TRUE(pumpUntil(
            [&] { return dlg()->lastOutcome.end != RunEnd::Nothing && !dlg()->busy; },
            timeoutMs));
        pump();
    }
    bool shown() { return dlg() && dlg()->shell && isViewable(dlg()->shell); }
};

TEST_F(RemoveDialogTest, EveryMenuItemNamesItsHelpPage) {
    guitest::KeyedHelp help;
    touch(at("plain"));
    ASSERT_EQ(open({at("plain")}), 1);
    RemoveDialog* r = dlg();
    ASSERT_NE(r, nullptr);
    const std::map<std::string, std::string> pages = {
        {"Remove > Start", "REM_OK"},
        {"Remove > Close", "REM_CLOSE"},
        {"Window > Iconize", "WIN_MENU_ICONIZE"},
        {"Window > Iconize other", "WIN_MENU_ICONOTHER"},
        {"Window > Iconize all to one icon", "WIN_MENU_ICONALL"},
    };
    EXPECT_EQ(guitest::menuHelpPages(r->container, help), pages);
}

TEST_F(RemoveDialogTest, OpensWithTheListAndTheOptionsOffOnOffEachTimeItIsMade) {
    touch(at("a b"));
    touch(at("plain"));
    ASSERT_EQ(open({at("a b"), at("plain")}), 1);
    RemoveDialog* r = dlg();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(guitest::waitViewable(r->shell));
    char* title = nullptr;
    XtVaGetValues(r->shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Remove");
    char* files = XmTextFieldGetString(r->filesField->text);
    EXPECT_EQ(std::string(files), "'" + at("a b") + "' " + at("plain"));
    XtFree(files);
    EXPECT_FALSE(XmTextFieldGetEditable(r->filesField->text));
    char* filter = XmTextFieldGetString(r->removeFilterField->text);
    EXPECT_STREQ(filter, "*");
    XtFree(filter);
    EXPECT_EQ(guitest::labelText(r->stateLabel), "Remove State ");
    // The title shortens the list as read: its first character, "..", and
    // its end, however long the list is.
    struct Title {
        std::vector<std::string> names;
        const char* title;
    } titles[] = {
        {{"/a"}, "Remove [/a]"},
        {{"/tmp/one", "/tmp/two words"}, "Remove [/..one '/tmp/two words']"},
        {{"/x", "/y", "/z", "/v", "/w", "/u", "/t", "/s", "/r", "/q", "/p", "/o", "/n"},
         "Remove [/../t /s /r /q /p /o /n]"},
        {{"/first", "/2", "/3", "/4", "/a-rather-long-last-name"}, "Remove [/..ather-long-last-name]"},
    };
    std::vector<std::string> kept = r->sources;
    for (const Title& t : titles) {
        r->sources = t.names;
        EXPECT_STREQ(remName(r), t.title);
    }
    r->sources = kept;
    ASSERT_EQ(r->flagBoxes->count, 3);
    const char* labels[] = {"Ask for every file", "Remove empty Directories",
                            "Recursive Remove (danger)"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(guitest::labelText(r->flagBoxes->toggles[i]), labels[i]);

    // Changed options survive a reopening of the shown window, not its
    // closing.
    setOptions(true, false, true);
    ASSERT_EQ(open({at("plain")}), 1);
    EXPECT_EQ(radValueNum(r->flagBoxes, 0), 1);
    files = XmTextFieldGetString(r->filesField->text);
    EXPECT_EQ(std::string(files), at("plain"));
    XtFree(files);
    guitest::press(r->closeButton);
    ASSERT_TRUE(pumpUntil([&] { return r->shell == nullptr; }));
    ASSERT_EQ(open({at("plain")}), 1);
    ASSERT_EQ(dlg(), r);  // one dialog per window
    EXPECT_EQ(radValueNum(r->flagBoxes, 0), 0);
    EXPECT_EQ(radValueNum(r->flagBoxes, 1), 1);
    EXPECT_EQ(radValueNum(r->flagBoxes, 2), 0);
    EXPECT_EQ(winListCount(winList, kWinRemove), 1);
}

// One path of each kind under each set of options: what is left, which
// boxes came, and whether the dialog closed.
TEST_F(RemoveDialogTest, WhatARunRemovesAndHowItEnds) {
    struct Case {
        const char* what;
        std::function<void(RemoveDialogTest&)> make;  // under dir/t
        bool ask, emptyDirs, recursive;
        const char* removeFilter;
        const char* keepFilter;
        std::vector<Answer> answers;
        std::vector<std::string> boxes;      // names of the boxes seen, in order
        std::vector<std::string> kept;       // below dir/t ("" = t itself)
        std::vector<std::string> gone;
        bool closes;
    };
    const std::string failed = "Remove End: Error detected by removing the file list";
    const std::string aborted = "Remove End: Removing the selected files is aborted";
    auto mkdirs = [](RemoveDialogTest& t, std::vector<std::string> dirs,
                     std::vector<std::string> files) {
        for (auto& d : dirs) mkdir(t.at(d).c_str(), 0755);
        for (auto& f : files) touch(t.at(f));
    };
    Case cases[] = {
        {"a file with the default options",
         [&](RemoveDialogTest& t) { mkdirs(t, {}, {"t"}); }, false, true, false, "*", "", {}, {},
         {}, {""}, true},
        {"an empty directory", [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {}); }, false, true,
         false, "*", "", {}, {}, {}, {""}, true},
        {"a directory that holds a file, without recursion",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, false, true, false, "*", "",
         {{"RemoveError", kOk}, {"Remove End", kOk}},
         {"RemoveError: Error by Removing\n[" + std::string("@t") + "]", failed}, {"t/f"}, {},
         false},
        {"a tree with recursion",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t", "t/d", "t/d/e"}, {"t/f", "t/d/g", "t/d/e/h"}); },
         false, true, true, "*", "", {}, {}, {}, {""}, true},
        {"ask: Continue keeps the file and its directory is reported",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, true, true, true, "*", "",
         {{"RemoveAsk", kCancel}, {"RemoveError", kOk}, {"Remove End", kOk}},
         {"RemoveAsk: Remove file\n[@t/f]\nare you shure ?", "RemoveError: Error by Removing\n[@t]",
          failed},
         {"t/f"}, {}, false},
        {"ask: Remove removes the file and then its directory",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, true, true, true, "*", "",
         {{"RemoveAsk", kOk}}, {"RemoveAsk: Remove file\n[@t/f]\nare you shure ?"}, {}, {""},
         true},
        {"ask: Cancel ends the run as aborted",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, true, true, true, "*", "",
         {{"RemoveAsk", kHelp}, {"Remove End", kOk}},
         {"RemoveAsk: Remove file\n[@t/f]\nare you shure ?", aborted}, {"t/f"}, {}, false},
        {"ask: a box closed by the window manager aborts and removes nothing",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, true, true, true, "*", "",
         {{"RemoveAsk", kWmClose}, {"Remove End", kOk}},
         {"RemoveAsk: Remove file\n[@t/f]\nare you shure ?", aborted}, {"t/f"}, {}, false},
        {"remove filter *.o with recursion: only .o files go, no error boxes",
         [&](RemoveDialogTest& t) {
             mkdirs(t, {"t", "t/s", "t/k"}, {"t/x.o", "t/y.c", "t/s/z.o", "t/k/w.c", "t/k/v.o"});
         },
         false, true, true, "*.o", "", {{"Remove End", kOk}}, {failed},
         {"t/y.c", "t/k/w.c"}, {"t/x.o", "t/s", "t/k/v.o"}, false},
        {"keep filter *.h with recursion: all but .h files go",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t", "t/s"}, {"t/a.h", "t/b.c", "t/s/c.c"}); },
         false, true, true, "*", "*.h", {{"Remove End", kOk}}, {failed}, {"t/a.h"},
         {"t/b.c", "t/s"}, false},
        {"a remove filter that is not a pattern stops before anything is removed",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/a.o"}); }, false, true, true, "[", "",
         {{"Remove End", kOk}}, {"Remove End: The pattern [[] is not a valid wildcard; nothing removed"},
         {"t/a.o"}, {}, false},
        {"a path that does not exist is an error of that path",
         [&](RemoveDialogTest&) {}, false, true, false, "*", "",
         {{"RemoveError", kOk}, {"Remove End", kOk}},
         {"RemoveError: Error by Removing\n[@t]", failed + "\n[No such file or directory]"}, {},
         {}, false},
        {"the error box's Cancel aborts the run",
         [&](RemoveDialogTest& t) { mkdirs(t, {"t"}, {"t/f"}); }, false, true, false, "*", "",
         {{"RemoveError", kCancel}, {"Remove End", kOk}},
         {"RemoveError: Error by Removing\n[@t]", aborted}, {"t/f"}, {}, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = at("t");
        std::system(("rm -rf '" + t + "'").c_str());
        c.make(*this);
        ASSERT_EQ(open({t}), 1);
        ASSERT_TRUE(guitest::waitViewable(dlg()->shell));
        setOptions(c.ask, c.emptyDirs, c.recursive);
        setFilters(c.removeFilter, c.keepFilter);
        script = c.answers;
        next = 0;
        seen.clear();
        start();
        std::vector<std::string> names;
        for (const std::string& s : seen) names.push_back(s);
        // "@" stands for the test's directory in the expected texts.
        std::vector<std::string> want;
        for (std::string b : c.boxes) {
            for (size_t p; (p = b.find('@')) != std::string::npos;) b.replace(p, 1, dir + "/");
            want.push_back(b);
        }
        // "Remove End" after a failure carries the system's reason where one
        // came; compare those by their first line unless the case names it.
        for (size_t i = 0; i < names.size() && i < want.size(); ++i)
            if (want[i] == failed) names[i] = names[i].substr(0, names[i].find('\n'));
        EXPECT_EQ(names, want);
        EXPECT_EQ(next, c.answers.size()) << "not every expected box came";
        for (const std::string& k : c.kept)
            EXPECT_TRUE(exists(k.empty() ? t : at(k))) << "kept: " << k;
        for (const std::string& g : c.gone)
            EXPECT_FALSE(exists(g.empty() ? t : at(g))) << "gone: " << g;
        EXPECT_EQ(dlg()->shell == nullptr, c.closes);
        if (dlg()->shell) {
            guitest::press(dlg()->closeButton);
            ASSERT_TRUE(pumpUntil([&] { return dlg()->shell == nullptr; }));
        }
    }
}

// The list travels whole: a name with blanks or a newline is one path, and
// the names with the same words stay; a symbolic link to a directory goes
// as a link, whatever the options.
TEST_F(RemoveDialogTest, NamesAreRemovedWholeAndLinksAsLinks) {
    struct Case {
        const char* what;
        bool recursive;
    } cases[] = {{"default options", false}, {"recursive", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mkdir(at("target").c_str(), 0755);
        touch(at("target/inside"));
        ASSERT_EQ(symlink(at("target").c_str(), at("link").c_str()), 0);
        for (const char* n : {"a b", "a", "b", "line\nbreak", "line", "break"}) touch(at(n));
        ASSERT_EQ(open({at("a b"), at("link"), at("line\nbreak")}), 1);
        setOptions(false, true, c.recursive);
        script.clear();
        seen.clear();
        start();
        EXPECT_TRUE(seen.empty()) << seen.front();
        EXPECT_EQ(dlg()->shell, nullptr);
        for (const char* n : {"a b", "link", "line\nbreak"}) EXPECT_FALSE(exists(at(n))) << n;
        for (const char* n : {"a", "b", "line", "break", "target/inside"})
            EXPECT_TRUE(exists(at(n))) << n;
        std::system(("rm -rf '" + dir + "'/*").c_str());
    }
}

// The dialog lives as long as its file window: closing the window takes
// an idle dialog with it, and a busy one keeps the window open.
TEST_F(RemoveDialogTest, ClosingTheFileWindowTakesTheDialogWithIt) {
    touch(at("f"));
    ASSERT_EQ(open({at("f")}), 1);
    Window win = XtWindow(dlg()->shell);
    ASSERT_NE(winGetListFromObj(w), nullptr);
    bool refused = false;
    whileBusy = [&] { refused = UdchDelete(winGetListFromObj(w), winListDest) == 0; };
    script = {{"RemoveAsk", kHelp}, {"Remove End", kOk}};
    setOptions(true, true, false);
    start();
    EXPECT_TRUE(refused) << "the file window closed under a running removal";
    ASSERT_NE(winGetListFromObj(w), nullptr);
    ASSERT_NE(dlg()->shell, nullptr);

    ASSERT_EQ(UdchDelete(winGetListFromObj(w), winListDest), 1);
    w = nullptr;
    pump();
    EXPECT_TRUE(guitest::waitUnmapped(win));
    EXPECT_EQ(winListCount(winList, kWinRemove), 0);
    EXPECT_TRUE(exists(at("f")));
}

// Relative names are the window's: the process's directory may be another.
TEST_F(RemoveDialogTest, RelativeNamesAreTakenInTheWindowsDirectory) {
    touch(at("rel"));
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(open({"rel"}), 1);
    start();
    EXPECT_FALSE(exists(at("rel")));
    EXPECT_EQ(dlg()->shell, nullptr);
}

// An empty list removes nothing and closes; the window shows what a run
// removed at once.
TEST_F(RemoveDialogTest, EmptyListClosesAndTheWindowShowsTheResultAtOnce) {
    touch(at("one"));
    touch(at("two"));
    mwinShowChanges();
    ASSERT_EQ(w->iconCount, 2);
    ASSERT_EQ(open({}, kDelEmpty), 1);
    start();
    EXPECT_EQ(dlg()->shell, nullptr);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(exists(at("one")));

    ASSERT_EQ(open({at("one")}), 1);
    // The refresh timer must not be the one that shows it.
    if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
    w->refreshTimer = 0;
    start();
    EXPECT_FALSE(exists(at("one")));
    EXPECT_EQ(w->iconCount, 1);
}

// Stop asks first; Continue goes on, Cancel stops before the next path.
// While the run is going, neither closing nor a new opener touches it.
TEST_F(RemoveDialogTest, StopAndTheBusyDialog) {
    constexpr int kFiles = 2000;
    mkdir(at("big").c_str(), 0755);
    for (int i = 0; i < kFiles; ++i) {
        int fd = ::open(at("big/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    touch(at("other"));
    // Every progress call finds the interval passed: the display is served
    // before each path, however fast the machine removes, and the test's
    // watcher looks at each.
    RunClock saved = remRunClock;
    int64_t fakeMs = 0;
    remRunClock = [&fakeMs, this] {
        poke();
        return fakeMs += 100;
    };
    int savedInterval = cpyProgressIntervalMs;
    cpyProgressIntervalMs = 0;
    struct Restore {
        RunClock& clock;
        RunClock saved;
        int interval;
        ~Restore() {
            clock = saved;
            cpyProgressIntervalMs = interval;
        }
    } restore{remRunClock, saved, savedInterval};
    ASSERT_EQ(open({at("big")}), 1);
    setOptions(false, true, true);
    RemoveDialog* r = dlg();
    int leftAtStop = -1;
    bool refusedClose = false, refusedOpen = false, runUntouched = false;
    std::string stopLabel;
    // Everything below happens while the run waits for the Stop question.
    onBox = [&](const std::string& box) {
        if (box != "RemoveBreak") return;
        leftAtStop = countEntries(at("big"));
        stopLabel = guitest::labelText(r->startButton);
        refusedClose = remHide(r) == 0 && r->shell != nullptr;
        guitest::sendDeleteWindow(r->shell);
        refusedOpen = open({at("other")}) == 0;
        runUntouched = r->sources == std::vector<std::string>{at("big")} &&
                       r->runner.running().sources == std::vector<std::string>{at("big")};
    };
    script = {{"RemoveBreak", kCancel}, {"Remove End", kOk}};
    // Stop once removing is under way (the counting pass before it may be
    // stopped too, but then there is no whole-run line to look at).
    std::function<void()> stopOnceRemoving = [&] {
        if (guitest::labelText(r->progressLabel).find("entries") == std::string::npos)
            whileBusy = stopOnceRemoving;
        else
            guitest::press(r->startButton);  // now Stop
    };
    whileBusy = stopOnceRemoving;
    start(30000);
    EXPECT_EQ(stopLabel, "Stop");
    EXPECT_TRUE(refusedClose);
    EXPECT_TRUE(refusedOpen);
    EXPECT_TRUE(runUntouched);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "Remove End: Removing the selected files is aborted");
    EXPECT_GT(leftAtStop, 0) << "the run ended before Stop was seen";
    EXPECT_EQ(countEntries(at("big")), leftAtStop) << "removed past the Stop";
    EXPECT_TRUE(exists(at("other")));
    EXPECT_TRUE(shown());
    EXPECT_EQ(guitest::labelText(r->startButton), "Start");
    EXPECT_TRUE(XtIsSensitive(r->closeButton));
    // The whole-run line was shown while it went.
    EXPECT_NE(guitest::labelText(r->progressLabel).find("entries"), std::string::npos)
        << guitest::labelText(r->progressLabel);

    // Continue in the Stop question goes on to the end.
    onBox = nullptr;
    script = {{"RemoveBreak", kOk}};
    seen.clear();
    next = 0;
    whileBusy = [&] { guitest::press(r->startButton); };
    start(30000);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(exists(at("big")));
    EXPECT_EQ(r->shell, nullptr);
}

// Idle and asking, for the documentation; written only when
// VANTOR_SHOT_DIR names a directory.
TEST_F(RemoveDialogTest, Screenshots) {
    const char* shots = getenv("VANTOR_SHOT_DIR");
    if (!shots) GTEST_SKIP() << "set VANTOR_SHOT_DIR to write the screenshots";
    mkdir(at("project").c_str(), 0755);
    touch(at("project/main.o"));
    touch(at("notes draft.txt"));
    ASSERT_EQ(open({at("project"), at("notes draft.txt")}), 1);
    RemoveDialog* r = dlg();
    ASSERT_TRUE(guitest::waitViewable(r->shell));
    XtVaSetValues(r->shell, XmNx, 20, XmNy, 20, nullptr);
    pump();
    auto shoot = [&](const std::string& name, Widget shell) {
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(display, XtWindow(shell), rootWindow, 0, 0, &x, &y, &child);
        Dimension wd = 0, ht = 0;
        XtVaGetValues(shell, XmNwidth, &wd, XmNheight, &ht, nullptr);
        std::string cmd = "import -window root -crop " + std::to_string(wd + 20) + "x" +
                          std::to_string(ht + 40) + "+" + std::to_string(std::max(0, x - 10)) +
                          "+" + std::to_string(std::max(0, y - 30)) + " '" + shots + "/" + name +
                          "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    };
    XSync(display, False);
    pump();
    shoot("remove-idle.png", r->shell);
    setOptions(true, true, true);
    onBox = [&](const std::string& box) {
        if (box != "RemoveAsk") return;
        Widget b = guitest::findWidget(r->shell, "*RemoveAsk");
        pump();
        shoot("remove-ask.png", XtParent(b));
    };
    script = {{"RemoveAsk", kHelp}, {"Remove End", kOk}};
    start();
}

}  // namespace
}  // namespace vantor
