// Changes made by other programs on the test display: a file window shows
// them without its periodic check (made far longer than any wait here), in
// the shown directory and in expanded tree lines; a flood is read at a
// bounded pace and ends complete; the watches follow the window; what
// cannot be watched is left to the periodic check.
#include "support/guitest.h"
#include "fwfixture.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "dirmodel/dirtree.h"
#include "dirmodel/dirwatch.h"
#include "filewin/input/treeinput.h"
#include "filewin/loading.h"
#include "filewin/view/paint.h"
#include "filewin/watching.h"

namespace vantor {
namespace {

using namespace fwtest;

// Runs `work` in a process of its own, as another program would, and waits
// for it to end.
void otherProgram(const std::function<void()>& work) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void make(const std::string& path) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0) _exit(3);
    close(fd);
}

// The program's own loop: work procedures (the background pass over the
// entries, which holds the window busy) run when no input waits, which
// pumpUntil never lets happen.
bool runUntil(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        bool fired = false;
        XtAppAddTimeOut(
            app_context, 5, [](XtPointer p, XtIntervalId*) { *static_cast<bool*>(p) = true; },
            &fired);
        while (!fired) XtAppProcessEvent(app_context, XtIMAll);
    }
    return true;
}

int failWatch(int, const char*, uint32_t) {
    errno = ENOSPC;
    return -1;
}

class Refresh : public Windows {
protected:
    RefreshSettings savedSettings;
    DirWatch::AddWatchFn savedAdd = nullptr;

    void SetUp() override {
        Windows::SetUp();
        savedSettings = mwinRefreshSettings;
        savedAdd = DirWatch::addWatchFn;
        // the periodic check would show the changes too; here it never runs
        mwinRefreshSettings.read = true;
        mwinRefreshSettings.instant = true;
        mwinRefreshSettings.intervalMs = 3600 * 1000;
    }
    void TearDown() override {
        Windows::TearDown();
        mwinRefreshSettings = savedSettings;
        DirWatch::addWatchFn = savedAdd;
    }

    bool shows(FileWindow* w, const std::string& name) {
        for (int i = 0; i < w->iconCount; ++i)
            if (name == DirEntryOf(w->icons[i]->entry)->name) return true;
        return false;
    }
    void flood(int files, int pauseUs);
    int lineOf(FileWindow* w, const std::string& path) {
        for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i) {
            const char* p = dirTreePathName(w->treeLines[i].node);
            if (p && path == p) return i;
        }
        return -1;
    }
};

TEST_F(Refresh, FilesMadeAndRemovedByAnotherProgramAreShownAndPainted) {
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(mwinWatches(w, (root + "/a").c_str()));
    const int entries = w->iconCount;
    static int paintsOfFiles;
    paintsOfFiles = 0;
    PaintHook savedHook = mwinPaintHook;
    mwinPaintHook = [](FileWindow*, unsigned part) {
        if (part == kPaintFiles) ++paintsOfFiles;
    };
    otherProgram([&] { make(root + "/a/fresh"); });
    EXPECT_TRUE(pumpUntil([&] { return shows(w, "fresh") && paintsOfFiles > 0; }))
        << "the new file was not shown";
    otherProgram([&] { unlink((root + "/a/one").c_str()); });
    EXPECT_TRUE(pumpUntil([&] { return !shows(w, "one"); })) << "the removed file stayed";
    mwinPaintHook = savedHook;
    EXPECT_EQ(w->iconCount, entries);  // one came, one went
}

TEST_F(Refresh, AnExpandedLineFollowsItsSubdirectoriesAndItsFilesCostNoReading) {
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    const std::string b = root + "/b";
    const int line = lineOf(w, b);
    ASSERT_GE(line, 0);
    ASSERT_EQ(mwinTreeViewHide(w, line), 1);  // expands b
    ASSERT_GE(lineOf(w, b + "/sub"), 0);
    ASSERT_TRUE(mwinWatches(w, b.c_str()));
    const long reads = mwinWatchReads(w);
    const int entries = w->iconCount;
    // files first, then a directory: once the directory shows, every
    // event before it was handled
    otherProgram([&] {
        for (int i = 0; i < 200; ++i) make(b + "/file" + std::to_string(i));
        mkdir((b + "/newdir").c_str(), 0755);
    });
    EXPECT_TRUE(pumpUntil([&] { return lineOf(w, b + "/newdir") >= 0; }))
        << "the new subdirectory did not show in the tree";
    EXPECT_EQ(mwinWatchReads(w), reads) << "files of a tree line's directory read the shown one";
    EXPECT_EQ(w->iconCount, entries);
    otherProgram([&] { rmdir((b + "/sub").c_str()); });
    EXPECT_TRUE(pumpUntil([&] { return lineOf(w, b + "/sub") < 0; }))
        << "the removed subdirectory stayed in the tree";
    EXPECT_EQ(std::string(w->path), root + "/a");
    EXPECT_EQ(lineOf(w, root + "/a"), w->treeCurrent) << "the current line moved off the window's directory";
}

