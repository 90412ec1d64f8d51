// The list editor over a small list of records with three text fields, on
// the test display: the layout it builds, the selection that spreads to
// every column, and what Add, Mod, Del, Undo, Copy and Paste do to the
// chain, the rows and the entry fields, including every refusal and the
// message box it shows (read from the box itself, then answered).
#include "support/guitest.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/display.h"
#include "kit/controls.h"
#include "kit/listeditor.h"

namespace vantor {
namespace {

using namespace guitest;

// ---- The fixture's records ---------------------------------------------

struct Rec {
    // The key names the record and sets its place in the chain; a and b are the attributes behind
    // columns 1 and 2 and stay empty until a setter, copyRec or the fixture writes them.
    std::string key, a, b;
};

// These two make afterChange and recDest answer 0, so a test can drive the editor down its refusal
// paths. They are globals and outlive a test, which is why SetUp resets them.
bool refuseAfterChange = false;
bool refuseDestroy = false;
int selectCalls = 0;
// Null both before the first notification and after one that reports no member; selectCalls tells
// the two apart.
Udch* lastSelected = nullptr;
int afterChangeCalls = 0;

// A null key gives an empty one instead of being handed to std::string, which may not be built
// from a null pointer. The caller owns the record until recDest frees it.
void* recMake(const void* data) {
    auto* r = new Rec;
    r->key = data ? static_cast<const char*>(data) : "";
    return r;
}
// On 0 the record is untouched and still belongs to its node; on 1 it is freed and no pointer into
// it may be used again.
int recDest(void* item) {
    if (refuseDestroy) return 0;
    delete static_cast<Rec*>(item);
    return 1;
}
// The sign follows strcmp with the item on the left, so item "b" against key "d" is negative. A
// node without an item counts as equal to whatever key it is compared with.
int recComp(const void* item, const void* key) {
    if (!item) return 0;
    return std::strcmp(static_cast<const Rec*>(item)->key.c_str(), static_cast<const char*>(key));
}
Rec* rec(Udch* n) { return static_cast<Rec*>(n->item); }
// The three getters lend pointers into the record's strings; they go stale when that field is
// assigned or the record is deleted.
const char* getKey(Udch* n) { return rec(n)->key.c_str(); }
const char* getA(Udch* n) { return rec(n)->a.c_str(); }
const char* getB(Udch* n) { return rec(n)->b.c_str(); }
// Column 1 refuses the text "bad", as a field with a rule would.
int setA(Udch* n, const char* t) {
    // The refusal comes before the assignment, so the old attribute survives a refused text.
    if (!std::strcmp(t, "bad")) return 0;
    rec(n)->a = t;
    return 1;
}
int setB(Udch* n, const char* t) {
    rec(n)->b = t;
    return 1;
}
// Writes the key alone and leaves the node where it stands in the chain; moving it to its sorted
// place is up to the caller.
int setKey(Udch* n, const void* key) {
    rec(n)->key = static_cast<const char*>(key);
    return 1;
}
// The node may be null, which is how a redisplay reports that nothing is current any more; do not
// reach through it here.
int onSelect(Udch* n, void*) {
    selectCalls++;
    lastSelected = n;
    return 1;
}
// Refused calls are counted too, since the counter goes up before the answer is chosen.
int afterChange(Udch*, void*) {
    afterChangeCalls++;
    return refuseAfterChange ? 0 : 1;
}
// Leaves the key out on purpose: pasting "d" over "h" must give "h" the values d1 and d2 while it
// stays "h".
int copyRec(void* dst, const void* src) {
    auto* d = static_cast<Rec*>(dst);
    auto* s = static_cast<const Rec*>(src);
    d->a = s->a;
    d->b = s->b;
    return 1;
}

// ---- Message boxes -----------------------------------------------------

struct Shown {
    std::string title, text;
};

// Answers every message box over `shell` with OK as soon as it shows,
// from a timer that also runs inside the box's own loop, and keeps what
// each one said.
class BoxAnswerer {
public:
    // Both the destroy callback and the timer hold this object's address, so it has to stay where
    // it was built until its destructor has withdrawn them.
    explicit BoxAnswerer(Widget shell) : shell_(shell) {
        // a test may destroy the window before the answerer goes
        XtAddCallback(shell_, XtNdestroyCallback, shellGone, this);
        arm();
    }
    // Withdraws whatever is still registered, so neither Xt call can reach a dead object. After
    // shellGone both members are zero and nothing is left to remove; the Mod test takes that path,
    // destroying its window while the answerer is still in scope.
    ~BoxAnswerer() {
        if (timer_) XtRemoveTimeOut(timer_);
        if (shell_) XtRemoveCallback(shell_, XtNdestroyCallback, shellGone, this);
    }
    std::vector<Shown> shown;

private:
    Widget shell_;
    // Zero means no timeout is pending; it must match Xt's state, because the id is what gets
    // removed later.
    XtIntervalId timer_ = 0;

