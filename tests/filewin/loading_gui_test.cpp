// Loading a large directory on the test display: the window shows the names
// and answers at once, reads no status it does not need, and completes the
// status line and the details columns in the background; the background
// pass ends cleanly when the window changes directory or goes away, and the
// refresh check does not reload under it. A tree far taller than its pane
// shows its current line on opening and after a change of directory.
#include "support/guitest.h"
#include "scratch.h"
#include "fwfixture.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dirmodel/dirtree.h"
#include "dirmodel/entrytext.h"
#include "dirmodel/syscalls.h"
#include "filewin/commands.h"
#include "filewin/entrypass.h"
#include "filewin/loading.h"
#include "filewin/model/filelayout.h"
#include "filewin/model/sortorder.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"

namespace vantor {
namespace {

using namespace fwtest;

constexpr int kFiles = 50000;
constexpr int kSized = 50;  // every 1000th file holds 10 bytes
const char* const kDirs[] = {"zdir0", "zdir1", "zdir2"};  // last in list order

// The program's main loop runs work procedures when no input is waiting;
// pump() dispatches input only. This runs the real thing, slice by slice,
// until cond holds.
bool runUntil(const std::function<bool()>& cond, int timeoutMs = 30000) {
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

// A condition that holds after `n` turns of runUntil's loop: each turn
// waits idle for a moment, where any work procedure runs.
std::function<bool()> turns(int n) {
    return [n, done = -1]() mutable { return ++done >= n; };
}

// Open descriptors, leaving out the one that watches directories: it is
// opened with the first window and kept for the whole process.
int openFds() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            char target[64] = "";
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
            if (len > 0) target[len] = 0;
            if (strcmp(target, "anon_inode:inotify") != 0) ++n;
        }
        closedir(d);
    }
    return n;
}

// Something drawn in a rectangle of the pane.
int darkPixels(Widget area, int x, int y, int width, int height) {
    int n = 0;
    for (int i = x; i < x + width; i += 3)
        for (int j = y; j < y + height; j += 3) {
            guitest::Rgb c = guitest::pixelRgb(area, i, j);
            if (c.r + c.g + c.b < 200) ++n;
        }
    return n;
}

class Loading : public Windows {
protected:
    static inline std::string big;
    static inline int64_t bigTotal = 0;  // bytes of every entry, directories included

