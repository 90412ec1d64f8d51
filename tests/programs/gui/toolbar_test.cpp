// The toolbar window on the test display under the window manager: its
// layouts, what its buttons show, where it comes back after being hidden,
// and the programs its buttons run.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <X11/IntrinsicP.h>
#include <Xm/MessageB.h>
#include <Xm/PushBG.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "foundation/strutil.h"
#include "programs/model/toolbarlist.h"
#include "programs/toolbar.h"

namespace vantor {
namespace {

using namespace guitest;

// One toolbar entry as fill() stores it: the command creates the list node and the other three are
// saved onto it. Empty strings count as input: with no label the button shows the whole command,
// with no icon it shows text.
struct EntryRow {
    const char* exec;
    const char* label;
    const char* icon;
    const char* mode;
};

// The tests share process-wide state: toolbarList, toolbarViewStyle, the coordinates xTbarV and
// yTbarV, and the one shell that tbarShell() returns. SetUp gives them known values and TearDown
// hides the window and empties the list, so no test depends on the one before it.
class ToolbarTest : public GuiTest {
protected:
    std::string root;
    void SetUp() override
    {
        char t[] = "/tmp/vantor-toolbar-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        tbarInit();
        toolbarViewStyle = kTbarVertical;
        // Hiding the toolbar writes its position into these two, so the values left by an earlier
        // test have to be cleared here.
        xTbarV = yTbarV = -1;
    }
    void TearDown() override
    {
        // The window goes before the list, because the list's entries hold the buttons and pixmaps
        // the window shows. With nothing shown this call just returns 0, so tests that never
        // showed the toolbar end here as well.
        tbarVHide();
        tbarListRelease();
        pump();
        GuiTest::TearDown();
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Appends the rows to toolbarList and returns the nodes in the same order, so n[i] belongs to
    // rows[i]. The list keeps ownership: the pointers are borrowed and end with tbarListRelease,
    // or earlier with UdchDelete.
    std::vector<Udch*> fill(const std::vector<EntryRow>& rows)
    {
        std::vector<Udch*> nodes;
        for (const EntryRow& s : rows) {
            Udch* n = tbarListAdd(toolbarList, s.exec);
            tbarListSaveLabel(n, s.label);
            tbarListSaveIcon(n, s.icon);
            tbarListSaveMode(n, s.mode);
            nodes.push_back(n);
        }
        return nodes;
    }
    // Meant for use after show() has succeeded, since the button belongs to the window and not to
    // the stored entry data.
    static Widget buttonOf(Udch* n) { return static_cast<Widget>(static_cast<TbarEntry*>(n->item)->button); }
    static unsigned char labelType(Widget b)
    {
        // Xt copies the resource through this pointer at the resource's own size, so the variable
        // must be exactly an unsigned char. The Position and Dimension variables in geometry()
        // follow the same rule.
        unsigned char t = 0;
        XtVaGetValues(b, XmNlabelType, &t, nullptr);
        return t;
    }
    static XRectangle geometry(Widget w)
    {
        Position x = 0, y = 0;
        Dimension wd = 0, ht = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &wd, XmNheight, &ht, nullptr);
        return XRectangle{static_cast<short>(x), static_cast<short>(y), wd, ht};
    }
    // Where the toolbar's window is on the screen, asked of the server.
    static bool at(int x, int y)
    {
        Widget s = tbarShell();
        // Answers false instead of failing while there is no window, so that pumpUntil can poll it
        // across a hide and a new showing.
        if (!s || !XtIsRealized(s)) return false;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display, XtWindow(s), rootWindow, 0, 0, &rx, &ry, &child);
        return rx == x && ry == y;
    }
    static void where(int* x, int* y)
    {
        Window child;
        // Unlike at(), this needs a realized shell. Translating the window's own origin gives the
        // corner of its contents, whatever frame the window manager put around it.
        XTranslateCoordinates(display, XtWindow(tbarShell()), rootWindow, 0, 0, x, y, &child);
    }
    bool show()
    {
        // tbarViewToolbar is a toggle: called while the toolbar is shown it hides it and still
        // returns 1. Call show() only when the toolbar is hidden, or there is no shell left to
        // wait for.
        if (!tbarViewToolbar()) return false;
        return waitViewable(tbarShell());
    }
};

TEST_F(ToolbarTest, NoProgramsRingsTheBellAndShowsNothing)
{
    EXPECT_EQ(tbarViewToolbar(), 0);
    EXPECT_EQ(tbarShell(), nullptr);
    EXPECT_EQ(tbarVHide(), 0);
}

TEST_F(ToolbarTest, ThreeProgramsSideBySideTakeAThirdEach)
{
    toolbarViewStyle = kTbarHorizontal;
    // The labels differ widely in length on purpose, so equal widths can only come from the layout
    // and not from the text.
    std::vector<Udch*> n = fill({{"a", "Alpha", "", "bg"},
                                 {"b", "Beta with a longer label", "", "bg"},
                                 {"c", "C", "", "bg"}});
    ASSERT_TRUE(show());
    pump();
    Widget form = XtParent(buttonOf(n[0]));
    XRectangle f = geometry(form);
    for (int i = 0; i < 3; ++i) {
        XRectangle g = geometry(buttonOf(n[i]));
        // Integer division rounds down, hence the tolerance of one pixel. In a form 200 wide the
        // left edges are expected near 0, 66 and 133, and each width near 66.
        EXPECT_NEAR(g.x, i * f.width / 3, 1) << i;
        EXPECT_NEAR(g.width, f.width / 3, 1) << i;
        EXPECT_EQ(g.y, 0) << i;
        EXPECT_EQ(g.height, f.height) << i;
    }
    EXPECT_GT(f.width, f.height);
}

TEST_F(ToolbarTest, StackedProgramsTakeARowEach)
{
    std::vector<Udch*> n = fill({{"a", "A", "", "bg"}, {"b", "B", "", "bg"}});
    ASSERT_TRUE(show());
    pump();
    XRectangle f = geometry(XtParent(buttonOf(n[0])));
    for (int i = 0; i < 2; ++i) {
        XRectangle g = geometry(buttonOf(n[i]));
        // The same rounding applies here: in a form 75 high the second row is expected near 37.
        EXPECT_NEAR(g.y, i * f.height / 2, 1) << i;
        EXPECT_EQ(g.width, f.width) << i;
    }
}

TEST_F(ToolbarTest, ButtonsShowTheirPictureOrTheirText)
{
    // The text is checked for picture buttons too, because a button with a pixmap still keeps its
    // label string. The rows cover a plain label, the command standing in for an empty label, an
    // icon that cannot be found, and one that can.
    struct Case {
        EntryRow row;
        const char* text;
        unsigned char type;
        bool complains;
    } cases[] = {
        {{"xcalc", "Calculator", "", "bg"}, "Calculator", XmSTRING, false},
        {{"xclock -update 1", "", "", "bg"}, "xclock -update 1", XmSTRING, false},
        {{"xeyes", "Eyes", "no-such-icon.xpm", "bg"}, "Eyes", XmSTRING, true},
        {{"xterm", "Term", "xterm.xpm", "bg"}, "Term", XmPIXMAP, false},
    };
    std::vector<EntryRow> rows;
    for (const Case& c : cases) rows.push_back(c.row);
    std::vector<Udch*> n = fill(rows);
    // Icons are loaded while the window is being built, so the capture has to surround show().
    testing::internal::CaptureStderr();
    ASSERT_TRUE(show());
    std::string err = testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < n.size(); ++i) {
        Widget b = buttonOf(n[i]);
        EXPECT_EQ(labelText(b), cases[i].text) << i;
        EXPECT_EQ(labelType(b), cases[i].type) << i;
        TbarEntry* e = static_cast<TbarEntry*>(n[i]->item);
        EXPECT_EQ(e->pixmap != 0, cases[i].type == XmPIXMAP) << i;
    }
    // Not found anywhere on the path: tried by its bare name, then as a
    // bitmap; the XPM library's complaint names the file.
    EXPECT_NE(err.find("toolbar: no-such-icon.xpm: "), std::string::npos) << err;
    EXPECT_EQ(err.find("xterm.xpm"), std::string::npos) << err;
}