    // An Xt timeout fires once, so tick has to call this again to keep polling every 10
    // milliseconds.
    void arm() { timer_ = XtAppAddTimeOut(app_context, 10, tick, this); }
    // Stops the polling before the shell's memory goes, as the next tick would read its popup
    // list, and clears shell_ so the destructor does not touch a destroyed widget.
    static void shellGone(Widget, XtPointer self, XtPointer) {
        auto* a = static_cast<BoxAnswerer*>(self);
        if (a->timer_) XtRemoveTimeOut(a->timer_);
        a->timer_ = 0;
        a->shell_ = nullptr;
    }
    // One poll: looks through the shell's popups for managed, visible message boxes, records each
    // and presses its OK button. A box that is not on screen yet is simply left for a later tick.
    static void tick(XtPointer self, XtIntervalId*) {
        auto* a = static_cast<BoxAnswerer*>(self);
        // Xt has already dropped a timeout that fired, so its id is cleared first; otherwise
        // shellGone or the destructor could remove a stale one.
        a->timer_ = 0;
        if (!a->shell_) return;
        // The count and the list are read afresh on each pass, because pressing OK can change the
        // set of popups.
        for (Cardinal i = 0; i < a->shell_->core.num_popups; i++) {
            Widget popup = a->shell_->core.popup_list[i];
            // Xt destroys widgets in two phases, so a popup already marked for destruction can
            // still be listed. One that has popups of its own is passed over as well.
            if (popup->core.being_destroyed || popup->core.num_popups) continue;
            WidgetList kids = nullptr;
            Cardinal n = 0;
            XtVaGetValues(popup, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
            for (Cardinal k = 0; k < n; k++) {
                Widget box = kids[k];
                if (!XmIsMessageBox(box) || !XtIsManaged(box) || !isViewable(box)) continue;
                // The texts are taken before the press, since answering may destroy the box they
                // are read from.
                a->shown.push_back(
                    {xmResource(box, XmNdialogTitle), xmResource(box, XmNmessageString)});
                press(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
            }
        }
        // Re-armed at the end, after the presses, so that later boxes in the same test are
        // answered too.
        a->arm();
    }
};

// This and the next three texts are compared character for character, spelling and line breaks
// included, so a change to the editor's wording has to be repeated here.
const char* const kEmptyField =
    "a field is empty or have roung entry !\nCheck your entries and try again !";
const char* const kNotAdded = "Entry not added to the list !";
const char* const kExists = "Entry already availiable !";
const char* const kModFailed =
    "Entry can't be changed\nThat have one of the following possibles:\n* Entry already "
    "availiable\n* Not alll mandotory field are filled\n* Rong entry for logical fields\n\n"
    "Please check es and retry again !";

// ---- The fixture -------------------------------------------------------

class ListEditorTest : public GuiTest {
protected:
    // The head of the chain, made under the key "TOP"; members start at list->next. The fixture
    // owns it, and editors built on it come and go without taking it along.
    Udch* list = nullptr;
    Win win;
    // Null while no editor exists. A test that destroys its editor itself must set this back to
    // null, or TearDown would destroy it a second time.
    Mapl* m = nullptr;

    void SetUp() override {
        refuseAfterChange = refuseDestroy = false;
        selectCalls = afterChangeCalls = 0;
        lastSelected = nullptr;
        list = UdchAdd(nullptr, "TOP", recMake, recComp);
    }
    // The editor goes first, while its widgets and the chain it points into still exist.
    // refuseDestroy is cleared before the chain is emptied, because recDest would otherwise refuse
    // and leave the records behind.
    void TearDown() override {
        maplDest(m);
        GuiTest::TearDown();
        refuseDestroy = false;
        UdchEmptyAndDel(list, recDest);
    }

    // Members "b", "d", "f", "h", "k" with attributes "<key>1" and "<key>2".
    void fill(std::vector<std::string> keys = {"b", "d", "f", "h", "k"}) {
        // The default keys leave gaps for later inserts: "a" fits before all of them, "c" between
        // "b" and "d", and "z" after the last.
        for (const auto& k : keys) {
            Udch* n = UdchAdd(list, k.c_str(), recMake, recComp);
            rec(n)->a = k + "1";
            rec(n)->b = k + "2";
        }
    }

    // The plain configuration, which tests then alter. Its parameter hides the fixture's list so
    // that a null chain can be described as well. Without copyItem the editor has no Copy and
    // Paste buttons.
    static MaplDesc describe(Udch* list) {
        MaplDesc d;
        d.columns = 3;
        d.list = list;
        const char* names[] = {"Key", "First", "Second"};
        MaplGetTextFn get[] = {getKey, getA, getB};
        // Column 0 has no setter because a key change goes through setKey instead.
        MaplSetTextFn set[] = {nullptr, setA, setB};
        for (int i = 0; i < 3; i++) {
            // The widths are shares of the form: 100 + 200 + 200 = 500, the fraction base the
            // layout test expects. They also serve there as the fields' maximum lengths.
            d.width[i] = i == 0 ? 100 : 200;
            d.columnName[i] = names[i];
            d.getText[i] = get[i];
            d.setText[i] = set[i];
            d.charTest[i] = IsInfoFrm;
        }
        d.onSelect = onSelect;
        d.destroyItem = recDest;
        d.makeItem = recMake;
        d.afterChange = afterChange;
        d.setKey = setKey;
        d.compare = recComp;
        return d;
    }

    void build(const MaplDesc& d) {
        win = makeWindow("Editor test");
        XtVaSetValues(win.shell, XmNwidth, 600, XmNheight, 400, nullptr);
        m = maplCreate(win.form, d);
        // A failed assertion leaves build() but not the calling test, which would run on with a
        // null editor.
        ASSERT_NE(m, nullptr);
        XtVaSetValues(m->form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                      nullptr);
        // Fills the rows from the chain. It also notifies onSelect with null, so a test that
        // counts selections resets selectCalls after building.
        maplRedisp(m);
        pump();
    }
    void build() { build(describe(list)); }

    std::vector<std::string> keys() {
        std::vector<std::string> v;
        for (Udch* n = list->next; n; n = n->next) v.push_back(rec(n)->key);
        return v;
    }
    std::vector<std::string> rows(int column) {
        std::vector<std::string> v;
        Widget l = m->boxes[column]->list;
        // Motif numbers list rows from 1, whereas the returned vector starts at 0: row 3 is
        // element 2.
        for (int i = 1; i <= listCount(l); i++) v.push_back(listItemText(l, i));
        return v;
    }
    // Every column shows the chain's attribute in chain order.
    void expectRowsMirrorChain() {
        std::vector<std::string> want[3];
        for (Udch* n = list->next; n; n = n->next) {
            want[0].push_back(rec(n)->key);
            want[1].push_back(rec(n)->a);
            want[2].push_back(rec(n)->b);
        }
        // Comparing whole vectors catches a missing or surplus row as well as a wrong or misplaced
        // text.
        for (int i = 0; i < 3; i++) EXPECT_EQ(rows(i), want[i]) << "column " << i;
    }
    std::vector<int> selected(int column) {
        int* pos = nullptr;
        int n = 0;
        std::vector<int> out;
        // Motif returns False and allocates nothing when no row is selected, which gives an empty
        // vector; otherwise the position array is the caller's to free.
        if (XmListGetSelectedPos(m->boxes[column]->list, &pos, &n)) {
            out.assign(pos, pos + n);
            XtFree(reinterpret_cast<char*>(pos));
        }
        return out;
    }
    std::string field(int column) {
        // XmTextFieldGetString hands out an allocated copy, so it is freed once its text is in the
        // std::string.
        char* s = XmTextFieldGetString(m->boxes[column]->text);
        std::string t = s ? s : "";
        XtFree(s);
        return t;
    }
    std::vector<std::string> fields() { return {field(0), field(1), field(2)}; }
    // Needs three texts, one for each column. It changes the entry fields alone; the record and
    // the current member stay as they are until an action runs.
    void type(const std::vector<std::string>& texts) {
        for (int i = 0; i < 3; i++)
            XmTextFieldSetString(m->boxes[i]->text, const_cast<char*>(texts[i].c_str()));
    }
    void selectRow(int column, int row) {
        // True makes Motif run the list's selection callback as a click would, and that is how the
        // editor learns of the choice. Rows count from 1.
        XmListSelectPos(m->boxes[column]->list, row, True);
        pump();
    }
    std::string currentKey() { return m->current ? rec(m->current)->key : "(none)"; }
};

// ---- Layout ------------------------------------------------------------

TEST_F(ListEditorTest, BuildsColumnsHeadingsAndButtons) {
    build();
    EXPECT_STREQ(XtName(m->form), "Key");
    int base = 0;  // an int resource
    XtVaGetValues(m->form, XmNfractionBase, &base, nullptr);
    EXPECT_EQ(base, 500);
    const char* names[] = {"Key", "First", "Second"};
    // The edges are running sums of the widths: 0, 100, 300, 500. Each column starts where the one
    // before it ends.
    const int left[] = {0, 100, 300}, right[] = {100, 300, 500};
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(m->columnLabels[i], nullptr);
        EXPECT_STREQ(XtName(m->columnLabels[i]), names[i]);
        EXPECT_STREQ(XtName(m->boxes[i]->form), names[i]);
        int l = -1, r = -1;
        XtVaGetValues(m->boxes[i]->form, XmNleftPosition, &l, XmNrightPosition, &r, nullptr);
        EXPECT_EQ(l, left[i]);
        EXPECT_EQ(r, right[i]);
        int maxLength = 0;  // an int resource
        XtVaGetValues(m->boxes[i]->text, XmNmaxLength, &maxLength, nullptr);
        EXPECT_EQ(maxLength, i == 0 ? 100 : 200);
    }
    EXPECT_STREQ(XtName(m->buttonRow), "Buttons");
    const char* buttons[] = {"Add", "Mod", "Del", "Undo"};
    for (int b = 0; b < 4; b++) {
        ASSERT_NE(m->buttons[b], nullptr);
        EXPECT_STREQ(XtName(m->buttons[b]), buttons[b]);
        EXPECT_TRUE(XtIsSensitive(m->buttons[b])) << buttons[b];
    }
    // The button array keeps fixed places, so a missing Copy or Paste leaves a null entry that
    // callers must expect.
    EXPECT_EQ(m->buttons[4], nullptr) << "Copy without copyItem";
    EXPECT_EQ(m->buttons[5], nullptr) << "Paste without copyItem";
    EXPECT_TRUE(waitViewable(m->boxes[2]->list));
}

TEST_F(ListEditorTest, OptionsDecideTheButtonsAndTheColumnCount) {
    struct Case {
        const char* what;
        int columns;
        bool noMake, noDestroy, withCopy;
        int builtColumns;
        bool addSensitive, delSensitive, copyPaste;
    };
    // Missing callbacks grey a button out, while Copy and Paste are left out altogether without
    // copyItem. A request for 12 columns has to be cut to 10.
    const Case cases[] = {
        {"plain", 3, false, false, false, 3, true, true, false},
        {"no makeItem", 3, true, false, false, 3, false, true, false},
        {"no destroyItem", 3, false, true, false, 3, true, false, false},
        {"copyItem", 3, false, false, true, 3, true, true, true},
        {"12 columns", 12, false, false, false, 10, true, true, false},
    };
    for (const Case& c : cases) {
        MaplDesc d = describe(list);
        d.columns = c.columns;
        // Gives the entries past the third valid contents for the wide case. In the three-column
        // cases they must be ignored, which the check of the boxes below confirms.
        for (int i = 3; i < kMaplMaxColumns; i++) {
            d.width[i] = 10;
            d.columnName[i] = "Extra";
            d.getText[i] = getB;
        }
        if (c.noMake) d.makeItem = nullptr;
        if (c.noDestroy) d.destroyItem = nullptr;
        if (c.withCopy) d.copyItem = copyRec;
        build(d);
        EXPECT_EQ(m->desc.columns, c.builtColumns) << c.what;
        for (int i = 0; i < kMaplMaxColumns; i++)
            EXPECT_EQ(m->boxes[i] != nullptr, i < c.builtColumns) << c.what << " column " << i;
        EXPECT_EQ(XtIsSensitive(m->buttons[0]), c.addSensitive) << c.what;
        EXPECT_EQ(XtIsSensitive(m->buttons[2]), c.delSensitive) << c.what;
        EXPECT_EQ(m->buttons[4] != nullptr, c.copyPaste) << c.what;
        EXPECT_EQ(m->buttons[5] != nullptr, c.copyPaste) << c.what;
        if (c.copyPaste) {
            EXPECT_STREQ(XtName(m->buttons[4]), "Copy");
            EXPECT_STREQ(XtName(m->buttons[5]), "Paste");
        }
        // The editor is taken down before its window, and pump lets Xt finish the destruction
        // before the next case builds another.
        maplDest(m);
        m = nullptr;
        XtDestroyWidget(win.shell);
        pump();
    }
}

TEST_F(ListEditorTest, ButtonsTakeTheirPicturesThroughTheHook) {
    // Static so that the lambda can reach it without a capture; cleared because it would keep its
    // contents if the test ran again in the same process.
    static std::vector<std::pair<int, int>> asked;
    asked.clear();
    maplSetPixmap = [](Widget, int slot, int flags) { asked.push_back({slot, flags}); };
    MaplDesc d = describe(list);
    d.copyItem = copyRec;
    build(d);
    // The hook is global, so it is withdrawn before later tests build editors of their own.
    maplSetPixmap = nullptr;
    // The order of the requests counts as well: two for each of the six buttons, flags 1 then 2,
    // with slots 133 and 134 asked for ahead of 129 to 132.
    std::vector<std::pair<int, int>> want = {{123, 1}, {124, 2}, {125, 1}, {126, 2},
                                             {127, 1}, {128, 2}, {133, 1}, {134, 2},
                                             {129, 1}, {130, 2}, {131, 1}, {132, 2}};
    EXPECT_EQ(asked, want);
}

// ---- Showing and selecting ---------------------------------------------

TEST_F(ListEditorTest, RedisplayFillsEveryColumnAndClearsTheCurrentMember) {
    fill();
    build();
    expectRowsMirrorChain();
    selectRow(0, 2);
    ASSERT_EQ(currentKey(), "d");
    // Changes "b" behind the editor's back; its row shows the old text until maplRedisp reads the
    // chain again.
    rec(list->next)->a = "changed";
    selectCalls = 0;
    maplRedisp(m);
    expectRowsMirrorChain();
    EXPECT_EQ(m->current, nullptr);
    EXPECT_EQ(fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(selectCalls, 1);
    EXPECT_EQ(lastSelected, nullptr);
}

TEST_F(ListEditorTest, SelectingARowInAnyColumnSelectsItEverywhere) {
    // Fourteen members make the lists long enough to scroll, which the check of the top row
    // depends on.
    fill({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"});
    build();
    selectCalls = 0;
    // Scrolls column 2 alone so that row 3 is on top, then picks row 5 there. The other columns
    // must take over both the selection and the scroll position.
    XmListSetPos(m->boxes[2]->list, 3);
    selectRow(2, 5);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(selected(i), std::vector<int>{5}) << "column " << i;
        int top = 0;
        XtVaGetValues(m->boxes[i]->list, XmNtopItemPosition, &top, nullptr);
        EXPECT_EQ(top, 3) << "column " << i << " scrolled with the chosen one";
    }
    EXPECT_EQ(fields(), (std::vector<std::string>{"e", "e1", "e2"}));
    EXPECT_EQ(currentKey(), "e");
    // Selecting the row in the other two columns must not come back as further notifications, or
    // this would be more than 1.
    EXPECT_EQ(selectCalls, 1) << "one selection, one notification";
    EXPECT_EQ(lastSelected, m->current);
}

TEST_F(ListEditorTest, DisplayByKeySelectsTheMemberOrSaysItIsMissing) {
    fill();
    build();
    EXPECT_EQ(maplDisp(m, "h"), 1);
    pump();
    EXPECT_EQ(currentKey(), "h");
    for (int i = 0; i < 3; i++) EXPECT_EQ(selected(i), std::vector<int>{4});
    EXPECT_EQ(fields(), (std::vector<std::string>{"h", "h1", "h2"}));

    BoxAnswerer boxes(win.shell);
    EXPECT_EQ(maplDisp(m, "*.zz"), 0);
    // Read without a pump in between, so the box must have been shown and answered before maplDisp
    // returned.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "*.zz");
    EXPECT_EQ(boxes.shown[0].text, "Pattern not found !");
    // A failed search leaves the previous member current.
    EXPECT_EQ(currentKey(), "h");
}

// ---- Add ---------------------------------------------------------------

TEST_F(ListEditorTest, AddRefusalsLeaveTheListAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        bool refuseAfter;
        const char* message;
        int focusColumn;  // -1: none asked
    };
    // Each case meets a different refusal: the key is missing, the key is taken, setA turns down
    // "bad", or afterChange says no. In the last two "e" is a valid new key, so a half-made member
    // would show up in keys().
    const Case cases[] = {
        {"empty key", {"", "x1", "x2"}, false, kEmptyField, 0},
        {"existing key", {"d", "x1", "x2"}, false, kExists, -1},
        {"refused attribute", {"e", "bad", "x2"}, false, kEmptyField, 1},
        {"afterChange refuses", {"e", "e1", "e2"}, true, kNotAdded, -1},
    };
    fill();
    build();
    for (const Case& c : cases) {
        // Loads "b" into the fields and makes it current, so that every case starts from the same
        // state before its own texts are typed.
        selectRow(0, 1);
        refuseAfterChange = c.refuseAfter;
        type(c.typed);
        // A fresh answerer for each case starts with no boxes recorded, which lets the count of
        // exactly one hold every time.
        BoxAnswerer boxes(win.shell);
        EXPECT_EQ(maplAdd(m), 0) << c.what;
        pump();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what << ": exactly one box";
        EXPECT_EQ(boxes.shown[0].title, "Insert") << c.what;
        EXPECT_EQ(boxes.shown[0].text, c.message) << c.what;
        EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "f", "h", "k"})) << c.what;
        expectRowsMirrorChain();
        EXPECT_EQ(fields(), c.typed) << c.what << ": the fields keep what was typed";
        // For a fault in one field the focus has to land there: column 0 for the empty key, column
        // 1 for "bad".
        if (c.focusColumn >= 0) {
            EXPECT_EQ(XmGetFocusWidget(m->form), m->boxes[c.focusColumn]->text) << c.what;
        }
    }
}

TEST_F(ListEditorTest, AddWithoutAListSaysSo) {
    MaplDesc d = describe(nullptr);
    build(d);
    type({"a", "a1", "a2"});
    BoxAnswerer boxes(win.shell);
    EXPECT_EQ(maplAdd(m), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No object to insert !");
}

TEST_F(ListEditorTest, AddPutsTheRowAtItsSortedPlaceInEveryColumn) {
    struct Case {
        std::string key;
        int row;
    };
    // The rows build on each other, as the chain is not reset. "a" goes in front of b d f h k; "c"
    // then follows a b as row 3; "g" follows a b c d f as row 6; "z" ends nine members.
    const Case cases[] = {{"a", 1}, {"c", 3}, {"g", 6}, {"z", 9}};
    fill();
    build();
    for (const Case& c : cases) {
        std::vector<std::string> typed = {c.key, c.key + "-one", c.key + "-two"};
        type(typed);
        afterChangeCalls = 0;
        EXPECT_EQ(maplAdd(m), 1) << c.key;
        pump();
        expectRowsMirrorChain();
        EXPECT_EQ(rows(0)[c.row - 1], c.key);
        for (int i = 0; i < 3; i++) EXPECT_EQ(selected(i), std::vector<int>{c.row}) << c.key;
        EXPECT_EQ(currentKey(), c.key);
        EXPECT_EQ(fields(), typed) << "the fields keep their texts";
        EXPECT_EQ(afterChangeCalls, 1);
    }
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b", "c", "d", "f", "g", "h", "k", "z"}));
}

TEST_F(ListEditorTest, AddPlacementBitsPutTheNewMemberNearTheCurrentOne) {
    struct Case {
        int placement;
        bool withCurrent;  // "f" current
        std::vector<std::string> order;
    };
    // Without a current member, after-current falls back to the end of the chain and
    // before-current to its start. First and last ignore "f" although it is current.
    const Case cases[] = {
        {kMaplAfterCurrent, true, {"b", "f", "x", "k"}},
        {kMaplAfterCurrent, false, {"b", "f", "k", "x"}},
        {kMaplBeforeCurrent, true, {"b", "x", "f", "k"}},
        {kMaplBeforeCurrent, false, {"x", "b", "f", "k"}},
        {kMaplFirst, true, {"x", "b", "f", "k"}},
        {kMaplLast, true, {"b", "f", "k", "x"}},
    };
    for (const Case& c : cases) {
        // Empties the chain but keeps its head, so the same list pointer serves each case.
        UdchEmpty(list, recDest);
        fill({"b", "f", "k"});
        MaplDesc d = describe(list);
        d.placement = c.placement;
        build(d);
        if (c.withCurrent) selectRow(0, 2);
        type({"x", "x1", "x2"});
        EXPECT_EQ(maplAdd(m), 1);
        pump();
        EXPECT_EQ(keys(), c.order) << "placement " << c.placement << " current " << c.withCurrent;
        expectRowsMirrorChain();
        EXPECT_EQ(currentKey(), "x");
        maplDest(m);
        m = nullptr;
        XtDestroyWidget(win.shell);
        pump();
    }
}

TEST_F(ListEditorTest, AddButtonRunsTheAction) {
    fill();
    build();
    type({"e", "e1", "e2"});
    press(m->buttons[0]);
    pump();
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "e", "f", "h", "k"}));
}

