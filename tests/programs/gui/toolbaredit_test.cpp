// The "Toolbar" editor window on the test display: its list editor adds
// programs to the toolbar's list, Ok takes the icon path and the layout,
// Cancel only closes, and the "Icon" button's file selection fills the
// Icon column or says why not.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <X11/IntrinsicP.h>
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <map>
#include <vector>

#include "app/globals.h"
#include "foundation/strutil.h"
#include "kit/controls.h"
#include "kit/listeditor.h"
#include "programs/model/toolbarlist.h"
#include "programs/toolbar.h"

namespace vantor {
namespace {

using namespace guitest;

// The first managed widget of the class under `w`, popups included.
Widget findManaged(Widget w, bool (*is)(Widget))
{
    // Xt destroys in two phases, so a dying widget can still hang in the tree; skipping it keeps a
    // closed dialog from being found again. The flag lies in the part that gadgets share with
    // widgets, so it may be read before the XtIsWidget test, unlike num_popups.
    if (!w || w->core.being_destroyed) return nullptr;
    // Being unmanaged only rules out w itself; the search still goes down through it.
    if (is(w) && XtIsManaged(w)) return w;
    if (!XtIsWidget(w)) return nullptr;  // gadgets have neither popups nor children
    // Dialogs hang in shells on their parent's popup list, which XmNchildren does not include, so
    // both lists have to be walked.
    for (Cardinal i = 0; i < w->core.num_popups; ++i)
        if (Widget f = findManaged(w->core.popup_list[i], is)) return f;
    if (XtIsComposite(w)) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        // This yields the composite's own child array, not a copy, so it is not freed here.
        XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i)
            if (Widget f = findManaged(kids[i], is)) return f;
    }
    return nullptr;
}
bool isFileBox(Widget w) { return XmIsFileSelectionBox(w); }
bool isMessageBox(Widget w) { return XmIsMessageBox(w) && !XmIsFileSelectionBox(w); }

std::string fieldText(Widget field)
{
    // Motif hands out an allocated copy, which the caller frees with XtFree once it is in the
    // std::string; XtFree accepts null.
    char* t = XmTextFieldGetString(field);
    std::string s = t ? t : "";
    XtFree(t);
    return s;
}

// Each test starts with the window open over a vertical layout, the default icon path and the
// program "xterm". The tests then compare the globals with what the window shows.
class ToolbarEditTest : public GuiTest {
protected:
    std::string root;
    // Closing the window sets shell and editor to null but leaves r usable: tbarView(r) builds the
    // window again. Code that goes through r->editor therefore needs an open window.
    TbarEditor* r = nullptr;
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this must be an array and not a
        // pointer to a literal.
        char t[] = "/tmp/vantor-tbaredit-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        tbarInit();
        // Path and layout are globals that outlast a test, so they get known values here, before
        // the window is built from them.
        toolbarIconPath = StrReplace(toolbarIconPath, tbarDefaultIconPath());
        toolbarViewStyle = kTbarVertical;
        tbarListAdd(toolbarList, "xterm");
        r = tbarMake();
        ASSERT_EQ(tbarView(r), 1);
        ASSERT_TRUE(waitViewable(r->shell));
    }
    void TearDown() override
    {
        // The window goes first, and pump() handles the events this causes while the base fixture
        // is still up.
        tbarReleaseAll();
        pump();
        GuiTest::TearDown();
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Columns count from 0: Executable, Label, Icon, Bg/Xterm, Info. So field(2) is the Icon
    // field.
    Widget field(int column) { return r->editor->boxes[column]->text; }
    void type(int column, const char* text) { XmTextFieldSetString(field(column), const_cast<char*>(text)); }
    // Opens the icon file selection and waits for it.
    Widget openIconSelection()
    {
        press(r->iconButton);
        Widget fsb = nullptr;
        // The lambda assigns fsb at every poll. After a timeout it is null or a box that is not
        // yet viewable, so callers still check it. EXPECT is used because ASSERT cannot return
        // from a function with a value.
        EXPECT_TRUE(pumpUntil([&] { return (fsb = findManaged(r->shell, isFileBox)) && isViewable(fsb); }));
        return fsb;
    }
    // Presses the selection's OK with `text` as the chosen file; returns
    // the title and text of the message box that came up, answering it.
    std::pair<std::string, std::string> choose(Widget fsb, const std::string& text)
    {
        XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT),
                             const_cast<char*>(text.c_str()));
        std::pair<std::string, std::string> said;
        Widget shell = r->shell;
        // The answer is registered before OK is pressed, so that it is ready when the message box
        // comes up.
        inLoop([shell] {
                   Widget b = findManaged(shell, isMessageBox);
                   return b && isViewable(b);
               },
               [&said, shell] {
                   Widget b = findManaged(shell, isMessageBox);
                   // Title and text are read before the press, since answering may destroy the
                   // box.
                   said = {xmResource(b, XmNdialogTitle), xmResource(b, XmNmessageString)};
                   press(XmMessageBoxGetChild(b, XmDIALOG_OK_BUTTON));
               },
               nullptr, 1500);
        press(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
        // The action writes into the local said by reference, so wait for it before returning. If
        // no box came up, both strings stay empty and the caller's comparison fails.
        pumpUntil([] { return pendingLoops() == 0; }, 2000);
        return said;
    }
};

