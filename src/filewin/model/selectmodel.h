// The file pane's selection by pointer and keyboard, decided from the
// layout and the entries' marks alone, without the display.
#pragma once
#include "filewin/model/filelayout.h"

namespace vantor {

// Reports one entry whose selection changed (to redraw it).
using SelectChangedFn = void (*)(void* ctx, int index);

struct SelectPass {
    int selectedCount;  // entries that carry the selected mark afterwards
    int lastSelected;   // the last entry newly selected, else as given
};

// One selection pass of the rectangle spanned by (x1, y1) and (x2, y2):
// every entry it meets is selected; with `shift` and a rectangle of at most
// 4 by 4 pixels (a shift-click) such an entry is toggled instead. Without
// `shift` every entry it does not meet is deselected; with it they keep
// their marks (a shift-band adds to the selection).
SelectPass fileSelectPass(FileIcon* const* icons, int count, int x1, int y1, int x2, int y2,
                          bool shift, int lastSelected, SelectChangedFn changed, void* ctx);

// Key symbols the file pane knows (the X values, so this header needs no X
// headers).
constexpr unsigned long kKeyReturn = 0xff0d;
constexpr unsigned long kKeyHome = 0xff50;
constexpr unsigned long kKeyLeft = 0xff51;
constexpr unsigned long kKeyUp = 0xff52;
constexpr unsigned long kKeyRight = 0xff53;
constexpr unsigned long kKeyDown = 0xff54;
constexpr unsigned long kKeyPrior = 0xff55;  // Page Up
constexpr unsigned long kKeyNext = 0xff56;   // Page Down
constexpr unsigned long kKeyEnd = 0xff57;
constexpr unsigned int kKeyControlMask = 1u << 2;  // ControlMask

// What a key does in the file pane.
struct FileKey {
    enum Action {
        kNothing,  // `result` says whether there was something to move from
        kTarget,   // select `target` alone and show it
        kExec,     // open the selected entries (Return)
        kPage,     // scroll by `page` pages (-1 up, 1 down)
        kBell,     // a character that begins no name
    } action = kNothing;
    int target = -1;
    int page = 0;
    int result = 1;
};

// The references of the movement keys: L the highest selected index, F the
// lowest, where index 0 counts for F only when nothing above it is
// selected. Both 0 with nothing selected.
void fileKeyRefs(FileIcon* const* icons, int count, int* first, int* last);

// The arrow keys move to the nearest entry before F (Up, Left) or after L
// (Down, Right) in the same column (icon x less than a cell width apart) or
// row (icon y less than a cell height apart). Home and End go to the first and last
// entry; a character goes to the next name beginning with that byte after
// L, wrapping round.
FileKey fileKeyChoice(const FilePaneLayout& pane, FileIcon* const* icons, int count,
                      unsigned long key, unsigned int state);

}  // namespace vantor