// ---- Mod ---------------------------------------------------------------

TEST_F(ListEditorTest, ModChangesTheCurrentMemberOrRefusesWholly) {
    struct Case {
        const char* what;
        std::vector<std::string> typed;  // while "f" (row 3) is current
        bool ok;
        std::vector<std::string> order;
        int row;  // of the changed member afterwards
    };
    // With "f" re-keyed to "j", b d h k remain and "j" lands between "h" and "k", row 4. In the
    // case with "z" the key itself is acceptable and column 1 refuses, so the old key, place and
    // attributes must all be back.
    const Case cases[] = {
        {"non-key column", {"f", "new1", "new2"}, true, {"b", "d", "f", "h", "k"}, 3},
        {"key moves down", {"j", "f1", "f2"}, true, {"b", "d", "h", "j", "k"}, 4},
        {"key moves up", {"a", "x1", "f2"}, true, {"a", "b", "d", "h", "k"}, 1},
        {"key of another", {"h", "x1", "x2"}, false, {"b", "d", "f", "h", "k"}, 3},
        {"empty key", {"", "x1", "x2"}, false, {"b", "d", "f", "h", "k"}, 3},
        {"refused attribute after a re-key", {"z", "bad", "x2"}, false,
         {"b", "d", "f", "h", "k"}, 3},
        {"afterChange refuses", {"c", "x1", "x2"}, false, {"b", "d", "f", "h", "k"}, 3},
    };
    for (const Case& c : cases) {
        UdchEmpty(list, recDest);
        fill();
        build();
        selectRow(1, 3);
        ASSERT_EQ(currentKey(), "f");
        // Kept to show that Mod alters this very node and does not replace it; the pointer is
        // compared and read again after the action.
        Udch* node = m->current;
        type(c.typed);
        // Picks its case by the label text, so a renamed label must be renamed here too.
        refuseAfterChange = std::string(c.what) == "afterChange refuses";
        BoxAnswerer boxes(win.shell);
        EXPECT_EQ(maplMod(m), c.ok ? 1 : 0) << c.what;
        pump();
        refuseAfterChange = false;
        EXPECT_EQ(keys(), c.order) << c.what;
        expectRowsMirrorChain();
        // UdchPos counts members from 0 and list rows count from 1: "f" in its first place gives 2
        // + 1 = 3.
        EXPECT_EQ(UdchPos(list, node) + 1, c.row) << c.what;
        if (c.ok) {
            EXPECT_TRUE(boxes.shown.empty()) << c.what;
            EXPECT_EQ(rec(node)->a, c.typed[1]);
            EXPECT_EQ(rec(node)->b, c.typed[2]);
            for (int i = 0; i < 3; i++) EXPECT_EQ(selected(i), std::vector<int>{c.row}) << c.what;
            EXPECT_EQ(m->current, node);
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
            EXPECT_EQ(boxes.shown[0].title, "Modfiy");
            EXPECT_EQ(boxes.shown[0].text, kModFailed);
            EXPECT_EQ(rec(node)->key, "f") << c.what;
            EXPECT_EQ(rec(node)->a, "f1") << c.what;
            EXPECT_EQ(rec(node)->b, "f2") << c.what;
            EXPECT_EQ(fields(), c.typed) << c.what << ": the fields keep what was typed";
        }
        maplDest(m);
        m = nullptr;
        XtDestroyWidget(win.shell);
        pump();
    }
}

