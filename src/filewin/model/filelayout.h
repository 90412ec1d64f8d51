// Geometry of the file pane, kept free of the display so that it can be
// computed and tested without one: where each entry's icon and name go in the
// three views, which entries a given scroll position shows, and how far the
// pane must scroll to show an entry.
//
// Coordinates are content coordinates (32-bit: a details view of a million
// rows is 27 million pixels tall). The pane's drawing window only ever has
// the pane's own size; what it shows is the slice of the content that starts
// at (-scrollX, -scrollY). X coordinates stop at 32767, so the content is
// never given a window of its own size.
#pragma once
#include <cstdint>
#include <vector>
#include <string>

#include "foundation/chain.h"

namespace vantor {

// viewMode values.
constexpr int kViewLarge = 1;
constexpr int kViewSmall = 2;
constexpr int kViewDetails = 3;

constexpr int kDetailsColumns = 20;   // details columns kept
constexpr int kFilesScrollStep = 10;  // pixels per file-pane scroll unit
constexpr int kSmallIcon = 16;        // small and details icon size
constexpr int kNameGap = 5;           // icon to name (below or beside)
constexpr int kColumnGap = 15;        // added to every details column

// One shown entry, in display order in the window's `icons` array. Field
// order is chosen for size (80 bytes): a million of them are kept.
struct FileIcon {
    unsigned long image;     // the file's own picture (Pixmap), 0 when none
    unsigned long colormap;  // private colormap made for `image`, or 0
    Udch* entry;             // the directory entry shown here
    int32_t nameX, nameY, nameW, nameH;
    int32_t iconX, iconY, iconW, iconH;
    int32_t depth;           // depth of `image` measured at layout; 0: none
    int32_t imageW, imageH, imageDepth;
    int16_t iconTried;       // icon-extension test made
};

// A row of the large-icon view: the first entry in it and the lowest bottom
// edge of its entries. Rows only grow downwards, so the first visible row is
// found by binary search instead of walking the entries.
struct FileRow {
    int32_t first;
    int32_t bottom;
};

// The file pane's layout fields of a file window (the window record derives
// from this, so the fields keep their names there).
struct FilePaneLayout {
    uint16_t viewMode = kViewLarge;
    int iconWidth = 32, iconHeight = 32;  // large icon size of the view
    int nameHeight = 20;                  // font ascent + descent once shown
    int iconSpace = 15;
    int cellWidth = 47, cellHeight = 67;
    int marginX = 5, marginY = 5;
    // Details columns: each as wide as its widest value plus the gap, the
    // whole row, and the most fields one entry's text had. They depend on
    // the entries only, so they are measured as the texts become known
    // (fileMeasureDetails) and kept across layouts.
    int columnWidths[kDetailsColumns] = {};
    int detailsWidth = 0;
    int detailsFields = 0;
    int paneWidth = 0, paneHeight = 0;    // the visible area
    int contentWidth = 0, contentHeight = 0;
    int scrollX = 0, scrollY = 0;         // 0 or negative
    std::vector<FileRow> rows;            // large-icon view only
};

// What the layout needs to know about text: the width of a piece of text in
// the window's font, and the details text (options 30) of an entry.
struct LayoutText {
    void* ctx = nullptr;
    int ascent = 0, descent = 0;
    int (*width)(void* ctx, const char* text, int len) = nullptr;
    const char* (*name)(void* ctx, Udch* entry) = nullptr;
    const char* (*details)(void* ctx, Udch* entry) = nullptr;
    // The caller keeps the details columns measured itself: the layout
    // places the rows with them instead of formatting every entry's text
    // (which reads every status) at each layout.
    bool columnsMeasured = false;
};

// Lays out every entry for the pane's view: sets the cell size of the view,
// every FileIcon's boxes, the details columns (unless measured by the
// caller), the content size and, for the large view, the row index.
// `largeIconWidth/Height` are the large icon size (DefaultPixmWidth/Height).
// Linear in the number of entries.
void fileLayout(FilePaneLayout& pane, FileIcon* const* icons, int count,
                const LayoutText& text, int largeIconWidth, int largeIconHeight);

// Takes one entry's details text (fields separated by newlines) into the
// details columns; true when the columns or the row grew. The row spans
// every column the longest text has, so the fields of every entry fit in
// it whatever order the entries were measured in.
bool fileMeasureDetails(FilePaneLayout& pane, const char* details, const LayoutText& text);
// The widest a name is shown: a share of the pane, so that one long name
// neither pushes every other details column out of sight nor puts its icon
// off screen. Unbounded while the pane has no size yet.
constexpr int kNameColumn = 0;     // the details column of the names
constexpr int kMinNameLimit = 120;  // pixels, however narrow the pane
int fileNameLimit(const FilePaneLayout& pane);
// Details column k as laid out: the names' column is bounded by the limit.
int fileColumnWidth(const FilePaneLayout& pane, int k);
// `name` shortened in the middle to at most `maxWidth` pixels, `ellipsis`
// standing for what is left out; the name itself when it fits. The result
// never ends inside the ellipsis and keeps at least one byte each side.
std::string fileElide(const char* name, int maxWidth, const LayoutText& text,
                      const char* ellipsis);

// Forgets the measured columns (another set of entries).
void fileClearDetails(FilePaneLayout& pane);

// Outer box of an entry: union of icon and name boxes.
struct FileBox {
    int32_t left, top, right, bottom;
};
FileBox fileBox(const FileIcon& icon);

// Visibility of an entry for the pane's size and scroll offsets.
bool fileBeyond(const FilePaneLayout& pane, const FileIcon& icon);   // after the visible area
bool fileBefore(const FilePaneLayout& pane, const FileIcon& icon);   // before it
bool fileVisible(const FilePaneLayout& pane, const FileIcon& icon);

// The first display position from which a walk in display order meets every
// visible entry; found directly from the scroll offsets (arithmetic for the
// small and details views, binary search over rows for the large view), so
// its cost does not grow with the number of entries. Entries before it are
// all before the visible area; it may itself be before the visible area.
int fileFirstCandidate(const FilePaneLayout& pane, FileIcon* const* icons, int count);

// Calls fn(index) for every visible entry, in display order, stopping at the
// first entry beyond the visible area.
template <class Fn>
void fileForEachVisible(const FilePaneLayout& pane, FileIcon* const* icons, int count, Fn fn) {
    for (int i = fileFirstCandidate(pane, icons, count); i < count; ++i) {
        const FileIcon& ic = *icons[i];
        if (fileBeyond(pane, ic)) break;
        if (!fileBefore(pane, ic)) fn(i);
    }
}

// One step of bringing an entry into view, in units of kFilesScrollStep, for
// the offsets as they stand: the caller applies each step to its bar (which
// may clamp it) before asking for the next, in the order of the enum. An
// entry wider than the pane ends up shown from its left edge.
enum FileShowStep { kShowUp = 1, kShowDown = 2, kShowRight = 3, kShowLeft = 4 };
int fileShowStep(const FilePaneLayout& pane, const FileIcon& icon, FileShowStep step);

}  // namespace vantor
