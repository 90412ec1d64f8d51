// A real file window on the test display: construction, the three layout
// styles, scrolling without growing the drawing window, directory changes
// and their failure message, and the refresh check.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/commands.h"
#include "filewin/filepane.h"
#include "filewin/filewin.h"
#include "filewin/loading.h"
#include "filewin/treepane.h"

namespace vantor {
namespace {

using guitest::pumpUntil;

std::string makeTempDir() {
    char tmpl[] = "/tmp/vantor-fw.XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? std::string(d) : std::string();
}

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

}  // namespace
}  // namespace vantor
