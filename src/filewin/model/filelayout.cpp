/*
 * Places the icon and name boxes of a pane's entries and answers from them what a scroll position
 * shows. fileLayout resets the content size and row index, sets the view's cell size and hands
 * over to the placement routine of the view, which grows the content size entry by entry. The
 * visibility and scrolling functions then only read the results, so they need a layout made for
 * the current view, pane size and entries. Details column widths live in the pane and outlast a
 * layout when the caller measures them.
 */
#include "filewin/model/filelayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vantor {

static int textWidth(const LayoutText& t, const char* s) {
    return (s && t.width) ? t.width(t.ctx, s, static_cast<int>(strlen(s))) : 0;
}

static const char* entryName(const LayoutText& t, Udch* entry) {
    const char* n = t.name ? t.name(t.ctx, entry) : nullptr;
    return n ? n : "";
}

int fileNameLimit(const FilePaneLayout& pane) {
    if (pane.paneWidth <= 0) return std::numeric_limits<int>::max();
    // A pane 500 wide allows 200 pixels; one 200 wide would allow 80 and is raised to 120.
    return std::max(kMinNameLimit, pane.paneWidth * 2 / 5);
}

int fileColumnWidth(const FilePaneLayout& pane, int k) {
    if (k < 0 || k >= kDetailsColumns) return 0;
    const int w = pane.columnWidths[k];
    if (k != kNameColumn) return w;
    const int limit = fileNameLimit(pane);
    // Stored widths include the gap, so it is taken off before comparing: with a limit of 200, a
    // stored 415 becomes 215. Adding the gap to the limit first would overflow while the limit is
    // the largest int.
    return w - kColumnGap > limit ? limit + kColumnGap : w;
}

// The row spans every column the longest text has.
static void sumColumns(FilePaneLayout& pane) {
    int sum = 0;
    for (int i = 0; i < pane.detailsFields; ++i) sum += fileColumnWidth(pane, i);
    // The last column needs no gap after it: widths 65 and 45 make a row of 95.
    pane.detailsWidth = pane.detailsFields > 0 ? sum - kColumnGap : 0;
}

