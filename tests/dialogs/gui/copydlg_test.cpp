// The Copy/Move dialog on a real display, opened as a file window opens it
// and run through its Start and Stop callbacks; every question box it shows
// is answered from inside the box's own loop.
#include "support/guitest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/copydlg.h"
#include "dirmodel/syscalls.h"
#include "filewin/dialogops.h"
#include "dirmodel/direntry.h"
#include "filewin/filewin.h"
#include "filewin/view/filepane.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace guitest;
using namespace runtest;

// The ways to answer a box. Ok, Cancel and Help mean the three standard buttons of a Motif message
// box by position, not by what they say: in the overwrite question Cancel is "All" and Help is
// "Cancel". WmClose and Escape leave the box without a button, and Rename presses a button the box
// has beyond the standard three.
enum class Reply { Ok, Cancel, Help, WmClose, Escape, Rename };

// The boxes the dialog shows, answered as queued per box name, from a timer
// that runs inside whichever loop is waiting (the box's own included).
class Answerer {
public:
    // The owner is asked for anew at each look instead of being stored, because the dialog's shell
    // comes and goes while the watcher lives.
    explicit Answerer(std::function<Widget()> owner) : owner_(std::move(owner)) {}
    // The timer and the destroy callback both hold this object's address, so neither may outlive
    // it.
    ~Answerer() { stop(); }
    // Answers are used first in, first out for each box name. The order between different boxes is
    // not fixed by the queue, but can be read from what was seen.
    void queue(const std::string& box, Reply r) { replies_[box].push_back(r); }
    // Does nothing when a timer is already pending, so there is one chain of looks at a time.
    void start() {
        if (!timer_) timer_ = XtAppAddTimeOut(app_context, 5, tick, this);
    }
    // May be called again after it has run, as the destructor does: both members are cleared once
    // they have been dealt with.
    void stop() {
        // The box may live longer than the watcher, and its destruction would then call into an
        // object that is gone.
        if (answered_) XtRemoveCallback(answered_, XmNdestroyCallback, forget, this);
        answered_ = nullptr;
        if (timer_) XtRemoveTimeOut(timer_);
        timer_ = 0;
    }
    struct Seen {
        std::string box, text;
    };
    // Boxes in the order they appeared, with their text, including those nobody expected.
    std::vector<Seen> seen;
    // Runs once, when a box of this name is first seen (before it is answered).
    std::map<std::string, std::function<void(Widget)>> onShow;

private:
    static void tick(XtPointer self, XtIntervalId*) {
        auto* a = static_cast<Answerer*>(self);
        // An Xt timeout fires once, so its id is dead by now and must not be removed later. The
        // next one is set only after the look is over, so a handler that pumps events does not
        // start a second look inside the first.
        a->timer_ = 0;
        a->look();
        a->timer_ = XtAppAddTimeOut(app_context, 10, tick, a);
    }
    // Runs when the answered box is destroyed. From then on a box at the same address counts as
    // new.
    static void forget(Widget, XtPointer self, XtPointer) {
        static_cast<Answerer*>(self)->answered_ = nullptr;
    }
    void look() {
        Widget owner = owner_();
        // No shell means the dialog is closed or not yet open. The timer goes on and looks again.
        if (!owner) return;
        static const char* const kBoxes[] = {"CopyAsk", "OverwriteAsk", "CopyError",
                                             "CopyBreak", "Copy", "Copy End"};
        for (const char* name : kBoxes) {
            // Motif names the shell of a dialog box after the box with "_popup" added, giving
            // "Copy_popup.Copy". Asking for both parts keeps the box "Copy" apart from the menu
            // and the menu item of that name.
            std::string path = std::string(name) + "_popup." + name;
            Widget box = findWidget(owner, path.c_str());
            // A box stays in the widget tree for a while after its answer. It is passed over if it
            // was answered already, if its shell is on the way out, or if it is not on the screen.
            if (!box || box == answered_ || XtParent(box)->core.being_destroyed ||
                !isViewable(XtParent(box)))
                continue;
            // A later box may be made at the same address once this one is gone.
            answered_ = box;
            XtAddCallback(box, XmNdestroyCallback, forget, this);
            // The text is taken before the answer, as the answer may destroy the box.
            seen.push_back({name, xmResource(box, XmNmessageString)});
            // The name is looked up with count first, because indexing would add an empty function
            // and calling that throws.
            if (onShow.count(name)) onShow[name](box);
            // The answer for a box without a queued reply. It is closed all the same, since the
            // dialog waits in the box's own loop and the test would hang there.
            Reply r = Reply::WmClose;
            auto& q = replies_[name];
            if (q.empty()) {
                ADD_FAILURE() << "unexpected box " << name << ": " << seen.back().text;
            } else {
                r = q.front();
                q.pop_front();
            }
            switch (r) {
            case Reply::Ok:
                press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
                break;
            case Reply::Cancel:
                press(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
                break;
            case Reply::Help:
                press(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
                break;
            case Reply::WmClose:
                sendDeleteWindow(XtParent(box));
                break;
            case Reply::Escape:
                sendKey(box, XK_Escape);
                break;
            case Reply::Rename:
                // This button is not one of the three that XmMessageBoxGetChild knows, so it is
                // found by its widget name.
                press(findWidget(box, "Rename"));
                break;
            }
            // One answer per look. The press may have changed which boxes exist, so the rest of
            // the names wait for the next tick.
            return;
        }
    }

    std::function<Widget()> owner_;
    std::map<std::string, std::deque<Reply>> replies_;
    XtIntervalId timer_ = 0;
    // The box that got the last answer, or null once it has been destroyed. It keeps a box that is
    // slow to go from being answered twice.
    Widget answered_ = nullptr;
};

// XmTextFieldGetString hands out a copy that the caller must free, so the text is moved into a
// string first.
std::string text(const Txt* t) {
    char* s = XmTextFieldGetString(t->text);
    std::string out = s;
    XtFree(s);
    return out;
}

void setText(const Txt* t, const std::string& s) {
    XmTextFieldSetString(t->text, const_cast<char*>(s.c_str()));
}

// Finds the check box by its widget name, which is the label a test passes. An unknown label fails
// the test and reads as off.
bool boxOn(CopyDialog* d, const char* label) {
    for (Widget t : d->flagBoxes->toggles)
        if (std::strcmp(XtName(t), label) == 0) return XmToggleButtonGadgetGetState(t);
    ADD_FAILURE() << "no check box " << label;
    return false;
}

// The last argument False means that no value-changed callback runs, so just the state of the
// toggle changes. A label that matches no toggle changes nothing.
void setBox(CopyDialog* d, const char* label, bool on) {
    for (Widget t : d->flagBoxes->toggles)
        if (std::strcmp(XtName(t), label) == 0) XmToggleButtonGadgetSetState(t, on, False);
}

// One file window per test with a scratch tree of src and dst, and the Copy dialog hooked to that
// window. The hooks, the window list and the current directory belong to the whole process, so
// TearDown puts them back for the tests that follow.
class CopyDlgTest : public GuiTest {
protected:
    TempDir tmp;
    FileWindow* win = nullptr;
    FileWindowHooks saved;
    std::string oldCwd;

    void SetUp() override {
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_FALSE(tmp.path().empty());
        mkdir(tmp.at("src").c_str(), 0755);
        mkdir(tmp.at("dst").c_str(), 0755);
        saved = mwinHooks;
        // The file window reaches the dialog through this hook, so it must be in place before a
        // test asks the window to copy.
        mwinHooks.copyMove = cpyCopyMove;
        mwinRegisterKind();
        cpyRegisterKind();
        // The window is made while the process is in the scratch directory and so belongs to that
        // directory. Relative destinations in the tests rest on this.
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
        if (!winList) winList = winListAdd(nullptr, "TOP");
        Udch* node = winListAdd(winList, "mainwin");
        ASSERT_NE(node, nullptr);
        // The list node holds a window record, and that record's object is the file window itself.
        win = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
        mwinView(win);
        topShell = win->shell;
        ASSERT_TRUE(waitViewable(win->shell));
        // The process may be anywhere: the dialog goes by the window's directory.
        ASSERT_EQ(chdir("/"), 0);
    }
    void TearDown() override {
        // Goes first, so that no fault left over from a test hits the calls that clean up.
        sysFaultClear();
        if (winList) {
            UdchEmptyAndDel(winList, winListDest);
            // Cleared so that the next SetUp builds a new list instead of adding to a deleted one.
            winList = nullptr;
        }
        // Xt puts off part of destroying a widget until events are handled, so the loop is run
        // once more while the hooks are still those of the test.
        pump();
        mwinHooks = saved;
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        GuiTest::TearDown();
    }

    // The record stays with the window after the dialog has closed; what becomes null is its
    // shell. Tests can therefore still read the sources and options of a finished run.
    CopyDialog* dialog() { return static_cast<CopyDialog*>(win->copyDialog); }

    // As the window's Copy or Move action or a drop opens it.
    CopyDialog* open(const NameList& names, const char* destination, int move = 0) {
        // The request returns 1 when the dialog took the list. While a run is under way it returns
        // 0, which the test of the busy dialog checks.
        EXPECT_EQ(mwinRequestCopyMove(win, names, destination, move), 1);
        CopyDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(waitViewable(d->shell));
        }
        return d;
    }

    // Start, with the boxes answered as queued; true when the dialog closed.
    bool run(CopyDialog* d, Answerer& a) {
        // The watcher must be started before the callback, because the callback does not return
        // until the run has ended. The boxes are answered by the timer from within it.
        a.start();
        btnCpyOkCB(d->buttons.start, d, nullptr);
        a.stop();
        pump();
        EXPECT_EQ(d->busy, 0);
        // A run that went through closes the dialog. One that was refused or stopped leaves it
        // open, and then the test has to hide it before it goes on.
        return d->shell == nullptr;
    }
    Answerer answerer() {
        // Built in place in the caller's variable and never copied. That matters because the timer
        // and the callbacks keep the object's address.
        return Answerer([this] { return dialog() ? dialog()->shell : nullptr; });
    }
};

TEST_F(CopyDlgTest, OpeningShowsTheListWithNamesWholeAndTheStoredOptions) {
    writeFile(tmp.at("src/two words"), "2");
    writeFile(tmp.at("src/plain"), "p");
    CopyDialog* d = open({tmp.at("src/two words"), tmp.at("src/plain")}, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // A name with a blank is quoted in the field and a plain one is not, so the two can be told
    // apart on one line.
    EXPECT_EQ(text(d->sourceField), "'" + tmp.at("src/two words") + "' " + tmp.at("src/plain"));
    EXPECT_FALSE(XmTextFieldGetEditable(d->sourceField->text));
    // The list is kept apart from the text shown, so a blank in a name does not make it two
    // sources.
    EXPECT_EQ(d->sources.size(), 2u);
    EXPECT_EQ(text(d->copyField), "*");
    EXPECT_FALSE(XtIsSensitive(d->filterField->form));
    struct Row {
        const char* box;
        bool on;
    };
    const Row defaults[] = {{"Same Rights", true},  {"Same Owner", false},
                            {"Same Group", false},  {"Copy Links", false},
                            {"Skip Existing", false}, {"Overwrite Existing", false},
                            {"Ask for Copying", false}, {"Recursive", true},
                            {"Move", false}};
    for (const Row& r : defaults) EXPECT_EQ(boxOn(d, r.box), r.on) << r.box;
    EXPECT_STREQ(winGetName(winGetListFromObj(d)), cpyName(d));

    // Opening again: the new list, Move as the action says, the destination
    // kept unless given, the user's other settings untouched.
    setText(d->destField, tmp.at("dst"));
    setBox(d, "Same Owner", true);
    // Each step starts from what the one before left. Move goes on in the first, is kept by the
    // second and is switched off by the third, which in turn still shows the destination the
    // second one gave. The order of the rows is part of the test.
    struct Again {
        int move;
        const char* dest;
        bool moveOn;
        std::string destShown;
    };
    const Again again[] = {
        {1, nullptr, true, tmp.at("dst")},
        {kKeepMoveOption, "/elsewhere", true, "/elsewhere"},
        {0, nullptr, false, "/elsewhere"},
    };
    for (const Again& a : again) {
        SCOPED_TRACE(a.move);
        EXPECT_EQ(mwinRequestCopyMove(win, {tmp.at("src/plain")}, a.dest, a.move), 1);
        // The open dialog is used again; no second record is made.
        EXPECT_EQ(dialog(), d);
        EXPECT_EQ(text(d->sourceField), tmp.at("src/plain"));
        EXPECT_EQ(boxOn(d, "Move"), a.moveOn);
        EXPECT_EQ(text(d->destField), a.destShown);
        EXPECT_TRUE(boxOn(d, "Same Owner"));
    }
    // A name with a newline is one name too, shown on the one line.
    EXPECT_EQ(mwinRequestCopyMove(win, {"/tmp/a\nb"}, nullptr, 0), 1);
    EXPECT_EQ(text(d->sourceField), "$'/tmp/a\\nb'");
    // The quoting is for show only. The source list holds the name with its real newline.
    EXPECT_EQ(d->sources, (NameList{"/tmp/a\nb"}));
}

// Every item of the dialog's menus names its help page; highlighting one
// shows its line in the dialog's message area, and leaving the menu gives
// back what the area showed before.
// The keyboard is where the user types next: in the destination, its text
// selected so that typing replaces it, when the dialog opens and when
// Ctrl+C in the file window raises it again with a new selection (typing
// would otherwise select entries in the file window, and Return enter one).
TEST_F(CopyDlgTest, OpenedAndRaisedByCtrlCTheDestinationHasTheKeyboardItsTextSelected) {
    auto keyboardIn = [](Widget field) {
        Window f = None;
        int revert = 0;
        XGetInputFocus(display, &f, &revert);
        Widget shell = field;
        while (shell && !XtIsShell(shell)) shell = XtParent(shell);
        return f == XtWindow(shell) && XmGetFocusWidget(field) == field;
    };
    auto wholeSelected = [](Widget field) {
        XmTextPosition left = 0, right = 0;
        return XmTextFieldGetSelectionPosition(field, &left, &right) && left == 0 && right > 0 &&
               right == XmTextFieldGetLastPosition(field);
    };
    CopyDialog* d = open({tmp.at("src")}, tmp.at("dst").c_str());
    ASSERT_NE(d, nullptr);
    Widget dest = d->destField->text;
    EXPECT_TRUE(pumpUntil([&] { return keyboardIn(dest); })) << XtName(XmGetFocusWidget(d->shell));
    EXPECT_TRUE(wholeSelected(dest));

    // back in the file window, another entry chosen, Ctrl+C
    ASSERT_TRUE(pumpUntil([&] { return win->filesShown; }));
    int other = -1;
    for (int i = 0; i < win->iconCount; ++i) {
        const DirEntry* e = DirEntryOf(win->icons[i]->entry);
        if (e && e->name && std::string(e->name) == "dst") other = i;
    }
    ASSERT_GE(other, 0);
    for (int i = 0; i < win->iconCount; ++i) mwinSelectIcon(win, i, i == other);
    win->selectedCount = 1;
    focusWindow(win->shell);
    XmProcessTraversal(win->filesArea, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(pumpUntil([&] { return keyboardIn(win->filesArea); }));
    sendKey(win->filesArea, XK_c, ControlMask);
    EXPECT_TRUE(pumpUntil([&] { return dlgFieldText(d->sourceField) == tmp.at("dst"); }))
        << dlgFieldText(d->sourceField);
    EXPECT_TRUE(pumpUntil([&] { return keyboardIn(dest); })) << "the keyboard stayed in the file window";
    EXPECT_TRUE(wholeSelected(dest));
    // typed text replaces the destination
    typeKey(XK_q);
    EXPECT_TRUE(pumpUntil([&] { return dlgFieldText(d->destField) == "q"; })) << dlgFieldText(d->destField);
}

// Every item of the dialog's menus names its help page; highlighting one
// shows its line in the dialog's message area, and leaving the menu gives
// back what the area showed before.
TEST_F(CopyDlgTest, MenuItemsShowTheirHelpLineWhileHighlighted) {
    KeyedHelp help;
    writeFile(tmp.at("src/a"), "A");
    CopyDialog* d = open({tmp.at("src/a")}, tmp.at("dst").c_str());
    ASSERT_NE(d, nullptr);
    // the items that do what a button does share its page; the Window
    // menu's are those of every dialog
    const std::map<std::string, std::string> pages = {
        {"Copy > Copy", "CPY_OK"},
        {"Copy > Close", "CPY_CLOSE"},
        {"Window > Iconize", "WIN_MENU_ICONIZE"},
        {"Window > Iconize other", "WIN_MENU_ICONOTHER"},
        {"Window > Iconize all to one icon", "WIN_MENU_ICONALL"},
    };
    // Compared as a whole map, so an item that is missing, added or bound to another page fails
    // here.
    EXPECT_EQ(menuHelpPages(d->container, help), pages);
    // below those, an entry for each other window: here the file window
    Widget windowPane = nullptr;
    XtVaGetValues(XtNameToWidget(d->container, "menubar.Window"), XmNsubMenuId, &windowPane, nullptr);
    ASSERT_NE(windowPane, nullptr);
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(windowPane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    std::vector<std::string> windowPages;
    // Entries count only after the separator, and only those that are managed.
    for (Cardinal i = 0, below = 0; i < n; ++i) {
        if (!std::strcmp(XtName(kids[i]), "SEPARATOR")) below = 1;
        else if (below && XtIsManaged(kids[i])) {
            XtCallCallbacks(kids[i], XmNhelpCallback, nullptr);
            windowPages.insert(windowPages.end(), help.viewed.begin(), help.viewed.end());
            // Emptied after each item, so that a page is not added a second time with the next
            // one.
            help.viewed.clear();
        }
    }
    // Exactly one entry, because the fixture opens one file window and the dialog does not list
    // itself.
    EXPECT_EQ(windowPages, std::vector<std::string>{"WIN_MENU_WINDOW"});

    // the dialog opens with the keyboard in the destination, whose line
    // shows; the menu takes the keyboard and gives it back when it closes
    const std::string before = KeyedHelp::line("CPY_DEST");
    // Waits until the line of the destination field shows. The text to come back after each menu
    // is compared with it, so it must be settled before the first menu opens.
    ASSERT_TRUE(pumpUntil([&] { return mesgAreaText(d->container) == before; })) << mesgAreaText(d->container);
    Widget label = nullptr;
    // The message label serves as a place to let go of the mouse button that is not a menu item.
    XtVaGetValues(d->container, XmNmessageWindow, &label, nullptr);
    ASSERT_NE(label, nullptr);
    struct Case {
        const char* menu;
        std::vector<const char*> items;  // highlighted one after the other
    } cases[] = {
        {"Copy", {"Copy", "Close"}},
        {"Window", {"Iconize other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        Widget pane = postMenu(d->container, c.menu);
        ASSERT_NE(pane, nullptr);
        for (const char* item : c.items) {
            Widget it = XtNameToWidget(pane, item);
            ASSERT_NE(it, nullptr) << item;
            hoverItem(it);
            // The key is put together as in the table above, for example "Copy > Close". An item
            // missing from the table makes at() throw.
            const std::string want = KeyedHelp::line(pages.at(std::string(c.menu) + " > " + item).c_str());
            EXPECT_TRUE(pumpUntil([&] { return mesgAreaText(d->container) == want; }))
                << item << ": " << mesgAreaText(d->container);
        }
        // let go off the menu: nothing runs, the text from before is back
        EXPECT_TRUE(releaseMenuOver(pane, label));
        EXPECT_TRUE(pumpUntil([&] { return mesgAreaText(d->container) == before; }))
            << mesgAreaText(d->container);
    }
    EXPECT_EQ(dialog(), d);
    EXPECT_TRUE(isViewable(d->shell));
    // Copy was highlighted but not chosen, so no file may have been written.
    EXPECT_FALSE(exists(tmp.at("dst/a")));
}

TEST_F(CopyDlgTest, DestinationRules) {
    writeFile(tmp.at("src/a"), "A");
    writeFile(tmp.at("src/b c"), "B");
    writeFile(tmp.at("dst/file"), "F");
    struct Row {
        const char* what;
        NameList sources;
        std::string dest;
        std::vector<std::pair<std::string, std::string>> expect;  // path, contents
        bool closes;
    };
    const Row rows[] = {
        {"file into a directory", {"src/a"}, "dst", {{"dst/a", "A"}}, true},
        {"file to a new name", {"src/a"}, "dst/new", {{"dst/new", "A"}}, true},
        {"two into a directory made for them", {"src/a", "src/b c"}, "dst/made",
         {{"dst/made/a", "A"}, {"dst/made/b c", "B"}}, true},
        {"two onto a file: refused", {"src/a", "src/b c"}, "dst/file", {{"dst/file", "F"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NameList full;
        // The sources are given as full paths and only the destination is relative, because the
        // process itself stands in "/".
        for (const auto& s : row.sources) full.push_back(tmp.at(s));
        CopyDialog* d = open(full, nullptr, 0);
        ASSERT_NE(d, nullptr);
        // Typed relative: it names a place in the window's directory.
        setText(d->destField, row.dest);
        Answerer a = answerer();
        // Only the refused row expects a box. In the others a box would have no reply queued,
        // which fails the test.
        if (!row.closes) a.queue("Copy", Reply::Ok);
        EXPECT_EQ(run(d, a), row.closes);
        // For the refused row this shows that the file in the way still holds "F".
        for (const auto& [path, contents] : row.expect) EXPECT_EQ(readFile(tmp.at(path)), contents) << path;
        if (!row.closes) {
            ASSERT_EQ(a.seen.size(), 1u);
            EXPECT_NE(a.seen[0].text.find("For more as one selection the destination must"),
                      std::string::npos);
            EXPECT_NE(a.seen[0].text.find(std::strerror(EEXIST)), std::string::npos);
            // The rows share one tree, so a, new and made are left from the rows before. The
            // refused copy must have added nothing to them.
            EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a", "made", "new", "file"}));
            EXPECT_TRUE(isViewable(d->shell));
            cpyHide(d);
        }
    }
}

TEST_F(CopyDlgTest, OverwriteQuestionAnswers) {
    struct Row {
        // The buttons go by position: Ok overwrites this one file, Cancel stands for "All" and
        // Help for "Cancel".
        const char* what;
        std::vector<Reply> replies;
        bool replaced;
        size_t asked;
    };
    const Row rows[] = {
        {"Overwrite each", {Reply::Ok, Reply::Ok}, true, 2},
        {"All", {Reply::Cancel}, true, 1},
        {"closed through the window manager", {Reply::WmClose}, false, 1},
        {"Escape", {Reply::Escape}, false, 1},
        {"Cancel", {Reply::Help}, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Written anew for each row, since a row that replaced the files leaves "new" in both
        // places.
        for (const char* n : {"a", "b"}) {
            writeFile(tmp.at(std::string("src/") + n), "new");
            writeFile(tmp.at(std::string("dst/") + n), "old");
        }
        CopyDialog* d = open({tmp.at("src/a"), tmp.at("src/b")}, tmp.at("dst").c_str(), 0);
        ASSERT_NE(d, nullptr);
        Answerer a = answerer();
        for (Reply r : row.replies) a.queue("OverwriteAsk", r);
        // A refusal ends the run with a closing box that needs an answer too. When the files are
        // replaced the dialog just closes.
        if (!row.replaced) a.queue("Copy End", Reply::Ok);
        EXPECT_EQ(run(d, a), row.replaced);
        // At least, not exactly, as the closing box is in the list as well. With "All" the second
        // file must raise no question, because no reply is queued for it.
        ASSERT_GE(a.seen.size(), row.asked);
        EXPECT_EQ(a.seen[0].text, "overwrite\n[" + tmp.at("dst/a") + "]\nwith\n[" + tmp.at("src/a") +
                                      "]\nare you shure ?");
        std::string want = row.replaced ? "new" : "old";
        EXPECT_EQ(readFile(tmp.at("dst/a")), want);
        // Refusing the first file ends the run, so the second must be untouched too.
        EXPECT_EQ(readFile(tmp.at("dst/b")), want);
        if (!row.replaced) {
            EXPECT_EQ(a.seen.back().box, "Copy End");
            EXPECT_EQ(a.seen.back().text, "Copying the selected files is aborted");
            cpyHide(d);
        }
        // "All" was for that run only: the next window asks again.
        EXPECT_EQ(d->options & copyOverwrite, 0u);
        CopyDialog* again = open({tmp.at("src/a")}, nullptr, 0);
        EXPECT_FALSE(boxOn(again, "Overwrite Existing"));
        cpyHide(again);
    }
}

TEST_F(CopyDlgTest, AskForCopyingContinueSkipsCancelStops) {
    writeFile(tmp.at("src/a"), "A");
    writeFile(tmp.at("src/b"), "B");
    struct Row {
        const char* what;
        std::vector<Reply> replies;  // Copy = Ok, Continue = Cancel, Cancel = Help
        std::set<std::string> copied;
        bool closes;
    };
    const Row rows[] = {
        {"Continue, then Copy", {Reply::Cancel, Reply::Ok}, {"b"}, true},
        {"Copy, then Cancel", {Reply::Ok, Reply::Help}, {"a"}, false},
        {"closed", {Reply::WmClose}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CopyDialog* d = open({tmp.at("src/a"), tmp.at("src/b")}, tmp.at("dst").c_str(), 0);
        ASSERT_NE(d, nullptr);
        setBox(d, "Ask for Copying", true);
        Answerer a = answerer();
        for (Reply r : row.replies) a.queue("CopyAsk", r);
        if (!row.closes) a.queue("Copy End", Reply::Ok);
        EXPECT_EQ(run(d, a), row.closes);
        EXPECT_EQ(a.seen[0].text, "copy\n[" + tmp.at("src/a") + "]\nto\n[" + tmp.at("dst/a") +
                                      "]\nare you shure ?");
        // With Continue the first file is left out and the second still copied. With Cancel what
        // was copied before stays.
        EXPECT_EQ(names(tmp.at("dst")), row.copied);
        if (!row.closes) cpyHide(d);
        // The copies go away again, or the next row would meet them and get the overwrite
        // question, for which it has no reply.
        for (const std::string& n : row.copied) unlink(tmp.at("dst/" + n).c_str());
    }
}

TEST_F(CopyDlgTest, StopWithCancelEndsALargeCopyWithoutAPartialFile) {
    const size_t size = 192u << 20;
    {
        std::string chunk(1 << 20, 'z');
        FILE* f = fopen(tmp.at("src/big").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (size_t i = 0; i < size / chunk.size(); i++) fwrite(chunk.data(), 1, chunk.size(), f);
        fclose(f);
    }
    // Plain reads and writes: the slowest way, so there is time to stop.
    sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
    // And every block finds its interval passed, so the display is served
    // all along the copy, however fast the machine copies, and the watcher
    // below looks at each: it comes round while the run is under way.
    RunClock savedClock = cpyRunClock;
    int savedInterval = cpyProgressIntervalMs;
    int64_t fakeMs = 0;
    cpyRunClock = [&fakeMs] {
        pokeLoops();
        return fakeMs += 100;
    };
    cpyProgressIntervalMs = 0;
    struct Restore {
        RunClock clock;
        int interval;
        ~Restore() {
            cpyRunClock = clock;
            cpyProgressIntervalMs = interval;
        }
    } restore{savedClock, savedInterval};
    CopyDialog* d = open({tmp.at("src/big")}, tmp.at("dst").c_str(), 0);
    ASSERT_NE(d, nullptr);
    Answerer a = answerer();
    a.queue("CopyBreak", Reply::Cancel);
    a.queue("Copy End", Reply::Ok);
    std::string barLabel, line, sourceState;
    bool barDrawn = false, stopped = false;
    inLoop([d] { return d->busy && !d->shownLine.empty(); },
           [&] {
               barLabel = labelText(d->buttons.start);
               line = labelText(d->progressLine);
               sourceState = labelText(d->sourceLabel);
               Pixel fg = 0;
               XtVaGetValues(d->progressArea, XmNforeground, &fg, nullptr);
               XSync(display, False);
               barDrawn = pixelRgb(d->progressArea, 0, 12) == colourOf(fg);
               btnStopCB(d->buttons.start, d, nullptr);
               stopped = true;
           });
    EXPECT_FALSE(run(d, a));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(barLabel, "Stop");
    // The whole run, not only the file: entries and bytes of the totals.
    EXPECT_EQ(line.rfind("1 of 1 entry, ", 0), 0u) << line;
    EXPECT_NE(line.find(" of 192.0 MB"), std::string::npos) << line;
    EXPECT_EQ(sourceState, "Copy " + tmp.at("src/big"));
    EXPECT_TRUE(barDrawn);
    EXPECT_EQ(labelText(d->buttons.start), "Start");
    EXPECT_TRUE(XtIsSensitive(d->buttons.close));
    ASSERT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(a.seen[0].box, "CopyBreak");
    EXPECT_EQ(a.seen[1].text, "Copying the selected files is aborted");
    struct stat st;
    ASSERT_EQ(stat(tmp.at("src/big").c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), size);
    // Stopped mid-file: nothing is left. A machine fast enough to finish
    // the file before the first dispatch may keep it, but only whole.
    std::set<std::string> left = names(tmp.at("dst"));
    if (!left.empty()) {
        EXPECT_EQ(left, std::set<std::string>{"big"});
        ASSERT_EQ(stat(tmp.at("dst/big").c_str(), &st), 0);
        EXPECT_EQ(static_cast<size_t>(st.st_size), size);
    }
}

TEST_F(CopyDlgTest, WhileBusyCloseAndAnotherOpeningChangeNothing) {
    writeFile(tmp.at("src/a"), "A");
    writeFile(tmp.at("src/other"), "O");
    CopyDialog* d = open({tmp.at("src/a")}, tmp.at("dst").c_str(), 0);
    ASSERT_NE(d, nullptr);
    // The question holds the run in the box's loop, which gives the test a sure moment at which
    // the dialog is busy.
    setBox(d, "Ask for Copying", true);
    Answerer a = answerer();
    a.queue("CopyAsk", Reply::Ok);
    // The results start at -1, which none of the calls is expected to give, so a handler that
    // never ran fails the checks.
    int hide = -1, reopen = -1, wmClosed = 0;
    a.onShow["CopyAsk"] = [&](Widget) {
        hide = cpyHide(d);
        sendDeleteWindow(d->shell);
        // The close request arrives as an event and must be handled before the shell is looked at.
        pump();
        // 1 means that the shell is still there after the close request.
        wmClosed = d->shell != nullptr;
        reopen = mwinRequestCopyMove(win, {tmp.at("src/other")}, "/nowhere", 1);
    };
    EXPECT_TRUE(run(d, a));
    EXPECT_EQ(hide, 0);
    EXPECT_EQ(wmClosed, 1);
    // The request is turned down as a whole. The checks below show that neither its source, its
    // destination nor its Move got into the running copy.
    EXPECT_EQ(reopen, 0);
    EXPECT_EQ(d->sources, (NameList{tmp.at("src/a")}));
    EXPECT_EQ(d->destination, tmp.at("dst"));
    EXPECT_EQ(d->options & copyMove, 0u);
    // It copied, it did not move, and only what it was started with.
    EXPECT_EQ(readFile(tmp.at("dst/a")), "A");
    EXPECT_TRUE(exists(tmp.at("src/a")));
    EXPECT_FALSE(exists(tmp.at("dst/other")));
}

TEST_F(CopyDlgTest, CopyPatternAndBadPatterns) {
    mkdir(tmp.at("src/tree").c_str(), 0755);
    writeFile(tmp.at("src/tree/a.c"), "c");
    writeFile(tmp.at("src/tree/b.h"), "h");
    mkdir(tmp.at("src/tree/sub.c").c_str(), 0755);
    writeFile(tmp.at("src/tree/sub.c/inner.h"), "i");
    // Among the sources: the .c entries, and a directory so named whole.
    CopyDialog* d = open({tmp.at("src/tree/a.c"), tmp.at("src/tree/b.h"), tmp.at("src/tree/sub.c")},
                         tmp.at("dst/out").c_str(), 0);
    ASSERT_NE(d, nullptr);
    setText(d->copyField, "*.c");
    Answerer a = answerer();
    EXPECT_TRUE(run(d, a));
    // b.h does not match and is left out. The names are those directly in the destination, so the
    // contents of sub.c are not part of this check.
    EXPECT_EQ(names(tmp.at("dst/out")), (std::set<std::string>{"a.c", "sub.c"}));

    struct Row {
        const char* copy;
        const char* skip;
        const char* named;
    };
    const Row bad[] = {{"[a-", "", "[a-"}, {"*", "[", "["}};
    for (const Row& row : bad) {
        SCOPED_TRACE(row.named);
        // Opened as a move, so that a bad pattern let through could take the sources away. The
        // check for b.h at the end would show it.
        d = open({tmp.at("src/tree")}, tmp.at("dst/bad").c_str(), 1);
        setText(d->copyField, row.copy);
        setText(d->skipField, row.skip);
        Answerer b = answerer();
        b.queue("Copy", Reply::Ok);
        EXPECT_FALSE(run(d, b));
        ASSERT_EQ(b.seen.size(), 1u);
        // The message puts the pattern in brackets, so the pattern "[" is looked for as "[[]".
        EXPECT_NE(b.seen[0].text.find(std::string("[") + row.named + "]"), std::string::npos);
        // The pattern is refused before the destination directory is made.
        EXPECT_FALSE(exists(tmp.at("dst/bad")));
        EXPECT_TRUE(exists(tmp.at("src/tree/b.h")));
        cpyHide(d);
    }
}

TEST_F(CopyDlgTest, MoveTakesTheSourcesAway) {
    writeFile(tmp.at("src/a"), "A");
    mkdir(tmp.at("src/d").c_str(), 0755);
    writeFile(tmp.at("src/d/x"), "X");
    CopyDialog* d = open({tmp.at("src/a"), tmp.at("src/d")}, tmp.at("dst").c_str(), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(boxOn(d, "Move"));
    Answerer a = answerer();
    EXPECT_TRUE(run(d, a));
    EXPECT_EQ(names(tmp.at("src")), std::set<std::string>{});
    EXPECT_EQ(readFile(tmp.at("dst/a")), "A");
    // A directory is moved with what is in it.
    EXPECT_EQ(readFile(tmp.at("dst/d/x")), "X");
}

// Whatever call fails, a copy or a move through the dialog never loses the
// sources, and the dialog says why it stopped.
TEST_F(CopyDlgTest, FaultsNeverLoseData) {
    // The call number nth of this kind fails with err, and so do the following ones up to count in
    // all. LONG_MAX makes the failure last for the whole run.
    struct Fault {
        SysCall kind;
        long nth;
        int err;
        long count;
    };
    // Without the range copy the data goes through read and write, which the rows for those two
    // calls need.
    const Fault noRange{SysCall::CopyRange, 1, ENOSYS, LONG_MAX};    // plain writes
    // A rename that fails with EXDEV makes the move copy the data and then unlink the source. Only
    // on that route can the later faults of the move rows strike.
    const Fault across{SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX};  // a move copies
    struct Row {
        const char* what;
        bool move;
        bool replaceOld;  // an older "one" waits at the destination, "Overwrite Existing" on
        std::vector<Fault> faults;
    };
    const Row rows[] = {
        {"open", false, false, {{SysCall::Open, 2, EACCES, 1}}},
        {"read", false, false, {noRange, {SysCall::Read, 1, EIO, 1}}},
        {"write: disk full", false, false, {noRange, {SysCall::Write, 1, ENOSPC, LONG_MAX}}},
        {"copy range: disk full", false, false, {{SysCall::CopyRange, 1, ENOSPC, LONG_MAX}}},
        {"mkdir", false, false, {{SysCall::Mkdir, 1, EACCES, 1}}},
        {"close", false, false, {{SysCall::Close, 3, EIO, 1}}},
        {"replacing: rename over", false, true, {{SysCall::Rename, 1, EIO, 1}}},
        {"replacing: disk full", false, true, {{SysCall::CopyRange, 1, ENOSPC, LONG_MAX}}},
        {"move across file systems", true, false, {across}},
        {"move: open", true, false, {across, {SysCall::Open, 2, EACCES, 1}}},
        {"move: disk full", true, false, {across, noRange, {SysCall::Write, 1, ENOSPC, LONG_MAX}}},
        {"move: copy range disk full", true, false, {across, {SysCall::CopyRange, 1, ENOSPC, LONG_MAX}}},
        {"move: mkdir", true, false, {across, {SysCall::Mkdir, 1, EACCES, 1}}},
        {"move: sync", true, false, {across, {SysCall::Sync, 1, EIO, LONG_MAX}}},
        {"move: unlink", true, false, {across, {SysCall::Unlink, 1, EPERM, LONG_MAX}}},
        {"move: replacing, rename over", true, true, {across, {SysCall::Rename, 1, EIO, 1}}},
    };
    // 204800 bytes, so that a copy broken off part way differs in size from the whole file.
    const std::string big(200 * 1024, 'b');
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both trees are built anew, as a row may have moved the files, copied some of them or
        // left them in place.
        removeTree(tmp.at("src"));
        removeTree(tmp.at("dst"));
        mkdir(tmp.at("src").c_str(), 0755);
        mkdir(tmp.at("dst").c_str(), 0755);
        mkdir(tmp.at("src/d").c_str(), 0755);
        writeFile(tmp.at("src/d/big"), big);
        writeFile(tmp.at("src/one"), "1");
        if (row.replaceOld) writeFile(tmp.at("dst/one"), "old");
        CopyDialog* d = open({tmp.at("src/d"), tmp.at("src/one")}, tmp.at("dst").c_str(),
                             row.move ? 1 : 0);
        ASSERT_NE(d, nullptr);
        // Set for every row, on or off, because the dialog keeps the user's settings from one
        // opening to the next.
        setBox(d, "Overwrite Existing", row.replaceOld);
        Answerer a = answerer();
        // More replies than a row needs do no harm: what is left in the queue is not looked at.
        for (int i = 0; i < 4; i++) a.queue("CopyError", Reply::Ok);  // Continue
        a.queue("Copy End", Reply::Ok);
        sysFaultClear();
        // Set after the tree and the dialog are ready, so the faults meet the run and not the
        // preparations.
        for (const Fault& f : row.faults) sysFaultAdd(f.kind, f.nth, f.err, f.count);
        bool closed = run(d, a);
        // Read before the faults are cleared.
        long hit = sysFaultsHit();
        // The checks below read files themselves and must not run into a fault that lasts.
        sysFaultClear();
        EXPECT_GT(hit, 0) << "the fault never came";
        // Every source is where it was, or whole at the destination.
        const std::pair<std::string, std::string> files[] = {{"d/big", big}, {"one", "1"}};
        for (const auto& [rel, contents] : files) {
            bool inSource = exists(tmp.at("src/" + rel));
            bool atDest = exists(tmp.at("dst/" + rel));
            EXPECT_TRUE(inSource || atDest) << rel << " is lost";
            // While the source exists it must be whole, whatever became of the copy. Once it is
            // gone, the copy has to be whole in its place.
            if (inSource) {
                EXPECT_EQ(readFile(tmp.at("src/" + rel)), contents) << rel;
            } else {
                EXPECT_EQ(readFile(tmp.at("dst/" + rel)), contents) << rel;
            }
            if (atDest) {
                std::string there = readFile(tmp.at("dst/" + rel));
                // What stands at the destination is the whole new file or, when replacing, the
                // whole old one. Anything between means that a half-written file was left under
                // the final name.
                EXPECT_TRUE(there == contents || (row.replaceOld && rel == "one" && there == "old"))
                    << rel << " holds a part: " << there.size() << " bytes";
            }
            if (!row.move) {
                // A plain copy may never remove a source, even when the run fails.
                EXPECT_TRUE(inSource) << rel;
            }
        }
        if (row.replaceOld && exists(tmp.at("src/one"))) {
            // Not replaced means the old one is still there whole.
            EXPECT_TRUE(exists(tmp.at("dst/one")));
        }
        if (!closed) {
            ASSERT_FALSE(a.seen.empty());
            EXPECT_EQ(a.seen.back().box, "Copy End");
            // The run says what the system said, not just that it ended.
            for (const Fault& f : row.faults) {
                // Just the full disk is looked for in the closing text. ENOSYS and EXDEV only
                // steer the run onto another route and need not be reported.
                if (f.err == ENOSPC) {
                    EXPECT_NE(a.seen.back().text.find(std::strerror(f.err)), std::string::npos)
                        << a.seen.back().text;
                }
            }
            cpyHide(d);
        }
    }
}

TEST_F(CopyDlgTest, ReturnInTheDestinationStartsOnce) {
    writeFile(tmp.at("src/a"), "A");
    CopyDialog* d = open({tmp.at("src/a")}, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // Relative again, so it ends up in the window's directory although the process is in "/".
    setText(d->destField, "dst/typed");
    // The id is taken beforehand, because the shell is null once the dialog has closed.
    Window win = XtWindow(d->shell);
    // No watcher is running here, so the copy has to get by without a question.
    sendKey(d->destField->text, XK_Return);
    EXPECT_TRUE(waitUnmapped(win));
    EXPECT_EQ(readFile(tmp.at("dst/typed")), "A");
    EXPECT_EQ(dialog()->shell, nullptr);
}

TEST_F(CopyDlgTest, TypedLettersReachTheDestination) {
    CopyDialog* d = open({tmp.at("src/a")}, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // No letter is taken by a menu's mnemonic or an accelerator.
    for (KeySym k : {XK_c, XK_slash, XK_C, XK_w, XK_period})
        sendKey(d->destField->text, k);
    // Key events arrive through the server, so the test waits for the last character before it
    // compares the text.
    pumpUntil([&] { return text(d->destField).size() >= 5; }, 2000);
    EXPECT_EQ(text(d->destField), "c/cw.");
}

// Opened again while it shows, the dialog offers the destination to type,
// whatever control the user went to before.
TEST_F(CopyDlgTest, OpenedAgainTheDestinationHasTheKeyboard) {
    CopyDialog* d = open({tmp.at("src/a")}, nullptr, 0);
    ASSERT_NE(d, nullptr);
    XmProcessTraversal(d->buttons.start, XmTRAVERSE_CURRENT);
    pump();
    // Makes sure the keyboard really was elsewhere, or the check at the end would prove nothing.
    ASSERT_EQ(XmGetFocusWidget(d->shell), d->buttons.start);
    d = open({tmp.at("src/a")}, nullptr, 0);
    ASSERT_NE(d, nullptr);
    pump();
    EXPECT_EQ(XmGetFocusWidget(d->shell), d->destField->text);
}

// A file window that closes takes its dialog along.
TEST_F(CopyDlgTest, ClosingTheWindowOfAHiddenDialog) {
    // A second file window, so that one can be closed while the fixture's own stays for the count
    // at the end.
    Udch* node = winListAdd(winList, "mainwin");
    ASSERT_NE(node, nullptr);
    auto* other = static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object);
    mwinView(other);
    ASSERT_TRUE(waitViewable(other->shell));
    ASSERT_EQ(mwinRequestCopyMove(other, {tmp.at("src/a")}, tmp.at("dst").c_str(), kKeepMoveOption), 1);
    auto* d = static_cast<CopyDialog*>(other->copyDialog);
    ASSERT_TRUE(waitViewable(d->shell));
    pump();
    // Closes the dialog but not its window. The record stays with the file window and still has to
    // be removed along with it.
    btnCpyCloseCB(nullptr, d, nullptr);
    pump();
    // The window goes and takes its dialog's record with it; the rest of
    // the registry stays whole.
    EXPECT_EQ(UdchDelete(node, winListDest), 1);
    pump();
    EXPECT_EQ(winListCount(winList, kWinCopy), 0);
    EXPECT_EQ(winListCount(winList, kWinFile), 1);
    // Goes through the remaining windows once more, so a leftover entry for the deleted dialog
    // would show up here.
    winBuildWinMenu(nullptr, nullptr);
    pump();
}

// "Rename" keeps the old files; each new one takes the first free name.
TEST_F(CopyDlgTest, OverwriteQuestionRenameKeepsBoth) {
    for (const char* n : {"a.txt", "b"}) {
        writeFile(tmp.at(std::string("src/") + n), "new");
        writeFile(tmp.at(std::string("dst/") + n), "old");
    }
    CopyDialog* d = open({tmp.at("src/a.txt"), tmp.at("src/b")}, tmp.at("dst").c_str(), 0);
    ASSERT_NE(d, nullptr);
    Answerer a = answerer();
    // Two replies for two files: Rename settles one question and is not kept for the next, as
    // "All" is.
    a.queue("OverwriteAsk", Reply::Rename);
    a.queue("OverwriteAsk", Reply::Rename);
    EXPECT_TRUE(run(d, a));
    EXPECT_EQ(a.seen.size(), 2u);
    // The number goes before the extension where there is one, giving "a (2).txt", and at the end
    // of the name otherwise.
    EXPECT_EQ(names(tmp.at("dst")), (std::set<std::string>{"a.txt", "a (2).txt", "b", "b (2)"}));
    // Both files are read at once: "oldold" can only come from two old files that are untouched.
    EXPECT_EQ(readFile(tmp.at("dst/a.txt")) + readFile(tmp.at("dst/b")), "oldold");
    EXPECT_EQ(readFile(tmp.at("dst/a (2).txt")) + readFile(tmp.at("dst/b (2)")), "newnew");
}

// Pictures of the dialog, for looking at; written when VANTOR_SHOT_DIR is set.
TEST_F(CopyDlgTest, Screenshots) {
    const char* dir = getenv("VANTOR_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set VANTOR_SHOT_DIR to write the screenshots";
    writeFile(tmp.at("src/report 2026.txt"), "new");
    writeFile(tmp.at("src/notes"), "new");
    writeFile(tmp.at("dst/report 2026.txt"), "old");
    CopyDialog* d = open({tmp.at("src/report 2026.txt"), tmp.at("src/notes")},
                         tmp.at("dst").c_str(), 0);
    ASSERT_NE(d, nullptr);
    pump();
    EXPECT_TRUE(screenshot(std::string(dir) + "/copy-idle.png"));
    Answerer a = answerer();
    // Runs while the box is up and not yet answered. Events are handled first so that the box is
    // fully drawn in the picture.
    a.onShow["OverwriteAsk"] = [dir](Widget) {
        pump();
        screenshot(std::string(dir) + "/copy-overwrite.png");
    };
    // One reply is enough, since of the two sources only the report has a namesake at the
    // destination.
    a.queue("OverwriteAsk", Reply::Ok);
    EXPECT_TRUE(run(d, a));
}

}  // namespace
}  // namespace vantor
