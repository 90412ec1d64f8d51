// The New-directory, Filter and Select prompts over a real file window on
// the test display: what each one makes, lists or selects, that Cancel, the
// window manager's close and an empty answer change nothing, and that a
// relative name lands in the window's own directory wherever the process
// has gone meanwhile.
#include "support/guitest.h"
#include "filewin/fwfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry.h"
#include "dialogs/prompts.h"
#include "filewin/entrypass.h"
#include "filewin/loading.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "kit/msgbox.h"

namespace vantor {
namespace {

using namespace fwtest;

class Prompts : public Windows {
protected:
    FileWindow* w = nullptr;
    mode_t oldMask = 0;

    void SetUp() override {
        Windows::SetUp();
        mkdirRegisterKind();
        mwinHooks.makeDir = mkdirOpen;
        mwinHooks.filter = fltrView;
        mwinHooks.selectSome = slctView;
        // Made before the window opens, so its first listing has them. The patterns below count on
        // these names: "*.h" matches two of them, "x.*" matches x.c and x.h.
        for (const char* f : {"x.c", "y.c", "x.h", "z.h"}) touch(root + "/a/" + f);
        // a mask no default would give, so the mode shows it was used
        oldMask = umask(027);
        w = open(root + "/a", 0, 0);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        umask(oldMask);
        Windows::TearDown();
    }