TEST_F(ListEditorTest, ModWithoutACurrentMemberDoesNothing) {
    fill();
    build();
    type({"q", "q1", "q2"});
    BoxAnswerer boxes(win.shell);
    // With nobody current both Mod and Del return 0 silently, unlike Copy, which shows a box in
    // that situation.
    EXPECT_EQ(maplMod(m), 0);
    EXPECT_EQ(maplDel(m), 0);
    pump();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "f", "h", "k"}));
}

TEST_F(ListEditorTest, ModKeepPlaceReKeysWithoutMoving) {
    fill();
    MaplDesc d = describe(list);
    d.placement = kMaplKeepPlace;
    build(d);
    selectRow(0, 2);
    type({"z", "d1", "d2"});
    EXPECT_EQ(maplMod(m), 1);
    pump();
    // In sorted order "z" would be last; with kMaplKeepPlace it stays second, where "d" was.
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "z", "f", "h", "k"}));
    expectRowsMirrorChain();
}

// ---- Del ---------------------------------------------------------------

TEST_F(ListEditorTest, DelMakesTheNextOrPreviousMemberCurrent) {
    struct Case {
        const char* what;
        std::vector<std::string> members;
        int row;
        std::string nowCurrent;  // "(none)": nobody
        std::vector<std::string> shownFields;
    };
    // The next member takes over, the previous one if the last was deleted, and nobody if the
    // chain is now empty, in which case the fields are cleared.
    const Case cases[] = {
        {"middle", {"b", "d", "f"}, 2, "f", {"f", "f1", "f2"}},
        {"last", {"b", "d", "f"}, 3, "d", {"d", "d1", "d2"}},
        {"only", {"b"}, 1, "(none)", {"", "", ""}},
    };
    for (const Case& c : cases) {
        UdchEmpty(list, recDest);
        fill(c.members);
        build();
        selectRow(0, c.row);
        selectCalls = 0;
        EXPECT_EQ(maplDel(m), 1) << c.what;
        pump();
        EXPECT_EQ(currentKey(), c.nowCurrent) << c.what;
        EXPECT_EQ(fields(), c.shownFields) << c.what;
        expectRowsMirrorChain();
        EXPECT_EQ(static_cast<int>(keys().size()), static_cast<int>(c.members.size()) - 1);
        // Holds for the emptied chain too: both sides are then null, so the final notification
        // must report that nobody is current.
        EXPECT_EQ(lastSelected, m->current) << c.what;
        // How often onSelect runs during a delete is left open; only the last call's member is
        // pinned down.
        EXPECT_GE(selectCalls, 1) << c.what;
        maplDest(m);
        m = nullptr;
        XtDestroyWidget(win.shell);
        pump();
    }
}

