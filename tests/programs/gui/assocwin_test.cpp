// The association and icon-extension editors opened from a real file
// window's Options menu: the window they build, a new pattern added through
// the editor that command execution and the file pane find at once, and
// closing (Close, the menu, the window manager) that a waiting message box
// holds off.
#include <gtest/gtest.h>

#include "programs/model/cmdline.h"

#include "filewin/fwfixture.h"
#include "support/guitest.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <string>
#include <map>
#include <vector>

#include "filewin/icons.h"
#include "kit/controls.h"
#include "kit/listeditor.h"
#include "programs/assocwin.h"
#include "programs/model/assoc.h"

namespace vantor {
namespace {

using namespace fwtest;

// Drives both editors from a real file window's Options menu and compares their list columns with
// what the lookups return. SetUp makes the lists and sets the menu hooks before the window opens.
// A test then types into the editor's text fields, presses a button to commit them and pumps
// events before it reads the result. The open editors are reached through the globals assWindow
// and iconExtensionWindow, whose records outlive the widgets. TearDown releases the editors before
// the base fixture takes the rest down.
class AssocWindows : public Windows {
protected:
    FileWindow* w = nullptr;

    void SetUp() override {
        Windows::SetUp();
        assListsInit();
        maplSetPixmap = mwinSetPixmapToWidget;
        mwinHooks.associations = assOpenAssociations;
        mwinHooks.iconExtensions = assOpenIconExtensions;
        w = open(root + "/a", 0, 0);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        assReleaseAll();
        maplSetPixmap = nullptr;
        Windows::TearDown();
    }

    // Chooses an item of the file window's Options menu.
    void chooseOption(const char* label) {
        // The leading * is a loose binding, so the item is found by its widget name at any depth
        // below the shell.
        Widget item = guitest::findWidget(w->shell, (std::string("*") + label).c_str());
        ASSERT_NE(item, nullptr) << label;
        guitest::press(item);
        pump();
    }
    // Fills the fields from the left, one text per column. There must be no more texts than the
    // editor has columns, since nothing here checks the index into boxes.
    static void type(Mapl* m, const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); i++)
            XmTextFieldSetString(m->boxes[i]->text, const_cast<char*>(texts[i].c_str()));
    }
    // Motif list positions start at 1 while the vector starts at 0, so the text at position 1 ends
    // up in v[0].
    static std::vector<std::string> rows(Mapl* m, int column) {
        std::vector<std::string> v;
        for (int i = 1; i <= listCount(m->boxes[column]->list); i++)
            v.push_back(listItemText(m->boxes[column]->list, i));
        return v;
    }
    static std::string title(Widget shell) {
        const char* t = nullptr;
        // The title pointer belongs to the shell: it is copied into the returned string and must
        // not be freed.
        XtVaGetValues(shell, XmNtitle, &t, nullptr);
        return t ? t : "";
    }
};