    // The prompt named `name` over the window, once it is shown.
    Widget prompt(const char* name) {
        // The asterisk lets the match start at any depth below the window's shell. Motif names a
        // dialog's shell after its child with "_popup" added, so "mkdir" gives
        // "*mkdir_popup.mkdir".
        std::string path = std::string("*") + name + "_popup." + name;
        Widget box = nullptr;
        // The lookup is repeated on every turn because the widget may not exist yet. If the wait
        // runs out, box can still be null, so callers test it before they use it.
        EXPECT_TRUE(pumpUntil([&] {
            box = XtNameToWidget(w->shell, path.c_str());
            return box && guitest::isViewable(box);
        })) << name << " never showed";
        return box;
    }
    bool promptGone(const char* name) {
        std::string path = std::string("*") + name + "_popup." + name;
        // Gone means that the widget no longer exists; a prompt that is merely hidden would still
        // be found.
        return pumpUntil([&] { return XtNameToWidget(w->shell, path.c_str()) == nullptr; });
    }
    static std::string fieldText(Widget box) {
        // The text field hands out an allocated copy that the caller must free; XtFree accepts
        // null as well.
        char* s = XmTextFieldGetString(XmSelectionBoxGetChild(box, XmDIALOG_TEXT));
        std::string t = s ? s : "";
        XtFree(s);
        return t;
    }
    // Puts the answer into the field and answers with Return (OK) or a button.
    void answerPrompt(const char* name, const char* text, unsigned char button) {
        Widget box = prompt(name);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(box, nullptr);
        // Null leaves the field as it is, while "" empties it. The difference matters for the
        // Filter and Select prompts, which open with a pattern already in the field.
        if (text) XmTextFieldSetString(XmSelectionBoxGetChild(box, XmDIALOG_TEXT),
                                       const_cast<char*>(text));
        if (button == XmDIALOG_OK_BUTTON)  // Return in the field, as a user answers
            guitest::sendKey(XmSelectionBoxGetChild(box, XmDIALOG_TEXT), XK_Return);
        else
            guitest::press(XmSelectionBoxGetChild(box, button));
        EXPECT_TRUE(promptGone(name)) << name << " stayed after its answer";
    }
    // Answers the message box `name` from inside its own loop; its text.
    void expectBox(const char* name, std::string* text) {
        std::string path = std::string("*") + name + "_popup." + name;
        Widget shell = w->shell;
        // Call this before the answer that brings the box up: the box runs its own loop, so the
        // code after that answer is not reached until the box is closed. The lambdas run after
        // this function has returned and therefore capture by value. The string behind `text`
        // belongs to the caller and must live until pendingLoops() is 0.
        guitest::inLoop([=] { return guitest::isViewable(XtNameToWidget(shell, path.c_str())); },
                        [=] {
                            Widget box = XtNameToWidget(shell, path.c_str());
                            *text = guitest::xmResource(box, XmNmessageString);
                            // the prompt answered is gone from the screen by now
                            for (const char* p : {"*mkdir_popup.mkdir",
                                                  "*FilterDialog_popup.FilterDialog",
                                                  "*SelectDialog_popup.SelectDialog"}) {
                                // The prompt may be destroyed already or still exist unseen; both
                                // are fine, so null counts as not showing.
                                Widget pr = XtNameToWidget(shell, p);
                                EXPECT_FALSE(pr && guitest::isViewable(pr))
                                    << p << " still shows under the box";
                            }
                            // Pressing OK ends the box's loop, so the text and the prompts are
                            // looked at before it.
                            guitest::press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
                        });
    }
    std::vector<std::string> names() {
        std::vector<std::string> v;
        // The names come in icon order, so comparing two of these lists also notices a changed
        // order.
        for (int i = 0; i < w->iconCount; ++i) v.push_back(DirEntryOf(w->icons[i]->entry)->name);
        return v;
    }
    bool listed(const std::string& name) {
        auto v = names();
        return std::find(v.begin(), v.end(), name) != v.end();
    }
    std::vector<std::string> selection() {
        std::vector<std::string> v;
        for (int i = 0; i < w->iconCount; ++i) {
            const DirEntry* e = DirEntryOf(w->icons[i]->entry);
            // Read from the entries' own flags and not from selectedCount, so the tests can hold
            // the two against each other.
            if (e->flags & dirFlagSelected) v.push_back(e->name);
        }
        return v;
    }
    static bool isDir(const std::string& p) {
        struct stat st;
        // lstat() does not follow links, so a symbolic link to a directory does not count as one.
        return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
};

// ---- the prompts themselves ---------------------------------------------------------

TEST_F(Prompts, EachPromptHasItsTitleLabelAndAnInsensitiveHelp) {
    const struct {
        int (*open)(FileWindow*);
        const char* name;
        const char* title;
        const char* label;
        const char* initial;
    } cases[] = {
        {mwinMkDir, "mkdir", "Create a new directory", "the name of the new directory", ""},
        {mwinFilter, "FilterDialog", "Filter", "Please enter the new pattern", "*"},
        {mwinSelectSome, "SelectDialog", "Select some entries",
         "Please enter the selection pattern", "*"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.open(w), 1) << c.name;
        Widget box = prompt(c.name);
        ASSERT_NE(box, nullptr);
        String title = nullptr;
        // The title belongs to the dialog shell, which is the box's parent. The string stays the
        // widget's and is not freed here.
        XtVaGetValues(XtParent(box), XmNtitle, &title, nullptr);
        EXPECT_STREQ(title, c.title) << c.name;
        EXPECT_EQ(guitest::labelText(XmSelectionBoxGetChild(box, XmDIALOG_SELECTION_LABEL)),
                  c.label);
        EXPECT_FALSE(XtIsSensitive(XmSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON))) << c.name;
        EXPECT_TRUE(XtIsSensitive(XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON))) << c.name;
        EXPECT_EQ(fieldText(box), c.initial) << c.name;
        // Each prompt is closed before the next one opens; null keeps the initial text untouched.
        answerPrompt(c.name, nullptr, XmDIALOG_CANCEL_BUTTON);
    }
}

// ---- New directory ---------------------------------------------------------------------

TEST_F(Prompts, NewDirectoryMakesItUnderTheMaskReportsFailuresAndStartsAfreshAfterwards) {
    // The order matters: "again" must come after the failing names, since it shows that a failure
    // leaves nothing behind in the next prompt.
    const struct {
        const char* name;
        const char* error;  // the reason in the box; null: none shows
    } cases[] = {
        {"fresh", nullptr},
        {"with blank", nullptr},
        {"inner", nullptr},        // already a directory: quietly fine
        {"one", "File exists"},    // a file of that name
        {"nowhere/deeper", "No such file or directory"},
        {"again", nullptr},        // after a failure the prompt works as before
    };
    for (const auto& c : cases) {
        ASSERT_EQ(mwinMkDir(w), 1) << c.name;
        EXPECT_EQ(fieldText(prompt("mkdir")), "") << c.name << ": the prompt is not fresh";
        std::string text;
        // Set up before the answer, because the answer itself raises the box.
        if (c.error) expectBox("MkDirError", &text);
        answerPrompt("mkdir", c.name, XmDIALOG_OK_BUTTON);
        // `text` is filled from inside the box's loop, so it may be compared only when no loop is
        // pending. Where no box is expected, nothing is pending and the wait ends at once.
        EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; })) << c.name;
        const std::string made = root + "/a/" + c.name;
        if (c.error) {
            EXPECT_EQ(text, std::string("Following error occured\n[") + c.error + "]") << c.name;
            // This holds for two different reasons: "one" stays a plain file, and for
            // "nowhere/deeper" the missing parent is not created on the way.
            EXPECT_FALSE(isDir(made)) << c.name;
            continue;
        }
        EXPECT_TRUE(text.empty()) << c.name << ": " << text;
        ASSERT_TRUE(isDir(made)) << c.name;
        // "inner" was there before the prompt, so its mode says nothing about the mask.
        if (std::string(c.name) != "inner") {
            struct stat st;
            ASSERT_EQ(lstat(made.c_str(), &st), 0);
            // 0777 without the bits of 027 is 0750; the common mask 022 would have left 0755.
            // Masking with 07777 keeps the set-id and sticky bits in the comparison, so they must
            // be clear too.
            EXPECT_EQ(st.st_mode & 07777, 0750u) << c.name << ": 0777 less the mask 027";
        }
        // shown at once, not at the refresh timer's next look
        EXPECT_TRUE(listed(c.name)) << c.name;
    }
    EXPECT_TRUE(isDir(root + "/a/one") == false);
}

