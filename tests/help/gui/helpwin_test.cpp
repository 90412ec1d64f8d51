// The Help window over real file windows, with the help file in a private
// HOME; and the About box.
#include "filewin/fwfixture.h"

#include <X11/keysym.h>
#include <X11/Xresource.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>

#include "app/fallback.h"
#include "filewin/icons.h"
#include <algorithm>
#include "help/about.h"
#include "help/helpwin.h"
#include "help/model/helpfile.h"
#include "help/model/helplist.h"
#include "kit/window.h"

namespace vantor {
namespace {

using guitest::findWidget;
using guitest::inLoop;
using guitest::labelText;
using guitest::press;
using guitest::pump;
using guitest::pumpUntil;

const char* const kFixtureFile =
    "## help texts for the tests\n##\n\n"
    "[CMD_OK]\nThema=Execute\nHelp=Runs the command\nMesgArea=Run the command\n"
    "[HLP_FOR_HELP]\nThema=Help for help\nHelp=How to use this window\nMesgArea=About the help window\n"
    "[MAPL_MOD]\nThema=Mod\nHelp=Changes the entry\nMesgArea=Change the selected entry\n"
    "[MWIN_HELP]\nThema=File window\nHelp=The file window\nMesgArea=The file window\n"
    "[MWIN_NEW]\nThema=New\nHelp=Opens the editor\\non a new file\nMesgArea=Edit a new file\n";

// Gives each test a HOME under the fixture's root, holding its own copy of the help texts, and
// wires the help and About hooks to the real functions. Saving from a test therefore writes to the
// private copy and leaves the help file of whoever runs the tests alone.
class HelpWin : public fwtest::Windows {
protected:
    std::string home, oldHome;
    // A copy of the whole hook structure, taken before SetUp changes two of its members, so that
    // TearDown can put it back in one assignment.
    KitHooks savedKit;

    void SetUp() override {
        Windows::SetUp();
        home = root + "/home";
        mkdir(home.c_str(), 0700);
        mkdir((home + "/.vantor").c_str(), 0700);
        fwtest::touch(home + "/.vantor/mirren.hlp", kFixtureFile);
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* h = getenv("HOME");
        oldHome = h ? h : "";
        setenv("HOME", home.c_str(), 1);
        savedKit = kitHooks;
        // hlpMake loads the help file as well as making the window's record, so HOME and the file
        // under it must be in place by now.
        helpWindow = hlpMake();
        kitHooks.helpText = hlpStatusText;
        kitHooks.helpView = hlpKitView;
        mwinHooks.help = hlpViewFor;
        mwinHooks.about = aboutOpenFor;
    }
    void TearDown() override {
        // A test that ran hlpReleaseAtExit has already left this pointer null, and then there is
        // nothing to destroy.
        if (helpWindow) {
            helpWindow->modified = 0;  // what a test left unsaved stays so
            hlpDest(helpWindow);
        }
        // Events still waiting are handled while the private HOME and the test's hooks are in
        // force.
        pump();
        kitHooks = savedKit;
        setenv("HOME", oldHome.c_str(), 1);
        Windows::TearDown();
    }