std::string fileElide(const char* name, int maxWidth, const LayoutText& text,
                      const char* ellipsis) {
    std::string full = name ? name : "";
    if (!text.width || textWidth(text, full.c_str()) <= maxWidth) return full;
    const std::string dots = ellipsis ? ellipsis : "...";
    const size_t n = full.size();
    // the most bytes kept that still fit, found by halving: the width
    // grows with what is kept
    auto make = [&](size_t keep) {
        // Counted in bytes, with the odd one going to the front: keep 5 takes 3 from the start and
        // 2 from the end.
        const size_t head = (keep + 1) / 2, tail = keep / 2;
        return full.substr(0, head) + dots + full.substr(n - tail);
    };
    // The search keeps at least one byte on each side and leaves out at least one; a two-byte name
    // has no such split and skips it.
    size_t lo = 2, hi = n > 0 ? n - 1 : 0;
    if (hi < lo) return make(std::min<size_t>(n, 2));
    // This is the shortest form, returned even when it is wider than maxWidth. Past this test lo
    // is known to fit, which the search relies on.
    if (textWidth(text, make(lo).c_str()) > maxWidth) return make(lo);
    while (lo < hi) {
        // Rounding up lets the search end: with lo 4 and hi 5, rounding down would pick 4 again
        // and again.
        const size_t mid = (lo + hi + 1) / 2;
        if (textWidth(text, make(mid).c_str()) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return make(lo);
}

// Grows the content size to take in one placed entry.
static void extendContent(FilePaneLayout& pane, const FileIcon& ic) {
    int right = std::max(ic.iconX + ic.iconW, ic.nameX + ic.nameW) + 1;
    int bottom = std::max(ic.iconY + ic.iconH, ic.nameY + ic.nameH) + 1;
    pane.contentWidth = std::max(pane.contentWidth, right);
    pane.contentHeight = std::max(pane.contentHeight, bottom);
}

// Icon and name of a small or details row whose cell starts at (x, y).
static void placeRow(const FilePaneLayout& pane, FileIcon& ic, int x, int y, int nameH) {
    // nameW is left to the callers, which must set it before extendContent reads it.
    ic.iconW = ic.iconH = kSmallIcon;
    ic.nameH = nameH;
    ic.iconX = x;
    ic.iconY = (kSmallIcon < pane.nameHeight) ? y + (pane.nameHeight - kSmallIcon) / 2 : y;
    ic.nameX = x + kSmallIcon + kNameGap;
    ic.nameY = y + (std::max(kSmallIcon, nameH) - nameH) / 2;
}

// Rows wrap at the pane's width; each cell is centred over the wider of the
// cell, the name and the icon.
static void layoutLarge(FilePaneLayout& pane, FileIcon* const* icons, int count,
                        const LayoutText& text) {
    const int nameH = text.ascent + text.descent;
    const int limit = fileNameLimit(pane);
    int x = pane.marginX, y = pane.marginY;
    for (int i = 0; i < count; ++i) {
        FileIcon& ic = *icons[i];
        bool measured = ic.image && ic.imageW > 0 && ic.imageH > 0;
        ic.iconW = measured ? ic.imageW : pane.iconWidth;
        ic.iconH = measured ? ic.imageH : pane.iconHeight;
        ic.depth = ic.image ? ic.imageDepth : 0;
        ic.nameW = std::min(textWidth(text, entryName(text, ic.entry)), limit);
        ic.nameH = nameH;
        int h = std::max({pane.cellWidth, ic.nameW, ic.iconW});
        bool newRow = (i == 0);
        if (x + h > pane.paneWidth) {
            x = pane.marginX;
            // contentHeight already lies below every entry placed so far, so a tall icon in the
            // row above cannot overlap the new row.
            y = pane.contentHeight + pane.iconSpace;
            newRow = true;
        }
        ic.iconX = x + (h - ic.iconW) / 2;
        ic.iconY = y;
        ic.nameX = x + (h - ic.nameW) / 2;
        ic.nameY = y + ic.iconH + kNameGap;
        // The next cell starts at least a full cellWidth after the centred icon or name: x 5, cell
        // 64, icon 32 and name 40 put the icon at 21, and with an iconSpace of 15 the next x is 21
        // + 64 + 15 = 100.
        x = pane.iconSpace + std::max(ic.iconX + std::max(ic.iconW, pane.cellWidth),
                                      ic.nameX + std::max(ic.nameW, pane.cellWidth));
        extendContent(pane, ic);
        int bottom = std::max(ic.iconY + ic.iconH, ic.nameY + ic.nameH);
        // The first entry always opens a row, so rows.back() exists for the ones after it.
        if (newRow)
            pane.rows.push_back(FileRow{i, bottom});
        else
            pane.rows.back().bottom = std::max(pane.rows.back().bottom, bottom);
    }
}

// Columns of rows, filled top to bottom; the cell is as wide as the widest
// name needs.
static void layoutSmall(FilePaneLayout& pane, FileIcon* const* icons, int count,
                        const LayoutText& text) {
    const int nameH = text.ascent + text.descent;
    const int limit = fileNameLimit(pane);
    for (int i = 0; i < count; ++i) {
        FileIcon& ic = *icons[i];
        ic.nameW = std::min(textWidth(text, entryName(text, ic.entry)), limit);
        pane.cellWidth = std::max(pane.cellWidth, kSmallIcon + ic.nameW + pane.iconSpace);
    }
    // fileFirstCandidate repeats this division, so both must change together. With 3 per column,
    // entry 7 lands in column 2, row 1, counted from 0.
    const int perColumn = std::max(1, pane.paneHeight / pane.cellHeight);
    for (int i = 0; i < count; ++i) {
        FileIcon& ic = *icons[i];
        int x = (i / perColumn) * pane.cellWidth + pane.marginX;
        int y = (i % perColumn) * pane.cellHeight + pane.marginY;
        placeRow(pane, ic, x, y, nameH);
        extendContent(pane, ic);
    }
}

bool fileMeasureDetails(FilePaneLayout& pane, const char* s, const LayoutText& text) {
    bool grew = false;
    int k = 0;
    // A field counts once a newline ends it. Fields past kDetailsColumns are skipped but still
    // counted, and the count is capped after the loop.
    for (const char* nl; s && (nl = strchr(s, '\n')) != nullptr; s = nl + 1, ++k) {
        if (k >= kDetailsColumns) continue;
        int w = (text.width ? text.width(text.ctx, s, static_cast<int>(nl - s)) : 0) + kColumnGap;
        // Columns only grow here; fileClearDetails is what lets them shrink.
        if (w > pane.columnWidths[k]) {
            pane.columnWidths[k] = w;
            grew = true;
        }
    }
    const int fields = std::min(k, kDetailsColumns);
    if (fields > pane.detailsFields) {
        pane.detailsFields = fields;
        grew = true;
    }
    if (grew) sumColumns(pane);
    return grew;
}

void fileClearDetails(FilePaneLayout& pane) {
    std::fill(std::begin(pane.columnWidths), std::end(pane.columnWidths), 0);
    pane.detailsWidth = 0;
    pane.detailsFields = 0;
}

// One row per entry; the fields of the details text (separated by
// newlines) are columns as wide as their widest value plus the gap, and
// every row's name box spans all of them.
static void layoutDetails(FilePaneLayout& pane, FileIcon* const* icons, int count,
                          const LayoutText& text) {
    if (!text.columnsMeasured) {
        fileClearDetails(pane);
        for (int i = 0; text.details && i < count; ++i)
            fileMeasureDetails(pane, text.details(text.ctx, icons[i]->entry), text);
    }
    sumColumns(pane);  // the pane's width bounds the names' column
    const int nameH = text.ascent + text.descent;
    for (int i = 0; i < count; ++i) {
        FileIcon& ic = *icons[i];
        int y = i * pane.cellHeight + pane.marginY;
        placeRow(pane, ic, pane.marginX, y, nameH);
        ic.nameW = pane.detailsWidth;
        extendContent(pane, ic);
    }
}

void fileLayout(FilePaneLayout& pane, FileIcon* const* icons, int count,
                const LayoutText& text, int largeIconWidth, int largeIconHeight) {
    // layoutLarge reads contentHeight to start its rows, so a value from the last layout would
    // push them down.
    pane.contentWidth = pane.contentHeight = 0;
    pane.rows.clear();
    const int rowHeight = std::max(kSmallIcon, pane.nameHeight) + 7;
    switch (pane.viewMode) {
    case kViewLarge:
        pane.iconWidth = largeIconWidth;
        pane.iconHeight = largeIconHeight;
        pane.cellWidth = 2 * pane.iconWidth;
        pane.cellHeight = pane.iconHeight + pane.nameHeight + pane.iconSpace;
        layoutLarge(pane, icons, count, text);
        break;
    case kViewSmall:
        pane.iconWidth = pane.iconHeight = kSmallIcon;
        pane.cellWidth = 100;
        pane.cellHeight = rowHeight;
        layoutSmall(pane, icons, count, text);
        break;
    case kViewDetails:
        pane.iconWidth = pane.iconHeight = kSmallIcon;
        pane.cellWidth = 80;
        pane.cellHeight = rowHeight;
        layoutDetails(pane, icons, count, text);
        break;
    default:
        break;
    }
}

FileBox fileBox(const FileIcon& ic) {
    return FileBox{std::min(ic.iconX, ic.nameX), std::min(ic.iconY, ic.nameY),
                   std::max(ic.iconX + ic.iconW, ic.nameX + ic.nameW),
                   std::max(ic.iconY + ic.iconH, ic.nameY + ic.nameH)};
}

bool fileBeyond(const FilePaneLayout& pane, const FileIcon& ic) {
    FileBox b = fileBox(ic);
    return b.left > pane.paneWidth - pane.scrollX || b.top > pane.paneHeight - pane.scrollY;
}

bool fileBefore(const FilePaneLayout& pane, const FileIcon& ic) {
    FileBox b = fileBox(ic);
    return b.right < -pane.scrollX || b.bottom < -pane.scrollY;
}

bool fileVisible(const FilePaneLayout& pane, const FileIcon& ic) {
    return !fileBeyond(pane, ic) && !fileBefore(pane, ic);
}

// Uniform cells: the first candidate is one cell before the first cell that
// reaches the visible area, which covers boxes that overhang their cell.
int fileFirstCandidate(const FilePaneLayout& pane, FileIcon* const* icons, int count) {
    if (count <= 0) return 0;
    int first = 0;
    switch (pane.viewMode) {
    case kViewDetails: {
        // Scrolled by -270 with margin 5 and cells of 27, row is 9 and the walk starts at 7; near
        // the top the clamp gives 0.
        long row = (static_cast<long>(-pane.scrollY) - pane.marginY) / std::max(1, pane.cellHeight);
        first = static_cast<int>(std::max(0L, row - 2));
        break;
    }
    case kViewSmall: {
        const int perColumn = std::max(1, pane.paneHeight / std::max(1, pane.cellHeight));
        long col = (static_cast<long>(-pane.scrollX) - pane.marginX) / std::max(1, pane.cellWidth);
        // Starts at the top of the column before: with 10 per column, col 3 gives entry 20.
        first = static_cast<int>(std::max(0L, col - 1) * perColumn);
        break;
    }
    case kViewLarge: {
        // first row whose lowest edge reaches the visible top
        auto it = std::lower_bound(pane.rows.begin(), pane.rows.end(), -pane.scrollY,
                                   [](const FileRow& r, int top) { return r.bottom < top; });
        // The search needs bottoms in ascending order, which layoutLarge ensures by starting each
        // new row below the content so far. When no row reaches the visible top the result is
        // count, and a walk from there does nothing.
        first = (it == pane.rows.end()) ? count : it->first;
        break;
    }
    default:
        break;
    }
    (void)icons;
    return std::min(first, count);
}

int fileShowStep(const FilePaneLayout& pane, const FileIcon& ic, FileShowStep step) {
    FileBox b = fileBox(ic);
    const int s = kFilesScrollStep;
    switch (step) {
    case kShowUp:
        // Rounded up, so a partly hidden unit still scrolls: 25 hidden pixels give -3.
        if (b.top < -pane.scrollY) return -((-pane.scrollY - b.top + s - 1) / s);
        return 0;
    case kShowDown:
        if (b.bottom > pane.paneHeight - pane.scrollY)
            return (b.bottom - (pane.paneHeight - pane.scrollY) + s - 1) / s;
        return 0;
    case kShowRight:
        // Stops once the left edge is within one unit of the visible left, so a wide entry is not
        // pushed further out; kShowLeft, asked last, brings back an edge that went past.
        if (b.right > pane.paneWidth - pane.scrollX && b.left > s - pane.scrollX)
            return (b.right - (pane.paneWidth - pane.scrollX) + s - 1) / s;
        return 0;
    case kShowLeft:
        if (b.left < -pane.scrollX) return -((-pane.scrollX - b.left + s - 1) / s);
        return 0;
    }
    return 0;
}

}  // namespace vantor