// The items do what the Ok and Cancel buttons do.
TEST_F(ToolbarEditTest, MenuItemsNameTheButtonsHelpPages)
{
    KeyedHelp help;
    const std::map<std::string, std::string> pages = {
        {"Toolbar > Save and Close", "TBAR_OK"},
        {"Toolbar > Close", "TBAR_CANCEL"},
    };
    // The whole map is compared, so an additional entry fails the test just as a missing one does.
    EXPECT_EQ(menuHelpPages(r->mainWindow, help), pages);
}

TEST_F(ToolbarEditTest, ShowsTheListPathAndLayout)
{
    EXPECT_EQ(findWidget(r->shell, "*Toolbar"), r->mainWindow);
    const char* names[] = {"Executable", "Label", "Icon", "Bg/Xterm", "Info"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r->editor->boxes[i]->name, names[i]);
    EXPECT_EQ(listCount(r->editor->boxes[0]->list), 1);
    // List positions start at 1, unlike columns. The two "xterm" differ in meaning: column 0 holds
    // the command, column 3 the way it is run.
    EXPECT_EQ(listItemText(r->editor->boxes[0]->list, 1), "xterm");
    EXPECT_EQ(listItemText(r->editor->boxes[3]->list, 1), "xterm");
    EXPECT_EQ(fieldText(r->iconPath->text), tbarDefaultIconPath());
    EXPECT_EQ(radValue(r->viewStyle), 0);
    EXPECT_EQ(labelText(r->viewStyle->toggles[1]), "View horizontal");
    EXPECT_EQ(XtParent(r->iconButton), r->editor->buttonRow);
    // Opening again raises the one window.
    Widget shell = r->shell;
    EXPECT_EQ(tbarView(r), 1);
    EXPECT_EQ(r->shell, shell);
    int maxWidth = 0;  // an int resource
    // Xt stores as many bytes as the resource has, so a variable of the narrower Dimension type
    // would be overrun.
    XtVaGetValues(r->shell, XmNmaxWidth, &maxWidth, nullptr);
    EXPECT_EQ(maxWidth, 1024);
}

TEST_F(ToolbarEditTest, AddedProgramJoinsTheListAndOkTakesPathAndLayout)
{
    // Quotes, "=", "#" and blanks must reach the list unchanged; the lookup below uses the same
    // complete string.
    type(0, "touch 'a=b' #x");
    type(1, "Label = with # hash");
    type(2, "");
    type(3, "bg");
    type(4, "Info");
    press(r->editor->buttons[0]);  // Add
    pump();
    Udch* n = UdchFind(toolbarList, "touch 'a=b' #x", tbarListComp);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(tbarListLabel(n), "Label = with # hash");
    EXPECT_EQ(tbarExecMode(n), kTbarBackground);
    EXPECT_STREQ(tbarListDescr(n), "Info");
    EXPECT_EQ(listCount(r->editor->boxes[0]->list), 2);

    XmTextFieldSetString(r->iconPath->text, const_cast<char*>("/my/icons:/more"));
    // The last True also runs the toggle's callbacks, as a click would.
    XmToggleButtonGadgetSetState(r->viewStyle->toggles[1], True, True);
    press(r->ok);
    pump();
    EXPECT_STREQ(toolbarIconPath, "/my/icons:/more");
    EXPECT_EQ(toolbarViewStyle, kTbarHorizontal);
    // Both pointers must be null before the window is opened again, or stale widgets would be
    // used.
    EXPECT_EQ(r->shell, nullptr);
    EXPECT_EQ(r->editor, nullptr);

    // Opened again: built anew, showing what was taken.
    ASSERT_EQ(tbarView(r), 1);
    EXPECT_EQ(fieldText(r->iconPath->text), "/my/icons:/more");
    EXPECT_EQ(radValue(r->viewStyle), 1);
    EXPECT_EQ(listCount(r->editor->boxes[0]->list), 2);
}

