// Edit > Restore on the test display: in a window on a trash's files
// folder the selected entries go back to their places (never over an
// entry that took a place meanwhile); elsewhere the item says where it
// works.
#include "support/guitest.h"
#include "fwfixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <Xm/MessageB.h>

#include "dirmodel/trash.h"
#include "filewin/loading.h"
#include "filewin/view/filepane.h"

namespace vantor {
namespace {

using namespace fwtest;

// A file that cannot be opened gives an empty string, so comparing the result with non-empty text
// also proves that the file is there.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class Restore : public Windows {
protected:
    std::string data, oldData;
    // Tells an unset variable from one set to the empty string, so that TearDown can bring back
    // either state.
    bool hadData = false;
    void SetUp() override {
        Windows::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the rest of this one has
        // to be skipped here; `root` may not be usable then.
        if (HasFatalFailure()) return;
        data = root + "/data";
        if (const char* d = getenv("XDG_DATA_HOME")) {
            hadData = true;
            oldData = d;
        }
        // Points the trash into the test's own directory: what trashMove takes away is then found
        // under `data`/Trash/files and its records under `data`/Trash/info.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    void TearDown() override {
        if (hadData)
            setenv("XDG_DATA_HOME", oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Windows::TearDown();
    }
    // Presses Edit > Restore in `w` and answers the box `name` with OK,
    // giving its text.
    std::string restoreAnswering(FileWindow* w, const char* name) {
        std::string text;
        std::string path = std::string("*") + name + "_popup." + name;
        Widget shell = w->shell;
        // The answer is arranged before the press below, because the box can be read and answered
        // only once it is viewable.
        guitest::inLoop(
            [=] { return guitest::isViewable(XtNameToWidget(shell, path.c_str())); },
            [&, shell, path] {
                Widget box = XtNameToWidget(shell, path.c_str());
                text = guitest::xmResource(box, XmNmessageString);
                XmAnyCallbackStruct cbs{};
                cbs.reason = XmCR_OK;
                XtCallCallbacks(box, XmNokCallback, &cbs);
                // Calling the callback directly brings no X event with it; this message gives an
                // event loop that blocks on input something to return for.
                XEvent wake{};
                wake.xclient.type = ClientMessage;
                wake.xclient.window = XtWindow(shell);
                wake.xclient.format = 32;
                wake.xclient.message_type = XInternAtom(display, "VANTOR_WAKE", False);
                XSendEvent(display, XtWindow(shell), False, NoEventMask, &wake);
                XFlush(display);
            });
        guitest::press(XtNameToWidget(w->mainWindow, "*Edit*Restore"));
        pump();
        return text;
    }
};

TEST_F(Restore, SelectedEntriesGoBackAndATakenPlaceIsReported) {
    touch(root + "/b/taken", "old");
    ASSERT_EQ(trashMove(root + "/b/plain").err, 0);
    ASSERT_EQ(trashMove(root + "/b/taken").err, 0);
    ASSERT_EQ(trashMove(root + "/a/two words").err, 0);
    // The old place is occupied again with other content, so "old" and "new" later tell which of
    // the two files ended up where.
    touch(root + "/b/taken", "new");
    FileWindow* w = open(data + "/Trash/files", 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->iconCount, 3);
    mwinSelectIcon(w, indexOf(w, "plain"), 1);
    mwinSelectIcon(w, indexOf(w, "taken"), 1);
    mwinSelectIcon(w, indexOf(w, "two words"), 1);
    // Set by hand to match the three icons selected above.
    w->selectedCount = 3;
    std::string text = restoreAnswering(w, "Restore Error");
    EXPECT_EQ(text, "[" + root + "/b/taken] exists already.\n[taken] stays in the trash.");
    EXPECT_TRUE(exists(root + "/b/plain"));
    EXPECT_TRUE(exists(root + "/a/two words"));
    EXPECT_EQ(slurp(root + "/b/taken"), "new");
    EXPECT_EQ(slurp(data + "/Trash/files/taken"), "old");
    EXPECT_FALSE(exists(data + "/Trash/info/plain.trashinfo"));
    EXPECT_TRUE(exists(data + "/Trash/info/taken.trashinfo"));
    // The window shows what is left at once.
    EXPECT_TRUE(pumpUntil([&] { return w->iconCount == 1; }));
}

TEST_F(Restore, ElsewhereTheItemSaysWhereItWorks) {
    FileWindow* w = open(root + "/a", 0, 0);
    ASSERT_NE(w, nullptr);
    mwinSelectIcon(w, indexOf(w, "one"), 1);
    w->selectedCount = 1;
    std::string text = restoreAnswering(w, "Restore");
    // rfind with start 0 can match only at the beginning, so this compares the opening words and
    // leaves the rest of the message free.
    EXPECT_EQ(text.rfind("Restore works in the files folder of a trash", 0), 0u) << text;
    EXPECT_TRUE(exists(root + "/a/one"));
}

}  // namespace
}  // namespace vantor