TEST_F(ToolbarTest, BuiltinProgramsAllShowTheirPictures)
{
    // The built-in entries name their icons without a directory, so the lookup is pointed at the
    // default path whatever was configured before.
    toolbarIconPath = StrReplace(toolbarIconPath, tbarDefaultIconPath());
    tbarListBuiltins(toolbarList);
    ASSERT_EQ(UdchCount(toolbarList), 6);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(show());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // toolbarList is the head of the list and no program itself, so the walk starts at its
    // successor.
    for (Udch* n = toolbarList->next; n; n = n->next)
        EXPECT_EQ(labelType(buttonOf(n)), XmPIXMAP) << tbarListIcon(n);
}

TEST_F(ToolbarTest, BitmapIconAndAnIconChangedWhileShown)
{
    std::string bm = root + "/dot.xbm";
    FILE* f = std::fopen(bm.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("#define dot_width 8\n#define dot_height 8\nstatic unsigned char dot_bits[] = {\n"
               "0x00,0x3c,0x7e,0x7e,0x7e,0x7e,0x3c,0x00};\n", f);
    std::fclose(f);
    std::vector<Udch*> n = fill({{"a", "A", "", "bg"}});
    ASSERT_TRUE(show());
    EXPECT_EQ(labelType(buttonOf(n[0])), XmSTRING);
    testing::internal::CaptureStderr();
    tbarListSaveIcon(n[0], bm.c_str());  // what Mod in the editor does
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(labelType(buttonOf(n[0])), XmPIXMAP);
    // The complaint appears although the picture loads: the file is tried as XPM first, and only
    // after that fails as a bitmap.
    EXPECT_NE(err.find("toolbar: " + bm + ": "), std::string::npos) << err;
    Pixmap first = static_cast<TbarEntry*>(n[0]->item)->pixmap;
    EXPECT_NE(first, 0u);
    tbarListSaveIcon(n[0], "xterm.xpm");
    EXPECT_EQ(labelType(buttonOf(n[0])), XmPIXMAP);
    EXPECT_NE(static_cast<TbarEntry*>(n[0]->item)->pixmap, first);
    testing::internal::CaptureStderr();
    tbarListSaveIcon(n[0], "gone.xpm");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(labelType(buttonOf(n[0])), XmSTRING);
    // Falling back to text must also clear the stored pixmap, or the entry would go on naming a
    // picture it no longer shows.
    EXPECT_EQ(static_cast<TbarEntry*>(n[0]->item)->pixmap, 0u);

    // A pipe or a directory is never read (a pipe would never end).
    std::string fifo = root + "/pipe.xpm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {fifo, root}) {
        // Each round starts from a loaded picture, so the text label found afterwards must come
        // from refusing the odd path.
        tbarListSaveIcon(n[0], "xterm.xpm");
        ASSERT_EQ(labelType(buttonOf(n[0])), XmPIXMAP);
        testing::internal::CaptureStderr();
        tbarListSaveIcon(n[0], odd.c_str());
        err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "toolbar: " + odd + ": not a regular file\n");
        EXPECT_EQ(labelType(buttonOf(n[0])), XmSTRING);
    }
}

