// A real file window on the test display: construction, the three layout
// styles, scrolling without growing the drawing window, directory changes
// and their failure message, and the refresh check.
#include "support/guitest.h"
#include "scratch.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <X11/keysym.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/commands.h"
#include "filewin/entrypass.h"
#include "filewin/filewin.h"
#include "filewin/input/treeinput.h"
#include "filewin/loading.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/scrollbars.h"
#include "filewin/view/treepane.h"

namespace vantor {
namespace {

using guitest::pumpUntil;

// No dots in the name: message boxes are named after paths and looked up
// by widget name.
std::string makeTempDir() { return scratch::makeDir("vantorfw"); }

void touch(const std::string& path) { std::ofstream(path) << "x"; }

class FileWindowTest : public guitest::GuiTest {
protected:
    std::string dir;
    std::string oldCwd;
    FileWindow* w = nullptr;
    Udch* node = nullptr;

    void SetUp() override {
        char buf[1024];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        mkdir((dir + "/sub").c_str(), 0755);
        mkdir((dir + "/sub/inner").c_str(), 0755);
        for (int i = 0; i < 5; ++i) touch(dir + "/file" + std::to_string(i));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mwinRegisterKind();
        if (!winList) winList = winListAdd(nullptr, "TOP");
        node = winListAdd(winList, "mainwin");
        ASSERT_NE(node, nullptr);
        w = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        mwinView(w);
        topShell = w->shell;
        ASSERT_TRUE(guitest::waitViewable(w->shell));
        ASSERT_TRUE(pumpUntil([&] { return w->filesShown && w->treeShown; }));
    }
    void TearDown() override {
        if (winList) {
            UdchEmptyAndDel(winList, winListDest);
            winList = nullptr;
        }
        guitest::pump();
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
        GuiTest::TearDown();
    }
    int widthOf(Widget x) {
        Dimension d = 0;
        XtVaGetValues(x, XmNwidth, &d, nullptr);
        return d;
    }
    int heightOf(Widget x) {
        Dimension d = 0;
        XtVaGetValues(x, XmNheight, &d, nullptr);
        return d;
    }
    // The size of an X window as the server has it.
    std::pair<int, int> windowSize(Window win) {
        Window root;
        int x, y;
        unsigned int ww = 0, wh = 0, b, d;
        XGetGeometry(display, win, &root, &x, &y, &ww, &wh, &b, &d);
        return {static_cast<int>(ww), static_cast<int>(wh)};
    }
};

TEST_F(FileWindowTest, OpensOnTheWorkingDirectoryWithTitleTreeAndStatus) {
    EXPECT_EQ(std::string(w->path), dir);
    EXPECT_EQ(w->iconCount, 6);
    char* title = nullptr;
    XtVaGetValues(w->shell, XmNtitle, &title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(std::string(title).find("vantor [" + dir + "]"), std::string::npos) << title;
    ASSERT_TRUE(validLineIndex(w, w->treeCurrent));
    EXPECT_STREQ(DirTreeNodeOf(w->treeLines[w->treeCurrent].node)->path, dir.c_str());
    // directories first, then names in byte order
    EXPECT_STREQ(DirEntryOf(w->icons[0]->entry)->name, "sub");
    EXPECT_STREQ(DirEntryOf(w->icons[1]->entry)->name, "file0");
    EXPECT_EQ(mwinView(w), 1);  // already shown: nothing changes
}

TEST_F(FileWindowTest, EveryLayoutStyleShowsBothPanes) {
    XtIntervalId timer = w->refreshTimer;
    ASSERT_NE(timer, 0u);
    for (int style : {kLayoutFixed, kLayoutStacked, kLayoutSideBySide, kLayoutFixed}) {
        mwinViewStyle(w, style);
        bool ok = pumpUntil([&] { return w->filesShown && w->treeShown; });
        ASSERT_TRUE(ok) << style;
        EXPECT_EQ(w->layoutStyle, style);
        EXPECT_GT(widthOf(w->treeArea), 20) << style;
        EXPECT_GT(heightOf(w->treeArea), 20) << style;
        EXPECT_GT(widthOf(w->filesArea), 20) << style;
        EXPECT_GT(heightOf(w->filesArea), 20) << style;
        EXPECT_TRUE(guitest::isViewable(w->treeArea)) << style;
        EXPECT_TRUE(guitest::isViewable(w->filesArea)) << style;
        EXPECT_EQ(w->iconCount, 6);
        EXPECT_EQ(w->refreshTimer, timer) << "a second refresh timer was started";
        // the tree takes about a third of the room, the files the rest
        if (style == kLayoutStacked) {
            EXPECT_NEAR(heightOf(w->treeFrame) * 2, heightOf(w->filesFrame), 80) << style;
        } else {
            EXPECT_NEAR(widthOf(w->treeFrame) * 2, widthOf(w->filesFrame), 80) << style;
        }
    }
    // the fixed split gives the tree a third of the width
    int tree = widthOf(w->treeFrame), files = widthOf(w->filesFrame);
    EXPECT_NEAR(tree * 2, files, 12);
}

// Dark pixels inside a window rectangle: something was drawn there.
int darkPixels(Widget area, int x, int y, int width, int height) {
    int n = 0;
    for (int i = x; i < x + width; i += 2)
        for (int j = y; j < y + height; j += 2) {
            guitest::Rgb c = guitest::pixelRgb(area, i, j);
            if (c.r + c.g + c.b < 200) ++n;
        }
    return n;
}

TEST_F(FileWindowTest, ScrollingShowsTheContentAtTheOffsetInAPaneSizedWindow) {
    for (int i = 0; i < 3000; ++i) touch(dir + "/n" + std::to_string(100000 + i));
    ASSERT_TRUE(mwinChangePathName(w, dir.c_str()));  // re-read
    mwinSetView(w, kViewDetails);
    guitest::pump();
    ASSERT_EQ(w->iconCount, 3006);
    // taller than an X window can be
    EXPECT_GT(w->contentHeight, 32767 * 2);
    auto before = windowSize(w->filesWindow);
    EXPECT_EQ(before.first, w->paneWidth);
    EXPECT_EQ(before.second, w->paneHeight);

    // three units down: the view moves 30 pixels, the window stays put
    scrAddValue(w->filesVScroll, 3, 2 | 8);
    EXPECT_EQ(w->scrollY, -30);
    EXPECT_EQ(windowSize(w->filesWindow), before);

    // the last entry, 80000 pixels down, is drawn where the user sees it
    const int last = w->iconCount - 1;
    mwinShowIcon(w, last);
    guitest::pump();
    const FileIcon& ic = *w->icons[last];
    EXPECT_TRUE(fileVisible(*w, ic));
    EXPECT_EQ(w->scrollY % 10, 0);
    int y = ic.nameY + w->scrollY;
    ASSERT_GE(y, 0);
    ASSERT_LE(y + ic.nameH, w->paneHeight);
    EXPECT_GT(darkPixels(w->filesArea, ic.nameX + w->scrollX, y, 60, ic.nameH), 5);
    EXPECT_EQ(windowSize(w->filesWindow), before);
}

// Paints per part through the view's own hook.
struct PaintCount {
    static inline int files = 0, tree = 0, status = 0, title = 0;
    static void hook(FileWindow*, unsigned part) {
        if (part == kPaintFiles) ++files;
        if (part == kPaintTree) ++tree;
        if (part == kPaintStatus) ++status;
        if (part == kPaintTitle) ++title;
    }
    PaintCount() {
        files = tree = status = title = 0;
        mwinPaintHook = hook;
    }
    ~PaintCount() { mwinPaintHook = nullptr; }
};

TEST_F(FileWindowTest, EveryChangePaintsEachPaneOnce) {
    // enough tree lines above and below that selecting the line scrolls
    for (int i = 0; i < 60; ++i) mkdir((dir + "/d" + std::to_string(100 + i)).c_str(), 0755);
    ASSERT_TRUE(mwinChangePathName(w, dir.c_str()));
    guitest::pump();
    const std::string deep = dir + "/sub/inner";
    const struct {
        const char* what;
        std::function<void()> run;
        int files, tree, status, title;
    } steps[] = {
        {"change to a subdirectory", [&] { mwinChangePathName(w, deep.c_str()); }, 1, 1, 1, 1},
        {"change back up", [&] { mwinChangePathName(w, dir.c_str()); }, 1, 1, 1, 1},
        {"expand a line", [&] { mwinTreeViewHide(w, w->treeCurrent); }, 0, 1, 1, 0},
        {"refresh", [&] { mwinRefreshCB(nullptr, w, nullptr); }, 0, 1, 1, 0},
        {"details view", [&] { mwinSetView(w, kViewDetails); }, 1, 0, 0, 0},
    };
    for (const auto& s : steps) {
        PaintCount count;
        s.run();
        ASSERT_TRUE(pumpUntil([&] { return w->paintTimer == 0; })) << s.what;
        guitest::pump();
        EXPECT_EQ(count.files, s.files) << s.what;
        EXPECT_EQ(count.tree, s.tree) << s.what;
        EXPECT_EQ(count.status, s.status) << s.what;
        EXPECT_EQ(count.title, s.title) << s.what;
    }
}

TEST_F(FileWindowTest, AViewChangeKeepsTheContentInSight) {
    // the details rows are wider than the pane, the icons are not
    mwinSetView(w, kViewDetails);
    guitest::pump();
    for (int view : {kViewLarge, kViewSmall}) {
        mwinSetView(w, kViewDetails);
        guitest::pump();
        scrAddValue(w->filesHScroll, 1 << 20, kScrAdd | kScrNotify);  // all the way right
        guitest::pump();
        ASSERT_LT(w->scrollX, 0) << "nothing to scroll in the details view";
        mwinSetView(w, view);
        guitest::pump();
        int barValue = -1;
        XtVaGetValues(w->filesHScroll, XmNvalue, &barValue, nullptr);
        EXPECT_EQ(w->scrollX, -kFilesScrollStep * barValue) << view;
        EXPECT_GE(w->scrollX, -std::max(0, w->contentWidth - w->paneWidth)) << view;
        const FileIcon& first = *w->icons[0];
        ASSERT_TRUE(fileVisible(*w, first)) << view << ": the first entry is out of sight";
        EXPECT_GT(darkPixels(w->filesArea, first.nameX + w->scrollX, first.nameY + w->scrollY,
                             first.nameW, first.nameH),
                  0)
            << view;
    }
    // a pane grown wide enough for the whole row scrolls back to its start
    mwinSetView(w, kViewDetails);
    guitest::pump();
    scrAddValue(w->filesHScroll, 1 << 20, kScrAdd | kScrNotify);
    guitest::pump();
    ASSERT_LT(w->scrollX, 0);
    const int wider = w->contentWidth + widthOf(w->treeFrame) + 200;
    XtVaSetValues(w->shell, XmNwidth, static_cast<Dimension>(wider), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return w->paneWidth > w->contentWidth; }));
    guitest::pump();
    EXPECT_EQ(w->scrollX, 0);
    const FileIcon& first = *w->icons[0];
    EXPECT_GT(darkPixels(w->filesArea, first.nameX, first.nameY + w->scrollY, 40, first.nameH), 0);
}

TEST_F(FileWindowTest, OneLongNameLeavesTheOtherColumnsAndIconsInSight) {
    const std::string longName = std::string(100, 'L') + std::string(100, 'R');
    touch(dir + "/" + longName);
    ASSERT_TRUE(mwinChangePathName(w, dir.c_str()));
    int index = -1;
    for (int i = 0; i < w->iconCount; ++i)
        if (longName == DirEntryOf(w->icons[i]->entry)->name) index = i;
    ASSERT_GE(index, 0);

    mwinSetView(w, kViewDetails);
    guitest::pump();
    const FileIcon& row = *w->icons[index];
    // the size column starts well inside the pane, and is drawn there
    const int sizeX = row.nameX + fileColumnWidth(*w, kNameColumn);
    EXPECT_LT(sizeX, w->paneWidth * 3 / 4);
    EXPECT_GT(darkPixels(w->filesArea, sizeX, row.nameY + w->scrollY, fileColumnWidth(*w, 1),
                         row.nameH),
              0);
    for (int view : {kViewLarge, kViewSmall}) {
        mwinSetView(w, view);
        guitest::pump();
        const FileIcon& ic = *w->icons[index];
        EXPECT_LE(ic.iconX + ic.iconW, w->paneWidth) << view << ": its icon is off the pane";
        EXPECT_LE(ic.nameX + ic.nameW, w->paneWidth) << view;
        EXPECT_GT(darkPixels(w->filesArea, ic.nameX, ic.nameY, ic.nameW, ic.nameH), 0) << view;
    }
    // selected, the status line names it in full
    mwinSelectIcon(w, index, 1);
    w->selectedCount = 1;
    EXPECT_NE(std::string(mwinStatusText(w)).find(longName), std::string::npos) << mwinStatusText(w);
}

TEST_F(FileWindowTest, AFailedChangeSaysWhyAndKeepsTheWindow) {
    const std::string missing = dir + "/missing";
    std::string text;
    guitest::inLoop(
        [&] { return XtNameToWidget(w->shell, ("*" + missing).c_str()) != nullptr; },
        [&] {
            Widget box = XtNameToWidget(w->shell, ("*" + missing).c_str());
            XmString s = nullptr;
            XtVaGetValues(box, XmNmessageString, &s, nullptr);
            // all lines, run together (the separators are not text)
            char* t = s ? static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT,
                                                              XmCHARSET_TEXT, nullptr, 0,
                                                              XmOUTPUT_ALL))
                        : nullptr;
            if (t) text = t;
            XtFree(t);
            XmStringFree(s);
            guitest::press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    EXPECT_EQ(mwinChangePathName(w, missing.c_str()), 0);
    EXPECT_EQ(text, "Cannot change to" + missing + "No such file or directory");
    EXPECT_EQ(std::string(w->path), dir);

    // a directory without permission says so (root may enter anything)
    if (geteuid() != 0) {
        mkdir((dir + "/closed").c_str(), 0);
        text.clear();
        guitest::inLoop([&] { return XtNameToWidget(w->shell, ("*" + dir + "/closed").c_str()); },
                        [&] {
                            Widget box = XtNameToWidget(w->shell, ("*" + dir + "/closed").c_str());
                            guitest::press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
                            text = "shown";
                        });
        EXPECT_EQ(mwinChangePathName(w, (dir + "/closed").c_str()), 0);
        EXPECT_EQ(text, "shown");
    }
}

TEST_F(FileWindowTest, TreeKeysAndHistoryNavigate) {
    // Down from the window's own line enters its first subdirectory
    ASSERT_EQ(mwinTreeKey(w, XK_Down, 0), 1);
    EXPECT_EQ(std::string(w->path), dir + "/sub");
    EXPECT_STREQ(histList[0], dir.c_str());
    // every window's History menu shows the directory left
    EXPECT_EQ(guitest::labelText(w->historyItems[0]), dir);
    // Left goes to the parent's line
    ASSERT_EQ(mwinTreeKey(w, XK_Left, 0), 1);
    EXPECT_EQ(std::string(w->path), dir);
    EXPECT_STREQ(histList[0], (dir + "/sub").c_str());
    // the History item goes back
    histPwdCB(w->historyItems[0], w, nullptr);
    EXPECT_EQ(std::string(w->path), dir + "/sub");
    // the parent button
    btnParentCB(nullptr, w, nullptr);
    EXPECT_EQ(std::string(w->path), dir);
}

// The line of a path in the tree, or -1.
int lineOf(FileWindow* w, const std::string& path) {
    for (int i = 0; i < static_cast<int>(w->treeLines.size()); ++i)
        if (path == DirTreeNodeOf(w->treeLines[i].node)->path) return i;
    return -1;
}

TEST_F(FileWindowTest, ExpandingAndCollapsingAboveKeepsTheCurrentLine) {
    mkdir((dir + "/zzz").c_str(), 0755);
    ASSERT_TRUE(mwinChangePathName(w, (dir + "/zzz").c_str()));
    const std::string current = dir + "/zzz";
    ASSERT_EQ(lineOf(w, dir + "/sub/inner"), -1);
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, dir + "/sub")), 1);  // expand: a line above
    EXPECT_GE(lineOf(w, dir + "/sub/inner"), 0);
    EXPECT_EQ(DirTreeNodeOf(w->treeLines[w->treeCurrent].node)->path, current);
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, dir + "/sub")), 1);  // collapse it again
    EXPECT_EQ(lineOf(w, dir + "/sub/inner"), -1);
    EXPECT_EQ(DirTreeNodeOf(w->treeLines[w->treeCurrent].node)->path, current);
    EXPECT_EQ(std::string(w->path), current);
    // collapsing the window's own ancestor takes the window up to it
    ASSERT_EQ(mwinTreeViewHide(w, lineOf(w, dir)), 1);
    EXPECT_EQ(std::string(w->path), dir);
    EXPECT_EQ(lineOf(w, current), -1);
}

