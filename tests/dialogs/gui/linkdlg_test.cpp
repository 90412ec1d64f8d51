// The Link dialog on a real display, opened as a file window opens it and
// run through its Start and Close callbacks.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Xm/Xm.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/linkdlg.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/loading.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace guitest;
using namespace runtest;

// readlink() writes no terminating zero, so the string is built from the returned length. A failed
// call gives "<not a link>", which equals no target a test expects and so shows in the failure
// message what went wrong.
std::string linkText(const std::string& path) {
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "<not a link>" : std::string(buf, static_cast<size_t>(n));
}

class LinkDlgTest : public GuiTest {
protected:
    TempDir tmp;
    FileWindow* win = nullptr;
    FileWindowHooks saved;
    std::string oldCwd;

    void SetUp() override {
        char buf[4096];
        // If getcwd() fails, "/" stands in, so that TearDown still has somewhere to go back to.
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_FALSE(tmp.path().empty());
        mkdir(tmp.at("src").c_str(), 0755);
        mkdir(tmp.at("dst").c_str(), 0755);
        writeFile(tmp.at("src/a b"), "A");
        // The hooks outlive a single test, so they are saved before the first change and put back
        // by TearDown.
        saved = mwinHooks;
        mwinHooks.link = lnkOpenFor;
        mwinRegisterKind();
        lnkRegisterKind();
        // The list needs its head node before a window can be added. TearDown clears winList, so
        // the next test makes a new head here.
        if (!winList) winList = winListAdd(nullptr, "TOP");
        Udch* node = winListAdd(winList, "mainwin");
        ASSERT_NE(node, nullptr);
        win = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        ASSERT_TRUE(mwinChangePathName(win, tmp.at("src").c_str()));
        mwinView(win);
        topShell = win->shell;
        ASSERT_TRUE(waitViewable(win->shell));
    }
    void TearDown() override {
        // The list owns the window, so emptying it destroys win and its dialog. This comes before
        // pump(), which then works off the events that follow from it.
        if (winList) {
            UdchEmptyAndDel(winList, winListDest);
            winList = nullptr;
        }
        pump();
        mwinHooks = saved;
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        GuiTest::TearDown();
    }
    LinkDialog* dialog() { return static_cast<LinkDialog*>(win->linkDialog); }
    LinkDialog* open(const NameList& names) {
        // Only EXPECT can be used here, because ASSERT returns without a value. The result may
        // therefore be null, and each caller checks it.
        EXPECT_EQ(mwinHooks.link(win, names, nullptr), 1);
        LinkDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(waitViewable(d->shell));
        }
        return d;
    }
    void setDest(LinkDialog* d, const std::string& s) {
        XmTextFieldSetString(d->destField->text, const_cast<char*>(s.c_str()));
    }
    // The first test checks this toggle's name, so a change in the order of the boxes shows there.
    Widget relativeBox(LinkDialog* d) { return d->flagBoxes->toggles.at(0); }
};

TEST_F(LinkDlgTest, StartLinksClosesAndTheRelativeChoiceIsKept) {
    LinkDialog* d = open({tmp.at("src/a b")});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(XtName(relativeBox(d))), "Relative Links");
    EXPECT_FALSE(XmToggleButtonGadgetGetState(relativeBox(d)));  // absolute at first
    EXPECT_FALSE(XmTextFieldGetEditable(d->sourceField->text));
    // a relative destination names the window's directory
    setDest(d, "../dst");
    // The last argument False suppresses the value-changed callback, so Start has to find the
    // choice in the toggle itself.
    XmToggleButtonGadgetSetState(relativeBox(d), True, False);
    btnLnkOkCB(d->buttons.start, d, nullptr);
    pump();
    // Closing destroys the shell but not the record, which is why d may still be read here and
    // after the second closing.
    EXPECT_EQ(d->shell, nullptr) << "a run that succeeds closes the dialog";
    // A link's target is resolved from the directory holding the link: from dst, "../src/a b"
    // leads to src/a b. Reading "A" through the link proves that it resolves.
    EXPECT_EQ(linkText(tmp.at("dst/a b")), "../src/a b");
    EXPECT_EQ(readFile(tmp.at("dst/a b")), "A");

    // opened again: the choice and the destination are offered as left
    d = open({tmp.at("src/a b")});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(XmToggleButtonGadgetGetState(relativeBox(d)));
    char* dest = XmTextFieldGetString(d->destField->text);
    EXPECT_STREQ(dest, "../dst");
    XtFree(dest);
    btnLnkCloseCB(nullptr, d, nullptr);
    pump();
    EXPECT_EQ(d->shell, nullptr);
    // One record after two openings means that the second opening used the first one's record
    // again.
    EXPECT_EQ(winListCount(winList, kWinLink), 1) << "the record stays with its window";
}

TEST_F(LinkDlgTest, TheWindowTakesItsDialogAlong) {
    LinkDialog* d = open({tmp.at("src/a b")});
    ASSERT_NE(d, nullptr);
    Udch* node = winGetListFromObj(win);
    ASSERT_NE(node, nullptr);
    // The dialog is still open at this point. The deletion also destroys win, so nothing after it
    // may use that pointer; TearDown works from winList alone.
    EXPECT_EQ(UdchDelete(node, winListDest), 1);
    pump();
    EXPECT_EQ(winListCount(winList, kWinLink), 0);
}

}  // namespace
}  // namespace vantor
