/*
 * Keeps a chain of members and a set of parallel list columns, each with an entry field, in step
 * while the user edits the members. A button press goes through buttonCB to an action, which
 * consults the owner's hooks, changes the chain first and then applies the outcome to the columns.
 * Selecting a row runs syncCB, which spreads the selection over the columns, finds the current
 * member by the key in column 0 and reports it through onSelect. Row numbers are computed from
 * chain positions, so a chain changed by other code needs maplRedisp before the next action.
 */
#include "kit/listeditor.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/display.h"
#include "kit/keyboard.h"
#include "kit/msgbox.h"
#include "kit/window.h"

namespace vantor {

// Consulted while maplCreate makes the buttons; null then means they get no pictures, and setting
// it later does not change buttons already made.
MaplPixmapFn maplSetPixmap = nullptr;

namespace {

using Texts = std::vector<std::string>;

// ---- The chain side: where members go and which one is current ----------
// Nothing here touches a widget; the actions below apply the outcome to the
// columns afterwards.

int columnsOf(const Mapl* m) { return m->desc.columns; }

// A null member, a column without a reader and a null text all give "", so callers can show
// "nobody" as empty fields without testing first.
std::string textOf(const MaplDesc& d, int column, Udch* node) {
    if (!node || !d.getText[column]) return {};
    const char* t = d.getText[column](node);
    return t ? t : "";
}

// Returns copies of the strings, which maplMod can still write back after the setters have
// replaced the member's own.
Texts storedTexts(const MaplDesc& d, Udch* node) {
    Texts t;
    for (int i = 0; i < d.columns; i++) t.push_back(textOf(d, i, node));
    return t;
}

// 1-based row of a member in the columns (they mirror the chain's order).
int rowOf(const MaplDesc& d, Udch* node) { return UdchPos(d.list, node) + 1; }

// Makes a member from the key and links it where `placement` says.
Udch* placeNew(const MaplDesc& d, Udch* current, const std::string& key) {
    const int p = d.placement;
    // Without a placement bit the compare function decides the place. With several bits set, the
    // tests below give after-current precedence, then before-current, then first, then last.
    if (!(p & (kMaplAfterCurrent | kMaplBeforeCurrent | kMaplFirst | kMaplLast)))
        return UdchAdd(d.list, key.c_str(), d.makeItem, d.compare);
    Udch* node = UdchMake(key.c_str(), d.makeItem);
    if (!node) return nullptr;
    Udch* after;
    // The new node goes behind `after`. In the chain head, A, B with B current, after-current
    // links behind B and before-current behind A; with A current, A's prev is the head, so the
    // node becomes the first member. Without a current member these two fall back to the end and
    // the front.
    if (p & kMaplAfterCurrent)
        after = current ? current : UdchLast(d.list);
    else if (p & kMaplBeforeCurrent)
        after = current ? current->prev : d.list;
    else if (p & kMaplFirst)
        after = d.list;
    else
        after = UdchLast(d.list);
    UdchLinkRun(after, &node, 1);
    return node;
}

// Re-keys a member as the placement asks: in place, or re-sorted.
int rekey(const MaplDesc& d, Udch* node, const std::string& key) {
    // Changing the key in place leaves the chain's order alone, so the member keeps its row; the
    // other path may move it, and the caller must ask for its row again.
    if (d.placement & kMaplKeepPlace) return d.setKey(node, key.c_str());
    return UdchChange(d.list, node, key.c_str(), d.setKey, d.compare);
}

// Who is current once `node` is gone: the next member, else the previous
// one unless that is the head, else nobody.
Udch* successorAfterDelete(const MaplDesc& d, Udch* node) {
    // Reads the node's links, so it has to run before the delete. In A, B, C, deleting B gives C,
    // deleting C gives B, and deleting a lone member gives null.
    if (node->next) return node->next;
    if (node->prev && node->prev != d.list) return node->prev;
    return nullptr;
}

// The top row that shows row p with two rows above it.
int topFor(int p) { return std::max(p - 2, 1); }

// ---- The widget side ----------------------------------------------------

// Set while one selection is copied to the other columns: the selections
// made there come back through syncCB and must not spread again.
bool syncing = false;

// Marks the editor busy for the length of an action.
struct Busy {
    // A count rather than a flag, because actions nest: maplPaste calls maplAdd, which takes the
    // count to 2 and back to 1 while the paste goes on. The destructor lowers it on the early
    // returns too.
    Mapl* m;
    explicit Busy(Mapl* editor) : m(editor) { m->busy++; }
    ~Busy() { m->busy--; }
    // A copy would lower the count a second time without having raised it.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

void errorBox(Mapl* m, const char* title, const char* text) {
    MessageBox(GetTopShell(m->form), title, text, kMbError, kMbOk, nullptr, nullptr);
}

std::string fieldText(Widget field) {
    // The toolkit returns an allocated copy that the caller must release; XtFree accepts null.
    char* s = XmTextFieldGetString(field);
    std::string t = s ? s : "";
    XtFree(s);
    return t;
}

// Indexed like the columns, so element 0 is the key the user typed.
Texts fieldTexts(Mapl* m) {
    Texts t;
    for (int i = 0; i < columnsOf(m); i++) t.push_back(fieldText(m->boxes[i]->text));
    return t;
}

// Setting the text runs the field's verify callbacks as typing does, so a column's charTestCB
// filters this text as well.
void setField(Mapl* m, int column, const std::string& text) {
    XmTextFieldSetString(m->boxes[column]->text, const_cast<char*>(text.c_str()));
}

void clearFields(Mapl* m) {
    for (int i = 0; i < columnsOf(m); i++) setField(m, i, "");
}

// The owner's hook gets null when no member is current and has to cope with that.
void callOnSelect(Mapl* m) {
    if (m->desc.onSelect) m->desc.onSelect(m->current, m->desc.userData);
}

// Expects the node to be linked already, with p its row in the chain. The flags are 0, so the list
// neither sorts the item elsewhere nor selects it.
void insertRow(Mapl* m, Udch* node, int p) {
    for (int i = 0; i < columnsOf(m); i++)
        listAddPos(m->boxes[i]->list, textOf(m->desc, i, node).c_str(), p, 0);
}

// p is the row the columns still show, which after a re-sort or a delete differs from the chain;
// callers take it before changing the chain.
void deleteRow(Mapl* m, int p) {
    for (int i = 0; i < columnsOf(m); i++) listDelPos(m->boxes[i]->list, p, 1);
}

// Selects row p everywhere; the notification of column 0 runs the
// synchronisation, which makes that row's member current.
void showRow(Mapl* m, int p) {
    for (int i = 0; i < columnsOf(m); i++) {
        Widget list = m->boxes[i]->list;
        XmListDeselectAllItems(list);
        XmListSetPos(list, topFor(p));
    }
    // Notifying from one column is enough, since syncCB selects the same row in the others.
    if (columnsOf(m) > 0) XmListSelectPos(m->boxes[0]->list, p, True);
}

void syncCB(Lbx* box, void* userData) {
    auto* m = static_cast<Mapl*>(userData);
    // The selections made in the loop below notify too; this return stops those nested calls from
    // starting a round of their own.
    if (syncing || !m) return;
    int* positions = nullptr;
    int count = 0;
    // Without a selected row the other columns and the current member stay as they were.
    if (!XmListGetSelectedPos(box->list, &positions, &count) || count < 1) {
        std::fprintf(stderr, "lbxMAplCB: Error in selektion\n");
        return;
    }
    // The first selected position counts. The array belongs to the caller and is released once the
    // number is taken.
    int pos = positions[0];
    XtFree(reinterpret_cast<char*>(positions));
    // The top row is copied along with the selection, so the columns stay scrolled alike and a
    // member's texts remain side by side.
    int top = 1;
    XtVaGetValues(box->list, XmNtopItemPosition, &top, nullptr);
    syncing = true;
    for (int i = 0; i < columnsOf(m); i++) {
        if (m->boxes[i] == box) continue;
        Widget list = m->boxes[i]->list;
        XmListDeselectAllItems(list);
        // Notification must stay on: when the user picked a row in another column, it is what lets
        // box 0 bring its field up to date, and the key is read from that field below.
        XmListSelectPos(list, pos, True);
        XmListSetPos(list, top);
    }
    syncing = false;
    // The member is found by key, not by row number. Without a chain or a compare function nobody
    // becomes current, and the owner is told so with null.
    std::string key = fieldText(m->boxes[0]->text);
    m->current = m->desc.list && m->desc.compare
                     ? UdchFind(m->desc.list, key.c_str(), m->desc.compare)
                     : nullptr;
    callOnSelect(m);
}

// The owner's character test on an entry field.
void charTestCB(Widget, XtPointer client, XtPointer call) {
    auto test = reinterpret_cast<MaplCharTestFn>(client);
    auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
    // A deletion arrives with no inserted text and passes untouched.
    if (!test || !cbs || !cbs->text || !cbs->text->ptr || cbs->text->length <= 0) return;
    char* p = cbs->text->ptr;
    // Filters in place; the test sees the index in the original insertion, not in what is kept.
    // With a digits-only test "a1b2" becomes "12": kept is 2 and the length is set to 2.
    int kept = 0;
    for (int i = 0; i < cbs->text->length; i++)
        if (test(static_cast<unsigned char>(p[i]), i)) p[kept++] = p[i];
    // Written only when something was dropped, so the terminator lands inside the original text
    // and not behind it.
    if (kept < cbs->text->length) p[kept] = '\0';
    cbs->text->length = kept;
}

using ActionFn = int (*)(Mapl*);

struct ButtonRow {
    const char* name;
    const char* helpKey;
    // Picture numbers handed to maplSetPixmap as they stand: `slot` with state 1, `slotOff` with
    // state 2.
    int slot;
    int slotOff;
    ActionFn action;
};

// The order matters: maplCreate disables Add and Del by their indexes 0 and 2, and leaves out Copy
// and Paste by stopping after the first four rows.
const ButtonRow kButtons[6] = {
    {"Add", "MAPL_ADD", 123, 124, maplAdd},       {"Mod", "MAPL_MOD", 125, 126, maplMod},
    {"Del", "MAPL_DEL", 127, 128, maplDel},       {"Undo", "MAPL_UNDO", 133, 134, maplUndo},
    {"Copy", "MAPL_COPY", 129, 130, maplCopy},    {"Paste", "MAPL_PASTE", 131, 132, maplPaste},
};

// One per button, owned by the button and deleted in its destroy callback. The editor pointer is
// borrowed, so the record must exist for as long as its buttons can be pressed.
struct ButtonClient {
    Mapl* m;
    ActionFn action;
};

void buttonCB(Widget, XtPointer client, XtPointer) {
    auto* c = static_cast<ButtonClient*>(client);
    // The action's result is dropped here; where the user needs to know of a failure, the action
    // shows a message box itself.
    c->action(c->m);
}

void freeButtonClient(Widget, XtPointer client, XtPointer) {
    delete static_cast<ButtonClient*>(client);
}

}  // namespace

// `columns` is both the count and the next free index, so it must be 0 before the first call. The
// first column added becomes the key column; one beyond kMaplMaxColumns is ignored.
void maplAddColumn(MaplDesc& desc, const MaplColumn& column) {
    const int i = desc.columns;
    if (i < 0 || i >= kMaplMaxColumns) return;
    desc.columnName[i] = column.name;
    desc.width[i] = column.width;
    desc.helpKey[i] = column.helpKey;
    desc.getText[i] = column.getText;
    desc.setText[i] = column.setText;
    desc.charTest[i] = column.charTest;
    desc.columns = i + 1;
}

// Builds the widgets but leaves the lists empty; maplRedisp fills them. The description is copied
// into the record, while the chain it points to remains the owner's and is not freed by maplDest.
Mapl* maplCreate(Widget parent, const MaplDesc& desc) {
    if (!parent) return nullptr;
    auto* m = new Mapl;
    m->desc = desc;
    // Clamped before use because the loops index fixed arrays with this count.
    m->desc.columns = std::clamp(desc.columns, 0, kMaplMaxColumns);
    const int columns = m->desc.columns;
    int total = 0, widest = 0;
    for (int i = 0; i < columns; i++) {
        total += m->desc.width[i];
        widest = std::max(widest, m->desc.width[i]);
    }
    const char* formName =
        columns > 0 && m->desc.columnName[0] ? m->desc.columnName[0] : "ListEditor";
    // The form is divided into as many units as the widths add up to. Widths 20, 60 and 20 give a
    // base of 100 and columns at 0-20, 20-80 and 80-100. The minimum of 1 avoids a zero base when
    // there are no columns or no widths.
    m->form = XtVaCreateManagedWidget(formName, xmFormWidgetClass, parent, XmNfractionBase,
                                      std::max(total, 1), nullptr);

    // Made before the columns because their boxes attach their bottom edge to it.
    m->buttonRow = XtVaCreateManagedWidget(
        "Buttons", xmRowColumnWidgetClass, m->form, XmNorientation, XmHORIZONTAL,
        XmNentryAlignment, XmALIGNMENT_CENTER, XmNspacing, 5, XmNmarginWidth, 5,
        XmNmarginHeight, 5, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // Copy and Paste need copyItem to move a member's contents, so without it their buttons are
    // not made.
    const int buttonCount = m->desc.copyItem ? 6 : 4;
    for (int b = 0; b < buttonCount; b++) {
        const ButtonRow& row = kButtons[b];
        Widget w = XtVaCreateManagedWidget(row.name, xmPushButtonGadgetClass, m->buttonRow,
                                           nullptr);
        auto* client = new ButtonClient{m, row.action};
        XtAddCallback(w, XmNactivateCallback, buttonCB, client);
        XtAddCallback(w, XmNdestroyCallback, freeButtonClient, client);
        defMesgArea(w, row.helpKey, kMesgButton);
        tabStop(w);
        if (maplSetPixmap) {
            maplSetPixmap(w, row.slot, 1);
            maplSetPixmap(w, row.slotOff, 2);
        }
        m->buttons[b] = w;
    }
    if (!m->desc.makeItem) XtSetSensitive(m->buttons[0], False);
    if (!m->desc.destroyItem) XtSetSensitive(m->buttons[2], False);

    // What the column labels hang under: the title when there is one, otherwise the top of the
    // form.
    Widget above = nullptr;
    if (m->desc.title) {
        m->titleLabel = XtVaCreateManagedWidget(
            m->desc.title, xmLabelWidgetClass, m->form, XmNalignment, XmALIGNMENT_BEGINNING,
            XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
            XmNrightAttachment, XmATTACH_FORM, nullptr);
        above = m->titleLabel;
    }

    int s = 0;
    for (int i = 0; i < columns; i++) {
        // s and S are the column's left and right edges in form units; the right edge becomes the
        // next column's left one.
        const int S = s + m->desc.width[i];
        const char* name = m->desc.columnName[i] ? m->desc.columnName[i] : "Column";
        Widget label = XtVaCreateManagedWidget(
            name, xmLabelWidgetClass, m->form, XmNalignment, XmALIGNMENT_BEGINNING,
            XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, s, XmNrightAttachment,
            XmATTACH_POSITION, XmNrightPosition, S, nullptr);
        if (above)
            XtVaSetValues(label, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
        else
            XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, nullptr);
        m->columnLabels[i] = label;

        // Every box reports to the same callback with the editor as user data, so a selection can
        // start in any column.
        Lbx* box = lbxCreate(m->form, name, syncCB, m);
        m->boxes[i] = box;
        // Tied to the label above and the buttons below, the box takes up the height when the
        // window grows.
        XtVaSetValues(box->form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, s,
                      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, S,
                      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, m->buttonRow,
                      nullptr);
        // The width serves as the field's character limit as well as the column's share; 0 or less
        // gives a limit of 1024.
        XtVaSetValues(box->text, XmNmaxLength, m->desc.width[i] > 0 ? m->desc.width[i] : 1024,
                      nullptr);
        if (m->desc.charTest[i])
            XtAddCallback(box->text, XmNmodifyVerifyCallback, charTestCB,
                          reinterpret_cast<XtPointer>(m->desc.charTest[i]));
        defMesgArea(box->text, m->desc.helpKey[i], kMesgText);
        defMesgArea(box->list, m->desc.helpKey[i], kMesgList);
        s = S;
    }

    // The widest column keeps its field's natural width; the others shrink
    // with their share, so narrow columns do not push the window wide.
    for (int i = 0; i < columns && widest > 0; i++) {
        Dimension natural = 0;
        XtVaGetValues(m->boxes[i]->text, XmNwidth, &natural, nullptr);
        // With a widest column of 60 and a natural width of 300, a column of 20 gets 100. The
        // lower bound of 1 matters for a width of 0, as X does not accept a window of zero width.
        // The loop condition keeps `widest` from being 0 here.
        long w = static_cast<long>(natural) * m->desc.width[i] / widest;
        XtVaSetValues(m->boxes[i]->text, XmNwidth, static_cast<Dimension>(std::max(w, 1L)),
                      nullptr);
    }
    return m;
}

// Rebuilds the columns from the chain and leaves no member current. Needed after the owner fills
// or changes the chain itself, since the actions take chain positions as row numbers.
int maplRedisp(Mapl* m) {
    if (!m) return 0;
    const MaplDesc& d = m->desc;
    // One batch per column: the toolkit lays the list out once, not per row.
    for (int i = 0; i < columnsOf(m); i++) {
        Widget list = m->boxes[i]->list;
        XmListDeleteAllItems(list);
        std::vector<XmString> items;
        // Starts behind the head, which is no member; a null chain leaves the columns empty.
        for (Udch* n = d.list ? d.list->next : nullptr; n; n = n->next)
            items.push_back(XmStringCreateLocalized(const_cast<char*>(textOf(d, i, n).c_str())));
        if (!items.empty())
            XmListAddItemsUnselected(list, items.data(), static_cast<int>(items.size()), 0);
        // The list keeps its own copies of the strings, so these are released here.
        for (XmString s : items) XmStringFree(s);
    }
    m->current = nullptr;
    clearFields(m);
    callOnSelect(m);
    return 1;
}

int maplDisp(Mapl* m, const char* key) {
    if (!m || !key) return 0;
    Busy busy(m);
    Udch* node =
        m->desc.list && m->desc.compare ? UdchFind(m->desc.list, key, m->desc.compare) : nullptr;
    if (!node) {
        errorBox(m, key, "Pattern not found !");
        return 0;
    }
    // Set directly as well as through the selection below, so that an editor without columns,
    // where no callback runs, still has its current member.
    m->current = node;
    int p = rowOf(m->desc, node);
    if (columnsOf(m) > 0) {
        Widget list = m->boxes[0]->list;
        XmListDeselectAllItems(list);
        XmListSetPos(list, topFor(p));
        // The notification leads to syncCB, which selects the row in the other columns and calls
        // onSelect.
        XmListSelectPos(list, p, True);
    }
    return 1;
}

// Frees the box records, the clipboard member and the editor record. The widgets go with their
// window, and the chain stays with its owner.
void maplDest(Mapl* m) {
    if (!m) return;
    for (int i = 0; i < kMaplMaxColumns; i++)
        if (m->boxes[i]) lbxDest(m->boxes[i]);
    if (m->clipboard && !UdchDestroy(m->clipboard, m->desc.destroyItem))
        std::free(m->clipboard);  // an item its owner cannot free stays; the node goes
    delete m;
}

int maplAdd(Mapl* m) {
    if (!m) return 0;
    Busy busy(m);
    MaplDesc& d = m->desc;
    // The owner can refuse before anything has changed; it gets the member current so far, which
    // may be null.
    if (d.beforeChange && !d.beforeChange(m->current, d.userData)) {
        errorBox(m, "Insert", "Error by inserting !");
        return 0;
    }
    Texts texts = fieldTexts(m);
    if (!d.list) {
        errorBox(m, "Insert", "No object to insert !");
        return 0;
    }
    if (columnsOf(m) == 0 || !d.makeItem || !d.compare) {
        errorBox(m, "Insert", "Entry not added to the list !");
        return 0;
    }
    // Keys are unique in the chain, so a duplicate is turned away before a member is made. syncCB
    // depends on this when it looks a member up by key.
    if (UdchFind(d.list, texts[0].c_str(), d.compare)) {
        errorBox(m, "Insert", "Entry already availiable !");
        return 0;
    }
    Udch* node = placeNew(d, m->current, texts[0]);
    bool added = node != nullptr;
    if (added) {
        // Made current before the setters and afterChange run. If one of them refuses, nobody is
        // current afterwards; the earlier member is not brought back.
        m->current = node;
        for (int i = 0; i < columnsOf(m); i++) {
            // The key went in when the member was made, so column 0 is tested just for being
            // empty. The other columns pass through their setters, and one without a setter cannot
            // refuse.
            bool refused = i == 0 ? texts[0].empty()
                                  : d.setText[i] && !d.setText[i](node, texts[i].c_str());
            if (!refused) continue;
            errorBox(m, "Insert",
                     "a field is empty or have roung entry !\nCheck your entries and try again !");
            XmProcessTraversal(m->boxes[i]->text, XmTRAVERSE_CURRENT);
            // The columns have not been touched yet, so removing the node from the chain is enough
            // to keep both sides alike.
            UdchDelete(node, d.destroyItem);
            m->current = nullptr;
            return 0;
        }
        if (d.afterChange && !d.afterChange(node, d.userData)) {
            UdchDelete(node, d.destroyItem);
            m->current = nullptr;
            added = false;
        }
    }
    if (!added) {
        errorBox(m, "Insert", "Entry not added to the list !");
        return 0;
    }
    // The row is known once the node is linked. A member sorted in between rows 2 and 3 gets row
    // 3, and the old row 3 moves down.
    int p = rowOf(d, node);
    insertRow(m, node, p);
    showRow(m, p);
    return 1;
}

int maplMod(Mapl* m) {
    if (!m || !m->current || columnsOf(m) == 0 || !m->desc.compare) return 0;
    Busy busy(m);
    MaplDesc& d = m->desc;
    Udch* node = m->current;
    if (d.beforeChange && !d.beforeChange(node, d.userData)) {
        errorBox(m, "Save", "Error by saving the current item !");
        return 0;
    }
    // Without a key setter the editor stores nothing itself: the hooks do the saving, the rows
    // stay as they are, and afterChange's answer is not looked at.
    if (!d.setKey) {
        if (d.afterChange) d.afterChange(node, d.userData);
        return 1;
    }
    // Row and texts are taken before the first change: the row because a new key may move the
    // member, the texts for putting it back on a refusal.
    const int oldRow = rowOf(d, node);
    Texts saved = storedTexts(d, node);
    Texts texts = fieldTexts(m);
    bool ok = !texts[0].empty();
    bool rekeyed = false;
    // An unchanged key skips the search, which would otherwise find this very member and report it
    // as a duplicate.
    if (ok && d.compare(node->item, texts[0].c_str()) != 0) {
        Udch* other = UdchFind(d.list, texts[0].c_str(), d.compare);
        ok = !other && rekey(d, node, texts[0]);
        rekeyed = ok;
    }
    if (ok) {
        for (int i = 1; i < columnsOf(m) && ok; i++)
            if (d.setText[i] && !d.setText[i](node, texts[i].c_str())) ok = false;
        if (ok && d.afterChange && !d.afterChange(node, d.userData)) ok = false;
        if (!ok) {
            // The old key goes back first, by the same placement rule, then the other texts.
            // Columns whose setter had not run yet are simply given the text they already had.
            if (rekeyed) rekey(d, node, saved[0]);
            for (int i = 1; i < columnsOf(m); i++)
                if (d.setText[i]) d.setText[i](node, saved[i].c_str());
        }
    }
    if (!ok) {
        errorBox(m, "Modfiy",
                 "Entry can't be changed\nThat have one of the following possibles:\n"
                 "* Entry already availiable\n* Not alll mandotory field are filled\n"
                 "* Rong entry for logical fields\n\nPlease check es and retry again !");
        return 0;
    }
    // Two steps because the row may differ. In A, B, C, D, renaming B to E in a sorted chain
    // deletes row 2, then inserts at row 4, the end of the three rows left.
    deleteRow(m, oldRow);
    int p = rowOf(d, node);
    insertRow(m, node, p);
    showRow(m, p);
    return 1;
}

int maplDel(Mapl* m) {
    if (!m || !m->current || columnsOf(m) == 0) return 0;
    Busy busy(m);
    MaplDesc& d = m->desc;
    Udch* node = m->current;
    // Successor and row are both worked out while the node is still linked.
    Udch* next = successorAfterDelete(d, node);
    const int oldRow = rowOf(d, node);
    const bool deleted = UdchDelete(node, d.destroyItem) != 0;
    if (deleted) {
        // If the delete is refused this block is skipped, and the same member stays current and is
        // selected again below.
        m->current = next;
        deleteRow(m, oldRow);
        clearFields(m);
    }
    if (m->current) {
        // Computed after the delete: with B gone from A, B, C, the successor C is now in row 2.
        int p = rowOf(d, m->current);
        XmListSelectPos(m->boxes[0]->list, p, True);
    }
    // Covers the case where nobody is left and no selection runs. Otherwise the owner may be
    // called twice for one delete, so onSelect must bear repetition.
    callOnSelect(m);
    if (!deleted) {
        errorBox(m, "Delete", "Entry isn't deleted !");
        return 0;
    }
    return 1;
}

// Throws away what was typed and shows the current member's stored texts again, or empty fields
// without one. It does not reverse an earlier Add, Mod or Del.
int maplUndo(Mapl* m) {
    if (!m) return 0;
    callOnSelect(m);
    for (int i = 0; i < columnsOf(m); i++) setField(m, i, textOf(m->desc, i, m->current));
    return 1;
}

int maplCopy(Mapl* m) {
    if (!m) return 0;
    Busy busy(m);
    MaplDesc& d = m->desc;
    if (!m->current) {
        errorBox(m, "Copy",
                 "No entry is selected. \nAfter selection an item, can you retry this action.\n"
                 "No values added to the clipboard !");
        return 0;
    }
    if (!d.makeItem || !d.copyItem || columnsOf(m) == 0) return 0;
    if (m->clipboard) {
        // If the owner will not free the old clipboard member, the copy stops and the old contents
        // remain available for pasting.
        if (!UdchDestroy(m->clipboard, d.destroyItem)) return 0;
        m->clipboard = nullptr;
    }
    std::string key = textOf(d, 0, m->current);
    // The clipboard is a member of its own outside the chain, so later changes to the chain do not
    // remove it. copyItem takes the destination first, then the source.
    m->clipboard = UdchMake(key.c_str(), d.makeItem);
    if (!m->clipboard) return 0;
    d.copyItem(m->clipboard->item, m->current->item);
    return 1;
}

int maplPaste(Mapl* m) {
    if (!m || !m->clipboard) return 0;
    Busy busy(m);
    MaplDesc& d = m->desc;
    if (!d.copyItem) {
        errorBox(m, "Insert", "No values available in the clipboard !");
        return 0;
    }
    // Nobody is current, so the paste makes a new member: the clipboard's texts go into the fields
    // and maplAdd takes them from there with its usual checks. A key still in the chain is
    // therefore refused.
    if (!m->current) {
        for (int i = 0; i < columnsOf(m); i++) setField(m, i, textOf(d, i, m->clipboard));
        if (!maplAdd(m)) return 0;
    }
    // Overwrites the current member, and after an add also brings over contents that no column
    // shows.
    d.copyItem(m->current->item, m->clipboard->item);
    // the row shows what the member holds now
    int p = rowOf(d, m->current);
    // The chain is not re-sorted here, so the row is replaced at the same position.
    deleteRow(m, p);
    insertRow(m, m->current, p);
    showRow(m, p);
    callOnSelect(m);
    return 1;
}

}  // namespace vantor