TEST_F(ListEditorTest, RefusedDelKeepsTheMemberAndSaysSo) {
    fill();
    build();
    selectRow(0, 2);
    // Set after the chain is filled and the editor built, so that the delete is the step that
    // meets the refusal.
    refuseDestroy = true;
    BoxAnswerer boxes(win.shell);
    EXPECT_EQ(maplDel(m), 0);
    pump();
    refuseDestroy = false;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Delete");
    EXPECT_EQ(boxes.shown[0].text, "Entry isn't deleted !");
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "f", "h", "k"}));
    expectRowsMirrorChain();
    EXPECT_EQ(currentKey(), "d");
}

// ---- Undo --------------------------------------------------------------

TEST_F(ListEditorTest, UndoReloadsTheCurrentMemberOrEmptiesTheFields) {
    fill();
    build();
    selectRow(0, 3);
    // Typed texts live in the entry fields alone, so Undo can bring back f, f1 and f2 from the
    // untouched record.
    type({"edited", "e1", "e2"});
    EXPECT_EQ(maplUndo(m), 1);
    EXPECT_EQ(fields(), (std::vector<std::string>{"f", "f1", "f2"}));
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "f", "h", "k"}));

    // Leaves nobody current, so the second Undo has no member to reload and empties the fields
    // instead.
    maplRedisp(m);
    type({"edited", "e1", "e2"});
    EXPECT_EQ(maplUndo(m), 1);
    EXPECT_EQ(fields(), (std::vector<std::string>{"", "", ""}));
}