TEST_F(ToolbarTest, ComesBackWhereItWasAfterHidingAndShowing)
{
    fill({{"a", "A", "", "bg"}, {"b", "B", "", "bg"}});
    // A remembered place is where the window itself goes, not its frame.
    xTbarV = 300;
    yTbarV = 200;
    ASSERT_TRUE(show());
    EXPECT_TRUE(pumpUntil([] { return at(300, 200); })) << "first showing";

    // Moved by the user, then hidden and shown again.
    XtVaSetValues(tbarShell(), XmNx, 450, XmNy, 320, nullptr);
    int x = 0, y = 0;
    // Setting the coordinates only asks for a move, and the window manager decides when and where
    // it happens. The test therefore waits until the window has left 300,200 and takes the place
    // it finds, rather than expecting 450,320.
    ASSERT_TRUE(pumpUntil([&] {
        where(&x, &y);
        return x != 300 || y != 200;
    }));
    pump();
    where(&x, &y);
    // The shell is gone once the toolbar is hidden, so the window's id is kept to wait for its
    // unmapping.
    Window old = XtWindow(tbarShell());
    EXPECT_EQ(tbarViewToolbar(), 1);  // hides
    EXPECT_EQ(tbarShell(), nullptr);
    EXPECT_TRUE(waitUnmapped(old));
    EXPECT_EQ(xTbarV, x);
    EXPECT_EQ(yTbarV, y);
    ASSERT_TRUE(show());
    EXPECT_TRUE(pumpUntil([&] { return at(x, y); })) << "shown again away from " << x << "," << y;

    // The window manager's close hides it as well, and remembers the place.
    sendDeleteWindow(tbarShell());
    EXPECT_TRUE(pumpUntil([] { return tbarShell() == nullptr; }));
    EXPECT_EQ(xTbarV, x);
    EXPECT_EQ(yTbarV, y);
}