TEST_F(FileWindowTest, RefreshPicksUpNewEntriesAndMovesUpFromARemovedDirectory) {
    // run the check now instead of waiting for the timer
    auto check = [&] {
        if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
        w->refreshTimer = 0;
        mwinTimeOutCB(w, nullptr);
    };
    touch(dir + "/late");  // within the second the directory was read
    check();
    EXPECT_EQ(w->iconCount, 7);
    ASSERT_TRUE(mwinChangePathName(w, (dir + "/sub/inner").c_str()));
    const char* before = histList[0];
    std::string cmd = "rm -rf '" + dir + "/sub'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    check();
    EXPECT_EQ(std::string(w->path), dir);
    EXPECT_EQ(histList[0], before) << "moving up is no history entry";
    EXPECT_EQ(w->iconCount, 6);
    // the tree no longer shows the removed directory
    for (const TreeLine& l : w->treeLines)
        EXPECT_EQ(std::string(DirTreeNodeOf(l.node)->path).find(dir + "/sub"), std::string::npos);
}

TEST_F(FileWindowTest, AWindowWhoseWorkingDirectoryIsGoneOpensOnHome) {
    std::string gone = dir + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    FileWindow* other = mwinMake();
    const char* home = getenv("HOME");
    struct stat st;
    std::string expect = (home && stat(home, &st) == 0 && S_ISDIR(st.st_mode)) ? home : "/";
    EXPECT_EQ(std::string(other->path), expect);
    mwinDest(other);
}

}  // namespace
}  // namespace vantor
