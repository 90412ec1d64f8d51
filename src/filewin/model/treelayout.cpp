/*
 * Places the directory tree's lines and answers questions about them. treeSetLines flattens the
 * tree into the line array, then treeLayout gives each line its boxes and sets the pitch; the hit
 * tests, connectors and scroll amounts read those results, so they need both steps done first.
 * Boxes are in content coordinates: the pane shows y from -treeScrollY to treeHeight -
 * treeScrollY.
 */
#include "filewin/model/treelayout.h"

#include <algorithm>
#include <cstring>
#include "dirmodel/dirtree.h"

namespace vantor {

int treeSetLines(std::vector<TreeLine>& lines, Udch* list, int first) {
    if (!list) return first;
    const int limit = static_cast<int>(lines.size());
    int n = first;
    for (Udch* p = list->next; p && n < limit; p = p->next) {
        lines[n] = TreeLine{};
        lines[n].node = p;
        ++n;
        DirTreeNode* t = DirTreeNodeOf(p);
        // A subtree's lines directly follow their parent, and the returned index is where the next
        // sibling goes. A full array ends the loop at each level.
        if (t && t->subtree) n = treeSetLines(lines, t->subtree, n);
    }
    return n;
}

void treeLayout(TreePaneLayout& pane, int iw, int ih, const TreeText& text) {
    const int nh = text.ascent + text.descent;
    pane.treeLineHeight = std::max(ih, nh);
    pane.treeContentWidth = 0;
    int y = pane.treeMarginY;
    for (TreeLine& line : pane.treeLines) {
        const DirTreeNode* t = DirTreeNodeOf(line.node);
        const char* name = (t && t->name) ? t->name : "";
        int nw = text.width ? text.width(text.ctx, name, static_cast<int>(strlen(name))) : 0;
        int level = t ? t->level : 0;
        line.iconRect = TreeRect{level * iw + pane.treeMarginX, y + (std::max(ih, nh) - ih) / 2, iw, ih};
        line.nameRect = TreeRect{line.iconRect.x + iw + 2, y + (std::max(nh, ih) - nh) / 2, nw, nh};
        pane.treeContentWidth = std::max(pane.treeContentWidth, line.nameRect.x + nw);
        // The taller box starts at y, which keeps the step uniform: ih 16 and nh 20 put the icon
        // at y + 2, the name at y and the next line at y + 22. treeVisibleRange depends on this.
        y = std::max(line.iconRect.y + ih, line.nameRect.y + nh) + 2;
    }
    pane.treeContentHeight = y;
    pane.treeLinePitch = pane.treeLines.empty() ? 0 : std::max(ih, nh) + 2;
}

bool treePointsInLine(const TreeLine& l, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return x1 >= l.iconRect.x && y1 >= l.iconRect.y && x2 <= l.nameRect.x + l.nameRect.width &&
           y2 <= l.nameRect.y + l.nameRect.height;
}

bool treePointsInExpander(const TreeLine& l, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int ix = l.iconRect.x, iy = l.iconRect.y, iw = l.iconRect.width, ih = l.iconRect.height;
    // Follows the box that treeConnectors draws, so the two must change together: ix 37, iy 5 and
    // a 16 by 16 icon give a box of x 25 to 33, y 9 to 17, and a hit area of x 22 to 36, y 6 to
    // 20.
    return x1 >= ix + iw / 4 - iw - 3 && y1 >= iy + ih / 4 - 3 && x2 <= ix - iw / 4 + 3 &&
           y2 <= iy + ih - ih / 4 + 3;
}

bool treeLineVisible(const TreePaneLayout& pane, const TreeLine& l) {
    return !(l.iconRect.y > pane.treeHeight - pane.treeScrollY ||
             l.iconRect.y + l.iconRect.height < -pane.treeScrollY);
}

void treeVisibleRange(const TreePaneLayout& pane, int* first, int* last) {
    const int count = static_cast<int>(pane.treeLines.size());
    if (pane.treeLinePitch <= 0 || count == 0) {
        *first = *last = 0;
        return;
    }
    // Inverts top = treeMarginY + i * pitch, widened at both ends because the division truncates.
    // Pitch 20, margin 5, scroll -100 and height 200 give 95 / 20 - 1 = 3 and 295 / 20 + 2 = 16.
    long top = static_cast<long>(-pane.treeScrollY) - pane.treeMarginY;
    long bottom = static_cast<long>(pane.treeHeight) - pane.treeScrollY - pane.treeMarginY;
    *first = static_cast<int>(std::max(0L, std::min<long>(count, top / pane.treeLinePitch - 1)));
    *last = static_cast<int>(std::max(0L, std::min<long>(count, bottom / pane.treeLinePitch + 2)));
}

std::vector<TreeSegment> treeConnectors(const TreeLine& l, int level, bool hasSub, bool expanded,
                                        bool last, bool (*vlineAvail)(void*, int), void* ctx,
                                        int space) {
    std::vector<TreeSegment> out;
    const int ix = l.iconRect.x, iy = l.iconRect.y, iw = l.iconRect.width, ih = l.iconRect.height;
    const int top = std::min(iy, l.nameRect.y);
    const int h = std::max(ih, l.nameRect.height);
    for (int c = 0; c < level; ++c) {
        if (c == 0) {
            const int x0 = ix - iw / 2;
            // With an expander the lines stop at the box's edges, a quarter in; without one they
            // meet in the middle.
            const int q = hasSub ? 4 : 2;
            out.push_back({TreeSegment::kLine, x0, top - space, x0, iy + ih / q});
            if (!last) out.push_back({TreeSegment::kLine, x0, iy + ih - ih / q, x0, top + h});
            out.push_back({TreeSegment::kLine, ix - iw / q, iy + ih / 2, ix, iy + ih / 2});
            if (hasSub) {
                out.push_back({TreeSegment::kBox, ix - iw + iw / 4, iy + ih / 4, iw / 2, ih / 2});
                out.push_back({TreeSegment::kLine, ix - iw + iw / 4 + 2, iy + ih / 2, ix - iw / 4 - 2,
                               iy + ih / 2});
                if (!expanded)
                    out.push_back({TreeSegment::kLine, ix - iw / 2, iy + ih / 4 + 2, ix - iw / 2,
                                   iy + ih - ih / 4 - 2});
            }
        } else {
            // The column of the ancestor c levels up: ix 37 and iw 16 give 13 for c = 1, where the
            // parent at ix 21 has its own line.
            const int x = ix - c * iw - iw / 2;
            if (vlineAvail && vlineAvail(ctx, c))
                out.push_back({TreeSegment::kLine, x, top - space, x, top + h});
        }
    }
    return out;
}

int treeShowVertical(const TreePaneLayout& pane, const TreeLine& l) {
    const int top = std::min(l.iconRect.y, l.nameRect.y);
    const int bottom = std::max(l.iconRect.y + l.iconRect.height, l.nameRect.y + l.nameRect.height);
    // in the scroll bar's steps, which take the gap below each line too:
    // counted in bare line heights, a far line overshoots by 2 pixels a line
    const int h = std::max(1, pane.treeLineHeight + 2);
    // Negative scrolls up. Both divisions round away from 0, so a line hidden by part of a step
    // gets a whole one: h 18, scroll -36 and top 5 give -48 / 18 = -2.
    if (top < -pane.treeScrollY) return (pane.treeScrollY + top - h + 1) / h;
    if (pane.treeHeight - pane.treeScrollY < bottom)
        return (bottom + pane.treeScrollY + h - pane.treeHeight - 1) / h;
    return 0;
}

int treeShowHorizontal(const TreePaneLayout& pane, const TreeLine& l) {
    const int left = std::min(l.iconRect.x, l.nameRect.x);
    const int right = std::max(l.iconRect.x + l.iconRect.width, l.nameRect.x + l.nameRect.width);
    if (left < -pane.treeScrollX) return left + pane.treeScrollX;
    // A right edge at 150 in a pane 100 wide, scrolled to -30, gives 20.
    if (pane.treeWidth - pane.treeScrollX < right) return right + pane.treeScrollX - pane.treeWidth;
    return 0;
}

int treeShowChildren(const TreePaneLayout& pane, const TreeLine& e, const TreeLine& lastChild) {
    const int iy = e.iconRect.y, ih = e.iconRect.height;
    if (iy <= -pane.treeScrollY) return 0;
    const int bottom = lastChild.iconRect.y + lastChild.iconRect.height;
    if (bottom <= pane.treeHeight - pane.treeScrollY) return 0;
    // The lesser of the children's height plus a line and the room above the expanded line less
    // one icon. With iy 105, ih and line height 16, no scroll and bottom 247 that is min(143, 89)
    // = 89, or 4 lines.
    int amount = std::min(bottom + pane.treeLineHeight - iy - ih + 1, iy + pane.treeScrollY - ih);
    return amount / (pane.treeLineHeight + 2);
}

int treeKeyTarget(unsigned long key, int cur, int count, int page) {
    const int last = count - 1;
    if (count <= 0) return -1;
    switch (key) {
    case kTreeKeyHome:
        return cur == 0 ? -1 : 0;
    case kTreeKeyUp:
        return cur == 0 ? -1 : cur - 1;
    case kTreeKeyDown:
        return cur >= last ? -1 : cur + 1;
    case kTreeKeyPrior:
        return cur == 0 ? -1 : std::max(cur - (page + 1), 0);
    case kTreeKeyNext:
        // Stops at the last line: from 25 of 30 lines with a page of 10 this gives min(34, 29) =
        // 29.
        return cur >= last ? -1 : std::min(cur + page - 1, last);
    case kTreeKeyEnd:
        return cur >= last ? -1 : last;
    default:
        return -1;
    }
}

}  // namespace vantor