    static void SetUpTestSuite() {
        big = scratch::makeDir("vantorload");
        ASSERT_FALSE(big.empty());
        int dfd = ::open(big.c_str(), O_RDONLY | O_DIRECTORY);
        char name[32];
        for (int i = 0; i < kFiles; ++i) {
            snprintf(name, sizeof name, "f%05d", i);
            int fd = openat(dfd, name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            if (i % 1000 == 0) {
                ASSERT_EQ(write(fd, "0123456789", 10), 10);
            }
            close(fd);
        }
        bigTotal = kSized * 10;
        for (const char* d : kDirs) {
            mkdirat(dfd, d, 0755);
            struct stat st;
            fstatat(dfd, d, &st, AT_SYMLINK_NOFOLLOW);
            bigTotal += st.st_size;
        }
        close(dfd);
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + big + "'";
        if (!big.empty() && system(cmd.c_str()) != 0) perror("rm");
    }
    void TearDown() override {
        sysFaultClear();
        Windows::TearDown();
    }

    // A window on the big directory in the details view, shown and drawn;
    // only input was dispatched, so the pass stands after its first chunk.
    FileWindow* openBig() {
        FileWindow* w = open(big, 0, 0);
        if (!w) return nullptr;
        mwinSetView(w, kViewDetails);
        guitest::pump();
        return w;
    }
    std::string statusLine(FileWindow* w) {
        Widget label = nullptr;
        XtVaGetValues(w->mainWindow, XmNmessageWindow, &label, nullptr);
        return label ? guitest::labelText(label) : std::string();
    }
    static std::string complete(int64_t bytes, int count) {
        char buf[80];
        snprintf(buf, sizeof buf, "%.3f KBytes in %d Files", static_cast<double>(bytes) / 1000.0,
                 count);
        return buf;
    }
    static int withStatus(FileWindow* w) {
        int n = 0;
        for (const FileIcon& ic : w->iconStore) n += DirEntryOf(ic.entry)->status != nullptr;
        return n;
    }
    // The first row's name, where the pane shows it.
    int firstRowInk(FileWindow* w) {
        const FileIcon& ic = *w->icons[0];
        return darkPixels(w->filesArea, ic.nameX + w->scrollX, ic.nameY + w->scrollY, 120,
                          ic.nameH);
    }
};

TEST_F(Loading, ShowsAtOnceAnswersAndCompletesTheStatusLineInTheBackground) {
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    const int count = kFiles + 3;
    ASSERT_EQ(w->iconCount, count);
    ASSERT_TRUE(mwinPassRunning(w));
    EXPECT_EQ(w->busy[kBusyRead], 1) << "the pass keeps the refresh check off";

    // shown: directories first (told without a status), the names drawn
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(DirEntryOf(w->icons[i]->entry)->name, kDirs[i]);
    EXPECT_GT(firstRowInk(w), 5);
    EXPECT_EQ(statusLine(w), std::to_string(count) + " Files, sizes being read");

    // no status was read but the first chunk's and those of the drawn rows
    int drawnBeyondChunk = 0;
    for (int i = 0; i < w->iconCount; ++i) {
        const FileIcon& ic = *w->icons[i];
        if (ic.entry && DirEntryOf(ic.entry)->status && &ic - w->iconStore.data() >= kPassChunk) {
            EXPECT_TRUE(fileVisible(*w, ic)) << DirEntryOf(ic.entry)->name << " was read";
            ++drawnBeyondChunk;
        }
    }
    EXPECT_EQ(withStatus(w), kPassChunk + drawnBeyondChunk);

    // the pass reads a chunk per call of its work procedure, and the loop
    // serves what came in between two
    const int before = w->pass.next;
    ASSERT_FALSE(mwinPassStep(w));
    EXPECT_EQ(w->pass.next, before + kPassChunk);
    EXPECT_TRUE(mwinPassRunning(w));

    // the window answers an expose that came in while the pass goes on, in
    // the real loop, before the pass reads on
    XClearArea(display, w->filesWindow, 0, 0, 0, 0, False);
    ASSERT_EQ(firstRowInk(w), 0);
    XClearArea(display, w->filesWindow, 0, 0, 0, 0, True);
    XSync(display, False);  // the expose is queued
    const int atExpose = w->pass.next;
    {
        static int filesPainted;
        filesPainted = 0;
        const PaintHook savedHook = mwinPaintHook;
        mwinPaintHook = [](FileWindow*, unsigned part) { filesPainted += part == kPaintFiles; };
        // a loop that came to the pass first would read on, and once it is
        // over wait for input: this timer ends that wait
        bool fired = false;
        XtIntervalId guard = XtAppAddTimeOut(
            app_context, 30000, [](XtPointer p, XtIntervalId*) { *static_cast<bool*>(p) = true; },
            &fired);
        while (!fired && filesPainted == 0 && w->pass.next == atExpose)
            XtAppProcessEvent(app_context, XtIMAll);
        if (!fired) XtRemoveTimeOut(guard);
        mwinPaintHook = savedHook;
    }
    EXPECT_GT(firstRowInk(w), 5) << "the expose was not answered";
    EXPECT_EQ(w->pass.next, atExpose) << "the pass read on before the expose was answered";
    EXPECT_TRUE(mwinPassRunning(w));

    // later: every status, the full status line, the marker down
    ASSERT_TRUE(runUntil([&] { return !mwinPassRunning(w) && !w->paintTimer; }));
    EXPECT_EQ(withStatus(w), count);
    EXPECT_EQ(w->busy[kBusyRead], 0);
    EXPECT_EQ(statusLine(w), complete(bigTotal, count));

    // the columns measured piecemeal are those of a measure of every row
    FilePaneLayout all;
    LayoutText t;
    t.ctx = w->font;
    t.width = [](void* f, const char* s, int n) {
        return XTextWidth(static_cast<XFontStruct*>(f), s, n);
    };
    for (int i = 0; i < w->iconCount; ++i)
        fileMeasureDetails(all, dirMakeChoose(w->icons[i]->entry, 30), t);
    for (int k = 0; k < kDetailsColumns; ++k) EXPECT_EQ(w->columnWidths[k], all.columnWidths[k]) << k;
    EXPECT_EQ(w->detailsWidth, all.detailsWidth);
    for (int i : {0, 5000, count - 1}) EXPECT_EQ(w->icons[i]->nameW, w->detailsWidth) << i;
}

TEST_F(Loading, ChangingDirectoryMidPassEndsItAndLeavesNothingOpen) {
    const int fdsBefore = openFds();
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    // three chunks in, far from its end
    ASSERT_FALSE(mwinPassStep(w));
    ASSERT_FALSE(mwinPassStep(w));
    ASSERT_TRUE(mwinPassRunning(w));
    ASSERT_GT(w->pass.next, 2 * kPassChunk);
    ASSERT_EQ(mwinPassesRunning(), 1);

    ASSERT_TRUE(mwinChangePathName(w, (root + "/a").c_str()));
    pump();  // the change's one paint
    // a small directory is complete at once
    EXPECT_FALSE(mwinPassRunning(w));
    EXPECT_EQ(w->busy[kBusyRead], 0);
    EXPECT_EQ(w->iconCount, 4);
    struct stat inner;
    ASSERT_EQ(stat((root + "/a/inner").c_str(), &inner), 0);
    EXPECT_EQ(statusLine(w), complete(3 + inner.st_size, 4));  // three files of one byte
    EXPECT_EQ(openFds(), fdsBefore) << "the pass's directory stayed open";
    // nothing of the old pass is left to run on in the loop
    EXPECT_EQ(mwinPassesRunning(), 0) << "the old pass's work procedure stayed";
    const std::string line = statusLine(w);
    ASSERT_TRUE(runUntil(turns(1)));
    EXPECT_EQ(w->iconCount, 4);
    EXPECT_EQ(statusLine(w), line);
}

TEST_F(Loading, AWindowDestroyedMidPassLeavesNoWorkBehind) {
    const int fdsBefore = openFds();
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(mwinPassRunning(w));
    // a second window, so that closing the first is not the program's end
    FileWindow* other = open(root + "/b", 600, 0);
    ASSERT_NE(other, nullptr);
    Udch* node = winGetListFromObj(w);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(mwinPassesRunning(), 1);
    ASSERT_TRUE(UdchDelete(node, winListDest));
    EXPECT_EQ(openFds(), fdsBefore);
    // a work procedure left behind would run on a freed window at the
    // loop's next idle moment
    EXPECT_EQ(mwinPassesRunning(), 0);
    ASSERT_TRUE(runUntil(turns(1)));
    EXPECT_EQ(other->iconCount, 2);
}

TEST_F(Loading, TheRefreshCheckWaitsForThePassThenReloads) {
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    auto check = [&] {
        if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
        w->refreshTimer = 0;
        mwinTimeOutCB(w, nullptr);
    };
    const std::string late = big + "/late";
    touch(late);
    ASSERT_TRUE(mwinPassRunning(w));
    const int done = w->pass.next;
    check();
    EXPECT_EQ(w->iconCount, kFiles + 3) << "reloaded under the pass";
    EXPECT_TRUE(mwinPassRunning(w));
    EXPECT_GE(w->pass.next, done) << "the pass started over";

    ASSERT_TRUE(runUntil([&] { return !mwinPassRunning(w); }));
    check();
    EXPECT_EQ(w->iconCount, kFiles + 4);
    unlink(late.c_str());
}

// Orders that compare status read what they need at once; the name order
// reads none, also without recorded types beyond the entries' own.
TEST_F(Loading, SortingBySizeReadsTheStatusesFirst) {
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(mwinPassRunning(w));
    mwinSort(w, kSortSize);
    EXPECT_EQ(withStatus(w), w->iconCount);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(DirEntryOf(w->icons[i]->entry)->name, kDirs[i]);
    EXPECT_EQ(dirSize(w->icons[3]->entry), 0);
    EXPECT_EQ(dirSize(w->icons[w->iconCount - 1]->entry), 10);
    EXPECT_EQ(dirSize(w->icons[w->iconCount - kSized]->entry), 10);
    EXPECT_EQ(dirSize(w->icons[w->iconCount - kSized - 1]->entry), 0);
    // the pass only measures what is left; the status line completes
    ASSERT_TRUE(runUntil([&] { return !mwinPassRunning(w); }));
    EXPECT_EQ(statusLine(w), complete(bigTotal, kFiles + 3));
}

TEST_F(Loading, WithoutRecordedTypesDirectoriesFirstReadsTheirStatus) {
    sysHideDirTypes(true);
    FileWindow* w = openBig();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(DirEntryOf(w->icons[i]->entry)->name, kDirs[i]);
    EXPECT_EQ(withStatus(w), w->iconCount);
    // without directories first nothing needs them
    sysFaultClear();
    w->dirsFirst = 0;
    sysHideDirTypes(true);
    ASSERT_TRUE(mwinChangePathName(w, big.c_str()));
    EXPECT_STREQ(DirEntryOf(w->icons[0]->entry)->name, "f00000");
    EXPECT_LT(withStatus(w), kPassChunk + 100);
}

// ---- the tree's current line on a tall tree ------------------------------------------

// Two parents of many sibling directories each, made inside the test's own
// root: the tree down to one of them is far taller than its pane. The lines
// opened on lie far from both ends of the tree, where a scroll that misses
// would not be hidden by the scroll bar stopping at its end.
class TallTree : public Windows {
protected:
    static constexpr int kSiblings = 400;
    void SetUp() override {
        Windows::SetUp();
        for (const char* parent : {"/p", "/q"}) {
            mkdir((root + parent).c_str(), 0755);
            for (int i = 0; i < kSiblings; ++i) {
                char name[16];
                snprintf(name, sizeof name, "/d%03d", i);
                mkdir((root + parent + name).c_str(), 0755);
            }
        }
        mkdir((root + "/p/d300/deep").c_str(), 0755);
        mkdir((root + "/q/d300/deep").c_str(), 0755);
    }
    // Where the current line lies against the tree pane's visible area.
    static ::testing::AssertionResult currentLineShown(FileWindow* w) {
        if (w->treeCurrent < 0 || w->treeCurrent >= static_cast<int>(w->treeLines.size()))
            return ::testing::AssertionFailure() << "no current line";
        const TreeLine& l = w->treeLines[w->treeCurrent];
        const char* path = dirTreePathName(l.node);
        if (!path || strcmp(path, w->path) != 0)
            return ::testing::AssertionFailure() << "the current line is " << (path ? path : "-");
        const int top = std::min(l.iconRect.y, l.nameRect.y) + w->treeScrollY;
        const int bottom = std::max(l.iconRect.y + l.iconRect.height,
                                    l.nameRect.y + l.nameRect.height) + w->treeScrollY;
        if (top < 0 || bottom > w->treeHeight)
            return ::testing::AssertionFailure()
                   << "line " << w->treeCurrent << " of " << w->treeLines.size() << " spans " << top
                   << ".." << bottom << " of a pane " << w->treeHeight << " high";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TallTree, TheCurrentLineIsScrolledIntoViewOnOpeningAndOnChangingDirectory) {
    FileWindow* w = open(root + "/p/d300/deep", 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->treeContentHeight, 4 * w->treeHeight) << "the tree is not taller than its pane";
    EXPECT_TRUE(currentLineShown(w)) << "on opening";
    // down into another tall parent, up near the top, and down again
    for (std::string to : {root + "/q/d300/deep", root + "/p/d001", root + "/p/d300/deep"}) {
        ASSERT_TRUE(mwinChangePathName(w, to.c_str()));
        pump();
        EXPECT_TRUE(currentLineShown(w)) << "after changing to " << to;
    }
}

}  // namespace
}  // namespace vantor
