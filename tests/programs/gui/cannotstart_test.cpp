// A command whose program is not installed tells the user which one could
// not be started, in a box over the program's windows, and starts nothing.
#include "support/guitest.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/MessageB.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "foundation/strutil.h"
#include "programs/exec.h"

namespace vantor {
namespace {

using namespace guitest;

// Modes of cmdExecCmd.
constexpr int kCmdBackground = 1;
constexpr int kCmdTerminal = 2;

// The message box showing over `shell`, or null.
Widget shownBox(Widget shell) {
    // Popup shells are not among a widget's children: Xt keeps them in the core part's popup_list,
    // which the private headers make readable.
    for (Cardinal i = 0; i < shell->core.num_popups; i++) {
        Widget popup = shell->core.popup_list[i];
        // A destroyed popup can stay in the list until Xt finishes the destruction, so a box just
        // answered must not be taken for a new one.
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

// Gives each test its own directory to run commands in, where a file named "ran" proves that
// something was started. PATH is cut to the two system directories, so whether a program is found
// does not depend on the user's setting.
class CannotStart : public GuiTest {
protected:
    std::string dir, oldPath;
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char t[] = "/tmp/vantor-cannot-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        const char* p = std::getenv("PATH");
        oldPath = p ? p : "";
        setenv("PATH", "/usr/bin:/bin", 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        GuiTest::TearDown();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

TEST_F(CannotStart, TheBoxNamesTheMissingProgramAndNothingRuns) {
    Win w = makeWindow("vantor");
    topShell = w.shell;  // as start-up makes the first file window
    // In the first case the missing program stops the whole line, so the touch after the semicolon
    // must not run. In the second the terminal exists and its program does not. In the third it is
    // the reverse, and just the terminal's first word is named, without -e.
    const struct {
        const char* argument;
        int mode;
        const char* xterm;
        const char* named;
    } cases[] = {
        {"absent-vtest-prog; touch ran", kCmdBackground, "xterm", "\"absent-vtest-prog\""},
        {"absent-vtest-prog", kCmdTerminal, "sh", "\"absent-vtest-prog\""},
        {"touch ran", kCmdTerminal, "absent-vtest-term -e", "\"absent-vtest-term\""},
    };
    for (const auto& c : cases) {
        // The new pointer must be stored back, as the global is what the command code reads. The
        // last line of the test restores "xterm" for later tests.
        XtermCommand = StrReplace(XtermCommand, c.xterm);
        std::string text, title;
        // Set up before the call, because the box appears during it and needs an answer.
        inLoop([&] { return shownBox(w.shell) != nullptr; },
               [&] {
                   Widget box = shownBox(w.shell);
                   text = xmResource(box, XmNmessageString);
                   title = xmResource(box, XmNdialogTitle);
                   press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
               });
        EXPECT_EQ(cmdExecCmd(dir.c_str(), c.argument, c.mode), 0) << c.argument;
        pump();
        EXPECT_EQ(title, "Cannot start") << c.argument;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        // access gives 0 for a file that exists, so any other result means no command got as far
        // as touch.
        EXPECT_NE(::access((dir + "/ran").c_str(), F_OK), 0) << "something ran: " << c.argument;
    }
    XtermCommand = StrReplace(XtermCommand, "xterm");
}

TEST_F(CannotStart, AProgramThatExistsRunsWithoutABox) {
    Win w = makeWindow("vantor");
    std::string marker = dir + "/ran";
    std::string command = "touch '" + marker + "'";
    EXPECT_EQ(cmdExecCmd(dir.c_str(), command.c_str(), kCmdBackground), 1);
    // The call reports a start, not an end, so the marker may appear only later.
    EXPECT_TRUE(pumpUntil([&] { return ::access(marker.c_str(), F_OK) == 0; }));
    EXPECT_EQ(shownBox(w.shell), nullptr);
}

}  // namespace
}  // namespace vantor