TEST_F(Prompts, ARelativeNameLandsInTheWindowsDirectoryWhereverTheProcessWent) {
    ASSERT_EQ(mwinMkDir(w), 1);
    Widget box = prompt("mkdir");
    ASSERT_NE(box, nullptr);
    // another window changed the process's directory while the prompt was up
    ASSERT_EQ(chdir((root + "/b").c_str()), 0);
    answerPrompt("mkdir", "landed", XmDIALOG_OK_BUTTON);
    EXPECT_TRUE(isDir(root + "/a/landed"));
    EXPECT_FALSE(isDir(root + "/b/landed"));
    EXPECT_TRUE(listed("landed"));
    // an absolute name is taken as it is
    ASSERT_EQ(mwinMkDir(w), 1);
    answerPrompt("mkdir", (root + "/b/absolute").c_str(), XmDIALOG_OK_BUTTON);
    EXPECT_TRUE(isDir(root + "/b/absolute"));
    // Catches an absolute name cut down to its last part and then made in the window's directory.
    EXPECT_FALSE(isDir(root + "/a/absolute"));
}

TEST_F(Prompts, NewDirectoryCancelEmptyAndTheWindowManagersCloseMakeNothing) {
    auto before = names();
    const char* typed = "notmade";
    ASSERT_EQ(mwinMkDir(w), 1);
    // The name is typed before Cancel, so the test shows that text left in the field is not used.
    answerPrompt("mkdir", typed, XmDIALOG_CANCEL_BUTTON);
    ASSERT_EQ(mwinMkDir(w), 1);
    answerPrompt("mkdir", "", XmDIALOG_OK_BUTTON);
    ASSERT_EQ(mwinMkDir(w), 1);
    Widget box = prompt("mkdir");
    ASSERT_NE(box, nullptr);
    XmTextFieldSetString(XmSelectionBoxGetChild(box, XmDIALOG_TEXT), const_cast<char*>(typed));
    // The request goes to the dialog shell, the widget a window manager deals with, and not to the
    // box inside it. No button is involved, so answerPrompt cannot be used here.
    guitest::sendDeleteWindow(XtParent(box));
    EXPECT_TRUE(promptGone("mkdir"));
    // Lets anything still queued happen first, so that a directory made late would be noticed
    // below.
    pump();
    EXPECT_FALSE(isDir(root + "/a/" + typed));
    EXPECT_EQ(names(), before);
    // and the next opening is a fresh prompt that works
    ASSERT_EQ(mwinMkDir(w), 1);
    EXPECT_EQ(fieldText(prompt("mkdir")), "");
    answerPrompt("mkdir", "works", XmDIALOG_OK_BUTTON);
    EXPECT_TRUE(isDir(root + "/a/works"));
}

