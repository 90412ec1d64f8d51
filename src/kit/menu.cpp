#include "kit/menu.h"

#include <cstdio>
#include <cstring>
#include <Xm/Xm.h>
#include <Xm/CascadeBG.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>

#include "kit/window.h"

namespace vantor {

// The first byte serves directly as the keysym, since Latin-1 keysyms equal their character codes:
// "File" gives 0x46, the keysym for F. Going through unsigned char keeps a byte such as 0xE9 from
// becoming a negative number and then a huge keysym.
static KeySym mnuMnemonic(const char* label) {
    return (label && label[0]) ? static_cast<KeySym>(static_cast<unsigned char>(label[0])) : NoSymbol;
}

// Declared early because filling a pull-down and making a cascade item call each other.
static void mnuFillPulldown(Widget pulldown, MnuItem* items, XtPointer clientData);

// A cascading item: the rows of the sub-table's first menu in a pull-down of
// their own, hung on a cascade button named by the item's label. No table of
// the system uses one yet; the plain reading (a push button holding a menu
// bar) cannot work, since a gadget takes no children.
static Widget mnuMakeCascadeItem(Widget pulldown, MnuItem* item, XtPointer clientData) {
    MnuMenu* sub = item->submenu;
    Widget subPane = XmCreatePulldownMenu(pulldown, const_cast<char*>(item->label), nullptr, 0);
    if (!subPane) return nullptr;
    Widget w = XtVaCreateWidget(item->label, xmCascadeButtonGadgetClass, pulldown,
                                XmNsubMenuId, subPane, XmNmnemonic, mnuMnemonic(item->label),
                                XmNsensitive, (XtArgVal)(item->sensitive ? True : False), nullptr);
    // Only the first row of the sub-table is read; if that is already the end row, the cascade
    // opens an empty pane.
    if (sub->name) {
        sub->pulldown = subPane;
        sub->cascade = w;
        mnuFillPulldown(subPane, sub->items, clientData);
    }
    return w;
}

static void mnuFillPulldown(Widget pulldown, MnuItem* items, XtPointer clientData) {
    for (MnuItem* it = items; it && it->label; it++) {
        Widget w;
        if (!strcmp(it->label, "SEPARATOR") || !strcmp(it->label, "RULE")) {
            w = XtVaCreateWidget("SEPARATOR", xmSeparatorGadgetClass, pulldown, nullptr);
            if (w && !strcmp(it->label, "RULE")) XtVaSetValues(w, XmNseparatorType, XmNO_LINE, nullptr);
            it->widget = w;
            // Separator rows never get callbacks, whatever the table says.
            if (w) XtManageChild(w);
            continue;
        }
        if (!strcmp(it->label, "SPECIAL")) {
            it->widget = nullptr;
            // Runs while the pull-down is being filled, so entries it creates land between those
            // of the rows before and after it.
            if (it->callback) it->callback(pulldown, clientData, nullptr);
            continue;
        }
        if (it->submenu) {
            w = mnuMakeCascadeItem(pulldown, it, clientData);
        } else {
            // Sensitivity is widened to XtArgVal because the toolkit reads variable arguments at
            // that size.
            w = XtVaCreateWidget(it->label, xmPushButtonGadgetClass, pulldown,
                                 XmNmnemonic, mnuMnemonic(it->label),
                                 XmNsensitive, (XtArgVal)(it->sensitive ? True : False), nullptr);
            if (w && it->callback) XtAddCallback(w, XmNactivateCallback, it->callback, clientData);
        }
        it->widget = w;
        if (w) XtManageChild(w);
    }
}

// A pull-down without one managed entry still posts and takes the
// keyboard and pointer, but shows as a few pixels of shadow: the user sees
// no menu and every key is dead until Escape. So before any pull-down
// posts, one that has nothing to show shows an insensitive "(empty)" row,
// and the row goes again once real entries are there.
static const char* const kEmptyRow = "(empty)";

static void mnuNeverEmptyCB(Widget cascade, XtPointer, XtPointer) {
    Widget pane = nullptr;
    XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
    if (!pane) return;
    WidgetList kids = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &count, nullptr);
    Widget row = nullptr;
    bool entries = false;
    for (Cardinal i = 0; i < count; ++i) {
        if (!strcmp(XtName(kids[i]), kEmptyRow) && XmIsPushButtonGadget(kids[i]))
            row = kids[i];
        else if (XtIsManaged(kids[i]))
            entries = true;
    }
    if (entries) {
        if (row && XtIsManaged(row)) XtUnmanageChild(row);
        return;
    }
    if (!row) row = XtVaCreateWidget(kEmptyRow, xmPushButtonGadgetClass, pane, XmNsensitive, False, nullptr);
    if (row) XtManageChild(row);
}

Widget mnuMake(Widget parent, MnuMenu* menus, XtPointer clientData) {
    if (!menus || !parent) return nullptr;
    Widget bar = XmCreateMenuBar(parent, const_cast<char*>("menubar"), nullptr, 0);
    if (!bar) return nullptr;
    for (MnuMenu* m = menus; m->name; m++) {
        Widget pulldown = XmCreatePulldownMenu(bar, const_cast<char*>(m->name), nullptr, 0);
        if (!pulldown) break;
        m->pulldown = pulldown;
        mnuFillPulldown(pulldown, m->items, clientData);
        Widget cascade = XtVaCreateManagedWidget(m->name, xmCascadeButtonGadgetClass, bar,
                                                 XmNsubMenuId, pulldown,
                                                 XmNmnemonic, mnuMnemonic(m->name),
                                                 XmNsensitive, (XtArgVal)(m->sensitive ? True : False),
                                                 nullptr);
        m->cascade = cascade;
        if (!cascade) break;
        XtAddCallback(cascade, XmNcascadingCallback, mnuNeverEmptyCB, nullptr);
    }
    XtManageChild(bar);
    return bar;
}

static MnuMenu* mnuFindMenu(MnuMenu* menus, const char* name) {
    for (MnuMenu* m = menus; m && m->name; m++)
        if (!strcmp(m->name, name)) return m;
    return nullptr;
}

static MnuItem* mnuFindItem(MnuItem* items, const char* label) {
    for (MnuItem* it = items; it && it->label; it++)
        if (!strcmp(it->label, label)) return it;
    return nullptr;
}

void mnuHelpKeys(MnuMenu* menus, const MnuHelp* keys) {
    if (!menus || !keys) return;
    for (const MnuHelp* k = keys; k->menu; k++) {
        // Only rows of the table passed in are searched, so items of a nested sub-table need a
        // call with that sub-table. With duplicate names the first match wins.
        MnuMenu* m = mnuFindMenu(menus, k->menu);
        MnuItem* it = (m && k->item) ? mnuFindItem(m->items, k->item) : nullptr;
        // Separators and cascades have no arm callback to hang a text on.
        if (!it || !it->widget || !XmIsPushButtonGadget(it->widget)) {
            fprintf(stderr, "mnuHelpKeys: no item \"%s\" in menu \"%s\" for %s\n", k->item ? k->item : "",
                    k->menu, k->key ? k->key : "");
            continue;
        }
        // defMesgArea keeps its own copy of the key, so the help table need not outlive this call.
        defMesgArea(it->widget, k->key, kMesgMenu);
    }
}

}  // namespace vantor
