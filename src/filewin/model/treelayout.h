// Geometry of the tree pane, free of the display: the list of visible tree
// lines built from the directory tree, where each line's icon and name go,
// the connector lines and expander box of a line, hit tests, the scroll
// amounts that bring a line into view, and the keyboard's choice of line.
//
// Like the file pane, the tree pane's drawing window keeps the pane's size;
// it shows the slice of the laid-out lines at (-treeScrollX, -treeScrollY).
#pragma once
#include <cstdint>
#include <vector>
#include "foundation/chain.h"

namespace vantor {

struct TreeRect {
    int x, y, width, height;
};

// One visible node of the directory tree.
struct TreeLine {
    TreeRect iconRect;
    TreeRect nameRect;
    Udch* node;  // the tree node (DirTreeNode) shown on this line
};

// The tree pane's layout fields of a file window (the window record derives
// from this).
struct TreePaneLayout {
    std::vector<TreeLine> treeLines;   // pre-order; treeLineCount == size()
    int treeLineCount = 0;
    int treeCurrent = 0;
    int treeLinesChanged = 0;
    int treeLineHeight = 16;
    int treeMarginX = 5, treeMarginY = 5;
    int treeWidth = 0, treeHeight = 0;
    int treeScrollX = 0, treeScrollY = 0;  // 0 or negative
    int treeContentWidth = 0, treeContentHeight = 0;
    int treeSoftIndex = 0, treeCopyIndex = 0;
    int treeLinePitch = 0;  // distance between line tops, uniform (0: no lines)
};

// Fills `lines` (already sized) from the tree list `list` in pre-order,
// from index `first` on, while the index is below the size: each line gets
// its node and zero boxes. Returns the next free index.
int treeSetLines(std::vector<TreeLine>& lines, Udch* list, int first);

// Text measuring for the layout.
struct TreeText {
    void* ctx = nullptr;
    int ascent = 0, descent = 0;
    int (*width)(void* ctx, const char* text, int len) = nullptr;
};

// Lays out all lines: folder icons `iconW` x `iconH` (slot 116), indented one
// icon width per level, names beside them. Sets treeLineHeight, the content
// size and the line pitch.
void treeLayout(TreePaneLayout& pane, int iconW, int iconH, const TreeText& text);

// Outer box of a line (icon to the end of the name).
bool treePointsInLine(const TreeLine& line, int x1, int y1, int x2, int y2);
// The expander box grown by 3 pixels on every side.
bool treePointsInExpander(const TreeLine& line, int x1, int y1, int x2, int y2);

// Vertical visibility of a line.
bool treeLineVisible(const TreePaneLayout& pane, const TreeLine& line);

// The range of lines that can be visible, found from the scroll offset and
// the uniform pitch: [first, last). Lines outside it are not visible.
void treeVisibleRange(const TreePaneLayout& pane, int* first, int* last);

// A segment or box of the drawing of one line's connectors.
struct TreeSegment {
    enum Kind { kLine, kBox } kind;
    int x1, y1, x2, y2;  // kBox: x1, y1 = corner, x2, y2 = width, height
};

// The connector lines, expander box and its sign for a line. `hasSub`: the
// directory has subdirectories; `expanded`: the node has a subtree; `last`:
// the node carries treeLast; `vlineAvail(c)` whether the ancestor c levels
// up has a following sibling.
std::vector<TreeSegment> treeConnectors(const TreeLine& line, int level, bool hasSub,
                                        bool expanded, bool last,
                                        bool (*vlineAvail)(void* ctx, int c), void* ctx,
                                        int spaceBetweenLines);

// Scroll amounts that bring a line's box into view: the vertical one in
// scroll steps (treeLineHeight + 2 pixels), the horizontal one in pixels.
// 0 when the line already shows.
int treeShowVertical(const TreePaneLayout& pane, const TreeLine& line);
int treeShowHorizontal(const TreePaneLayout& pane, const TreeLine& line);

// After expanding `expanded`, the number of lines to scroll down so that its
// last child `lastChild` shows, without pushing the expanded line above the
// top. 0 for nothing to do.
int treeShowChildren(const TreePaneLayout& pane, const TreeLine& expanded,
                     const TreeLine& lastChild);

// Keys of the tree pane that move the current line (X key symbols).
constexpr unsigned long kTreeKeyHome = 0xff50, kTreeKeyLeft = 0xff51, kTreeKeyUp = 0xff52,
                        kTreeKeyRight = 0xff53, kTreeKeyDown = 0xff54, kTreeKeyPrior = 0xff55,
                        kTreeKeyNext = 0xff56, kTreeKeyEnd = 0xff57;

// The target line of a movement key Home, Up, Down, Prior, Next, End from
// the current line `cur` of `count` with `page` lines to a page; -1 when the
// key leads nowhere. Left, Right and characters need the tree and are the
// caller's.
int treeKeyTarget(unsigned long key, int cur, int count, int page);

}  // namespace vantor
