// The Find dialog on the test display, opened from a real file window the
// way its Find command opens it, started through its Start button, its
// boxes answered from inside their own loops, and its list actions taken
// to a recorded go-to and a recorded Remove dialog.
// first: gtest before any X header
#include "support/guitest.h"

#include "dialogs/finddlg.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/entrytext.h"
#include "filewin/dialogops.h"
#include "filewin/filewin.h"
#include "filewin/loading.h"
#include "kit/controls.h"

namespace vantor {
namespace {

using guitest::isViewable;
using guitest::pump;
using guitest::pumpUntil;

// Widget names of the boxes, tried in this order by watch(). The same text prefixes each entry in
// `seen`, so changing a name here changes what the tests expect.
const char* const kBoxNames[] = {"FindBreakDialog", "Search Process", "Find"};
constexpr unsigned char kOk = XmDIALOG_OK_BUTTON;
constexpr unsigned char kCancel = XmDIALOG_CANCEL_BUTTON;

// One scripted reply: which box it is meant for and which of its buttons to press. watch() uses it
// only when the box on screen has this name.
struct Answer {
    std::string box;
    unsigned char button;
};

// What the list actions asked of the file window.
std::vector<std::string> wentTo;
// These records are globals because the hooks are plain functions with no test pointer; SetUp
// empties them so that nothing carries over between tests.
std::vector<NameList> removeRequests;
int recordGoto(FileWindow*, const char* path) {
    wentTo.push_back(path);
    return 1;
}
// What one call of the execCmd hook was given. The equality operator lets a test compare the whole
// sequence of calls, order included, in one expectation.
struct Exec {
    std::string dir, argument;
    int mode;
    bool operator==(const Exec& o) const {
        return dir == o.dir && argument == o.argument && mode == o.mode;
    }
};
// gtest finds this by argument-dependent lookup and prints it when a comparison fails. The
// brackets make blanks and empty strings visible.
void PrintTo(const Exec& e, std::ostream* os) {
    *os << "[" << e.dir << "] [" << e.argument << "] " << e.mode;
}
std::vector<Exec> execs;
// A null directory or argument is recorded as an empty string, since a std::string must not be
// built from a null pointer.
int recordExec(const char* dir, const char* argument, int mode) {
    execs.push_back({dir ? dir : "", argument ? argument : "", mode});
    return 1;
}
int recordRemove(FileWindow*, const NameList& names, int) {
    removeRequests.push_back(names);
    return 1;
}

// Fixture with a scratch directory tree, a real file window on it and a timer that answers message
// boxes. The timer is what lets a test get past a box: the box runs its own event loop while the
// test's own code is waiting inside the call that opened it.
class FindDialogTest : public guitest::GuiTest {
public:
    std::string dir, oldCwd;
    FileWindow* w = nullptr;
    FileWindowHooks savedHooks;
    RunClock savedClock;
    std::vector<Answer> script;
    // Index of the first entry of `script` not used yet. It moves on only when that entry's box
    // has been answered.
    size_t next = 0;
    std::vector<std::string> seen;
    // Shell window of the box answered last. It keeps a later tick from pressing a button again
    // while the same box is still on screen.
    Window handled = 0;
    XtIntervalId watcher = 0;
    // Looks at the clock the search is paced by; runs `onClock` once at
    // the given look, from inside the search.
    long clockLooks = 0;
    // -1 means no hook: the count is raised before it is compared, so the first value compared is
    // 1.
    long clockHookAt = -1;
    std::function<void()> onClock;

