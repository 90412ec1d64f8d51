// The Remove dialog's "Move to Trash" on the test display: off unless the
// resources say otherwise, and when on, Start moves the listed entries into
// the trash (records and all) instead of removing them, reporting a trash
// that cannot take them with its reason.
#include "support/guitest.h"
#include "filewin/fwfixture.h"
#include "gui/boxwatch.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <Xm/MessageB.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "dialogs/removedlg.h"
#include "dirmodel/syscalls.h"
#include "filewin/dialogops.h"
#include "kit/controls.h"

namespace vantor {
namespace {

using guitest::pump;
using guitest::pumpUntil;

// Drives the Remove dialog on the test display and judges each run by what is left on disk and by
// the message boxes that came up. The fixture opens a window on a scratch directory and points
// XDG_DATA_HOME at another, so the trash lands below the test's own root. A test makes files, asks
// for their removal through mwinRequestRemove, sets the toggle if it needs to, and calls start(),
// which presses the button and waits for the outcome. The environment, the resource database and
// the injected faults outlive a single test, so TearDown puts them back.
bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}
// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected bytes.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const char* const kBoxNames[] = {"RemoveAsk", "RemoveError", "RemoveBreak", "Remove End"};
constexpr unsigned char kOk = XmDIALOG_OK_BUTTON;

class RemoveTrashTest : public fwtest::Windows, public dlgtest::BoxWatcher {
public:
    std::string dir, data, oldData;
    bool hadData = false;
    FileWindow* w = nullptr;

