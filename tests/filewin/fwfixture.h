// A fixture of real file windows for the input and command tests: a
// directory tree to show, windows opened at given places of the screen, and
// recorders in place of the dialogs and of command execution.
#pragma once
#include "scratch.h"
#include "support/guitest.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#ifdef VANTOR_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#include <Xm/Xm.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "filewin/model/clipboard.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/input/pointer.h"

namespace vantor {
namespace fwtest {

using guitest::pump;
using guitest::pumpUntil;

// ---- what the dialogs were asked ------------------------------------------------

struct Request {
    std::string kind;  // "copy", "remove", "properties", "exec"
    NameList names;
    std::string destination;  // "(kept)" when the field is left as it is
    int mode;                 // move option, delete source or exec mode
    FileWindow* window;
};
inline std::vector<Request> requests;

inline int recordCopy(FileWindow* w, const NameList& n, const char* dest, int move) {
    requests.push_back({"copy", n, dest ? dest : "(kept)", move, w});
    return 1;
}
inline int recordLink(FileWindow* w, const NameList& n, const char* dest) {
    requests.push_back({"link", n, dest ? dest : "(kept)", 0, w});
    return 1;
}
inline int recordRemove(FileWindow* w, const NameList& n, int source) {
    requests.push_back({"remove", n, "", source, w});
    return 1;
}
inline int recordProperties(FileWindow* w, const NameList& n) {
    requests.push_back({"properties", n, "", 0, w});
    return 1;
}
inline int recordExec(const char* dir, const char* arg, int mode) {
    requests.push_back({"exec", {arg ? arg : ""}, dir ? dir : "", mode, nullptr});
    return 1;
}
// The dialogs that take the window alone.
inline int recordFind(FileWindow* w) {
    requests.push_back({"find", {}, "", 0, w});
    return 1;
}
inline int recordMakeDir(FileWindow* w) {
    requests.push_back({"makeDir", {}, "", 0, w});
    return 1;
}
inline int recordFilter(FileWindow* w) {
    requests.push_back({"filter", {}, "", 0, w});
    return 1;
}
inline int recordHelp(FileWindow* w, const char* key) {
    requests.push_back({"help", {key ? key : ""}, "", 0, w});
    return 1;
}

// ---- real input -------------------------------------------------------------------

inline int (*fakeButton)(Display*, unsigned int, Bool, unsigned long) = nullptr;

// Presses or releases button 1. The window manager may hold a press back
// (it looks at clicks into windows it has not activated) and replay it
// later, so the caller says what shows that it arrived.
inline void button(bool down, const std::function<bool()>& arrived = nullptr) {
    if (!fakeButton) {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr);
        fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(lib, "XTestFakeButtonEvent"));
        ASSERT_NE(fakeButton, nullptr);
    }
    fakeButton(display, Button1, down ? True : False, 0);
    XFlush(display);
    if (arrived)
        EXPECT_TRUE(pumpUntil(arrived)) << (down ? "the press" : "the release") << " never came";
    else
        pump();
}

inline void touch(const std::string& path, const char* text = "x") { std::ofstream(path) << text; }

// ---- the cursor the server shows ----------------------------------------------------

#ifdef VANTOR_HAVE_XFIXES
inline unsigned long shownCursorSerial() {
    XSync(display, False);
    XFixesCursorImage* img = XFixesGetCursorImage(display);
    if (!img) return 0;
    unsigned long s = img->cursor_serial;
    XFree(img);
    return s;
}
#endif

class Windows : public guitest::GuiTest {
protected:
    std::string root, oldCwd;
    FileWindowHooks saved;

