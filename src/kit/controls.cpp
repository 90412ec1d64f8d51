/*
 * Builds Motif controls (text fields, lists, list boxes, combo boxes, toggle groups, file dialogs)
 * and works on them. List and combo box records are the client data of their widgets' callbacks,
 * so they must outlive those widgets; the Dest functions delete the record and leave the widgets
 * to the toolkit. A pick in a list runs its selection callback, which copies the text into the
 * field and then calls the user's function. List positions count from 1, and 0 stands for the end
 * or the last item. Selecting from code notifies too, so it takes the same path as a click.
 */
#include "kit/controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <Xm/Xm.h>
#include <Xm/ArrowBG.h>
#include <Xm/FileSB.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>

#include "kit/window.h"

namespace vantor {

namespace {

// An XmString made from bytes as they are: no separators, no tag parsing.
struct XmStr {
    XmString s;
    explicit XmStr(const char* text) : s(XmStringCreateLocalized(const_cast<char*>(text ? text : ""))) {}
    ~XmStr() {
        if (s) XmStringFree(s);
    }
    // Two owners would free the same XmString twice.
    XmStr(const XmStr&) = delete;
    XmStr& operator=(const XmStr&) = delete;
};

void focus(Widget w) { XmProcessTraversal(w, XmTRAVERSE_CURRENT); }

// Fixed ranges instead of isalnum, so the answer does not change with the locale and accented
// letters stay out.
bool isDescr(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

// Walks the string's components and joins the text ones, with a newline for each separator: "a",
// separator, "b" gives "a\nb". Other components, such as tags and directions, are dropped. Null
// gives an empty string.
std::string xmToString(XmString xs) {
    std::string out;
    if (!xs) return out;
    XmStringContext ctx;
    if (!XmStringInitContext(&ctx, xs)) return out;
    unsigned int length = 0;
    XtPointer value = nullptr;
    XmStringComponentType type;
    while ((type = XmStringGetNextTriple(ctx, &length, &value)) != XmSTRING_COMPONENT_END) {
        if ((type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT) && value)
            out.append(static_cast<const char*>(value), length);
        else if (type == XmSTRING_COMPONENT_SEPARATOR)
            out += '\n';
        // The toolkit hands out a copy of each component's value, which the caller must free; the
        // reset keeps a component without a value from leaving a stale pointer.
        XtFree(static_cast<char*>(value));
        value = nullptr;
    }
    XmStringFreeContext(ctx);
    return out;
}


// ---- Text fields -------------------------------------------------------

int IsDescrFrm(int ch, int) { return isDescr(ch); }
// These tests see one character at a time, and the second argument is its index in the inserted
// text, not in the field. They limit which characters occur, not the form of the whole value.
int IsDigitFrm(int ch, int) { return ch >= '0' && ch <= '9'; }
int IsRealFrm(int ch, int) { return (ch >= '0' && ch <= '9') || ch == '.'; }
int IsPathFrm(int ch, int) { return isDescr(ch) || ch == '.' || ch == '/'; }
int IsFileFrm(int ch, int) { return isDescr(ch) || ch == '.'; }
int IsVarFrm(int ch, int) { return isDescr(ch) || ch == '$'; }
int IsInfoFrm(int, int) { return 1; }
int IsCondFrm(int, int) { return 1; }
int IsCommFrm(int, int) { return 1; }

namespace {

// One per checked field, owned by the widget: txtFreeVerify deletes it on destruction. It does not
// depend on the Txt record, so txtDest may come first.
struct TxtVerify {
    TxtCharTest test;
    int maxLength;
};

// Filters the inserted text in place: it only ever gets shorter, so nothing
// is written past the toolkit's buffer. Past the field's limit the insertion
// is cut to what fits rather than refused whole.
void txtVerify(Widget w, XtPointer client, XtPointer call) {
    auto* v = static_cast<TxtVerify*>(client);
    auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
    // A deletion carries no text and passes unchanged.
    if (!v || !cbs || !cbs->text || !cbs->text->ptr || cbs->text->length <= 0) return;
    char* p = cbs->text->ptr;
    int length = cbs->text->length;
    bool dropped = false;
    // Every inserted text is tested, wherever the change starts: typing over
    // a selection replaces text before the cursor, and skipping those changes
    // would let any character in. Deletions insert nothing, so stay free.
    if (v->test) {
        // Kept characters move down over dropped ones: with a digit test "a1b2" becomes "12" and
        // `kept` ends at 2.
        int kept = 0;
        for (int i = 0; i < length; i++) {
            if (v->test(static_cast<unsigned char>(p[i]), i))
                p[kept++] = p[i];
            else
                dropped = true;
        }
        length = kept;
    }
    if (v->maxLength > 0) {
        // The replaced selection gives its space back. With a limit of 10, 8 characters in the
        // field and 3 of them selected, room is 10 - (8 - 3) = 5.
        long current = XmTextFieldGetLastPosition(w);
        long replaced = std::max<long>(0, cbs->endPos - cbs->startPos);
        long room = std::max<long>(0, v->maxLength - (current - replaced));
        // Count characters, not bytes, so a multibyte character is never cut
        // in half; a byte that starts no character counts as one.
        int end = 0;
        // `end` counts bytes while `chars` counts characters: with room for 1, a two-byte
        // character moves `end` to 2 and is kept whole.
        for (long chars = 0; end < length && chars < room; chars++) {
            int n = mblen(p + end, static_cast<size_t>(length - end));
            end += n > 0 ? n : 1;
        }
        if (end < length) {
            length = end;
            dropped = true;
        }
    }
    // Terminated just when shortened: the byte written is then one of the original text's own.
    if (length < cbs->text->length) p[length] = '\0';
    // The change is not vetoed, so it goes ahead with whatever is left, even if that is nothing.
    cbs->text->length = length;
    if (dropped) XBell(XtDisplay(w), 50);
}

void txtFreeVerify(Widget, XtPointer client, XtPointer) { delete static_cast<TxtVerify*>(client); }

}  // namespace

// The three widgets share `name`, and the label shows it as its text unless a resource sets
// another. Null without a parent or a name.
Txt* txtCreate(Widget parent, const char* name, int maxLength, TxtCharTest test, const char* helpKey) {
    if (!parent || !name) return nullptr;
    auto* t = new Txt;
    t->form = XtVaCreateManagedWidget(name, xmFormWidgetClass, parent, nullptr);
    t->caption = XtVaCreateManagedWidget(name, xmLabelGadgetClass, t->form, XmNalignment,
                                         XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                         XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                         XmATTACH_FORM, nullptr);
    // Tied to the caption on the left and the form on the right, so the field takes up the width
    // the caption leaves.
    t->text = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, t->form, XmNtopAttachment,
                                      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                      XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                      XmATTACH_WIDGET, XmNleftWidget, t->caption, nullptr);
    if (maxLength > 0) XtVaSetValues(t->text, XmNmaxLength, maxLength, nullptr);
    // An unrestricted field needs no callback, and so no TxtVerify either.
    if (test || maxLength > 0) {
        auto* v = new TxtVerify{test, maxLength};
        XtAddCallback(t->text, XmNmodifyVerifyCallback, txtVerify, v);
        XtAddCallback(t->text, XmNdestroyCallback, txtFreeVerify, v);
    }
    defMesgArea(t->text, helpKey, kMesgText);
    return t;
}

// Deletes the record; the widgets go with their parent, and the check data with the text widget.
void txtDest(Txt* t) { delete t; }

int txtInsString(Widget textField, const char* s) {
    if (!textField || !s || !*s) return 0;
    XmTextPosition pos = XmTextFieldGetInsertionPosition(textField);
    // The growth of the field tells how much was accepted: 5 characters before and 6 after, with
    // the cursor at 2, puts it at 3 even if `s` was longer.
    XmTextPosition before = XmTextFieldGetLastPosition(textField);
    XmTextFieldInsert(textField, pos, const_cast<char*>(s));
    // A validating field may have shortened the text: step over what went in.
    XmTextFieldSetInsertionPosition(textField, pos + (XmTextFieldGetLastPosition(textField) - before));
    focus(textField);
    return 1;
}

// ---- List operations ---------------------------------------------------

std::string listItemText(Widget list, int position) {
    if (!list) return {};
    int count = 0;
    XmStringTable items = nullptr;
    XtVaGetValues(list, XmNitemCount, &count, XmNitems, &items, nullptr);
    // The array belongs to the list widget and is not freed here; it counts from 0, positions from
    // 1.
    if (position < 1 || position > count || !items) return {};
    return xmToString(items[position - 1]);
}

namespace {

// Finds the first item that does not sort before `text`. For "a", "c" the text "b" gives 2 and "d"
// gives 3, one past the end. An equal text goes before the existing one. The list must already be
// in strcmp order for the result to mean anything.
int sortedPosition(Widget list, const char* text) {
    int count = 0;
    XmStringTable items = nullptr;
    XtVaGetValues(list, XmNitemCount, &count, XmNitems, &items, nullptr);
    for (int i = 0; i < count && items; i++)
        if (strcmp(xmToString(items[i]).c_str(), text) >= 0) return i + 1;
    return count + 1;
}

// Selects the item at p (0: the last) and scrolls it into view two rows
// below the top; an append makes the last item the top one.
void listShowNew(Widget list, int p) {
    // True asks for notification, so the list's selection callback runs; in a combo box that fills
    // the field and hides the list again.
    XmListSelectPos(list, p, True);
    // Position 5 puts row 3 at the top; positions 1 to 3 put row 1 there.
    XmListSetPos(list, p == 0 ? 0 : std::max(p - 2, 1));
}

}  // namespace

int listAddItem(Widget list, const char* text, int flags) {
    if (!list || !text) return 0;
    // Without the sort flag 0 is passed, which appends.
    int p = (flags & kListSorted) ? sortedPosition(list, text) : 0;
    XmStr xs(text);
    XmListAddItemUnselected(list, xs.s, p);
    if (flags & kListSelect) listShowNew(list, p);
    return 1;
}

int listAddPos(Widget list, const char* text, int position, int flags) {
    if (!list || !text || position < 0) return 0;
    // With 3 items, position 9 becomes 4, just past the last; 0 stays 0 and appends as well.
    int p = std::min(position, listCount(list) + 1);
    XmStr xs(text);
    XmListAddItemUnselected(list, xs.s, p);
    if (flags & kListSelect) listShowNew(list, p);
    return 1;
}

int listCount(Widget list) {
    if (!list) return 0;
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    return count;
}

int listDelPos(Widget list, int position, int n) {
    int count = listCount(list);
    if (!list || n == 0 || position < 1 || position > count) return 0;
    // Cut to what exists: with 5 items, position 4 and n = 10 delete 2. A negative n deletes one
    // item.
    int k = std::max(1, std::min(n, count - position + 1));
    XmListDeleteItemsPos(list, k, position);
    return 1;
}

int listSelItem(Widget list, const char* text) {
    if (!list || !text) return 0;
    XmStr xs(text);
    // Matches the whole item; 0 means that it is not there.
    int pos = XmListItemPos(list, xs.s);
    if (pos < 1) return 0;
    // Notifies, so the callbacks run as if the user had picked the item.
    XmListSelectPos(list, pos, True);
    XmListSetPos(list, pos);
    return 1;
}

Widget listCreate(Widget parent, MnuMenu* row, int visibleItems) {
    if (!parent) return nullptr;
    Arg args[1];
    // The toolkit requires a count above zero.
    XtSetArg(args[0], XmNvisibleItemCount, std::max(1, visibleItems));
    const char* name = (row && row->name) ? row->name : "List";
    Widget list = XmCreateScrolledList(parent, const_cast<char*>(name), args, 1);
    if (!list) return nullptr;
    XtManageChild(list);
    listAddTo(list, row);
    return list;
}

// Callbacks hang on the list, not on an item, so each one added here runs at every selection. An
// item's callback gets its index in `row` as client data, counted from 0 whatever the list held
// before.
int listAddTo(Widget list, MnuMenu* row) {
    if (!list) return 0;
    if (!row) return 1;
    int n = 0;
    for (MnuItem* it = row->items; it && it->label; it++, n++) {
        XmStr xs(it->label);
        XmListAddItemUnselected(list, xs.s, 0);
        if (it->callback)
            XtAddCallback(list, XmNbrowseSelectionCallback, it->callback,
                          reinterpret_cast<XtPointer>(static_cast<long>(n)));
    }
    // `n` is now the number of items: after three items with 0, 1 and 2, the row's callback gets
    // 3.
    if (row->callback)
        XtAddCallback(list, XmNbrowseSelectionCallback, row->callback,
                      reinterpret_cast<XtPointer>(static_cast<long>(n)));
    return 1;
}

// ---- List boxes --------------------------------------------------------

namespace {

void lbxChosen(Widget, XtPointer client, XtPointer call) {
    auto* box = static_cast<Lbx*>(client);
    auto* cbs = static_cast<XmListCallbackStruct*>(call);
    if (!box || !cbs || !cbs->item) return;
    std::string text = xmToString(cbs->item);
    // The field is filled before onSelect runs, so the function can read the choice from it.
    XmTextFieldSetString(box->text, const_cast<char*>(text.c_str()));
    if (box->onSelect) box->onSelect(box, box->userData);
}

// Needs the form and the text field to exist, because the list is attached below the field.
void lbxMakeList(Lbx* box) {
    Arg args[1];
    XtSetArg(args[0], XmNvisibleItemCount, box->visibleItems);
    const char* name = box->name.empty() ? "ListBox" : box->name.c_str();
    box->list = XmCreateScrolledList(box->form, const_cast<char*>(name), args, 1);
    // XmCreateScrolledList returns the list, but the form's child is the scrolled window around
    // it, so the attachments belong on the parent.
    XtVaSetValues(XtParent(box->list), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, box->text,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(box->list, XmNbrowseSelectionCallback, lbxChosen, box);
    XtManageChild(box->list);
}

}  // namespace

// The record is made first because its address goes to the list's callback. `userData` is kept as
// given and passed back to onSelect.
Lbx* lbxCreate(Widget parent, const char* name, LbxSelectFn onSelect, void* userData) {
    if (!parent) return nullptr;
    auto* box = new Lbx;
    box->name = name ? name : "";
    box->onSelect = onSelect;
    box->userData = userData;
    const char* wname = box->name.empty() ? "ListBox" : box->name.c_str();
    box->form = XtVaCreateManagedWidget(wname, xmFormWidgetClass, parent, nullptr);
    box->text = XtVaCreateManagedWidget(wname, xmTextFieldWidgetClass, box->form, XmNtopAttachment,
                                        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                        XmNrightAttachment, XmATTACH_FORM, nullptr);
    lbxMakeList(box);
    return box;
}

int lbxAddItem(Lbx* box, const char* text, int flags) {
    if (!box || !text) return 0;
    if (!box->list) lbxMakeList(box);
    return listAddItem(box->list, text, flags);
}

namespace {

// Shared by list and combo boxes: 0 for missing texts or an old text not in
// the list, 1 for equal texts; otherwise the old item goes and `add` puts
// the new one in.
template <class Add>
int changeItem(Widget list, const char* oldText, const char* newText, Add add) {
    if (!oldText || !newText) return 0;
    // Equal texts succeed without a look at the list, so 1 does not prove that the item exists.
    if (!strcmp(oldText, newText)) return 1;
    if (!list) return 0;
    XmStr xs(oldText);
    int pos = XmListItemPos(list, xs.s);
    if (pos < 1) return 0;
    // Taken out before the new text goes in, so the sorted place is worked out without the old
    // item.
    XmListDeletePos(list, pos);
    add(newText);
    return 1;
}

// Removes one item, even if the text occurs more than once.
int deleteItem(Widget list, const char* text) {
    if (!list || !text) return 0;
    XmStr xs(text);
    int pos = XmListItemPos(list, xs.s);
    if (pos < 1) return 0;
    XmListDeletePos(list, pos);
    return 1;
}

// Changes the field alone: no item is selected, and neither onSelect nor a row's callback is run.
int putText(Widget field, const char* text) {
    if (!field || !text) return 0;
    XmTextFieldSetString(field, const_cast<char*>(text));
    return 1;
}

}  // namespace

// The new text goes to its sorted place, not to that of the old one.
int lbxChngItem(Lbx* box, const char* oldText, const char* newText) {
    if (!box) return 0;
    return changeItem(box->list, oldText, newText,
                      [&](const char* t) { listAddItem(box->list, t, kListSorted); });
}

int lbxDelItem(Lbx* box, const char* text) { return box ? deleteItem(box->list, text) : 0; }

int lbxDelPos(Lbx* box, int position, int n) { return box ? listDelPos(box->list, position, n) : 0; }

int lbxDispItem(Lbx* box, const char* text) { return box ? putText(box->text, text) : 0; }

int lbxDisable(Lbx* box) {
    if (!box) return 0;
    XtSetSensitive(box->text, False);
    if (box->list) XtSetSensitive(box->list, False);
    return 1;
}

int enableListBox(Lbx* box) {
    if (!box) return 0;
    XtSetSensitive(box->text, True);
    if (box->list) XtSetSensitive(box->list, True);
    return 1;
}

int lbxViewList(Lbx* box) {
    if (!box || !box->list) return 0;
    XtWidgetGeometry want{};
    // Asks the form for its preferred size; request_mode marks which fields of the answer count.
    XtQueryGeometry(box->form, nullptr, &want);
    Widget sw = XtParent(box->list);
    if (want.request_mode & CWWidth) XtVaSetValues(sw, XmNwidth, want.width, nullptr);
    XtManageChild(sw);
    XtSetMappedWhenManaged(sw, True);
    // Comes after managing and mapping, since a widget that is not visible cannot take the focus.
    focus(box->list);
    return 1;
}

// Deletes the record alone. Its widgets' callback still holds the address, so they must be gone or
// going.
int lbxDest(Lbx* box) {
    if (!box) return 0;
    delete box;
    return 1;
}

// ---- Combo boxes -------------------------------------------------------

namespace {

// The list must exist. It is mapped through its scrolled window, and listHidden has to change
// along with that because comArrow goes by it.
void comShow(Com* c, bool show) {
    XtSetMappedWhenManaged(XtParent(c->list), show ? True : False);
    c->listHidden = show ? 0 : 1;
}

void comChosen(Widget, XtPointer client, XtPointer call) {
    auto* c = static_cast<Com*>(client);
    auto* cbs = static_cast<XmListCallbackStruct*>(call);
    if (!c || !cbs || !cbs->item) return;
    std::string text = xmToString(cbs->item);
    XmTextFieldSetString(c->text, const_cast<char*>(text.c_str()));
    // The row's callback gets the text widget, already holding the choice, and no call data. It
    // must not delete the combo box, which is still used below.
    if (c->itemRow && c->itemRow->callback) c->itemRow->callback(c->text, c->userData, nullptr);
    // The focus leaves the list before the list is hidden, or it would stay on a widget that
    // cannot be seen.
    focus(c->text);
    comShow(c, false);
}

void comArrow(Widget, XtPointer client, XtPointer) {
    auto* c = static_cast<Com*>(client);
    if (!c) return;
    if (c->listHidden) {
        // Makes the list first if there is none yet.
        comViewList(c);
    } else {
        focus(c->arrow);
        comShow(c, false);
    }
}

}  // namespace

Com* comCreate(Widget parent, const char* name, MnuMenu* row, const char* helpKey, void* userData,
               int layout) {
    if (!parent || !name) return nullptr;
    auto* c = new Com;
    // Kept as a pointer, not copied: comCrList reads the labels later and comChosen reads the
    // callback at each pick, so the row must live as long as the combo box.
    c->itemRow = row;
    // Copied, because the list made later needs the key as well.
    c->helpKey = helpKey ? helpKey : "";
    c->userData = userData;
    c->form = XtVaCreateManagedWidget(name, xmFormWidgetClass, parent, nullptr);
    bool left = layout & kComCaptionLeft;
    if (left)
        c->caption = XtVaCreateManagedWidget(name, xmLabelGadgetClass, c->form, XmNalignment,
                                             XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                             XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                             XmATTACH_FORM, nullptr);
    else
        c->caption = XtVaCreateManagedWidget(name, xmLabelGadgetClass, c->form, XmNalignment,
                                             XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                             XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                             XmATTACH_FORM, nullptr);
    // Made before the text field, which is attached to it on the right.
    c->arrow = XtVaCreateManagedWidget(name, xmArrowButtonGadgetClass, c->form, XmNarrowDirection,
                                       XmARROW_DOWN, XmNrightAttachment, XmATTACH_FORM,
                                       XmNbottomAttachment, XmATTACH_FORM, nullptr);
    c->text = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, c->form, XmNrightAttachment,
                                      XmATTACH_WIDGET, XmNrightWidget, c->arrow, XmNbottomAttachment,
                                      XmATTACH_FORM, nullptr);
    // With the caption on the left, arrow and field span the form's height. With the caption on
    // top, they hang below it and the field starts at the form's left edge.
    if (left) {
        XtVaSetValues(c->arrow, XmNtopAttachment, XmATTACH_FORM, nullptr);
        XtVaSetValues(c->text, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                      XmNleftWidget, c->caption, nullptr);
    } else {
        XtVaSetValues(c->arrow, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c->caption, nullptr);
        XtVaSetValues(c->text, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c->caption,
                      XmNleftAttachment, XmATTACH_FORM, nullptr);
    }
    XtAddCallback(c->arrow, XmNactivateCallback, comArrow, c);
    defMesgArea(c->text, c->helpKey.c_str(), kMesgText);
    // The arrow is half of the control: under the pointer it says what the
    // field does, or it would leave the area blank beside a field that does.
    defMesgArea(c->arrow, c->helpKey.c_str(), kMesgButton);
    return c;
}

// Makes the list on first need and does nothing when it exists. The list is a child of the form's
// parent, not of the form, so opening it does not stretch the control. visibleItems and the row's
// labels are read here once.
int comCrList(Com* c) {
    if (!c) return 0;
    if (c->list) return 1;
    Widget parent = XtParent(c->form);
    const char* name = (c->itemRow && c->itemRow->name) ? c->itemRow->name : "Liste";
    Arg args[2];
    XtSetArg(args[0], XmNvisibleItemCount, c->visibleItems);
    XtSetArg(args[1], XmNselectionPolicy, XmBROWSE_SELECT);
    c->list = XmCreateScrolledList(parent, const_cast<char*>(name), args, 2);
    Widget sw = XtParent(c->list);
    // Outside a form the list goes where the parent puts it.
    if (XmIsForm(parent))
        XtVaSetValues(sw, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c->form, XmNleftAttachment,
                      XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, c->form, XmNrightAttachment,
                      XmATTACH_OPPOSITE_WIDGET, XmNrightWidget, c->form, nullptr);
    // Hidden by not being mapped, so that it keeps its place in the form and
    // shows over its siblings without the form laying them out again.
    XtSetMappedWhenManaged(sw, False);
    // Keeps the flag in step with the unmapped window, so the first click on the arrow opens it.
    c->listHidden = 1;
    XtManageChild(c->list);
    XtManageChild(sw);
    defMesgArea(c->list, c->helpKey.c_str(), kMesgList);
    // The row's order is not kept: its labels are sorted in.
    if (c->itemRow)
        for (MnuItem* it = c->itemRow->items; it && it->label; it++) listAddItem(c->list, it->label, kListSorted);
    XtAddCallback(c->list, XmNbrowseSelectionCallback, comChosen, c);
    return 1;
}

int comAddItem(Com* c, const char* text, int flags) {
    if (!c || !text) return 0;
    // The first item added also brings in the row's own labels, since comCrList puts them in.
    if (!c->list) comCrList(c);
    return listAddItem(c->list, text, flags);
}

// Until the list is made, the row's labels are not searched: the result is 0 unless both texts are
// equal.
int comChng(Com* c, const char* oldText, const char* newText) {
    if (!c) return 0;
    return changeItem(c->list, oldText, newText, [&](const char* t) { comAddItem(c, t, kListSorted); });
}

int comDelItem(Com* c, const char* text) { return c ? deleteItem(c->list, text) : 0; }

int comDelPos(Com* c, int position, int n) { return c ? listDelPos(c->list, position, n) : 0; }

int comDisp(Com* c, const char* text) { return c ? putText(c->text, text) : 0; }

// The field takes any text and the result is 1 even if the list lacks it. If the list has it, the
// selection notifies, so comChosen runs the row's callback, moves the focus to the field and hides
// the list.
int comSelItem(Com* c, const char* text) {
    if (!c || !text) return 0;
    putText(c->text, text);
    if (c->list) listSelItem(c->list, text);
    return 1;
}

int comSelPos(Com* c, int position) {
    if (!c || position < 0 || !c->list || position > listCount(c->list)) return 0;
    // Position 0 selects the last item. The notification lets comChosen put the text into the
    // field.
    XmListSelectPos(c->list, position, True);
    // Leaves one row visible above: position 5 puts row 4 at the top, position 1 stays at 1.
    XmListSetPos(c->list, position == 0 ? 0 : std::max(position - 1, 1));
    return 1;
}

int comViewList(Com* c) {
    if (!c) return 0;
    if (!c->list) comCrList(c);
    // Mapped before the focus moves, as a hidden list could not take it.
    comShow(c, true);
    focus(c->list);
    return 1;
}

int comDisable(Com* c) {
    if (!c) return 0;
    XtSetSensitive(c->arrow, False);
    XtSetSensitive(c->text, False);
    return 1;
}

int comEnable(Com* c) {
    if (!c) return 0;
    XtSetSensitive(c->arrow, True);
    XtSetSensitive(c->text, True);
    return 1;
}

// The widgets' callbacks hold this address, so none of them may run after this.
void comDest(Com* c) { delete c; }

// ---- Radio and check-box groups ----------------------------------------

Rad* radCreate(Widget parent, MnuMenu* row, const char* helpKey, XtPointer userData, int style) {
    if (!parent || !row || !row->name) return nullptr;
    auto* r = new Rad;
    // Style 0 means a radio box; another style gives check boxes unless it contains kRadRadio.
    bool radio = style == 0 || (style & kRadRadio);
    if (radio) {
        r->box = XmCreateRadioBox(parent, const_cast<char*>(row->name), nullptr, 0);
    } else {
        Arg args[1];
        // A radio box packs in columns by itself; a plain row-column has to be told.
        XtSetArg(args[0], XmNpacking, XmPACK_COLUMN);
        r->box = XmCreateRowColumn(parent, const_cast<char*>(row->name), args, 1);
    }
    for (MnuItem* it = row->items; it && it->label; it++) {
        // The label serves as widget name, which the toggle shows as its text.
        Widget t = XtVaCreateManagedWidget(it->label, xmToggleButtonGadgetClass, r->box, nullptr);
        // Runs when the toggle goes off as well as on, so the callback has to look at the state.
        if (it->callback) XtAddCallback(t, XmNvalueChangedCallback, it->callback, userData);
        // The order of the row's items becomes the index used by radSetValue, radValue and
        // radValueNum.
        r->toggles.push_back(t);
    }
    r->count = static_cast<int>(r->toggles.size());
    defMesgArea(r->box, helpKey, kMesgGroup);
    XtManageChild(r->box);
    return r;
}

int radSetValue(Rad* r, int index) {
    // A bad index changes nothing. In a check-box group too the other toggles go off, so one is
    // left on.
    if (!r || index < 0 || index >= r->count) return 0;
    // The others go off first, quietly, so that the box's own one-of-many
    // rule finds nothing left to switch off with a notification.
    for (int i = 0; i < r->count; i++)
        if (i != index && XmToggleButtonGadgetGetState(r->toggles[i]))
            XmToggleButtonGadgetSetState(r->toggles[i], False, False);
    // Turned on with notification, so its callback runs as after a click.
    XmToggleButtonGadgetSetState(r->toggles[index], True, True);
    return 1;
}

// The first toggle that is on, or -1 for none. Several can be on in a check-box group, where
// radValueNum asks about a single one.
int radValue(Rad* r) {
    if (!r) return -1;
    for (int i = 0; i < r->count; i++)
        if (XmToggleButtonGadgetGetState(r->toggles[i])) return i;
    return -1;
}

// 1 for on, 0 for off and -1 for a bad index, so the result must not be used as a plain truth
// value.
int radValueNum(Rad* r, int index) {
    if (!r || index < 0 || index >= r->count) return -1;
    return XmToggleButtonGadgetGetState(r->toggles[index]) ? 1 : 0;
}

void radDest(Rad* r) { delete r; }

// ---- File selection ----------------------------------------------------

short FileClass = 0;

namespace {

// Ties a class flag to the text that serves as both the dialog's title and its widget name.
struct FileClassRow {
    int flag;
    const char* name;
};
// Searched from the top, and the first flag set wins: kFileOpen together with kDirNew gives a
// dialog for opening a file.
const FileClassRow kFileClasses[] = {
    {kFileOpen, "Datei Oeffnen"},       {kFileSave, "Datei Speichern"},
    {kFileSaveAs, "Datei Speichern als"}, {kFileNew, "Neue Datei"},
    {kDirOpen, "Verzeichnis Oeffnen"},  {kDirSave, "Verzeichnis Speichern"},
    {kDirSaveAs, "Verzeichnis Speichern als"}, {kDirNew, "Neues Verzeichnis"},
};

// Stands in for a missing callback, so either button still closes the dialog.
void fileClose(Widget w, XtPointer, XtPointer) { CloseFileSelection(w); }

}  // namespace

void FileOperation(Widget parent, XtCallbackProc okCallback, XtCallbackProc cancelCallback,
                   XtPointer clientData, const char* filter, int classFlags) {
    const FileClassRow* cls = nullptr;
    for (const FileClassRow& row : kFileClasses)
        if (classFlags & row.flag) {
            cls = &row;
            break;
        }
    // Set before the parent is checked, so it changes even when no dialog appears; without a known
    // flag it becomes 0. Callbacks can read it to learn which kind of dialog was asked for, until
    // the next call.
    FileClass = cls ? static_cast<short>(cls->flag) : 0;
    if (!cls || !parent) return;
    // Has to live until the dialog is created, as the argument list holds just the pointer.
    XmStr title(cls->name);
    Arg args[3];
    // Modal blocks the application's other windows, but this function does not wait: it returns at
    // once, and the answer comes through the callbacks.
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL);
    XtSetArg(args[1], XmNfileTypeMask, XmFILE_REGULAR);
    XtSetArg(args[2], XmNdialogTitle, title.s);
    Widget fsb = XmCreateFileSelectionDialog(parent, const_cast<char*>(cls->name), args, 3);
    if (!fsb) return;
    // A callback that is passed in replaces the closing one, so it has to call CloseFileSelection
    // itself.
    XtAddCallback(fsb, XmNokCallback, okCallback ? okCallback : fileClose, clientData);
    XtAddCallback(fsb, XmNcancelCallback, cancelCallback ? cancelCallback : fileClose, clientData);
    // Relies on the directory flags being numerically above the file flags. The file list is
    // greyed out, as a directory is wanted.
    if (cls->flag >= kDirOpen) {
        Widget list = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST);
        if (list) XtSetSensitive(list, False);
        Widget label = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST_LABEL);
        if (label) XtSetSensitive(label, False);
    }
    if (filter) {
        Widget field = XmFileSelectionBoxGetChild(fsb, XmDIALOG_FILTER_TEXT);
        if (field) XmTextFieldSetString(field, const_cast<char*>(filter));
        XmStr mask(filter);
        // Searches before the dialog is managed, so the filtered names are there when it appears.
        XmFileSelectionDoSearch(fsb, mask.s);
    }
    XtManageChild(fsb);
}

void CloseFileSelection(Widget dialog) {
    if (!dialog) return;
    // The toolkit puts a dialog shell around the box; destroying the box alone would leave that
    // shell behind. Under any other parent just the box goes, so the caller's window stays.
    Widget shell = XtParent(dialog);
    XtDestroyWidget(shell && XmIsDialogShell(shell) ? shell : dialog);
}

}  // namespace vantor