    void SetUp() override {
        char buf[1024];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/vantorfndXXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir = d;
        // The file window is created after this and starts out in the scratch directory's process,
        // so the earlier directory is kept in oldCwd for TearDown.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Parents come before their children, as mkdir makes one level only. "t/old.c" is a
        // directory on purpose: its name matches *.c, so it is a hit itself and is also descended
        // into.
        for (const char* sub : {"t", "t/src", "t/old.c", "t/many"})
            ASSERT_EQ(mkdir(at(sub).c_str(), 0755), 0);
        // With the directory old.c these give five hits for *.c under t: a.c, old.c, old.c/k.c,
        // src/m.c and "x y.c". Several tests rely on that count.
        for (const char* f : {"t/a.c", "t/b.o", "t/src/m.c", "t/src/m.h", "t/old.c/k.c", "t/x y.c"})
            touch(at(f));
        savedClock = fndRunClock;
        // every look at the clock is a new interval: the view is served at
        // every directory, and a test can act from inside a search
        fndRunClock = [this] {
            // Looks 1, 2, 3 return 1000, 2000, 3000. Because the count only grows, the hook fires
            // on a single look, and looks taken while the hook itself runs already have a higher
            // number and can't start it again.
            ++clockLooks;
            if (clockLooks == clockHookAt && onClock) onClock();
            return static_cast<int64_t>(clockLooks * 1000);
        };
        mwinRegisterKind();
        fndRegisterKind();
        // Copied before the three assignments below, so that TearDown can put the earlier hooks
        // back. Find is connected to the real dialog, while Remove and execCmd only record.
        savedHooks = mwinHooks;
        mwinHooks.find = fndOpenFor;
        mwinHooks.remove = recordRemove;
        mwinHooks.execCmd = recordExec;
        execs.clear();
        wentTo.clear();
        removeRequests.clear();
        if (!winList) winList = winListAdd(nullptr, "TOP");
        Udch* node = winListAdd(winList, "mainwin");
        ASSERT_NE(node, nullptr);
        w = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        mwinView(w);
        topShell = w->shell;
        ASSERT_TRUE(guitest::waitViewable(w->shell));
        // The window fills its file list and its tree through the event loop, so being viewable
        // isn't enough; both have to be shown before a test acts on it.
        ASSERT_TRUE(pumpUntil([&] { return w->filesShown && w->treeShown; }));
        // Started last, when `w` is set and the window is filled.
        watcher = XtAppAddTimeOut(app_context, 10, watchCB, this);
    }
    void TearDown() override {
        // The timer goes first: watch() reads through `w`, which must not happen once the window
        // list below has been emptied.
        if (watcher) XtRemoveTimeOut(watcher);
        watcher = 0;
        if (winList) {
            UdchEmptyAndDel(winList, winListDest);
            winList = nullptr;
        }
        mwinHooks = savedHooks;
        // The clock installed by SetUp captures this fixture, so it must not outlive it.
        fndRunClock = savedClock;
        pump();
        // Leaves the scratch directory before it is removed, so the process isn't left with a
        // working directory that no longer exists.
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
        GuiTest::TearDown();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // when this returns.
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }
    std::string at(const std::string& name) { return dir + "/" + name; }
    FindDialog* dlg() { return static_cast<FindDialog*>(w->findDialog); }

    static void watchCB(XtPointer self, XtIntervalId*) {
        auto* t = static_cast<FindDialogTest*>(self);
        // An Xt timeout fires once, so it is set again each time. That happens before watch(),
        // because the button pressed there may lead to a further box with its own loop, which
        // needs a live timer to be answered.
        t->watcher = XtAppAddTimeOut(app_context, 10, watchCB, self);
        t->watch();
    }
    // Answers at most one box per tick. The first visible box not handled yet is noted in `seen`,
    // then gets the scripted button if the next script entry names it, and OK otherwise.
    void watch() {
        FindDialog* r = w ? dlg() : nullptr;
        if (!r || !r->shell) return;
        for (const char* name : kBoxNames) {
            // the window itself is named "Find" too: look for the box under its own shell
            std::string path = std::string("*") + name + "_popup." + name;
            // For "Search Process" the path is "*Search Process_popup.Search Process".
            Widget box = guitest::findWidget(r->shell, path.c_str());
            // A box may exist without being shown, so its shell has to be viewable before it
            // counts.
            if (!box || !XmIsMessageBox(box) || !isViewable(XtParent(box))) continue;
            Window win = XtWindow(XtParent(box));
            if (win == handled) continue;
            handled = win;
            // Noted before the press, since the press may take the box and its message away.
            seen.push_back(std::string(name) + ": " + guitest::xmResource(box, XmNmessageString));
            unsigned char button = kOk;
            // An entry for another box is left in place and waits for its own. A box without a
            // matching entry gets OK, so tests script only the answers that matter to them.
            if (next < script.size() && script[next].box == name) button = script[next++].button;
            guitest::press(XmMessageBoxGetChild(box, button));
            return;
        }
    }