    void SetUp() override {
        char buf[1024];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        root = scratch::makeDir("vantorptr");
        ASSERT_FALSE(root.empty());
        // a: what is dragged from; b: where it goes
        mkdir((root + "/a").c_str(), 0755);
        mkdir((root + "/a/inner").c_str(), 0755);
        touch(root + "/a/one");
        touch(root + "/a/two words");
        touch(root + "/a/zeta");
        mkdir((root + "/b").c_str(), 0755);
        mkdir((root + "/b/sub").c_str(), 0755);
        touch(root + "/b/plain");
        saved = mwinHooks;
        mwinHooks.copyMove = recordCopy;
        mwinHooks.link = recordLink;
        mwinHooks.remove = recordRemove;
        mwinHooks.properties = recordProperties;
        mwinHooks.execCmd = recordExec;
        requests.clear();
        OpenClipboard();
        MotionType = 0;
        mwinForgetClick();
        mwinRegisterKind();
        if (!winList) winList = winListAdd(nullptr, "TOP");
    }
    void TearDown() override {
        if (winList) {
            UdchEmptyAndDel(winList, winListDest);
            winList = nullptr;
        }
        pump();
        mwinHooks = saved;
        OpenClipboard();
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        // a test may have taken rights away from what it made
        std::string cmd = "chmod -R u+rwx '" + root + "'; rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
        GuiTest::TearDown();
    }

    // A file window on `dir` with its top-left corner at (x, y) of the screen.
    FileWindow* open(const std::string& dir, int x, int y) {
        EXPECT_EQ(chdir(dir.c_str()), 0);
        Udch* node = winListAdd(winList, "mainwin");
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        FileWindow* w = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        mwinView(w);
        topShell = w->shell;
        EXPECT_TRUE(guitest::waitViewable(w->shell));
        placeAt(w->shell, x, y);
        EXPECT_TRUE(pumpUntil([&] { return w->filesShown && w->treeShown; }));
        return w;
    }

    // Asks the window manager to move the shell until it is there (a
    // request that Xt thinks changes nothing is never sent, so ask the
    // server directly, and again while the manager has not answered).
    void placeAt(Widget shell, int x, int y) {
        int tries = 0;
        EXPECT_TRUE(pumpUntil([&] {
            int rx = 0, ry = 0;
            Window child;
            XTranslateCoordinates(display, XtWindow(shell), rootWindow, 0, 0, &rx, &ry, &child);
            if (std::abs(rx - x) < 40 && std::abs(ry - y) < 60) return true;
            if (tries++ % 20 == 0) XMoveWindow(display, XtWindow(shell), x, y);
            return false;
        })) << "the window did not move to " << x << "," << y;
    }

    int indexOf(FileWindow* w, const std::string& name) {
        for (int i = 0; i < w->iconCount; ++i)
            if (name == DirEntryOf(w->icons[i]->entry)->name) return i;
        ADD_FAILURE() << "no entry " << name;
        return -1;
    }
    bool selected(FileWindow* w, const std::string& name) {
        return DirEntryOf(w->icons[indexOf(w, name)]->entry)->flags & dirFlagSelected;
    }
    bool anyMark(FileWindow* w, uint32_t mark) {
        for (int i = 0; i < w->iconCount; ++i)
            if (DirEntryOf(w->icons[i]->entry)->flags & mark) return true;
        return false;
    }
    // The middle of an entry's name, in the pane's window.
    std::pair<int, int> entryPoint(FileWindow* w, const std::string& name) {
        const FileIcon& ic = *w->icons[indexOf(w, name)];
        return {ic.nameX + ic.nameW / 2 + w->scrollX, ic.nameY + ic.nameH / 2 + w->scrollY};
    }
    // Near the pane's bottom right, away from every entry; kept on the
    // screen, since a window placed low may reach past its bottom edge.
    std::pair<int, int> backgroundPoint(FileWindow* w) {
        int x = w->paneWidth - 15, y = w->paneHeight - 15;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display, XtWindow(w->filesArea), rootWindow, 0, 0, &rx, &ry, &child);
        int bottom = HeightOfScreen(ScreenOfDisplay(display, theScreen)) - 5;
        if (ry + y > bottom) y = bottom - ry;
        return {x, y};
    }
    void moveTo(Widget wid, std::pair<int, int> p) { guitest::pointerTo(wid, p.first, p.second); }
    void activate(FileWindow* w) {
        Widget line = XtNameToWidget(w->mainWindow, "vantor");
        ASSERT_NE(line, nullptr);
        guitest::click(line);
        pump();
    }
    void moveToMiddle(Widget wid) {
        Dimension bw = 0, bh = 0;
        XtVaGetValues(wid, XmNwidth, &bw, XmNheight, &bh, nullptr);
        guitest::pointerTo(wid, bw / 2, bh / 2);
    }
};

}  // namespace fwtest
}  // namespace vantor
