// The list editor: one column of entry field over list per text attribute
// of the members of a chain list, and the buttons Add, Mod, Del, Undo (and
// Copy, Paste when the owner can copy members). The editor knows nothing of
// the records: the owner describes the columns and passes the functions
// that read and write each attribute and build, destroy, compare and re-key
// members. Column 0 is the key that finds and orders the members.
//
// Used by the association and icon-extension lists, the toolbar editor and
// the help editor.
#pragma once
#include <X11/Intrinsic.h>

#include "foundation/chain.h"
#include "kit/controls.h"

namespace vantor {

constexpr int kMaplMaxColumns = 10;

// Placement of a new member (bits, tested in this order; none: sorted).
constexpr int kMaplAfterCurrent = 1;
constexpr int kMaplBeforeCurrent = 2;
constexpr int kMaplLast = 4;
constexpr int kMaplFirst = 8;
// Mod re-keys with setKey alone and leaves the member where it is.
constexpr int kMaplKeepPlace = 16;

using MaplGetTextFn = const char* (*)(Udch* node);
using MaplSetTextFn = int (*)(Udch* node, const char* text);  // 0 refuses
using MaplNodeHookFn = int (*)(Udch* node, void* userData);   // 0 refuses
using MaplCopyItemFn = int (*)(void* destItem, const void* srcItem);
// The entry field's validation (IsInfoFrm and its kin, controls.h).
using MaplCharTestFn = int (*)(int ch, int index);

// What the owner fills in; copied into the editor by maplCreate.
struct MaplDesc {
    int columns = 0;            // cut to kMaplMaxColumns
    Udch* list = nullptr;       // null: nothing can be added
    void* userData = nullptr;   // passed to the hooks
    const char* title = nullptr;
    int placement = 0;
    int width[kMaplMaxColumns] = {};  // relative width and field length (0: 1024)
    const char* columnName[kMaplMaxColumns] = {};
    const char* helpKey[kMaplMaxColumns] = {};
    MaplCharTestFn charTest[kMaplMaxColumns] = {};
    MaplGetTextFn getText[kMaplMaxColumns] = {};
    MaplSetTextFn setText[kMaplMaxColumns] = {};  // unused for column 0
    MaplNodeHookFn onSelect = nullptr;            // node may be null; result ignored
    UdchDestFn destroyItem = nullptr;             // null: Del insensitive
    UdchMakeFn makeItem = nullptr;                // from the key text; null: Add insensitive
    MaplNodeHookFn afterChange = nullptr;         // after Add/Mod wrote everything; 0 undoes
    MaplNodeHookFn beforeChange = nullptr;        // current node or null; 0 stops
    UdchCopyFn setKey = nullptr;                  // null: Mod only calls afterChange
    UdchCompFn compare = nullptr;                 // (item, key text)
    MaplCopyItemFn copyItem = nullptr;            // given: Copy and Paste exist
};

struct Mapl {
    MaplDesc desc;
    Udch* current = nullptr;
    Udch* clipboard = nullptr;  // an unlinked node held by Copy
    Lbx* boxes[kMaplMaxColumns] = {};
    Widget titleLabel = nullptr;
    Widget columnLabels[kMaplMaxColumns] = {};
    Widget form = nullptr;       // the owner attaches it inside its window
    Widget buttonRow = nullptr;  // extra buttons may be added to it
    Widget buttons[6] = {};      // Add, Mod, Del, Undo, Copy, Paste (the last two may be null)
    // Non-zero while an action runs; its message box may be waiting for
    // the user then, and the editor (and its window) must not be destroyed
    // under it: an owner's close refuses while this is set.
    int busy = 0;
};

// The buttons' pictures are drawn above the kit, so the program hands in
// the function that puts built-in picture `slot` on a button (flags: 1 as
// its label, 2 as its insensitive label). Unset, the buttons show their
// labels.
using MaplPixmapFn = void (*)(Widget button, int slot, int flags);
extern MaplPixmapFn maplSetPixmap;

// Builds the form (managed, named after column 0) with its columns and
// button row; the owner attaches the form and then calls maplRedisp.
// One column as the owners describe it; maplAddColumn appends it to the
// description (after the ones there, up to kMaplMaxColumns).
struct MaplColumn {
    const char* name;
    int width;
    const char* helpKey;
    MaplGetTextFn getText;
    MaplSetTextFn setText;  // null for the key column
    MaplCharTestFn charTest;
};
void maplAddColumn(MaplDesc& desc, const MaplColumn& column);

Mapl* maplCreate(Widget parent, const MaplDesc& desc);
int maplRedisp(Mapl* m);
int maplDisp(Mapl* m, const char* key);
void maplDest(Mapl* m);
int maplAdd(Mapl* m);
int maplMod(Mapl* m);
int maplDel(Mapl* m);
int maplUndo(Mapl* m);
int maplCopy(Mapl* m);
int maplPaste(Mapl* m);

}  // namespace vantor