// Another program makes `files` files in the shown directory, pausing
// between them: the window reads it at most once per 250 ms of its clock
// and ends with all of them shown. The clock is the test's, moved on by
// 10 ms at every turn of the loop and standing still within one: every
// read is seen at the time the window read it, however long the reading
// and the loop take on this machine.
void Refresh::flood(int files, int pauseUs) {
    static long long fakeMs;
    fakeMs = 1000000;
    struct Restore {
        WatchClock saved = mwinWatchClock;
        ~Restore() { mwinWatchClock = saved; }
    } restore;
    mwinWatchClock = [] { return fakeMs; };
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    const int entries = w->iconCount;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int i = 0; i < files; ++i) {
            make(root + "/a/flood" + std::to_string(i));
            if (pauseUs) usleep(static_cast<useconds_t>(pauseUs));
        }
        _exit(0);
    }
    std::vector<long long> readAt;  // the window's time at each read
    long last = mwinWatchReads(w);
    bool ended = false;
    auto observe = [&] {
        for (const long now = mwinWatchReads(w); last < now; ++last) readAt.push_back(fakeMs);
        if (!ended) {
            int status = 0;
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        fakeMs += 10;
        return ended && w->iconCount == entries + files;
    };
    EXPECT_TRUE(runUntil(observe, 120000)) << "entries shown: " << w->iconCount;
    if (!ended) waitpid(pid, nullptr, 0);
    ASSERT_FALSE(readAt.empty());
    for (size_t i = 1; i < readAt.size(); ++i)
        EXPECT_GE(readAt[i] - readAt[i - 1], 250) << "read " << i << " of " << readAt.size();
}

TEST_F(Refresh, AFloodIsReadAtABoundedPaceAndEndsComplete) { flood(20000, 0); }

// The periodic check, ticking far more often than the pace, finds the
// directory changed at every tick: it must not read beside the pace.
TEST_F(Refresh, APeriodicCheckDuringAFloodKeepsThePace) {
    mwinRefreshSettings.intervalMs = 100;
    flood(3000, 1000);  // a few seconds of a small directory changing
}

// Both a line and the expanded line inside it report at once when a
// program removes the inner one with what it holds: the inner line goes
// with its parent's update, and is not looked at after that (the
// sanitizer run sees a freed line).
TEST_F(Refresh, ANestedExpandedLineRemovedGoesWithItsParent) {
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    const std::string b = root + "/b", sub = b + "/sub";
    mkdir((sub + "/deeper").c_str(), 0755);
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, b)), 1);
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, sub)), 1);
    ASSERT_GE(lineOf(w, sub + "/deeper"), 0);
    ASSERT_TRUE(mwinWatches(w, sub.c_str()));
    otherProgram([&] {
        rmdir((sub + "/deeper").c_str());
        rmdir(sub.c_str());
    });
    EXPECT_TRUE(pumpUntil([&] { return lineOf(w, sub) < 0 && lineOf(w, sub + "/deeper") < 0; }));
    EXPECT_GE(lineOf(w, b), 0);
    EXPECT_EQ(std::string(w->path), root + "/a");
    EXPECT_FALSE(mwinWatches(w, sub.c_str()));
}

TEST_F(Refresh, TheShownDirectoryRemovedMovesTheWindowUp) {
    FileWindow* w = open(root + "/b/sub", 0, 0);
    ASSERT_NE(w, nullptr);
    otherProgram([&] { rmdir((root + "/b/sub").c_str()); });
    EXPECT_TRUE(pumpUntil([&] { return std::string(w->path) == root + "/b"; })) << w->path;
    EXPECT_TRUE(pumpUntil([&] { return shows(w, "plain"); }));
    EXPECT_FALSE(shows(w, "sub"));
}