    void openFind() {
        ASSERT_EQ(mwinFind(w), 1);
        ASSERT_NE(dlg(), nullptr);
        ASSERT_TRUE(guitest::waitViewable(dlg()->shell));
    }
    void setFields(const std::string& find, const std::string& in, const char* filter = "",
                   const char* skip = "", bool recursive = true) {
        FindDialog* r = dlg();
        XmTextFieldSetString(r->findField->text, const_cast<char*>(find.c_str()));
        XmTextFieldSetString(r->searchField->text, const_cast<char*>(in.c_str()));
        XmTextFieldSetString(r->filterField->text, const_cast<char*>(filter));
        XmTextFieldSetString(r->skipField->text, const_cast<char*>(skip));
        // The last argument makes the toggle run its value-changed callbacks, as a click would.
        XmToggleButtonGadgetSetState(r->flagBoxes->toggles[0], recursive, True);
    }
    // Presses Start and waits until the search is over and its boxes answered.
    void start() {
        FindDialog* r = dlg();
        r->lastOutcome = FindOutcome{};
        // The largest size_t is a value no search can report as its number of hits. Once it has
        // changed, this search has written its outcome, and the result of an earlier one can't end
        // the wait too soon.
        r->lastOutcome.hits = static_cast<size_t>(-1);
        guitest::press(r->startButton);
        // Both conditions are needed: the outcome may be written while the dialog is still marked
        // busy.
        ASSERT_TRUE(
            pumpUntil([&] { return r->lastOutcome.hits != static_cast<size_t>(-1) && !r->busy; }));
        pump();
    }
    // Adds positions to the selection, as ctrl-clicks would.
    void selectPositions(const std::vector<int>& positions) {
        Widget list = dlg()->foundList;
        unsigned char policy = 0;
        XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
        // Under multiple selection each XmListSelectPos adds to what is selected; under the other
        // policies it would replace it. The list's own policy is put back afterwards. The False
        // below keeps the selection callbacks from running.
        XtVaSetValues(list, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
        for (int p : positions) XmListSelectPos(list, p, False);
        XtVaSetValues(list, XmNselectionPolicy, policy, nullptr);
    }
    std::vector<std::string> listTexts() {
        std::vector<std::string> out;
        // Motif numbers list items from 1, so the count itself is a valid position.
        for (int i = 1; i <= listCount(dlg()->foundList); ++i)
            out.push_back(listItemText(dlg()->foundList, i));
        return out;
    }
    std::string fieldText(Txt* t) {
        char* s = XmTextFieldGetString(t->text);
        std::string out = s ? s : "";
        // XmTextFieldGetString returns allocated memory that the caller frees, hence the copy
        // first. XtFree accepts null.
        XtFree(s);
        return out;
    }
};

// Start and Close share the buttons' pages; the list's actions have their own.
TEST_F(FindDialogTest, EveryMenuItemNamesItsHelpPage) {
    guitest::KeyedHelp help;
    openFind();
    FindDialog* r = dlg();
    ASSERT_NE(r, nullptr);
    const std::map<std::string, std::string> pages = {
        {"Find > Start", "FND_OK"},
        {"Find > GoTo", "FND_MENU_GOTO"},
        {"Find > Open", "FND_MENU_OPEN"},
        {"Find > Delete Selected", "FND_MENU_DELETE"},
        {"Find > Select All", "FND_MENU_SELECTALL"},
        {"Find > Unselect All", "FND_MENU_UNSELECTALL"},
        {"Find > Close", "FND_CLOSE"},
        {"Window > Iconize", "WIN_MENU_ICONIZE"},
        {"Window > Iconize other", "WIN_MENU_ICONOTHER"},
        {"Window > Iconize all to one icon", "WIN_MENU_ICONALL"},
    };
    // Whole maps are compared, so an item added to the menus without an entry above fails as
    // surely as a missing one.
    EXPECT_EQ(guitest::menuHelpPages(r->container, help), pages);
}

TEST_F(FindDialogTest, OpensInTheWindowsDirectoryWithItsStartingValues) {
    // The file window moves before the dialog opens, because the dialog takes its search directory
    // from the window.
    ASSERT_TRUE(mwinChangeTo(w, at("t").c_str()));
    openFind();
    FindDialog* r = dlg();
    char* title = nullptr;
    XtVaGetValues(r->shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Find");
    EXPECT_EQ(fieldText(r->findField), "*");
    EXPECT_EQ(fieldText(r->searchField), at("t"));
    EXPECT_EQ(fieldText(r->filterField), "");
    EXPECT_EQ(fieldText(r->skipField), "");
    ASSERT_EQ(r->flagBoxes->count, 1);
    EXPECT_EQ(guitest::labelText(r->flagBoxes->toggles[0]), "Recursive");
    EXPECT_EQ(radValueNum(r->flagBoxes, 0), 1);
    EXPECT_EQ(guitest::labelText(r->stateLabel), "(Click Button to Start Searching)");
    EXPECT_EQ(guitest::labelText(r->startButton), "Start");
    EXPECT_EQ(listCount(r->foundList), 0);

    struct Name {
        const char* dir;
        const char* pattern;
        const char* name;
    } names[] = {
        {"/usr", "*.c", "Find [/usr/*.c]"},
        {"/a/rather/long/directory/name/to/search/in", "*.txt",
         "Find [/..irectory/name/to/search/in/*.txt]"},  // 35 characters
    };
    // The loop writes straight into the dialog's record, from which fndName builds its text, so
    // the real values are kept and put back.
    std::string keptDir = r->directory, keptPattern = r->findPattern;
    for (const Name& n : names) {
        r->directory = n.dir;
        r->findPattern = n.pattern;
        EXPECT_STREQ(fndName(r), n.name);
    }
    r->directory = keptDir;
    r->findPattern = keptPattern;

    // Opened again while shown: only the directory changes, in the same window.
    XmTextFieldSetString(r->findField->text, const_cast<char*>("*.h"));
    ASSERT_TRUE(mwinChangeTo(w, at("t/src").c_str()));
    openFind();
    EXPECT_EQ(dlg(), r);
    EXPECT_EQ(fieldText(r->searchField), at("t/src"));
    EXPECT_EQ(fieldText(r->findField), "*.h");
    // Reopening must not register a second Find window in the list.
    EXPECT_EQ(winListCount(winList, kWinFind), 1);
}

TEST_F(FindDialogTest, StartListsTheHitsAndTurnsBackIntoStart) {
    openFind();
    setFields("*.c", at("t"));
    start();
    FindDialog* r = dlg();
    EXPECT_EQ(r->lastOutcome.end, FindEnd::Done);
    std::vector<std::string> want = {at("t/a.c"), at("t/old.c"), at("t/old.c/k.c"), at("t/src/m.c"),
                                     at("t/x y.c")};
    EXPECT_EQ(listTexts(), want);
    // The record's paths and the list's items run in parallel: list position p is found[p - 1].
    // The list actions tested below depend on this.
    EXPECT_EQ(r->found, want);
    EXPECT_EQ(guitest::labelText(r->stateLabel), "End Searching");
    EXPECT_EQ(guitest::labelText(r->startButton), "Start");
    EXPECT_TRUE(XtIsSensitive(r->closeButton));
    EXPECT_TRUE(seen.empty());
    // The fields were taken into the record: the name shows the search.
    EXPECT_EQ(std::string(fndName(r)),
              "Find [" + std::string(dirCutPath((at("t") + "/*.c").c_str(), 35)) + "]");

    // A second search empties the list first; not recursive, the members only.
    setFields("*", at("t/src"), "", "*.h", false);
    start();
    EXPECT_EQ(listTexts(), (std::vector<std::string>{at("t/src/m.c")}));

    // Closed and opened again: the hits are still there until the next Start.
    guitest::press(r->closeButton);
    // Closing destroys the shell but keeps the record, which is why `r` is still used after this.
    ASSERT_TRUE(pumpUntil([&] { return r->shell == nullptr; }));
    openFind();
    EXPECT_EQ(listTexts(), (std::vector<std::string>{at("t/src/m.c")}));
}

TEST_F(FindDialogTest, RefusedSearchesSayWhyAndKeepTheList) {
    openFind();
    setFields("*.h", at("t"));
    start();
    std::vector<std::string> before = listTexts();
    // The single hit is t/src/m.h. It gives the refused searches below something to lose.
    ASSERT_EQ(before.size(), 1u);
    struct Row {
        std::string in;
        const char* find;
        std::string box;
    } rows[] = {
        {at("nothing"), "*",
         "Find: The given directory name does not exist.\nPlease check your entry and try again !"},
        {at("t/a.c"), "*",
         "Find: The given directory name does not exist.\nPlease check your entry and try again !"},
        {at("t"), "[", "Find: The pattern [[] is not a valid wildcard"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        // `seen` collects over the whole test, so it is emptied for each row to hold that row's
        // box alone.
        seen.clear();
        setFields(row.find, row.in);
        start();
        // start() waits for the outcome, not for the box, so the box is waited for separately.
        ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
        EXPECT_EQ(seen, (std::vector<std::string>{row.box}));
        EXPECT_EQ(listTexts(), before);
    }
}

TEST_F(FindDialogTest, StopAskedDuringTheSearchKeepsTheHitsSoFar) {
    // Forty more hits, d100/f.c to d139/f.c, bring the total for *.c to 45 and make the search
    // long enough to be stopped halfway.
    for (int i = 0; i < 40; ++i) {
        std::string d = at("t/many/d" + std::to_string(100 + i));
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
        touch(d + "/f.c");
    }
    openFind();
    setFields("*.c", at("t"));
    FindDialog* r = dlg();
    // Inside the search: Close and Start are refused, the window stays;
    // then Stop is pressed, once answered Continue, once Cancel (stop).
    bool closeRefused = false, startRefused = false;
    // Counted from the present value, because the clock may have been looked at before: the hook
    // runs at the tenth look from here.
    clockHookAt = clockLooks + 10;
    onClock = [&] {
        guitest::press(r->closeButton);  // insensitive: nothing
        // Called directly, since an insensitive button never gets this far. This checks the
        // callback's own refusal while a search is busy.
        btnFndCloseCB(nullptr, r, nullptr);
        closeRefused = r->shell != nullptr;
        btnFindOkCB(nullptr, r, nullptr);
        startRefused = r->busy == 1;
        EXPECT_EQ(guitest::labelText(r->startButton), "Stop");
        EXPECT_FALSE(XtIsSensitive(r->closeButton));
        // Returns only after watch() has answered the question. The first answer, OK, means
        // continue, so no stop is requested; the second call is answered with Cancel and ends the
        // search.
        btnFindStopCB(nullptr, r, nullptr);
        EXPECT_EQ(r->stopRequested, 0);
        btnFindStopCB(nullptr, r, nullptr);
    };
    // Only the two questions are scripted. The closing "Search Process" report finds the script
    // used up and gets the default OK.
    script = {{"FindBreakDialog", kOk}, {"FindBreakDialog", kCancel}};
    start();
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(startRefused);
    EXPECT_EQ(r->lastOutcome.end, FindEnd::Stopped);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2], "Search Process: Searching the selected files is aborted");
    // rfind with position 0 tests how the text begins, so whatever follows the question in the box
    // is left open.
    EXPECT_EQ(seen[0].rfind("FindBreakDialog: Abort searching, are you sure ?", 0), 0u) << seen[0];
    size_t n = static_cast<size_t>(listCount(r->foundList));
    EXPECT_EQ(n, r->lastOutcome.hits);
    EXPECT_GT(n, 0u);
    // A full search would find 45, so fewer proves it really ended early.
    EXPECT_LT(n, 45u);
    EXPECT_EQ(guitest::labelText(r->startButton), "Start");
    EXPECT_EQ(r->stopRequested, 0);
    EXPECT_EQ(r->busy, 0);
}

TEST_F(FindDialogTest, ListActionsTakeTheLastItemFirstThenFromTheFirstOn) {
    openFind();
    setFields("*.c", at("t"));
    start();
    FindDialog* r = dlg();
    r->gotoHook = recordGoto;
    // A reference, not a copy: it holds because this test starts no second search that would
    // refill the record.
    const std::vector<std::string>& f = r->found;
    ASSERT_EQ(f.size(), 5u);
    struct Row {
        std::vector<int> selected;
        std::vector<int> order;  // positions the actions take, in order
    } rows[] = {
        {{2, 4}, {2, 4}},
        {{1, 3, 5}, {5, 1, 3}},
        {{5}, {5}},
        {{}, {}},
    };
    // Go-to takes one item, the first in `order`; Delete passes on all of them. With 1, 3 and 5
    // selected, 5 is the list's last item and comes first, giving 5, 1, 3. With 2 and 4 the last
    // item isn't selected, so plain list order holds.
    for (const Row& row : rows) {
        // selectPositions only adds, so the previous row's selection has to be cleared.
        fndUnselectAllCB(nullptr, r, nullptr);
        selectPositions(row.selected);
        wentTo.clear();
        removeRequests.clear();
        fndGotoCB(nullptr, r, nullptr);
        fndDeleteCB(nullptr, r, nullptr);
        if (row.order.empty()) {
            EXPECT_TRUE(wentTo.empty());
            EXPECT_TRUE(removeRequests.empty()) << "nothing selected, no dialog";
            continue;
        }
        ASSERT_EQ(wentTo.size(), 1u);
        EXPECT_EQ(wentTo[0], f[static_cast<size_t>(row.order[0] - 1)]);
        NameList want;
        for (int p : row.order) want.push_back(f[static_cast<size_t>(p - 1)]);
        ASSERT_EQ(removeRequests.size(), 1u);
        EXPECT_EQ(removeRequests[0], want) << "a name with a blank stays one name";
    }
    fndSelectAllCB(nullptr, r, nullptr);
    int* pos = nullptr;
    int count = 0;
    XmListGetSelectedPos(r->foundList, &pos, &count);
    // The position array is allocated by Motif and belongs to the caller. The later call returns
    // False for an empty selection and leaves nothing to free.
    XtFree(reinterpret_cast<char*>(pos));
    EXPECT_EQ(count, 5);
    fndUnselectAllCB(nullptr, r, nullptr);
    EXPECT_EQ(XmListGetSelectedPos(r->foundList, &pos, &count), False);

    // The default action (double click or Return) goes to the item activated.
    wentTo.clear();
    // Nothing is selected at this point, so the go-to to f[2] can only come from item_position 3
    // in this structure.
    XmListCallbackStruct cb{};
    cb.reason = XmCR_DEFAULT_ACTION;
    cb.item_position = 3;
    XtCallCallbacks(r->foundList, XmNdefaultActionCallback, &cb);
    EXPECT_EQ(wentTo, (std::vector<std::string>{f[2]}));
}

TEST_F(FindDialogTest, OpenRunsEachSelectedHitAsADoubleClickWould) {
    // a plain file, an executable, a directory, a link to a file; names a
    // shell would split or run
    std::string tool = at("t/run $(touch no).sh");
    touch(tool);
    // The execute permission is what sends this file to the terminal instead of to its
    // association.
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    ASSERT_EQ(symlink(at("t/a.c").c_str(), at("t/to-a").c_str()), 0);
    openFind();
    setFields("*", at("t"), "", "", false);
    start();
    FindDialog* r = dlg();
    r->gotoHook = recordGoto;
    // Turns a path into its list position, counted from 1, so the test needn't know where each
    // name is sorted; 0 means the path isn't among the hits.
    auto posOf = [&](const std::string& path) {
        for (size_t i = 0; i < r->found.size(); ++i)
            if (r->found[i] == path) return static_cast<int>(i + 1);
        return 0;
    };
    selectPositions({posOf(at("t/x y.c")), posOf(tool), posOf(at("t/src")), posOf(at("t/to-a"))});
    fndOpenCB(nullptr, r, nullptr);
    // the last item of the list first, then from the first on
    std::vector<Exec> want = {
        {at("t"), at("t/x y.c"), kExecAssociation},
        {at("t"), "'" + tool + "'", kExecTerminal},
        {at("t"), at("t/to-a"), kExecAssociation},
    };
    EXPECT_EQ(execs, want);
    EXPECT_EQ(wentTo, (std::vector<std::string>{at("t/src")}));
}

TEST_F(FindDialogTest, GoToChangesTheOwningWindowToTheHit) {
    openFind();
    setFields("k.c", at("t"));
    start();
    FindDialog* r = dlg();
    ASSERT_EQ(r->found, (std::vector<std::string>{at("t/old.c/k.c")}));
    XmListSelectPos(r->foundList, 1, False);
    fndGotoCB(nullptr, r, nullptr);
    // No gotoHook is set in this test, so the real go-to runs. For the hit t/old.c/k.c the window
    // ends up in the directory that contains it.
    ASSERT_TRUE(pumpUntil([&] { return std::string(w->path) == at("t/old.c"); }));
}

// Ctrl+A is both the dialog's "select every hit" and a field's start of the
// line: typed in a field it edits the field, typed on the list it selects.
TEST_F(FindDialogTest, CtrlAInAFieldGoesToTheLineStartAndOnTheListSelectsEveryHit) {
    openFind();
    setFields("*.c", at("t"));
    start();
    FindDialog* r = dlg();
    ASSERT_EQ(r->found.size(), 5u);
    auto selected = [&] {
        int count = 0;
        XtVaGetValues(r->foundList, XmNselectedItemCount, &count, nullptr);
        return count;
    };
    Widget field = r->findField->text;
    // The server's keyboard on the dialog, and the dialog's on the field:
    // a key typed before the window manager is done focusing windows would
    // land in the file window, whose own Ctrl+A selects its entries.
    auto serverFocus = [] {
        Window win = 0;
        int revert = 0;
        XGetInputFocus(display, &win, &revert);
        return win;
    };
    guitest::focusWindow(field);
    // The server gives the keyboard to the dialog's shell window; which widget inside the shell
    // gets the keys is Motif's own matter, settled by the traversal call below.
    ASSERT_TRUE(pumpUntil([&] { return serverFocus() == XtWindow(r->shell); })) << serverFocus();
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    // Position 3 is the end of "*.c", so finding the cursor at 0 later shows that the key really
    // moved it.
    XmTextFieldSetInsertionPosition(field, 3);
    ASSERT_TRUE(pumpUntil([&] { return XmGetFocusWidget(field) == field; }));
    guitest::sendKey(field, XK_a, ControlMask);
    ASSERT_TRUE(pumpUntil([&] { return XmTextFieldGetInsertionPosition(field) == 0; }))
        << XmTextFieldGetInsertionPosition(field);
    pump();
    EXPECT_EQ(fieldText(r->findField), "*.c");
    // The unchanged text and the empty selection together show that the key neither typed into the
    // field nor reached the list's "select all".
    EXPECT_EQ(selected(), 0);

    // The same key again, now with the focus on the list, has to select all five hits.
    XmProcessTraversal(r->foundList, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(pumpUntil([&] { return XmGetFocusWidget(field) == r->foundList; }));
    guitest::sendKey(r->foundList, XK_a, ControlMask);
    EXPECT_TRUE(pumpUntil([&] { return selected() == 5; })) << selected();
}

}  // namespace
}  // namespace vantor
