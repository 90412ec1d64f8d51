// The Properties dialog on the test display, opened from a real file window
// as its Properties action opens it: what it shows for the listed files,
// the size summary counted while the window stays alive, and what Start
// changes on disk, with its question and error boxes answered from inside
// their own loops.
#include "support/guitest.h"
#include "filewin/fwfixture.h"
#include "gui/boxwatch.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>
#include <X11/keysym.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/propdlg.h"
#include "dirmodel/entrytext.h"
#include "dirmodel/syscalls.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "foundation/usrgrp.h"
#include "kit/controls.h"

namespace vantor {
namespace {

using guitest::isViewable;
using guitest::pump;
using guitest::pumpUntil;

void writeFile(const std::string& path, size_t bytes, mode_t mode) {
    std::ofstream(path) << std::string(bytes, 'x');
    chmod(path.c_str(), mode);
}
mode_t modeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xffff;
}

const char* const kBoxNames[] = {"PropAsk", "PropError", "End of Properities Modifikation"};
constexpr unsigned char kOk = XmDIALOG_OK_BUTTON;
constexpr unsigned char kCancel = XmDIALOG_CANCEL_BUTTON;
constexpr unsigned char kHelp = XmDIALOG_HELP_BUTTON;

// Box i of the permission group: owner, group, other by six; per six the
// Read, Write, Execute boxes and then their "Skip" boxes.
int rightBox(int who, int bit, bool skip) { return who * 6 + (skip ? 3 : 0) + bit; }

class PropDialogTest : public fwtest::Windows, public dlgtest::BoxWatcher {
public:
    std::string dir;
    FileWindow* w = nullptr;

    void SetUp() override {
        Windows::SetUp();
        if (HasFatalFailure()) return;
        sysFaultClear();
        if (!UserList) {
            UserList = usrAdd(nullptr, "TOP");
            usrReadList(UserList);
        }
        if (!GrpList) {
            GrpList = grpAdd(nullptr, "TOP");
            grpReadList(GrpList);
        }
        propRegisterKind();
        mwinHooks.properties = propOpenFor;
        dir = root + "/here";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        w = Windows::open(dir, 0, 0);
        ASSERT_NE(w, nullptr);
        watchDialog<PropDialog>([this] { return w ? dlg() : nullptr; }, kBoxNames);
    }
    void TearDown() override {
        sysFaultClear();
        stopWatching();
        Windows::TearDown();
    }

    PropDialog* dlg() { return static_cast<PropDialog*>(w->propDialog); }
    std::string at(const std::string& name) { return dir + "/" + name; }

