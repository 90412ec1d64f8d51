/*
 * Checks the process-wide state the program sets up at start: its names and commands, the display
 * globals, the fallback resources and the lookup of flags and shells. The plain tests read or
 * reset those globals directly, while the `GlobalsGui` ones build real Motif windows and look at
 * what the widgets ended up with. The display has to be open already when the tests run, since
 * they compare against it and put lines into its resource database. Tests that change shared state
 * put a usable value back at their end.
 */
#include "support/guitest.h"

#include <cstring>
#include <string>

#include <Xm/Xm.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include "app/fallback.h"
#include "app/globals.h"

namespace vantor {
namespace {

using namespace guitest;

TEST(Globals, MultiClickTimeIsAtLeast300) {
    EXPECT_EQ(appMultiClickFrom(200), 300);
    EXPECT_EQ(appMultiClickFrom(300), 300);
    EXPECT_EQ(appMultiClickFrom(500), 500);
    EXPECT_GE(MultiClickTimeout, 300);  // as set when the test display was opened
}

TEST(Globals, IdentityFromArgumentAndHost) {
    struct Case {
        const char* argv0;
        const char* dir;
    } cases[] = {{"bin/vantor", "bin/"}, {"vantor", "."}, {"/usr/local/bin/vantor", "/usr/local/bin/"}};
    for (const Case& c : cases) {
        appInitState(c.argv0);
        // `progName` keeps the argument whole, path included. `progDir` keeps the slash that ends
        // the directory part, and is "." when the argument has no slash.
        EXPECT_STREQ(progName, c.argv0);
        EXPECT_STREQ(progDir, c.dir) << c.argv0;
    }
    ASSERT_NE(Hostname, nullptr);
    EXPECT_STREQ(Hostname, HostInfo.nodename);
    EXPECT_STREQ(XtermCommand, "xterm");
    EXPECT_STREQ(EditCommand, "xterm -e vi");
    EXPECT_EQ(CommandFile, nullptr);

    // An over-long argument is cut to the buffer, never written past it.
    std::string longArg(3000, 'a');
    appInitState(longArg.c_str());
    EXPECT_EQ(strlen(progName), sizeof progName - 1);
    // The state is global, so the 3000-letter name must not stay behind for tests that run later.
    appInitState("vantor-test");
}

TEST(Globals, DisplayStateIsFilled) {
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(theScreen, DefaultScreen(display));
    EXPECT_EQ(rootWindow, RootWindow(display, theScreen));
    EXPECT_EQ(theGC, DefaultGC(display, theScreen));
    // A second open reuses the connection.
    Display* before = display;
    EXPECT_EQ(appOpenDisplay(nullptr, nullptr), 1);
    EXPECT_EQ(display, before);
}

TEST(Fallback, StyleLineFirstThenResourcesEndingInNull) {
    EXPECT_STREQ(fallbackres[0], "Style \"vantor@Programs\"  NoTitle, Sticky, WindowListSkip");
    // Counting starts behind the style line, which has no colon and would fail the check. At the
    // null `n` equals the number of strings: 1 + 70 + 81 = 152.
    size_t n = 1;
    for (; fallbackres[n]; n++) EXPECT_NE(strchr(fallbackres[n], ':'), nullptr) << fallbackres[n];
    EXPECT_EQ(n, 1 + 35 * 2 + 81u);  // style line, accelerator pairs, other resources
}

// The copy engine's keep-times setting comes from "copyKeepsTimes": on in
// the built-in defaults, off when the user says so in any Boolean spelling;
// what is not a Boolean leaves the caller's default.
TEST(Globals, CopyKeepsTimesResource) {
    ASSERT_NE(display, nullptr);
    // With false as the default, true can only have come from the resource database.
    EXPECT_TRUE(appResourceFlag("copyKeepsTimes", "CopyKeepsTimes", false));
    XrmDatabase db = XtDatabase(display);
    const struct {
        const char* line;
        bool fallback;
        bool want;
    } rows[] = {
        {"vantor*copyKeepsTimes: False", true, false},
        {"vantor*copyKeepsTimes:   no  ", true, false},
        {"vantor*copyKeepsTimes: yes", false, true},
        {"vantor*copyKeepsTimes: sometimes", true, true},
        {"vantor*copyKeepsTimes: sometimes", false, false},
        {"vantor.copyKeepsTimes: off", true, false},  // last: it outranks the others
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // `db` is the display's own database, so the line takes effect for the next lookup without
        // reopening anything.
        XrmPutLineResource(&db, row.line);
        EXPECT_EQ(appResourceFlag("copyKeepsTimes", "CopyKeepsTimes", row.fallback), row.want);
        std::string line = row.line;
        // Sets the same specifier back to True: "vantor*copyKeepsTimes: False" is cut at the colon
        // and gets ": True". Without this the last row's "off" would still win in the check after
        // the loop.
        XrmPutLineResource(&db, (line.substr(0, line.find(':')) + ": True").c_str());
    }
    EXPECT_TRUE(appResourceFlag("copyKeepsTimes", "CopyKeepsTimes", false));
    EXPECT_FALSE(appResourceFlag("noSuchResource", "NoSuchResource", false));
}

class GlobalsGui : public GuiTest {};

TEST_F(GlobalsGui, GetTopShellWalksToTheWindowManagerShell) {
    EXPECT_EQ(GetTopShell(nullptr), nullptr);
    Win w = makeWindow("top");
    Widget button = XtVaCreateManagedWidget("b", xmPushButtonWidgetClass, w.form, nullptr);
    EXPECT_EQ(GetTopShell(button), w.shell);
    EXPECT_EQ(GetTopShell(w.shell), w.shell);
    Widget box = XmCreateMessageDialog(w.form, const_cast<char*>("box"), nullptr, 0);
    EXPECT_EQ(GetTopShell(box), XtParent(box));  // the dialog's own shell, not the window's
    // The box is a child of its dialog shell, so destroying the shell removes both.
    XtDestroyWidget(XtParent(box));
}

TEST_F(GlobalsGui, FallbackResourcesApplyByWidgetName) {
    Win w = makeWindow("res");
    Pixel fg = 0, bg = 0;
    XtVaGetValues(w.form, XmNforeground, &fg, XmNbackground, &bg, nullptr);
    // Pixel values depend on the visual, so the colours are compared as RGB.
    EXPECT_EQ(colourOf(fg), (Rgb{0, 0, 0}));
    EXPECT_EQ(colourOf(bg), (Rgb{211, 211, 211}));  // lightgray
    Widget box = XmCreateMessageDialog(w.form, const_cast<char*>("RemoveAsk"), nullptr, 0);
    // No label is passed at creation. The text has to come from the resources matched by the name
    // "RemoveAsk".
    EXPECT_EQ(labelText(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)), "Remove");
    XtDestroyWidget(XtParent(box));
    box = XmCreateMessageDialog(w.form, const_cast<char*>("About"), nullptr, 0);
    std::string text = xmResource(box, XmNmessageString);
    // `rfind` with position 0 can match only at the start, so text after this opening is allowed.
    EXPECT_EQ(text.rfind("vantor\nVersion 1.0\nFilemanager for X11 Applikations\n \n", 0), 0u) << text;
    XtDestroyWidget(XtParent(box));
}

}  // namespace
}  // namespace vantor