TEST_F(ToolbarTest, PressingAButtonRunsItsProgramInTheCurrentDirectory)
{
    std::string saved = CurrentPath;
    std::snprintf(CurrentPath, sizeof CurrentPath, "%s", root.c_str());
    std::vector<Udch*> n = fill({{"touch marker-bg", "Bg", "", "bg"},
                                 {"echo other > other", "Other", "", "bg"}});
    ASSERT_TRUE(show());
    press(buttonOf(n[0]));
    // The marker has a relative name, so it turns up under root only if the command ran in
    // CurrentPath.
    bool ran = pumpUntil([&] { return UFileExists((root + "/marker-bg").c_str()); });
    // Restored before the checks, so a failed one cannot leave later tests with a directory that
    // TearDown deletes.
    std::snprintf(CurrentPath, sizeof CurrentPath, "%s", saved.c_str());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(UFileExists((root + "/other").c_str()));
}

// Before any window changed the process's directory CurrentPath is ".":
// a terminal program, whose terminal starts elsewhere, still runs where a
// background one does.
TEST_F(ToolbarTest, TerminalAndBackgroundButtonsRunInTheSameDirectoryBeforeAnyChange)
{
    std::string saved = CurrentPath;
    char* savedTerm = XtermCommand ? strdup(XtermCommand) : nullptr;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    std::snprintf(CurrentPath, sizeof CurrentPath, "%s", ".");
    // A terminal that runs its -e script at once.
    std::string term = root + "/term";
    FILE* f = std::fopen(term.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The script insists on -e as its third argument and runs the fourth as a shell script. If the
    // terminal were called any other way it would exit with 2 and marker-term would never appear.
    std::fputs("#!/bin/sh\n[ \"$3\" = -e ] || exit 2\nexec sh \"$4\" < /dev/null\n", f);
    std::fclose(f);
    chmod(term.c_str(), 0755);
    XtermCommand = StrReplace(XtermCommand, ("'" + term + "'").c_str());
    std::vector<Udch*> n = fill({{"touch marker-bg", "Bg", "", "bg"},
                                 {"touch marker-term", "Term", "", "xterm"}});
    // Kept in a variable and asserted only at the end, because returning here would skip restoring
    // CurrentPath, XtermCommand and the process's directory.
    bool shown = show();
    if (shown) {
        press(buttonOf(n[1]));
        press(buttonOf(n[0]));
    }
    bool ran = shown && pumpUntil([&] {
        return UFileExists((root + "/marker-bg").c_str()) &&
               UFileExists((root + "/marker-term").c_str());
    });
    std::snprintf(CurrentPath, sizeof CurrentPath, "%s", saved.c_str());
    XtermCommand = StrReplace(XtermCommand, savedTerm ? savedTerm : "xterm");
    std::free(savedTerm);
    ASSERT_EQ(chdir(here), 0);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ran);
}