TEST_F(ToolbarEditTest, EmptyPathKeepsTheOldOneAndCancelOnlyCloses)
{
    XmTextFieldSetString(r->iconPath->text, const_cast<char*>(""));
    XmToggleButtonGadgetSetState(r->viewStyle->toggles[1], True, True);
    // An empty path is passed over by itself: the layout chosen along with it is still taken.
    press(r->ok);
    pump();
    EXPECT_STREQ(toolbarIconPath, tbarDefaultIconPath());
    EXPECT_EQ(toolbarViewStyle, kTbarHorizontal);

    ASSERT_EQ(tbarView(r), 1);
    type(0, "xclock");
    press(r->editor->buttons[0]);
    XmTextFieldSetString(r->iconPath->text, const_cast<char*>("/elsewhere"));
    // The window reopened as horizontal after the Ok above, so vertical is a real change for
    // Cancel to drop.
    XmToggleButtonGadgetSetState(r->viewStyle->toggles[0], True, True);
    press(r->cancel);
    pump();
    EXPECT_EQ(r->shell, nullptr);
    EXPECT_STREQ(toolbarIconPath, tbarDefaultIconPath());
    EXPECT_EQ(toolbarViewStyle, kTbarHorizontal);
    // Edits of the list apply at once, whichever way the window closes.
    EXPECT_NE(UdchFind(toolbarList, "xclock", tbarListComp), nullptr);

    // The window manager's close is Cancel.
    ASSERT_EQ(tbarView(r), 1);
    ASSERT_TRUE(waitViewable(r->shell));
    sendDeleteWindow(r->shell);
    // The close request arrives as an event, so the test polls r->shell afresh until it turns
    // null.
    EXPECT_TRUE(pumpUntil([&] { return r->shell == nullptr; }));
}

TEST_F(ToolbarEditTest, MenuSavesAndClosesOrOnlyCloses)
{
    XmTextFieldSetString(r->iconPath->text, const_cast<char*>("/from/menu"));
    press(findWidget(r->shell, "*Close"));
    pump();
    EXPECT_EQ(r->shell, nullptr);
    EXPECT_STREQ(toolbarIconPath, tbarDefaultIconPath());

    ASSERT_EQ(tbarView(r), 1);
    // The fields were rebuilt from the globals, so the path is typed again. With the same text
    // both times, only the menu item explains the different outcome.
    XmTextFieldSetString(r->iconPath->text, const_cast<char*>("/from/menu"));
    press(findWidget(r->shell, "*Save and Close"));
    pump();
    EXPECT_EQ(r->shell, nullptr);
    EXPECT_STREQ(toolbarIconPath, "/from/menu");
}

TEST_F(ToolbarEditTest, IconSelectionStartsInTheFirstDirectoryOfThePath)
{
    Widget fsb = openIconSelection();
    ASSERT_NE(fsb, nullptr);
    EXPECT_EQ(fieldText(XmFileSelectionBoxGetChild(fsb, XmDIALOG_FILTER_TEXT)),
              "/usr/include/X11/pixmaps/*");
    CloseFileSelection(fsb);
    EXPECT_TRUE(pumpUntil([&] { return findManaged(r->shell, isFileBox) == nullptr; }));
}

TEST_F(ToolbarEditTest, ChosenIconFillsTheIconColumnOrSaysWhyNot)
{
    std::string icon = root + "/pic.xpm";
    std::ofstream(icon) << "/* XPM */\n";
    std::string dir = root + "/adir";
    mkdir(dir.c_str(), 0755);
    std::string link = root + "/link.xpm";
    // The link leads to the very file that is accepted at the end, so it is refused for being a
    // link and not for its contents.
    ASSERT_EQ(symlink(icon.c_str(), link.c_str()), 0);
    struct Case {
        std::string chosen;
        std::string title, message;
    } cases[] = {
        {"", "Icon", "no file selected !"},
        {root + "/missing.xpm", root + "/missing.xpm",
         "Selected file not availiable \noder permission denied !"},
        {dir, dir, "Selected file not availiable \noder permission denied !"},
        {link, link, "Selected file not availiable \noder permission denied !"},
    };
    // A marker value: any refused choice that wrote to the column would overwrite it.
    type(2, "before.xpm");
    Widget fsb = openIconSelection();
    ASSERT_NE(fsb, nullptr);
    for (const Case& c : cases) {
        auto said = choose(fsb, c.chosen);
        EXPECT_EQ(said.first, c.title) << c.chosen;
        EXPECT_EQ(said.second, c.message) << c.chosen;
        // The selection stays open for another try; the field is untouched.
        EXPECT_EQ(findManaged(r->shell, isFileBox), fsb) << c.chosen;
        EXPECT_EQ(fieldText(field(2)), "before.xpm");
    }
    // choose() is not used here because it waits for a message box, and a good file must bring up
    // none.
    XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT),
                         const_cast<char*>(icon.c_str()));
    press(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
    pump();
    EXPECT_EQ(findManaged(r->shell, isMessageBox), nullptr);
    EXPECT_EQ(fieldText(field(2)), icon);
    EXPECT_TRUE(pumpUntil([&] { return findManaged(r->shell, isFileBox) == nullptr; }));
}

}  // namespace
}  // namespace vantor