    int open(const std::vector<std::string>& names) { return mwinHooks.properties(w, names); }
    void waitCounted() {
        ASSERT_TRUE(pumpUntil([&] { return dlg() && !dlg()->sizeBusy; }));
    }
    void setRights(mode_t set) {
        for (int who = 0; who < 3; ++who)
            for (int bit = 0; bit < 3; ++bit) {
                mode_t b = 0400 >> (who * 3 + bit);
                XmToggleButtonGadgetSetState(dlg()->rightBoxes->toggles[rightBox(who, bit, false)],
                                             (set & b) != 0, True);
                XmToggleButtonGadgetSetState(dlg()->rightBoxes->toggles[rightBox(who, bit, true)],
                                             False, True);
            }
    }
    // rights, owner, group, skip dirs, skip links, skip files, recursive, confirm
    void setOptions(std::vector<bool> on) {
        for (size_t i = 0; i < on.size(); ++i)
            XmToggleButtonGadgetSetState(dlg()->optionBoxes->toggles[i], on[i], True);
    }
    std::string field(Widget text) {
        char* s = XmTextFieldGetString(text);
        std::string out = s ? s : "";
        XtFree(s);
        return out;
    }
    void start() {
        dlg()->lastOutcome = RunOutcome{};
        guitest::press(dlg()->startButton);
        ASSERT_TRUE(pumpUntil([&] { return dlg()->lastOutcome.end != RunEnd::Nothing && !dlg()->busy; }));
        pump();
    }
};

TEST_F(PropDialogTest, EveryMenuItemNamesItsHelpPage) {
    guitest::KeyedHelp help;
    writeFile(at("six"), 1, 0600);
    ASSERT_EQ(open({at("six")}), 1);
    PropDialog* r = dlg();
    ASSERT_NE(r, nullptr);
    const std::map<std::string, std::string> pages = {
        {"Properities > Start", "PROP_OK"},
        {"Properities > Close", "PROP_CLOSE"},
        {"Window > Iconize", "WIN_MENU_ICONIZE"},
        {"Window > Iconize other", "WIN_MENU_ICONOTHER"},
        {"Window > Iconize all to one icon", "WIN_MENU_ICONALL"},
    };
    EXPECT_EQ(guitest::menuHelpPages(r->container, help), pages);
}

TEST_F(PropDialogTest, ShowsTheMergedBitsOwnersAndTheSizeSummary) {
    mkdir(at("d").c_str(), 0755);
    writeFile(at("d/a"), 1000, 0644);
    writeFile(at("d/b"), 2000, 0644);
    writeFile(at("d/c"), 500, 0644);
    symlink("/etc/passwd", at("d/l").c_str());
    writeFile(at("six four four"), 1, 0644);
    writeFile(at("six"), 1, 0600);

    ASSERT_EQ(open({at("d")}), 1);
    PropDialog* r = dlg();
    ASSERT_TRUE(guitest::waitViewable(r->shell));
    char* title = nullptr;
    XtVaGetValues(r->shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Properities");
    waitCounted();
    EXPECT_EQ(guitest::labelText(r->sizeLabel),
              "Directories:   1, Files:    3, Links:   1, Size:  3.500 kBytes");
    EXPECT_EQ(guitest::labelText(r->restartButton), "Restart");
    const char* me = getpwuid(getuid())->pw_name;
    const char* mygroup = getgrgid(getgid())->gr_name;
    EXPECT_EQ(field(r->ownerCombo->text), me);
    EXPECT_EQ(field(r->groupCombo->text), mygroup);
    EXPECT_FALSE(XmTextFieldGetEditable(r->ownerCombo->text));
    // Only Rights is on after the dialog is made.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(radValueNum(r->optionBoxes, i), i == 0 ? 1 : 0) << i;

    // Two files 0644 and 0600: every bit any has is on, the differing ones
    // also have their Skip on; a name with blanks is shown quoted.
    ASSERT_EQ(open({at("six four four"), at("six")}), 1);
    EXPECT_EQ(field(r->filesField->text), "'" + at("six four four") + "' " + at("six"));
    struct Want {
        int who, bit;
        bool skip, on;
    };
    for (Want x : {Want{0, 0, false, true}, Want{0, 1, false, true}, Want{0, 2, false, false},
                   Want{1, 0, false, true}, Want{2, 0, false, true}, Want{0, 0, true, false},
                   Want{1, 0, true, true}, Want{2, 0, true, true}, Want{1, 1, true, false}})
        EXPECT_EQ(radValueNum(r->rightBoxes, rightBox(x.who, x.bit, x.skip)), x.on ? 1 : 0)
            << x.who << x.bit << x.skip;
    // Start with only Rights leaves both as they were.
    waitCounted();
    start();
    EXPECT_EQ(r->lastOutcome.end, RunEnd::Succeeded);
    EXPECT_EQ(modeOf(at("six four four")), 0644u);
    EXPECT_EQ(modeOf(at("six")), 0600u);
    EXPECT_EQ(r->shell, nullptr);  // a run that was not stopped closes the dialog
    EXPECT_EQ(winListCount(winList, kWinProp), 1);
    // The Window menus name it by its list, shortened.
    std::vector<std::string> kept = r->sources;
    r->sources = {"/a"};
    EXPECT_STREQ(propName(r), "Properities [/a]");
    r->sources = {"/tmp/one", "/tmp/two words"};
    EXPECT_STREQ(propName(r), (std::string("Properities [") +
                               dirCutPath("/tmp/one '/tmp/two words'", 18) + "]").c_str());
    r->sources = kept;
    // Escape closes it, as the Close button does.
    ASSERT_EQ(open({at("six")}), 1);
    ASSERT_TRUE(guitest::waitViewable(r->shell));
    waitCounted();
    guitest::sendKey(r->filesField->text, XK_Escape);
    ASSERT_TRUE(pumpUntil([&] { return r->shell == nullptr; }));
}

TEST_F(PropDialogTest, CountsWithoutFreezingAndStopsAndRestarts) {
    // Enough entries that the count takes many slices.
    for (int d = 0; d < 8; ++d) {
        std::string sub = at("big/" + std::to_string(d));
        mkdir(at("big").c_str(), 0755);
        mkdir(sub.c_str(), 0755);
        for (int f = 0; f < 3000; ++f) {
            int fd = ::open((sub + "/" + std::to_string(f)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
    // A clock whose every reading is a second after the last: each slice
    // of the count is its first step of 256 entries, however fast the
    // machine counts. Only the slices read it, so a reading tells that a
    // slice ran.
    int64_t fake = 0;
    struct Restore {
        RunClock saved = propCountClock;
        ~Restore() { propCountClock = saved; }
    } restore;
    propCountClock = [&fake] { return fake += 1000; };
    // Serves timers, and nothing else, until one slice of the count ran.
    auto oneSlice = [&](PropDialog* r) {
        const int64_t before = fake;
        while (fake == before && r->sizeBusy) XtAppProcessEvent(app_context, XtIMTimer);
    };
    auto counted = [](const PropSizes& s) { return s.dirs + s.files + s.links; };

    ASSERT_EQ(open({at("big")}), 1);
    PropDialog* r = dlg();
    // Opening returned before the count began, and each slice gives the
    // loop back with the figures so far shown: they grow in between.
    EXPECT_EQ(r->sizeBusy, 1);
    EXPECT_EQ(guitest::labelText(r->restartButton), "Stop");
    EXPECT_EQ(counted(r->sizes), 0);
    oneSlice(r);
    ASSERT_EQ(r->sizeBusy, 1) << "the whole count ran in one slice";
    EXPECT_GT(r->sizes.files, 0);
    EXPECT_LE(counted(r->sizes), 256);
    EXPECT_EQ(guitest::labelText(r->sizeLabel), propSizeText(r->sizes));
    const PropSizes first = r->sizes;
    oneSlice(r);
    ASSERT_EQ(r->sizeBusy, 1);
    EXPECT_GT(r->sizes.files, first.files);
    EXPECT_LE(counted(r->sizes), 2 * 256);
    EXPECT_EQ(guitest::labelText(r->sizeLabel), propSizeText(r->sizes));
    ASSERT_TRUE(pumpUntil([&] { return !r->sizeBusy; }, 30000));
    EXPECT_EQ(r->sizes.files, 24000);
    EXPECT_EQ(r->sizes.dirs, 9);
    EXPECT_EQ(guitest::labelText(r->sizeLabel), propSizeText(r->sizes));

    // Restart counts again; Stop ends it at once with what it had.
    guitest::press(r->restartButton);
    EXPECT_EQ(r->sizeBusy, 1);
    oneSlice(r);
    ASSERT_EQ(r->sizeBusy, 1);
    EXPECT_GT(r->sizes.files, 0);
    guitest::press(r->restartButton);
    EXPECT_EQ(r->sizeBusy, 0);
    EXPECT_EQ(guitest::labelText(r->restartButton), "Restart");
    EXPECT_LE(counted(r->sizes), 256);
    EXPECT_EQ(guitest::labelText(r->sizeLabel), propSizeText(r->sizes));
    // stopped means stopped: no slice runs after it
    const PropSizes atStop = r->sizes;
    const int64_t readingsAtStop = fake;
    pump();
    EXPECT_EQ(fake, readingsAtStop);
    EXPECT_EQ(r->sizes.files, atStop.files);
    EXPECT_EQ(r->sizes.dirs, atStop.dirs);

    // Opening again while it counts is refused with the bell.
    guitest::press(r->restartButton);
    EXPECT_EQ(r->sizeBusy, 1);
    EXPECT_EQ(open({at("big/0")}), 0);
    EXPECT_EQ(r->sources, std::vector<std::string>{at("big")});
    // Closing ends the count instead of waiting for it.
    guitest::press(r->closeButton);
    ASSERT_TRUE(pumpUntil([&] { return r->shell == nullptr; }));
    EXPECT_EQ(r->sizeBusy, 0);
}

TEST_F(PropDialogTest, StopEndsAChangeUnderWayWithTheReport) {
    mkdir(at("big").c_str(), 0755);
    for (int d = 0; d < 60; ++d) {
        std::string sub = at("big/" + std::to_string(d));
        mkdir(sub.c_str(), 0755);
        for (int f = 0; f < 500; ++f) {
            int fd = ::open((sub + "/" + std::to_string(f)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
    // A clock that lets the run dispatch at every entry and has the
    // watcher look at each: it gets its turn at the first one, however fast
    // the disk is.
    RunClock saved = propRunClock;
    int64_t fake = 0;
    propRunClock = [&fake, this] {
        poke();
        return fake += 100;
    };
    ASSERT_EQ(open({at("big")}), 1);
    propRunClock = saved;
    waitCounted();
    setRights(0700);
    setOptions({true, false, false, false, false, false, true, false});
    bool pressedStop = false;
    whileBusy = [&] {
        EXPECT_EQ(guitest::labelText(dlg()->startButton), "Stop");
        EXPECT_FALSE(XtIsSensitive(dlg()->closeButton));
        guitest::press(dlg()->startButton);
        pressedStop = true;
    };
    script = {{"End of Properities Modifikation", kOk}};
    start();
    EXPECT_TRUE(pressedStop);
    EXPECT_EQ(dlg()->lastOutcome.end, RunEnd::Aborted);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "End of Properities Modifikation: "
                       "Changing the permissions of the selected files aborted");
    EXPECT_EQ(modeOf(at("big/9/499")), 0644u);  // the last in name order: never reached
    ASSERT_NE(dlg()->shell, nullptr);
    EXPECT_EQ(guitest::labelText(dlg()->startButton), "Start");
    EXPECT_TRUE(XtIsSensitive(dlg()->closeButton));
}

TEST_F(PropDialogTest, StartChangesTheTreeButNothingALinkLeadsTo) {
    mkdir(at("t").c_str(), 0755);
    mkdir(at("t/sub").c_str(), 0755);
    chmod(at("t").c_str(), 0755);  // whatever the umask
    chmod(at("t/sub").c_str(), 01777);
    writeFile(at("t/sub/f"), 1, 0644);
    writeFile(at("t/x.sh"), 1, 04755);
    writeFile(at("outside"), 1, 0600);
    symlink("../outside", at("t/link").c_str());
    struct stat before;
    ASSERT_EQ(stat(at("outside").c_str(), &before), 0);
    struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);

    ASSERT_EQ(open({at("t")}), 1);
    waitCounted();
    setRights(0750);
    setOptions({true, true, false, false, false, false, true, false});
    comDisp(dlg()->ownerCombo, "nobody");
    start();
    EXPECT_EQ(dlg()->lastOutcome.end, RunEnd::Succeeded);
    EXPECT_TRUE(seen.empty()) << seen.front();
    // Shown 0755, the boxes say 0750: others lose read and execute, and
    // every entry keeps the rest of its own mode.
    EXPECT_EQ(modeOf(at("t")), 0750u);
    EXPECT_EQ(modeOf(at("t/sub")), 01772u);  // the sticky bit stays
    EXPECT_EQ(modeOf(at("t/sub/f")), 0640u);  // no execute bits it never had
    EXPECT_EQ(modeOf(at("t/x.sh")), 04750u);
    struct stat st;
    if (geteuid() == 0) {
        ASSERT_EQ(lstat(at("t/sub/f").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
        ASSERT_EQ(lstat(at("t/link").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);  // the link itself
    }
    ASSERT_EQ(stat(at("outside").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, before.st_uid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(dlg()->shell, nullptr);
}

TEST_F(PropDialogTest, QuestionsErrorsAndTheAbortedReport) {
    writeFile(at("a"), 1, 0644);
    writeFile(at("b"), 1, 0644);
    ASSERT_EQ(open({at("a"), at("b")}), 1);
    waitCounted();
    setRights(0600);
    setOptions({true, false, false, false, false, false, false, true});
    // "Continue" leaves a, "Cancel" (the third button) stops before b.
    script = {{"PropAsk", kCancel}, {"PropAsk", kHelp}, {"End of Properities Modifikation", kOk}};
    start();
    EXPECT_EQ(dlg()->lastOutcome.end, RunEnd::Aborted);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "PropAsk: change properity of\n[" + at("a") + "]\nare you shure ?");
    EXPECT_EQ(seen[2], "End of Properities Modifikation: "
                       "Changing the permissions of the selected files aborted");
    EXPECT_EQ(modeOf(at("a")), 0644u);
    EXPECT_EQ(modeOf(at("b")), 0644u);
    ASSERT_NE(dlg()->shell, nullptr);  // an aborted run leaves the dialog open
    EXPECT_EQ(guitest::labelText(dlg()->startButton), "Start");

    // A failing change is reported with the system's reason; Continue goes
    // on, and a run whose errors were all passed over closes the dialog.
    seen.clear();
    next = 0;
    script = {{"PropError", kOk}};
    setOptions({true, false, false, false, false, false, false, false});
    sysFaultSet(SysCall::Chmod, 1, EPERM);
    start();
    EXPECT_EQ(dlg()->lastOutcome.end, RunEnd::Succeeded);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "PropError: Following error detected by changing properities of\n[" + at("a") +
                           "]\n" + std::strerror(EPERM));
    EXPECT_EQ(modeOf(at("a")), 0644u);
    EXPECT_EQ(modeOf(at("b")), 0600u);
    EXPECT_EQ(dlg()->shell, nullptr);
}

TEST_F(PropDialogTest, EditedFilesFieldTakesQuotedNamesWhole) {
    // Whatever a name holds, the form the field shows it in reads back as
    // that one name.
    const std::vector<std::string> names = {
        "plain", "two words", "it's", "\"dq\"", "$(touch pwned)", "`id`", "-rf", "a\nb", "tab\there",
        "back\\slash", "\x01ctl", "semi;colon", "star*", ""};
    for (const std::string& n : names) {
        std::vector<std::string> one = {n, "next"};
        EXPECT_EQ(propSplitFiles(dlgListText(one)), one) << dlgListText(one);
    }
    EXPECT_EQ(propSplitFiles(dlgListText(names)), names);

    const std::string hostile = "x '$(touch pwned)' -rf;z";
    writeFile(at(hostile), 1, 0644);
    writeFile(at("x"), 1, 0644);
    ASSERT_EQ(open({at("x")}), 1);
    waitCounted();
    // Typed by the user in the quoted form the field shows names in.
    std::string quoted = "'" + at("x '\\''$(touch pwned)'\\'' -rf;z") + "'";
    XmTextFieldSetString(dlg()->filesField->text, const_cast<char*>(quoted.c_str()));
    EXPECT_EQ(propFieldPaths(dlg()), std::vector<std::string>{at(hostile)});
    setRights(0400);
    start();
    EXPECT_EQ(modeOf(at(hostile)), 0400u);
    EXPECT_EQ(modeOf(at("x")), 0644u);
    struct stat st;
    EXPECT_NE(lstat(at("pwned").c_str(), &st), 0);
}

}  // namespace
}  // namespace vantor