// The message box showing over `shell`, or null.
Widget shownBox(Widget shell)
{
    for (Cardinal i = 0; i < shell->core.num_popups; i++) {
        Widget popup = shell->core.popup_list[i];
        // Xt may put off the actual destruction, so a dialog already closed can still be in the
        // popup list.
        if (popup->core.being_destroyed) continue;
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(popup, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal k = 0; k < n; k++)
            if (XmIsMessageBox(kids[k]) && XtIsManaged(kids[k]) && isViewable(kids[k]))
                return kids[k];
    }
    return nullptr;
}

TEST_F(ToolbarTest, AProgramThatIsNotInstalledIsNamed)
{
    Win w = makeWindow("vantor");
    Widget oldTop = topShell;
    // The error box opens over topShell, so that is pointed at this test's own window, where
    // shownBox looks for it.
    topShell = w.shell;
    std::vector<Udch*> n = fill({{"absent-vtest-viewer --page 2", "Viewer", "", "bg"}});
    ASSERT_TRUE(show());
    std::string title, text;
    // Arranged before the press, since the box needs an answer while the event loop runs. Both
    // texts are read before OK is pressed, because the box may not outlive it.
    inLoop([&] { return shownBox(w.shell) != nullptr; },
           [&] {
               Widget box = shownBox(w.shell);
               title = xmResource(box, XmNdialogTitle);
               text = xmResource(box, XmNmessageString);
               press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
           });
    press(buttonOf(n[0]));
    pumpUntil([] { return pendingLoops() == 0; });
    topShell = oldTop;
    EXPECT_EQ(title, "Cannot start");
    EXPECT_NE(text.find("absent-vtest-viewer"), std::string::npos) << text;
}

TEST_F(ToolbarTest, DeletingAnEntryTakesItsButtonAlong)
{
    std::vector<Udch*> n = fill({{"a", "A", "xterm.xpm", "bg"}, {"b", "B", "", "bg"}});
    ASSERT_TRUE(show());
    Widget b = buttonOf(n[0]);
    ASSERT_TRUE(XtIsManaged(b));
    // From here on n[0] dangles, so the buttons are looked up by widget name, which is the entry's
    // label.
    UdchDelete(n[0], tbarListDest);
    pump();
    EXPECT_EQ(findWidget(tbarShell(), "*A"), nullptr);
    EXPECT_NE(findWidget(tbarShell(), "*B"), nullptr);
}

TEST_F(ToolbarTest, SetupFileWithAToolbarLineShowsItThere)
{
    ConfStore s;
    s.data = "[Toolbar]\n0=xterm=XTerminal=xterm.xpm=bg=Xterminal\n"
             "[Windows]\ntoolbar:-1:260:180\n";
    // Reading the setup is enough to bring the toolbar up, with no call to show(). The last two
    // numbers of the toolbar line are x and y, as the check for 260,180 confirms.
    ASSERT_EQ(tbarReadAll(&s), 1);
    ASSERT_NE(tbarShell(), nullptr);
    EXPECT_TRUE(waitViewable(tbarShell()));
    EXPECT_TRUE(pumpUntil([] { return at(260, 180); }));

    // Saving while shown writes where it is now.
    ConfStore out;
    tbarSaveAll(&out);
    int x = 0, y = 0;
    where(&x, &y);
    // The expected line is built from the position the server reports, since the saved place must
    // be the current one and not a copy of what was read.
    EXPECT_NE(out.data.find("[Windows]\ntoolbar:-1:" + std::to_string(x) + ":" + std::to_string(y) +
                            "\n"),
              std::string::npos)
        << out.data;
}

TEST_F(ToolbarTest, SetupFileWithoutToolbarLineLeavesItHidden)
{
    ConfStore s;
    // With a window line but no toolbar line nothing is shown, and with no [Toolbar] section the
    // list is filled with the six built-in programs.
    s.data = "[Windows]\nwindow:0:1:2:3:4:5:6:1:1:1:/tmp\n";
    tbarReadAll(&s);
    EXPECT_EQ(tbarShell(), nullptr);
    EXPECT_EQ(UdchCount(toolbarList), 6);
}

}  // namespace
}  // namespace vantor
