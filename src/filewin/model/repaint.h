// What of a file window must be painted again. Loading, commands and input
// only mark the parts they changed; one pass of the view paints each marked
// part once, however often it was marked in between.
#pragma once

namespace vantor {

enum RepaintPart : unsigned {
    kPaintFiles = 1u,   // the file pane's visible entries
    kPaintTree = 2u,    // the tree pane's visible lines
    kPaintStatus = 4u,  // the status line
    kPaintTitle = 8u,   // the window's title
    // The pane is cleared before it is painted: entries moved, went or came
    // (without it, only what is drawn over changes).
    kClearFiles = 16u,
    kClearTree = 32u,
    // The file pane is laid out again before it is painted (its columns
    // grew while the statuses were read).
    kLayoutFiles = 64u,
};

constexpr unsigned kPaintPanes = kPaintFiles | kPaintTree;
constexpr unsigned kPaintAll = kPaintFiles | kPaintTree | kPaintStatus | kPaintTitle;

struct RepaintMask {
    unsigned pending = 0;

    // Clearing a pane implies painting it.
    void mark(unsigned parts) {
        if (parts & kClearFiles) parts |= kPaintFiles;
        if (parts & kClearTree) parts |= kPaintTree;
        if (parts & kLayoutFiles) parts |= kPaintFiles | kClearFiles;
        pending |= parts;
    }
    bool marked(unsigned part) const { return (pending & part) != 0; }
    bool empty() const { return pending == 0; }
    // What the pass paints; the mask is empty afterwards, so whatever the
    // painting itself marks waits for the next pass.
    unsigned take() {
        unsigned p = pending;
        pending = 0;
        return p;
    }
};

}  // namespace vantor