TEST_F(Prompts, OneRecordPerWindowListedWhileOpenAndGoneWithItsWindow) {
    ASSERT_EQ(mwinMkDir(w), 1);
    // Kept across the closing and reopening below, to show that the record stays the same while
    // its shell comes and goes.
    void* record = w->mkdirDialog;
    ASSERT_NE(record, nullptr);
    Udch* node = winGetListFromObj(record);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<WinRec*>(node->item)->kind, kWinMkDir);
    EXPECT_EQ(std::string(winGetName(node)), "Make a new directory [" + root + "/a]");
    // a second opening raises the same prompt
    Widget first = prompt("mkdir");
    ASSERT_EQ(mwinMkDir(w), 1);
    // Comparing the widgets themselves proves that no second prompt was built; an
    // identical-looking new one would fail.
    EXPECT_EQ(prompt("mkdir"), first);
    EXPECT_EQ(w->mkdirDialog, record);
    EXPECT_EQ(winListCount(winList, kWinMkDir), 1);
    EXPECT_NE(mkdirShell(record), nullptr);
    // listed in the window's Window menu while it is open, not after
    auto inWindowMenu = [&] {
        const WinRec* fr = static_cast<WinRec*>(winGetListFromObj(w)->item);
        // The first node of menuButtons is the list's head and carries no button, so the search
        // starts behind it. A window without such a list simply has no match.
        for (Udch* b = fr->menuButtons ? fr->menuButtons->next : nullptr; b; b = b->next)
            if (static_cast<WinMenuButton*>(b->item)->key == node) return true;
        return false;
    };
    EXPECT_TRUE(inWindowMenu());
    answerPrompt("mkdir", nullptr, XmDIALOG_CANCEL_BUTTON);
    // The record can still be asked after Cancel: only its shell is gone.
    EXPECT_EQ(mkdirShell(record), nullptr);
    EXPECT_FALSE(inWindowMenu());
    // the window goes with its prompt open: the record goes with it
    ASSERT_EQ(mwinMkDir(w), 1);
    ASSERT_NE(prompt("mkdir"), nullptr);
    Udch* winNode = winGetListFromObj(w);
    ASSERT_NE(winNode, nullptr);
    EXPECT_TRUE(UdchDelete(winNode, winListDest));
    // The window was destroyed with its node. The prompt helpers all go through w->shell, so none
    // of them may be called from here on.
    w = nullptr;
    pump();
    EXPECT_EQ(winListCount(winList, kWinMkDir), 0);
}

// ---- Filter ------------------------------------------------------------------------------

TEST_F(Prompts, FilterListsMatchingFilesAndEveryDirectoryFromTheTopLeft) {
    // enough entries that the pane scrolls, before and after the filter
    for (int i = 0; i < 300; ++i) {
        touch(root + "/a/many" + std::to_string(i) + ".txt");
        touch(root + "/a/many" + std::to_string(i) + ".c");
    }
    // The window was opened before these 600 files were made, so it has to read the directory
    // again. The pending painting is done before the heights are compared.
    mwinReload(w, kReloadFiles, 0);
    mwinPaintPending(w);
    ASSERT_LT(w->paneHeight, w->contentHeight) << "the pane must scroll for this test";
    // The value lies far beyond the content, to bring the pane to its end. scrollY is negative
    // when the content has moved up, which the next check relies on.
    scrAddValue(w->filesVScroll, 1000000, kScrSet | kScrNotify);
    ASSERT_LT(w->scrollY, 0);

    ASSERT_EQ(mwinFilter(w), 1);
    answerPrompt("FilterDialog", "*.c", XmDIALOG_OK_BUTTON);
    auto shown = names();
    // 300 of the "many" files, x.c and y.c, and the directory "inner", which is listed although it
    // does not match "*.c".
    EXPECT_EQ(shown.size(), 303u);
    for (const char* n : {"inner", "x.c", "y.c", "many0.c", "many299.c"}) EXPECT_TRUE(listed(n)) << n;
    for (const auto& n : shown)
        EXPECT_TRUE(n == "inner" || n.substr(n.size() - 2) == ".c") << n;
    EXPECT_STREQ(w->filter, "*.c");
    // If the filtered content fitted the pane, the zero offsets below would prove nothing.
    ASSERT_LT(w->paneHeight, w->contentHeight) << "the filtered pane must still scroll";
    EXPECT_EQ(w->scrollX, 0);
    EXPECT_EQ(w->scrollY, 0);
    // Starts at -1 so that a value which was never read cannot pass for 0.
    int value = -1;
    XtVaGetValues(w->filesVScroll, XmNvalue, &value, nullptr);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(pumpUntil([&] {
        String title = nullptr;
        XtVaGetValues(w->shell, XmNtitle, &title, nullptr);
        return title && std::string(title).find("/*.c]") != std::string::npos;
    })) << "the title names the filter";
    // The blank before the number keeps a longer one such as 1303 from matching.
    EXPECT_NE(std::string(mwinStatusText(w)).find(" 303 Files"), std::string::npos)
        << mwinStatusText(w);

    // the next prompt starts with the pattern in force
    ASSERT_EQ(mwinFilter(w), 1);
    EXPECT_EQ(fieldText(prompt("FilterDialog")), "*.c");
    answerPrompt("FilterDialog", "*.h", XmDIALOG_OK_BUTTON);
    // The new pattern replaces the old one and is applied to the whole directory: no .h file was
    // among the "*.c" entries shown before.
    EXPECT_EQ(names(), (std::vector<std::string>{"inner", "x.h", "z.h"}));
}