TEST_F(AssocWindows, TheAssociationEditorAddsAPatternThatCommandsUseAtOnce) {
    chooseOption("Association list");
    ASSERT_NE(assWindow, nullptr);
    ASSERT_TRUE(guitest::waitViewable(assWindow->shell));
    EXPECT_EQ(title(assWindow->shell), "Association list");
    Mapl* m = assWindow->editor;
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->desc.columns, 4);
    const char* names[] = {"Pattern", "Execute", "Bg/Xterm", "Info"};
    for (int i = 0; i < 4; i++) EXPECT_STREQ(XtName(m->columnLabels[i]), names[i]);
    // The count is taken before anything is added, so it covers just the rows the list starts
    // with.
    EXPECT_EQ(rows(m, 0).size(), 24u) << "the built-in rows";
    EXPECT_NE(guitest::findWidget(assWindow->shell, "*List.Close"), nullptr);
    Pixmap closePicture = XmUNSPECIFIED_PIXMAP, addPicture = XmUNSPECIFIED_PIXMAP;
    XtVaGetValues(assWindow->close, XmNlabelPixmap, &closePicture, nullptr);
    XtVaGetValues(m->buttons[0], XmNlabelPixmap, &addPicture, nullptr);
    EXPECT_NE(closePicture, XmUNSPECIFIED_PIXMAP);
    EXPECT_NE(addPicture, XmUNSPECIFIED_PIXMAP);

    // The # in the last text checks that the editor keeps it as an ordinary character.
    type(m, {"*.vtest", "vtest-open %f", "bg", "Vantor test # with a hash"});
    guitest::press(m->buttons[0]);
    pump();
    std::vector<std::string> patterns = rows(m, 0);
    auto at = std::find(patterns.begin(), patterns.end(), "*.vtest");
    ASSERT_NE(at, patterns.end());
    // Turns the vector index back into a list position: a pattern found at index 24 is row 25.
    int row = static_cast<int>(at - patterns.begin()) + 1;
    EXPECT_EQ(listItemText(m->boxes[1]->list, row), "vtest-open %f");
    EXPECT_EQ(listItemText(m->boxes[2]->list, row), "bg");
    EXPECT_EQ(listItemText(m->boxes[3]->list, row), "Vantor test # with a hash");

    CmdAssociation found;
    // Nothing is saved or reopened between the button press and this lookup, so the new row must
    // already be in the list that commands search.
    ASSERT_TRUE(cmdAssocLookup("file.vtest", &found));
    EXPECT_EQ(found.exec, "vtest-open %f");
    EXPECT_EQ(found.mode, "bg");
    // The match supplies the command, so the "ed" passed here does not appear in the line. %f
    // becomes the quoted name and mode "bg" adds the "&".
    CmdPlan plan = cmdPlan("/d/file.vtest", kCmdAssociation, "ed");
    EXPECT_EQ(plan.line, "vtest-open '/d/file.vtest' &");

    // a changed command is used at once too
    type(m, {"*.vtest", "other-open", "xterm", ""});
    // The second button changes an entry where the first one adds. found still holds the old
    // values, so the lookup has to overwrite both fields.
    guitest::press(m->buttons[1]);
    pump();
    ASSERT_TRUE(cmdAssocLookup("file.vtest", &found));
    EXPECT_EQ(found.exec, "other-open");
    EXPECT_EQ(found.mode, "xterm");
}

TEST_F(AssocWindows, TheIconExtensionEditorHasTwoColumnsAndFeedsTheFilePane) {
    // The text must equal the widget's name letter for letter, or the item is not found.
    chooseOption("Icon extensions to automaticaly display there Pixmaps");
    ASSERT_NE(iconExtensionWindow, nullptr);
    ASSERT_TRUE(guitest::waitViewable(iconExtensionWindow->shell));
    // Both editors carry the same title, so the title cannot tell them apart; the two globals do.
    EXPECT_EQ(title(iconExtensionWindow->shell), "Association list");
    Mapl* m = iconExtensionWindow->editor;
    ASSERT_EQ(m->desc.columns, 2);
    EXPECT_STREQ(XtName(m->columnLabels[0]), "Pattern");
    EXPECT_STREQ(XtName(m->columnLabels[1]), "Info");
    EXPECT_EQ(rows(m, 0).size(), 7u);

    // No match beforehand, so the 1 further down can come only from the row added in between.
    EXPECT_EQ(assIconExtensionMatch("pic.vpic"), 0);
    type(m, {"*.vpic", "my pictures"});
    guitest::press(m->buttons[0]);
    pump();
    EXPECT_EQ(assIconExtensionMatch("pic.vpic"), 1);
    Udch* n = UdchFind(iconExtensionList, "*.vpic", assListComp);
    ASSERT_NE(n, nullptr);
    // This editor has no columns for command and mode, yet a new entry gets usable defaults for
    // both.
    EXPECT_STREQ(assListExec(n), "echo no program assocciated with this pattern");
    EXPECT_STREQ(assListMode(n), "xterm");
    EXPECT_EQ(assMatch(assList, "pic.vpic"), nullptr) << "the other list is not touched";
}