    void SetUp() override {
        Windows::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before root and the display are used.
        if (HasFatalFailure()) return;
        sysFaultClear();
        remRegisterKind();
        mwinHooks.remove = remOpenFor;
        dir = root + "/here";
        // Only the path is set here. The directory is not created, which lets a test check that
        // nothing made a trash in it.
        data = root + "/data";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        // The old value is copied because setenv may invalidate the pointer from getenv. hadData
        // tells a variable that was unset from one that was empty.
        if (const char* d = getenv("XDG_DATA_HOME")) {
            hadData = true;
            oldData = d;
        }
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        w = Windows::open(dir, 0, 0);
        ASSERT_NE(w, nullptr);
        // The dialog is looked up on every call, because none has been requested yet when the
        // watch starts.
        watchDialog<RemoveDialog>([this] { return w ? dlg() : nullptr; }, kBoxNames);
    }
    void TearDown() override {
        stopWatching();
        sysFaultClear();
        setTrashResource("False");
        if (hadData)
            setenv("XDG_DATA_HOME", oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Windows::TearDown();
    }
    // Widgets read their resources when they are created, so a new value reaches only toggles made
    // afterwards. Set it before requesting the dialog.
    void setTrashResource(const char* value) {
        XrmDatabase db = XtDatabase(display);
        std::string line = std::string("vantor*Move to Trash.set: ") + value;
        XrmPutLineResource(&db, line.c_str());
    }
    RemoveDialog* dlg() { return static_cast<RemoveDialog*>(w->removeDialog); }
    std::string at(const std::string& name) { return dir + "/" + name; }
    std::string trash(const std::string& rel) { return data + "/Trash/" + rel; }
    // The old outcome is wiped first, or the result of an earlier run would end the wait at once.
    // A timeout fails the test but returns only from this helper, so the caller carries on.
    void start() {
        dlg()->lastOutcome = RunOutcome{};
        guitest::press(dlg()->startButton);
        ASSERT_TRUE(pumpUntil(
            [&] { return dlg()->lastOutcome.end != RunEnd::Nothing && !dlg()->busy; }, 10000));
        pump();
    }
};

TEST_F(RemoveTrashTest, OffUnlessTheResourcesTurnItOn) {
    // The temporary stream closes at the end of the statement, so the byte is on disk before the
    // removal is requested.
    std::ofstream(at("f")) << "x";
    ASSERT_EQ(mwinRequestRemove(w, {at("f")}, kDelSelection), 1);
    RemoveDialog* r = dlg();
    ASSERT_NE(r->trashBox, nullptr);
    ASSERT_EQ(r->trashBox->count, 1);
    EXPECT_EQ(guitest::labelText(r->trashBox->toggles[0]), "Move to Trash");
    EXPECT_EQ(radValueNum(r->trashBox, 0), 0);
    // Off, Start removes as ever: nothing reaches the trash.
    start();
    EXPECT_FALSE(exists(at("f")));
    EXPECT_FALSE(exists(trash("")));

    setTrashResource("True");
    std::ofstream(at("g")) << "y";
    ASSERT_EQ(mwinRequestRemove(w, {at("g")}, kDelSelection), 1);
    ASSERT_NE(dlg()->shell, nullptr);
    EXPECT_EQ(radValueNum(dlg()->trashBox, 0), 1);
    // The removal's own options keep their initial states beside it.
    EXPECT_EQ(radValueNum(dlg()->flagBoxes, 0), 0);
    EXPECT_EQ(radValueNum(dlg()->flagBoxes, 1), 1);
    EXPECT_EQ(radValueNum(dlg()->flagBoxes, 2), 0);
}

TEST_F(RemoveTrashTest, StartMovesTheListIntoTheTrashAndCloses) {
    std::ofstream(at("two words")) << "kept bytes";
    ASSERT_EQ(mkdir(at("tree").c_str(), 0755), 0);
    std::ofstream(at("tree/inside")) << "inner";
    ASSERT_EQ(mwinRequestRemove(w, {at("two words"), at("tree")}, kDelSelection), 1);
    // The last True asks for notification, so the toggle's callbacks run as they would after a
    // click.
    XmToggleButtonGadgetSetState(dlg()->trashBox->toggles[0], True, True);
    start();
    EXPECT_EQ(dlg()->lastOutcome.end, RunEnd::Succeeded) << dlg()->lastOutcome.message;
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(dlg()->shell, nullptr);  // a clean run closes the dialog
    EXPECT_FALSE(exists(at("two words")));
    EXPECT_FALSE(exists(at("tree")));
    EXPECT_EQ(slurp(trash("files/two words")), "kept bytes");
    EXPECT_EQ(slurp(trash("files/tree/inside")), "inner");
    // The blank must be escaped, "two words" becoming "two%20words", while the slashes stay. The
    // newlines on both sides make the whole line match, not just a part of it.
    EXPECT_NE(slurp(trash("info/two words.trashinfo")).find("\nPath=" + at("two%20words") + "\n"),
              std::string::npos);
    EXPECT_TRUE(exists(trash("info/tree.trashinfo")));
}

TEST_F(RemoveTrashTest, AFullDiskIsReportedWithItsReasonAndNothingMoves) {
    std::ofstream(at("f")) << "x";
    ASSERT_EQ(mwinRequestRemove(w, {at("f")}, kDelSelection), 1);
    XmToggleButtonGadgetSetState(dlg()->trashBox->toggles[0], True, True);
    script = {{"RemoveError", kOk}, {"Remove End", kOk}};
    // The fault is armed after the dialog has been requested, so it hits the run and not the
    // opening.
    sysFaultSet(SysCall::Write, 1, ENOSPC, 1000);
    testing::internal::CaptureStderr();
    start();
    // Capturing ends before the first assertion that can leave the test, so it is not left
    // switched on.
    std::string err = testing::internal::GetCapturedStderr();
    sysFaultClear();
    ASSERT_EQ(seen.size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(seen[0].rfind("RemoveError: Error by Moving to Trash\nCannot write the trash record of [" +
                                at("f") + "]",
                            0),
              0u)
        << seen[0];
    EXPECT_NE(seen[0].find("No space left on device"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], "Remove End: Error detected by removing the file list\n[No space left on device]");
    EXPECT_EQ(err.rfind("remTrashError: [", 0), 0u) << err;
    // Unlike a clean run, a failed one leaves the dialog open.
    EXPECT_NE(dlg()->shell, nullptr);
    EXPECT_EQ(slurp(at("f")), "x");
    EXPECT_FALSE(exists(trash("info/f.trashinfo")));
}

// The dialog with the option on, for the documentation; written only when
// VANTOR_SHOT_DIR names a directory.
TEST_F(RemoveTrashTest, Screenshot) {
    const char* shots = getenv("VANTOR_SHOT_DIR");
    if (!shots) GTEST_SKIP() << "set VANTOR_SHOT_DIR to write the screenshot";
    std::ofstream(at("old notes.txt")) << "x";
    ASSERT_EQ(mwinRequestRemove(w, {at("old notes.txt")}, kDelSelection), 1);
    RemoveDialog* r = dlg();
    ASSERT_TRUE(guitest::waitViewable(r->shell));
    XtVaSetValues(r->shell, XmNx, 20, XmNy, 20, nullptr);
    XmToggleButtonGadgetSetState(r->trashBox->toggles[0], True, True);
    XSync(display, False);
    pump();
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, XtWindow(r->shell), rootWindow, 0, 0, &x, &y, &child);
    Dimension wd = 0, ht = 0;
    XtVaGetValues(r->shell, XmNwidth, &wd, XmNheight, &ht, nullptr);
    // The crop adds a margin of 10 at the left and 30 above, clamped at the screen edge: an origin
    // of 20,20 gives the offset +10+0.
    std::string cmd = "import -window root -crop " + std::to_string(wd + 20) + "x" +
                      std::to_string(ht + 40) + "+" + std::to_string(x > 10 ? x - 10 : 0) + "+" +
                      std::to_string(y > 30 ? y - 30 : 0) + " '" + shots +
                      "/remove-trash.png' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace vantor