TEST_F(Prompts, FilterCancelEmptyAndAnInvalidPatternChangeNothing) {
    auto before = names();
    ASSERT_EQ(mwinFilter(w), 1);
    answerPrompt("FilterDialog", "*.c", XmDIALOG_CANCEL_BUTTON);
    ASSERT_EQ(mwinFilter(w), 1);
    answerPrompt("FilterDialog", "", XmDIALOG_OK_BUTTON);
    EXPECT_STREQ(w->filter, "*");
    EXPECT_EQ(names(), before);
    std::string text;
    expectBox("Filter", &text);
    ASSERT_EQ(mwinFilter(w), 1);
    answerPrompt("FilterDialog", "[x.c", XmDIALOG_OK_BUTTON);
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
    // The message puts the pattern in brackets, so "[x.c", whose own bracket is never closed,
    // appears as "[[x.c]".
    EXPECT_NE(text.find("[[x.c]"), std::string::npos) << text;
    EXPECT_STREQ(w->filter, "*");
    EXPECT_EQ(names(), before);
}

// ---- Select ------------------------------------------------------------------------------

TEST_F(Prompts, SelectAddsTheMatchesToTheSelectionAndANoMatchChangesNothing) {
    // The entry is selected directly, past the window's own handling, so the window's count has to
    // be set to match. From 1, the two matches of "*.h" then bring it to 3.
    dirSelect(w->icons[indexOf(w, "one")]->entry, 1);
    w->selectedCount = 1;
    ASSERT_EQ(mwinSelectSome(w), 1);
    answerPrompt("SelectDialog", "*.h", XmDIALOG_OK_BUTTON);
    EXPECT_EQ(selection(), (std::vector<std::string>{"one", "x.h", "z.h"}));
    EXPECT_EQ(w->selectedCount, 3);
    EXPECT_NE(std::string(mwinStatusText(w)).find("3 selected"), std::string::npos)
        << mwinStatusText(w);

    // matching what is selected already keeps it so, and counts once
    ASSERT_EQ(mwinSelectSome(w), 1);
    answerPrompt("SelectDialog", "?.h", XmDIALOG_OK_BUTTON);
    EXPECT_EQ(w->selectedCount, 3);

    ASSERT_EQ(mwinSelectSome(w), 1);
    answerPrompt("SelectDialog", "*.nothing", XmDIALOG_OK_BUTTON);
    EXPECT_EQ(selection(), (std::vector<std::string>{"one", "x.h", "z.h"}));
    EXPECT_EQ(w->selectedCount, 3);
    // nor is anything painted again for it (the prompt's going uncovers
    // the pane, so this is asked of the selection itself)
    mwinPaintPending(w);
    // Starting with nothing marked for repainting ties any mark found below to the slctApply()
    // calls.
    ASSERT_TRUE(w->repaint.empty());
    EXPECT_EQ(slctApply(w, "*.nothing"), 0);
    EXPECT_TRUE(w->repaint.empty()) << "a pattern matching nothing does not redraw";
    // The result counts matches, not new selections: x.c and x.h both match, but x.h is selected
    // already, so selectedCount rises only from 3 to 4.
    EXPECT_EQ(slctApply(w, "x.*"), 2);
    EXPECT_TRUE(w->repaint.marked(kPaintFiles));
    EXPECT_EQ(w->selectedCount, 4);
}