TEST_F(AssocWindows, TheMenuItemNamesTheCloseButtonsHelpPage) {
    guitest::KeyedHelp help;
    chooseOption("Association list");
    ASSERT_NE(assWindow, nullptr);
    const std::map<std::string, std::string> pages = {{"List > Close", "ASS_CLOSE"}};
    // The whole map is compared, so an extra menu item with a help page fails here just as a
    // missing one does.
    EXPECT_EQ(guitest::menuHelpPages(assWindow->mainWindow, help), pages);
}

TEST_F(AssocWindows, EveryCloseDestroysTheWindowAndAViewBuildsItAgain) {
    const char* how[] = {"button", "menu", "window manager"};
    for (const char* h : how) {
        chooseOption("Association list");
        ASSERT_NE(assWindow, nullptr);
        ASSERT_TRUE(guitest::waitViewable(assWindow->shell)) << h;
        // Record, shell and X window id are noted before closing: the close clears record->shell,
        // and the id is still needed to wait for the unmapping.
        AssWindow* record = assWindow;
        Widget shell = assWindow->shell;
        Window xwin = XtWindow(shell);
        if (std::string(h) == "button") {
            guitest::press(assWindow->close);
        } else if (std::string(h) == "menu") {
            guitest::press(guitest::findWidget(shell, "*List.Close"));
        } else {
            guitest::sendDeleteWindow(shell);
        }
        EXPECT_TRUE(guitest::waitUnmapped(xwin)) << h;
        pump();
        EXPECT_EQ(assWindow, record) << h << ": the record stays";
        // The cleared pointers go with the record that stays: the next round chooses the menu item
        // again and must get a new window in the same record.
        EXPECT_EQ(record->shell, nullptr) << h;
        EXPECT_EQ(record->editor, nullptr) << h;
    }
    // opened again while it shows: raised, not built twice
    chooseOption("Association list");
    Widget shell = assWindow->shell;
    chooseOption("Association list");
    // An equal shell pointer means that the second choice did not build another window.
    EXPECT_EQ(assWindow->shell, shell);
}

TEST_F(AssocWindows, AWaitingMessageBoxKeepsTheEditorWindow) {
    chooseOption("Association list");
    ASSERT_TRUE(guitest::waitViewable(assWindow->shell));
    Mapl* m = assWindow->editor;
    type(m, {"*.ps", "x", "bg", ""});  // exists: Add says so in a box
    // A value that neither outcome below expects, so it shows if the step inside the box never
    // ran.
    int refused = -1;
    std::string text;
    Widget shell = assWindow->shell;
    // Must be set up before maplAdd, which comes back only once its box is answered. The first
    // function says when the box is up, the second then acts from inside that wait.
    guitest::inLoop(
        [&] { return guitest::isViewable(guitest::findWidget(shell, "*Insert_popup.Insert")); },
        [&] {
            Widget box = guitest::findWidget(shell, "*Insert_popup.Insert");
            text = guitest::xmResource(box, XmNmessageString);
            refused = assHide(assWindow);  // the window manager's close, meanwhile
            // Answering the box is what lets maplAdd return; without this press the test would
            // hang.
            guitest::press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    EXPECT_EQ(maplAdd(m), 0);
    pump();
    EXPECT_EQ(text, "Entry already availiable !");
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(assWindow->shell, shell) << "still there";
    EXPECT_EQ(assWindow->editor, m);
    // The same call that gave 0 under the box now gives 1, so the refusal came from the waiting
    // box and left nothing behind.
    EXPECT_EQ(assHide(assWindow), 1) << "once answered it closes";
}

}  // namespace
}  // namespace vantor
