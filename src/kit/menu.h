// Menu bars built from static tables. A menu table lists the pull-downs; each
// row points to an item table with the entries and their callbacks. The
// builder writes the widgets it makes back into the tables, which are shared
// by all windows of a kind: copy out what you need right after mnuMake.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

struct MnuMenu;

// One entry of a pull-down; an item table ends with a row whose label is null.
// Reserved labels: "SEPARATOR" (a line), "RULE" (an empty gap; both are
// separator gadgets named "SEPARATOR") and "SPECIAL": nothing is built, and
// the row's callback is called once per build as
// callback(pull-down, client data, nullptr) to add entries of its own.
struct MnuItem {
    XtCallbackProc callback;  // activateCallback, with mnuMake's client data
    const char* label;        // widget name, label and resource name; 1st char = mnemonic
    short sensitive;          // 0: created insensitive
    MnuMenu* submenu;         // optional: the item becomes a cascade to these items
    Widget widget;            // out: the item (null for "SPECIAL")
};

// One pull-down; a menu table ends with a row whose name is null.
struct MnuMenu {
    const char* name;         // pull-down and cascade name and label; 1st char = mnemonic
    MnuItem* items;
    short sensitive;          // 0: the cascade is created insensitive
    XtCallbackProc callback;  // unused by menus; the list-wide callback of lists
    Widget pulldown;          // out
    Widget cascade;           // out
};

// A help key for one item: the pull-down's name, the item's label and the key.
// Kept apart from the item rows so that the tables need not change; a list
// ends with a row whose menu is null.
struct MnuHelp {
    const char* menu;
    const char* item;
    const char* key;
};

// Hooks the items that mnuMake has just built from `menus` to their help
// keys: while an item is highlighted its window's message area shows the
// key's status line, which goes when the item is left or the menu closes,
// and the Help key on it opens its help page. Rows naming no push button built
// there (an unknown label, a separator, a cascade) are reported on stderr and
// skipped.
void mnuHelpKeys(MnuMenu* menus, const MnuHelp* keys);

// Builds a menu bar "menubar" in parent (a main window) from the table and
// manages it. Returns null for a null table or when the bar cannot be made;
// menus built before a failing pull-down or cascade stay in place.
Widget mnuMake(Widget parent, MnuMenu* menus, XtPointer clientData);

}  // namespace vantor