TEST_F(Prompts, SelectCancelEmptyAndAnInvalidPatternSelectNothing) {
    const struct {
        const char* typed;
        unsigned char button;
        const char* box;  // the message box that must show, or null
    } cases[] = {
        {"*.c", XmDIALOG_CANCEL_BUTTON, nullptr},
        {"", XmDIALOG_OK_BUTTON, nullptr},
        // would match every name if it were used uncompiled
        {"[x", XmDIALOG_OK_BUTTON, "Select"},
    };
    for (const auto& c : cases) {
        std::string text;
        // For "[x" the box must quote the pattern as "[[x]"; the other two cases expect no box and
        // so set up no answer.
        if (c.box) expectBox(c.box, &text);
        ASSERT_EQ(mwinSelectSome(w), 1);
        answerPrompt("SelectDialog", c.typed, c.button);
        EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; })) << c.typed;
        EXPECT_TRUE(selection().empty()) << c.typed;
        EXPECT_EQ(w->selectedCount, 0) << c.typed;
        if (c.box) {
            EXPECT_NE(text.find(std::string("[") + c.typed + "]"), std::string::npos) << text;
        }
    }
}

// Several prompts may be open at once, each answering for its own window.
TEST_F(Prompts, PromptsOfTwoWindowsActOnTheirOwnWindow) {
    FileWindow* other = open(root + "/b", 500, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(mwinFilter(w), 1);
    ASSERT_EQ(mwinFilter(other), 1);
    // prompt() searches below w->shell only, so it finds this window's prompt although another of
    // the same name is open.
    Widget mine = prompt("FilterDialog");
    ASSERT_NE(mine, nullptr);
    // the other window's prompt, answered first
    Widget theirs = XtNameToWidget(other->shell, "*FilterDialog_popup.FilterDialog");
    ASSERT_NE(theirs, nullptr);
    XmTextFieldSetString(XmSelectionBoxGetChild(theirs, XmDIALOG_TEXT), const_cast<char*>("p*"));
    guitest::press(XmSelectionBoxGetChild(theirs, XmDIALOG_OK_BUTTON));
    // promptGone() would look in the wrong window, so the wait is for the effect of the answer.
    EXPECT_TRUE(pumpUntil([&] { return other->filter && std::string(other->filter) == "p*"; }));
    EXPECT_STREQ(w->filter, "*");
    answerPrompt("FilterDialog", "*.h", XmDIALOG_OK_BUTTON);
    EXPECT_STREQ(w->filter, "*.h");
    EXPECT_STREQ(other->filter, "p*");
}

// ---- screenshots ----------------------------------------------------------------------------

TEST_F(Prompts, Screenshot) {
    const char* dir = getenv("VANTOR_SHOT_DIR");
    // Without the variable the test counts as skipped and not as passed, and writes no files.
    if (!dir) GTEST_SKIP() << "set VANTOR_SHOT_DIR to write the screenshots";
    const struct {
        int (*open)(FileWindow*);
        const char* name;
        const char* file;
    } shots[] = {
        {mwinMkDir, "mkdir", "prompt-mkdir.png"},
        {mwinFilter, "FilterDialog", "prompt-filter.png"},
        {mwinSelectSome, "SelectDialog", "prompt-select.png"},
    };
    for (const auto& s : shots) {
        ASSERT_EQ(s.open(w), 1);
        ASSERT_NE(prompt(s.name), nullptr);
        // Works off the waiting events so that the prompt is drawn before the picture is taken.
        pump();
        EXPECT_TRUE(guitest::screenshot(std::string(dir) + "/" + s.file));
        answerPrompt(s.name, nullptr, XmDIALOG_CANCEL_BUTTON);
    }
    ASSERT_EQ(mwinMkDir(w), 1);
    std::string path = std::string("*MkDirError_popup.MkDirError");
    // A local copy, so the lambdas hold the widget itself and do not read w->shell later, inside
    // the box's loop.
    Widget shell = w->shell;
    std::string shot = std::string(dir) + "/prompt-mkdir-error.png";
    guitest::inLoop([=] { return guitest::isViewable(XtNameToWidget(shell, path.c_str())); },
                    [=] {
                        Widget box = XtNameToWidget(shell, path.c_str());
                        // The box's loop is stopped in this callback, so its waiting events are
                        // handled here before the picture is taken.
                        guitest::pump();
                        EXPECT_TRUE(guitest::screenshot(shot));
                        guitest::press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
                    });
    // "one" exists as a plain file, so making the directory fails and the error box comes up.
    answerPrompt("mkdir", "one", XmDIALOG_OK_BUTTON);
    // The box must be answered and its loop over before TearDown destroys the window beneath it.
    EXPECT_TRUE(pumpUntil([] { return guitest::pendingLoops() == 0; }));
}

}  // namespace
}  // namespace vantor