    // Meant as a condition for pumpUntil, since a window becomes viewable some time after it is
    // asked for. Each pointer is checked on the way because Close leaves helpWindow standing with
    // a null shell. It holds when the window is on screen and the editor's current entry has this
    // key.
    bool shownAt(const char* key) {
        if (!helpWindow || !helpWindow->shell || !guitest::isViewable(helpWindow->shell)) return false;
        Udch* cur = helpWindow->editor ? helpWindow->editor->current : nullptr;
        return cur && std::string(hlpListSection(cur)) == key;
    }
    // XmTextGetString hands out a copy that the caller must release with XtFree, which also
    // accepts null.
    std::string textArea() {
        char* t = XmTextGetString(helpWindow->textArea);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }
    std::string userFile() { return home + "/.vantor/mirren.hlp"; }
};

// F1 with the pointer on the New button (a gadget that never takes the
// keyboard) opens the page of MWIN_NEW, its help text in the text area.
TEST_F(HelpWin, HelpKeyOnTheNewButtonOpensAtItsEntry) {
    FileWindow* w = open(root + "/a", 40, 40);
    ASSERT_NE(w, nullptr);
    Widget newButton = w->buttons[kBtnNew];
    // The label named "vantor" is where the file window shows the MesgArea text of whatever lies
    // under the pointer.
    Widget label = XtNameToWidget(w->mainWindow, "vantor");
    ASSERT_NE(label, nullptr);
    guitest::pointerTo(newButton, 4, 4);
    // The status text shows that the pointer's arrival has been handled. Sending F1 before that
    // could find no button under the pointer yet.
    ASSERT_TRUE(pumpUntil([&] { return labelText(label) == "Edit a new file"; })) << labelText(label);
    // The key goes to the files area, not to the button, so the page that opens must have been
    // chosen by where the pointer is.
    guitest::sendKey(w->filesArea, XK_F1);
    ASSERT_TRUE(pumpUntil([&] { return shownAt("MWIN_NEW"); }));
    EXPECT_EQ(textArea(), "Opens the editor\non a new file");
    // the Help menu's "Main window" goes through the file window's hook
    EXPECT_EQ(mwinHooks.help(w, "MWIN_HELP"), 1);
    EXPECT_TRUE(pumpUntil([&] { return shownAt("MWIN_HELP"); }));
    EXPECT_EQ(textArea(), "The file window");
}

TEST_F(HelpWin, ModStoresTheTextAndExitRewritesTheFile) {
    ASSERT_EQ(hlpView(helpWindow, "CMD_OK"), 1);
    ASSERT_TRUE(pumpUntil([&] { return shownAt("CMD_OK"); }));
    EXPECT_EQ(textArea(), "Runs the command");
    EXPECT_EQ(helpWindow->modified, 0);
    // The new text holds an equals sign and a line break, both of which the file format has to
    // escape, so the later read also tests the round trip.
    XmTextSetString(helpWindow->textArea, const_cast<char*>("Runs it = now\nin the background"));
    press(helpWindow->editor->buttons[1]);  // Mod
    ASSERT_TRUE(pumpUntil([&] { return helpWindow->modified == 1; }));
    EXPECT_STREQ(hlpListHelp(hlpListFind(HelpList, "CMD_OK")), "Runs it = now\nin the background");

    // Takes the place of a normal program end: it writes the changed texts, then frees the window
    // and the list and nulls both pointers.
    hlpReleaseAtExit();  // the exit path
    EXPECT_EQ(helpWindow, nullptr);
    EXPECT_EQ(HelpList, nullptr);
    // HelpList is gone by now, so the file is read into a list of the test's own, which must be
    // emptied and deleted here.
    Udch* back = UdchMake("TOP", hlpListMake);
    // Changing one text keeps the number of sections: five went in with the fixture and five come
    // back.
    EXPECT_EQ(hlpReadFile(back, userFile().c_str()), 5);
    EXPECT_STREQ(hlpListHelp(hlpListFind(back, "CMD_OK")), "Runs it = now\nin the background");
    EXPECT_STREQ(hlpListHelp(hlpListFind(back, "MWIN_NEW")), "Opens the editor\non a new file");
    UdchEmptyAndDel(back, hlpListDest);
}

TEST_F(HelpWin, EveryMenuItemNamesItsHelpPage) {
    // The menus are looked up below mainWindow, so the window has to be built before they can be
    // walked.
    ASSERT_EQ(hlpView(helpWindow, "CMD_OK"), 1);
    guitest::KeyedHelp help;
    const std::map<std::string, std::string> pages = {
        {"File > Save Help File", "HLP_MENU_SAVE"},
        {"Help > Help for Help", "HLP_FOR_HELP"},
    };
    // Comparing whole maps makes the test fail for a missing item, a wrong page and also a menu
    // item added without being listed here.
    EXPECT_EQ(guitest::menuHelpPages(helpWindow->mainWindow, help), pages);
}

TEST_F(HelpWin, HelpForHelpAndSaveFromTheMenus) {
    ASSERT_EQ(hlpView(helpWindow, "CMD_OK"), 1);
    ASSERT_TRUE(pumpUntil([&] { return shownAt("CMD_OK"); }));
    // The star is Xt's loose binding, which finds the item at any depth below the main window, so
    // the test does not depend on the menu's nesting.
    Widget item = findWidget(helpWindow->mainWindow, "*Help for Help");
    ASSERT_NE(item, nullptr);
    press(item);
    EXPECT_TRUE(pumpUntil([&] { return shownAt("HLP_FOR_HELP"); }));
    EXPECT_EQ(textArea(), "How to use this window");

    // an edit, saved through the menu, is in the user's file at once
    XmTextSetString(helpWindow->textArea, const_cast<char*>("Edited"));
    press(helpWindow->editor->buttons[1]);
    ASSERT_TRUE(pumpUntil([&] { return helpWindow->modified == 1; }));
    press(findWidget(helpWindow->mainWindow, "*Save Help File"));
    // The flag going back to 0 marks the end of the save; the file is not worth reading before
    // that.
    ASSERT_TRUE(pumpUntil([&] { return helpWindow->modified == 0; }));
    Udch* back = UdchMake("TOP", hlpListMake);
    hlpReadFile(back, userFile().c_str());
    EXPECT_STREQ(hlpListHelp(hlpListFind(back, "HLP_FOR_HELP")), "Edited");
    UdchEmptyAndDel(back, hlpListDest);

    // Close destroys the window; the next request builds it again
    press(helpWindow->close);
    // Only the shell goes; helpWindow itself stays, and the next hlpView uses it to build the
    // window anew.
    ASSERT_TRUE(pumpUntil([&] { return helpWindow->shell == nullptr; }));
    ASSERT_EQ(hlpView(helpWindow, "MAPL_MOD"), 1);
    EXPECT_TRUE(pumpUntil([&] { return shownAt("MAPL_MOD"); }));
}

// The message box a missing key brings up, read and answered from inside
// its own loop.
void expectPatternNotFound(const char* key) {
    bool seen = false;
    inLoop(
        [&] {
            // The shell may not exist yet while this is being polled, because hlpView builds it on
            // demand.
            Widget box = helpWindow && helpWindow->shell ? findWidget(helpWindow->shell, (std::string("*") + key).c_str())
                                                         : nullptr;
            return box && XtIsManaged(box);
        },
        [&] {
            Widget box = findWidget(helpWindow->shell, (std::string("*") + key).c_str());
            EXPECT_EQ(labelText(XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL)), "Pattern not found !");
            seen = true;
            press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    EXPECT_EQ(hlpView(helpWindow, key), 1);
    // Without this flag a box that never came up would go unnoticed, as the checks on its text
    // would simply not run.
    EXPECT_TRUE(seen);
}

TEST_F(HelpWin, KeyWithoutEntryReportsPatternNotFound) { expectPatternNotFound("NO_SUCH_KEY"); }

// A help file that cannot be read leaves the program running: one line on
// standard error, blank help lines, an empty list and the same report.
TEST_F(HelpWin, UnreadableHelpFileLeavesAnEmptyListAndBlankLines) {
    FileWindow* w = open(root + "/a", 40, 40);
    ASSERT_NE(w, nullptr);
    // SetUp's window has already loaded the good file, so it is destroyed and made again once the
    // bad one is in place.
    hlpDest(helpWindow);
    unlink(userFile().c_str());
    // A directory fails to read as a file even for root, whom missing read permission would not
    // stop.
    mkdir(userFile().c_str(), 0700);  // in the file's place: a directory
    testing::internal::CaptureStderr();
    helpWindow = hlpMake();
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match at the start alone, so this is a test for a prefix; the rest
    // of the line may vary.
    EXPECT_EQ(err.rfind("hlpOpen: cannot read ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // HelpList is the head of the list and exists even now; entries begin at next.
    EXPECT_EQ(HelpList->next, nullptr);

    Widget label = XtNameToWidget(w->mainWindow, "vantor");
    // onto the button from outside: it shows what the texts hold now
    guitest::pointerTo(w->shell, -20, -20);
    pump();
    guitest::pointerTo(w->buttons[kBtnNew], 4, 4);
    EXPECT_TRUE(pumpUntil([&] { return labelText(label) == " "; })) << labelText(label);
    expectPatternNotFound("MWIN_NEW");
}

// ---- About ----------------------------------------------------------------

struct AboutSeen {
    std::string title, text;
    // XtVaGetValues writes as many bytes as the resource has, and both of these are unsigned char;
    // a wider variable would be filled in part.
    unsigned char alignment = 0, labelType = 0;
    Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
};

// Opens the About box over the window, reads it and presses OK.
int openAbout(FileWindow* w, AboutSeen* seen) {
    inLoop(
        [&] {
            Widget box = findWidget(w->shell, "*About");
            return box && XtIsManaged(box) && guitest::isViewable(XtParent(box));
        },
        [&] {
            Widget box = findWidget(w->shell, "*About");
            char* title = nullptr;
            // The title belongs to the dialog shell around the box, hence the parent. The string
            // stays the shell's own, so it is copied and not freed.
            XtVaGetValues(XtParent(box), XmNtitle, &title, nullptr);
            seen->title = title ? title : "";
            seen->text = labelText(XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL));
            XtVaGetValues(box, XmNmessageAlignment, &seen->alignment, nullptr);
            Widget ok = XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
            XtVaGetValues(ok, XmNlabelType, &seen->labelType, XmNlabelPixmap, &seen->pixmap, nullptr);
            // The press comes last because it ends the loop, after which the box can no longer be
            // relied on.
            press(ok);
        });
    return mwinHooks.about(w);
}

TEST_F(HelpWin, AboutIsCentredWithTheLogoOnItsOnlyButton) {
    mwinCrPixmaps();  // start-up puts the logo in the image cache
    FileWindow* w = open(root + "/a", 40, 40);
    ASSERT_NE(w, nullptr);
    AboutSeen seen;
    EXPECT_EQ(openAbout(w, &seen), 0);  // OK
    EXPECT_EQ(seen.title, "About");
    EXPECT_EQ(seen.text.rfind("vantor\nVersion 1.0\nFilemanager for X11 Applikations\n \n", 0), 0u) << seen.text;
    EXPECT_NE(seen.text.find("GPL-3.0-or-later"), std::string::npos) << seen.text;
    EXPECT_EQ(seen.alignment, XmALIGNMENT_CENTER);
    EXPECT_EQ(seen.labelType, XmPIXMAP);
    EXPECT_NE(seen.pixmap, XmUNSPECIFIED_PIXMAP);
    // Two values stand for no picture, Motif's XmUNSPECIFIED_PIXMAP and X's None, which is 0, so
    // both are ruled out.
    EXPECT_NE(seen.pixmap, 0u);
}

TEST_F(HelpWin, UserResourceReplacesTheAboutText) {
    FileWindow* w = open(root + "/a", 40, 40);
    ASSERT_NE(w, nullptr);
    XrmDatabase db = XtDatabase(display);
    // The line must be in the display's database before the box is created, since widgets look up
    // their resources at creation.
    XrmPutLineResource(&db, "*About.messageString: Our own product text");
    AboutSeen seen;
    EXPECT_EQ(openAbout(w, &seen), 0);
    // The database belongs to the display and outlasts this test, so the built-in line is put over
    // the changed one again. The array ends with a null pointer.
    for (String* line = fallbackres; *line; ++line)
        if (std::string(*line).rfind("*About.messageString:", 0) == 0) XrmPutLineResource(&db, *line);
    EXPECT_EQ(seen.text, "Our own product text");
    EXPECT_EQ(seen.labelType, XmPIXMAP);
}

}  // namespace
}  // namespace vantor