// ---- Copy and Paste ----------------------------------------------------

TEST_F(ListEditorTest, CopyAndPasteCarryTheAttributes) {
    fill();
    MaplDesc d = describe(list);
    d.copyItem = copyRec;
    build(d);
    {
        BoxAnswerer boxes(win.shell);
        EXPECT_EQ(maplCopy(m), 0);
        EXPECT_EQ(maplPaste(m), 0) << "nothing held yet";
        pump();
        // One box for two refused calls: Copy explains itself, while Paste with nothing held
        // returns 0 without a message.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Copy");
        EXPECT_EQ(boxes.shown[0].text,
                  "No entry is selected. \nAfter selection an item, can you retry this action.\n"
                  "No values added to the clipboard !");
    }
    selectRow(0, 2);  // "d"
    EXPECT_EQ(maplCopy(m), 1);
    selectRow(0, 4);  // "h"
    // Overwrites the attributes of the current "h" with those of "d"; no member is added.
    EXPECT_EQ(maplPaste(m), 1);
    pump();
    Udch* h = UdchFind(list, "h", recComp);
    EXPECT_EQ(rec(h)->a, "d1");
    EXPECT_EQ(rec(h)->b, "d2");
    expectRowsMirrorChain();

    // with nobody current, Paste adds the held member under its own key
    selectRow(0, 2);
    // Deletes the member that was copied, so the later Paste works only if the held values do not
    // depend on the original record.
    EXPECT_EQ(maplDel(m), 1);
    // The delete made "f" current, and Paste would overwrite it; the redisplay clears the current
    // member so that Paste adds instead.
    maplRedisp(m);
    EXPECT_EQ(maplPaste(m), 1);
    pump();
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "d", "f", "h", "k"}));
    Udch* back = UdchFind(list, "d", recComp);
    EXPECT_EQ(rec(back)->a, "d1");
    expectRowsMirrorChain();
}

}  // namespace
}  // namespace vantor