TEST_F(Refresh, TheShownDirectoryRemovedWithWhatItHoldsMovesTheWindowUp) {
    mwinRefreshSettings.intervalMs = 100;  // the periodic check may see it first
    FileWindow* w = open(root, 0, 0);
    ASSERT_NE(w, nullptr);
    const std::string a = root + "/a";
    // been there before: its line was opened then
    ASSERT_TRUE(mwinChangePathName(w, a.c_str()));
    ASSERT_TRUE(mwinChangePathName(w, root.c_str()));
    ASSERT_TRUE(mwinChangePathName(w, a.c_str()));
    pump();
    otherProgram([&] { execlp("rm", "rm", "-rf", a.c_str(), static_cast<char*>(nullptr)); });
    EXPECT_TRUE(runUntil([&] { return std::string(w->path) == root; }, 5000)) << w->path;
    EXPECT_TRUE(runUntil([&] { return shows(w, "b"); }, 5000));
    // a few periodic checks after it, and what they leave to the loop
    for (int i = 0; i < 4; ++i) {
        if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
        w->refreshTimer = 0;
        mwinTimeOutCB(w, nullptr);
        pump();
    }
    EXPECT_EQ(std::string(w->path), root);
    EXPECT_FALSE(shows(w, "a"));
}

TEST_F(Refresh, WatchesFollowTheWindow) {
    const size_t before = mwinWatchCount();
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    const std::string a = root + "/a", b = root + "/b";
    EXPECT_TRUE(mwinWatches(w, a.c_str()));
    EXPECT_FALSE(mwinWatches(w, b.c_str())) << "a line that is not expanded";
    ASSERT_EQ(mwinChangePathName(w, b.c_str()), 1);
    EXPECT_TRUE(mwinWatches(w, b.c_str()));
    // a stays expanded in the tree, so it is still watched, until collapsed
    EXPECT_TRUE(mwinWatches(w, a.c_str()));
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, a)), 1);
    EXPECT_FALSE(mwinWatches(w, a.c_str()));
    // a change there is no business of this window any more
    const long reads = mwinWatchReads(w);
    otherProgram([&] {
        make(a + "/late");
        make(b + "/marker");
    });
    EXPECT_TRUE(pumpUntil([&] { return shows(w, "marker"); }));
    EXPECT_EQ(mwinWatchReads(w), reads + 1);
    Udch* node = winGetListFromObj(w);
    ASSERT_NE(node, nullptr);
    FileWindow* other = open(root + "/a", 600, 0);  // closing the last would end the program
    ASSERT_NE(other, nullptr);
    const size_t withBoth = mwinWatchCount();
    ASSERT_TRUE(UdchDelete(node, winListDest));
    EXPECT_LT(mwinWatchCount(), withBoth) << "the closed window's watches stayed";
    EXPECT_TRUE(mwinWatches(other, a.c_str()));
    ASSERT_TRUE(UdchDelete(winGetListFromObj(other), winListDest));
    EXPECT_EQ(mwinWatchCount(), before);
}

TEST_F(Refresh, WhatCannotBeWatchedIsLeftToThePeriodicCheck) {
    DirWatch::addWatchFn = failWatch;  // as when the watch limit is reached
    mwinRefreshSettings.intervalMs = 200;
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(mwinWatches(w, (root + "/a").c_str()));
    const std::string b = root + "/b";
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, b)), 1);
    otherProgram([&] {
        make(root + "/a/fresh");
        mkdir((b + "/newdir").c_str(), 0755);
    });
    EXPECT_TRUE(pumpUntil([&] { return shows(w, "fresh"); }));
    EXPECT_TRUE(pumpUntil([&] { return lineOf(w, b + "/newdir") >= 0; }))
        << "an unwatched expanded line was not looked at";
}

TEST_F(Refresh, WithInstantRefreshOffNothingIsWatched) {
    mwinRefreshSettings.instant = false;
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(mwinWatches(w, (root + "/a").c_str()));
    EXPECT_EQ(w->watch, nullptr);
}

// A reading the program started on its own keeps what the user queued
// meanwhile: Stop pressed in a copy's dialog while the destination window
// reads the copy's first file was dropped as "input given while busy".
TEST_F(Refresh, AReadingOfItsOwnKeepsTheQueuedInput) {
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    make(root + "/a/fresh");
    guitest::pump();
    Window win = XtWindow(w->shell);
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.display = display;
    ev.xbutton.window = win;
    ev.xbutton.button = Button1;
    ev.xbutton.same_screen = True;
    ev.xbutton.root = rootWindow;
    XSendEvent(display, win, False, 0, &ev);
    XSync(display, False);
    ASSERT_EQ(mwinReloadChanged(w, true), 1);
    EXPECT_TRUE(shows(w, "fresh"));
    XEvent got;
    EXPECT_TRUE(XCheckTypedWindowEvent(display, win, ButtonPress, &got)) << "the click was dropped";
}

}  // namespace
}  // namespace vantor
