/*
 * Decides what a pointer rectangle or a key selects. The pointer pass writes the marks straight
 * into the entries' flags; the key functions read those same flags to find where a movement or a
 * type-ahead search starts. A key changes no mark itself, it only yields a FileKey for the caller
 * to act on. Icons without a DirEntry are passed over by the pointer pass and the search, but an
 * arrow key goes by position alone and can land on one.
 */
#include "filewin/model/selectmodel.h"

#include <cstdlib>

#include "dirmodel/direntry.h"
#include "filewin/model/dropmodel.h"

namespace vantor {

namespace {

DirEntry* entryAt(FileIcon* const* icons, int i) { return DirEntryOf(icons[i]->entry); }

bool selectedAt(FileIcon* const* icons, int i) {
    const DirEntry* e = entryAt(icons, i);
    return e && (e->flags & dirFlagSelected);
}

}  // namespace

SelectPass fileSelectPass(FileIcon* const* icons, int count, int x1, int y1, int x2, int y2,
                          bool shift, int lastSelected, SelectChangedFn changed, void* ctx) {
    const bool shiftClick = shift && std::abs(x2 - x1) <= 4 && std::abs(y2 - y1) <= 4;
    SelectPass r{0, lastSelected};
    for (int i = 0; i < count; ++i) {
        DirEntry* e = entryAt(icons, i);
        if (!e) continue;
        const bool was = e->flags & dirFlagSelected;
        bool now = was;
        if (filePointsTo(*icons[i], x1, y1, x2, y2))
            now = shiftClick ? !was : true;
        else if (!shift)
            now = false;
        // The flag is written before `changed` is called, so a redraw from the callback sees the
        // new mark.
        if (now != was) {
            if (now)
                e->flags |= dirFlagSelected;
            else
                e->flags &= ~dirFlagSelected;
            if (now) r.lastSelected = i;
            if (changed) changed(ctx, i);
        }
        if (now) ++r.selectedCount;
    }
    return r;
}

void fileKeyRefs(FileIcon* const* icons, int count, int* first, int* last) {
    int f = -1, l = 0;
    for (int i = 0; i < count; ++i) {
        if (!selectedAt(icons, i)) continue;
        l = i;
        // Index 0 gives way to the next selected one: marks on 0, 3 and 5 give first 3 and last 5,
        // a mark on 0 alone gives 0 and 0.
        if (f < 0 || f == 0) f = i;  // 0 only while nothing above it
    }
    *first = f < 0 ? 0 : f;
    *last = l;
}

FileKey fileKeyChoice(const FilePaneLayout& pane, FileIcon* const* icons, int count,
                      unsigned long key, unsigned int state) {
    FileKey k;
    int f = 0, l = 0;
    fileKeyRefs(icons, count, &f, &l);
    const int c = count;
    auto target = [&](int t) {
        k.action = FileKey::kTarget;
        k.target = t;
    };
    // Takes the first entry in scan order that shares the column or row of `ref`. If none does, k
    // stays kNothing with result 1.
    auto near = [&](int from, int to, int step, int ref, bool byX) {
        const int limit = byX ? pane.cellWidth : pane.cellHeight;
        const int refPos = byX ? icons[ref]->iconX : icons[ref]->iconY;
        for (int i = from; step < 0 ? i >= to : i <= to; i += step) {
            const int pos = byX ? icons[i]->iconX : icons[i]->iconY;
            // less than a cell apart: the neighbouring column (row) is a
            // whole cell away and must not count as the same one
            if (std::abs(pos - refPos) < limit) {
                target(i);
                return;
            }
        }
    };
    switch (key) {
    case kKeyReturn:
        k.action = FileKey::kExec;
        return k;
    case kKeyPrior:
    case kKeyNext:
        k.action = FileKey::kPage;
        k.page = key == kKeyPrior ? -1 : 1;
        return k;
    case kKeyHome:
    case kKeyEnd:
        if (c == 0) {
            k.result = 0;  // no entry to go to
            return k;
        }
        target(key == kKeyHome ? 0 : c - 1);
        return k;
    case kKeyUp:
    case kKeyLeft:
        // 0 and 0 stands for entry 0 alone or no selection at all; neither has anything before it.
        if (c == 0 || (f == 0 && l == 0)) {
            k.result = 0;
            return k;
        }
        near(f - 1, 0, -1, f, key == kKeyUp);
        return k;
    case kKeyDown:
    case kKeyRight:
        if (c == 0 || (f == c - 1 && l == c - 1)) {
            k.result = 0;
            return k;
        }
        // A lower entry is selected too, or the test above would have returned, so the selection
        // shrinks to the last entry.
        if (l == c - 1)
            target(c - 1);
        else
            near(l + 1, c - 1, 1, l, key == kKeyDown);
        return k;
    default:
        break;
    }
    // 256 passes this test but begins() refuses it, so it ends in the bell.
    if (key < 32 || key > 256 || (state & kKeyControlMask)) return k;
    // Type-ahead. With nothing selected the search starts at the first
    // entry: there is no selected one to begin after.
    const bool any = l > 0 || (c > 0 && selectedAt(icons, 0));
    const int start = any ? l + 1 : 0;
    const int byte = static_cast<int>(key & 0xff);
    auto begins = [&](int i) {
        const DirEntry* e = entryAt(icons, i);
        return key != 256 && e && e->name && static_cast<unsigned char>(e->name[0]) == byte;
    };
    for (int i = start; i < c; ++i)
        if (begins(i)) {
            target(i);
            return k;
        }
    // Wraps round to the entries before L: with l = 3 of 10 entries the first loop tries 4 to 9
    // and this one 0 to 2. With nothing selected start is 0 and this loop is empty.
    for (int i = 0; i < start - 1 && i < c; ++i)
        if (begins(i)) {
            target(i);
            return k;
        }
    k.action = FileKey::kBell;
    return k;
}

}  // namespace vantor
