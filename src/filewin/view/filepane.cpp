/*
 * Lays out, paints and marks the entries of a file window's file pane. mwinCalc places the entries
 * and then fits the scroll bars; mwinRedisp takes the pane's size and X window from the widget and
 * calls mwinDisp, which walks the visible entries and paints each through mwinDispIcon. Painting
 * can itself bring new sizes to light, from a measured details row or a picture just loaded, and
 * then runs mwinCalc again midway. Positions are content coordinates; scrollX and scrollY are
 * added when drawing. mwinCalc does nothing until filesWindow is set, which mwinRedisp does once
 * the widget is realized.
 */
#include "filewin/view/filepane.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "filewin/dialogops.h"
#include "filewin/entrypass.h"
#include "filewin/icons.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/probes.h"
#include "filewin/view/scrollbars.h"
#include "kit/window.h"

namespace vantor {

int lastSelected = 0;
Colormap lastColormap = 0;
int DefaultColormap_Loaded = 0;

// Built-in slots of the small and details views by type number 0..7.
static const int kSmallSlots[] = {66, 0, 24, 10, 12, 44, 35, 60};
// Equal to the table's entry for type 7, so a type outside 0..7 is drawn like type 7.
constexpr int kSmallUnknownSlot = 60;
constexpr int kDetailsOptions = chooseColumns | chooseName | chooseLines | chooseLink;  // 30

static int fontWidth(void* ctx, const char* s, int len) {
    return XTextWidth(static_cast<XFontStruct*>(ctx), s, len);
}
static const char* entryName(void*, Udch* e) {
    const DirEntry* d = DirEntryOf(e);
    return d ? d->name : "";
}
static const char* entryDetails(void*, Udch* e) { return dirMakeChoose(e, kDetailsOptions); }

// Size and depth of an entry's own picture, asked of the server; 0 when the
// pixmap is gone.
static int readImageSize(FileIcon& ic) {
    Window root;
    int x, y;
    unsigned int iw, ih, border, depth;
    // On failure the size fields keep their old values; both callers zero them.
    if (!XGetGeometry(display, ic.image, &root, &x, &y, &iw, &ih, &border, &depth)) return 0;
    ic.imageW = static_cast<int>(iw);
    ic.imageH = static_cast<int>(ih);
    ic.imageDepth = static_cast<int>(depth);
    return 1;
}

// Pictures of their own are measured again at every large-view layout: a
// pixmap that went away is dropped rather than drawn.
static void measureImages(FileWindow* w) {
    if (w->imageCount == 0) return;
    int left = 0;
    for (int i = 0; i < w->iconCount; ++i) {
        FileIcon& ic = *w->icons[i];
        if (!ic.image) continue;
        if (readImageSize(ic)) {
            ++left;
        } else {
            const char* full = dirPathName(ic.entry);
            fprintf(stderr, "mwinCalc: can't get pixmap geometry of [%s]\n", full ? full : "");
            XFreePixmap(display, ic.image);
            ic.image = 0;
            ic.imageW = ic.imageH = ic.imageDepth = 0;
            // mwinDispIcon now falls back to the built-in slot. iconTried is left alone, so an
            // entry already tried is not loaded again.
            ic.depth = 0;
        }
    }
    w->imageCount = left;
}

int mwinCalc(FileWindow* w) {
    if (!w || !w->filesWindow || !w->font) return 0;
    // Measured before fileLayout, because an entry's size depends on its picture; the scroll bars
    // come last, because they are fitted to the content size of the new layout.
    if (w->viewMode == kViewLarge) measureImages(w);
    LayoutText text;
    text.ctx = w->font;
    text.ascent = w->font->ascent;
    text.descent = w->font->descent;
    text.width = fontWidth;
    text.name = entryName;
    text.details = entryDetails;
    text.columnsMeasured = true;  // measured as the statuses come (entrypass)
    fileLayout(*w, w->icons.data(), w->iconCount, text, DefaultPixmWidth, DefaultPixmHeight);
    mwinSetFilesScrollBars(w);
    return 1;
}

int mwinRedisp(FileWindow* w) {
    if (!w || !w->filesArea || !XtIsRealized(w->filesArea)) return 0;
    Dimension pw = 0, ph = 0;
    XtVaGetValues(w->filesArea, XmNwidth, &pw, XmNheight, &ph, nullptr);
    w->paneWidth = pw;
    w->paneHeight = ph;
    w->filesWindow = XtWindow(w->filesArea);
    if (!w->filesWindow) return 0;
    mwinLoadColormap(w);
    if (w->needClear) {
        XClearWindow(display, w->filesWindow);
        w->needClear = 0;
    }
    return mwinDisp(w);
}

// Tries the pictures of a run of untried visible entries starting at i;
// true when one was loaded (the layout then changed).
static bool loadVisiblePictures(FileWindow* w, int i) {
    bool loaded = false;
    // Stops at the first entry already tried or out of view. With entries 5, 6 and 7 visible and
    // untried and 8 tried, one call loads all three and mwinDisp lays out once instead of three
    // times.
    for (int j = i; j < w->iconCount; ++j) {
        FileIcon& ic = *w->icons[j];
        if (ic.iconTried || !fileVisible(*w, ic)) break;
        if (mwinLoadIcon(w, j)) loaded = true;
    }
    return loaded;
}

int mwinDisp(FileWindow* w) {
    if (!w || !w->filesWindow) return 0;
    // Done before the loop so that the first row painted already has the final column widths.
    if (w->viewMode == kViewDetails && mwinMeasureVisible(w)) {
        // a row not measured before widened the columns
        mwinCalc(w);
        XClearWindow(display, w->filesWindow);
    }
    // The first candidate may still lie before the view, so such entries are skipped, while the
    // first one beyond it ends the walk; this relies on the icons being in layout order.
    for (int i = fileFirstCandidate(*w, w->icons.data(), w->iconCount); i < w->iconCount; ++i) {
        const FileIcon& ic = *w->icons[i];
        if (fileBeyond(*w, ic)) break;
        if (fileBefore(*w, ic)) continue;
        if (w->viewMode == kViewLarge && !ic.iconTried && loadVisiblePictures(w, i)) {
            // a picture changed an entry's size: lay out again and clear the
            // whole visible area (entries of later rows may have moved)
            mwinCalc(w);
            XClearWindow(display, w->filesWindow);
        }
        mwinDispIcon(w, i);
    }
    return 1;
}

// The large view uses the extended type itself as slot; the other views map types 0..7 through the
// table, so type 2 gives 24 and type 9 gives 60. An empty slot falls back to 1 or 0 respectively,
// which mwinDispIcon tests before copying.
static int iconSlot(FileWindow* w, Udch* entry) {
    Pixmap* px = w->pixmaps;
    if (w->viewMode == kViewLarge) {
        int slot = dirExtendedType(entry);
        if (slot < 0 || slot >= kPixmapSlots || !px || !px[slot]) slot = 1;
        return slot;
    }
    int t = dirType(entry);
    int slot = (t >= 0 && t <= 7) ? kSmallSlots[t] : kSmallUnknownSlot;
    if (!px || !px[slot]) slot = 0;
    return slot;
}

// The pane's fonts are 8-bit (ISO 8859-1 has no ellipsis character): three
// dots stand for what a shortened name leaves out.
static const char* const kEllipsis = "...";

static LayoutText measuring(FileWindow* w) {
    LayoutText t;
    t.ctx = w->font;
    t.width = fontWidth;
    return t;
}

// A name at most `width` pixels wide, shortened in the middle when longer.
static void drawName(FileWindow* w, int x, int baseline, const char* name, int len, int width) {
    if (XTextWidth(w->font, name, len) <= width) {
        XDrawImageString(display, w->filesWindow, w->gc, x, baseline, name, len);
        return;
    }
    // A details field ends at len, not at a NUL, so it is copied for fileElide, which takes a C
    // string.
    const std::string shown = fileElide(std::string(name, static_cast<size_t>(len)).c_str(), width,
                                        measuring(w), kEllipsis);
    XDrawImageString(display, w->filesWindow, w->gc, x, baseline, shown.c_str(),
                     static_cast<int>(shown.size()));
}

// The text is a run of fields, each ended by a newline; anything after the last newline is not
// drawn. With nameX 20, no scrolling and a first column 120 wide, the second field starts at x
// 140, and a name in a column that wide may use 120 - kColumnGap pixels.
static void drawDetailsText(FileWindow* w, const FileIcon& ic, const char* text, int dx, int dy) {
    const int baseline = ic.nameY + dy + w->font->ascent;
    int x = ic.nameX + dx;
    int k = 0;
    for (const char* nl; (nl = strchr(text, '\n')) != nullptr; text = nl + 1, ++k) {
        if (k >= kDetailsColumns) break;
        const int column = fileColumnWidth(*w, k);
        if (x < w->paneWidth) {  // fields right of the pane are not drawn
            const int len = static_cast<int>(nl - text);
            if (k == kNameColumn)
                drawName(w, x, baseline, text, len, column - kColumnGap);
            else
                XDrawImageString(display, w->filesWindow, w->gc, x, baseline, text, len);
        }
        x += column;
    }
}

int mwinDispIcon(FileWindow* w, int index) {
    if (!w || !w->filesWindow || index < 0 || index >= w->iconCount) return 0;
    FileIcon& ic = *w->icons[index];
    if (!fileVisible(*w, ic)) return 0;
    probe::entryDrawn(w);  // its marks may have changed
    DirEntry* e = DirEntryOf(ic.entry);
    const bool hl = e && (e->flags & (dirFlagSelected | dirFlagSoft | dirFlagCopy));
    const int slot = iconSlot(w, ic.entry);
    const int dx = w->scrollX, dy = w->scrollY;
    Display* dpy = display;
    GC gc = w->gc;

    if (w->viewMode == kViewDetails) ic.nameW = w->detailsWidth;
    // Erases the frame an earlier highlight may have left, one pixel outside the name: with nameX
    // 10 and nameW 50 it runs from x 9 to 60, around pixels 10 to 59.
    XSetForeground(dpy, gc, w->filesBg);
    XDrawRectangle(dpy, w->filesWindow, gc, ic.nameX - 1 + dx, ic.nameY - 1 + dy,
                   static_cast<unsigned>(ic.nameW + 1), static_cast<unsigned>(ic.nameH + 1));
    if (hl && w->filesFocus) {
        XSetForeground(dpy, gc, w->filesHl);
        XDrawRectangle(dpy, w->filesWindow, gc, ic.nameX - 1 + dx, ic.nameY - 1 + dy,
                       static_cast<unsigned>(ic.nameW + 1), static_cast<unsigned>(ic.nameH + 1));
    }
    XSetFont(dpy, gc, w->font->fid);
    // A mark swaps the two colours. XCopyPlane uses them too, so a picture of depth 1 is inverted
    // along with the name.
    XSetForeground(dpy, gc, hl ? w->filesBg : w->filesFg);
    XSetBackground(dpy, gc, hl ? w->filesFg : w->filesBg);

    Pixmap pm = 0;
    int depth = 0;
    // An own picture is used once depth is set as well; mwinLoadIcon fills only imageDepth. A
    // built-in slot keeps depth 0 here and goes through XCopyArea, which needs a pixmap of the
    // window's depth.
    if (w->viewMode == kViewLarge && ic.image && ic.depth) {
        pm = ic.image;
        depth = ic.depth;
    } else if (w->pixmaps && w->pixmaps[slot]) {
        pm = w->pixmaps[slot];
    }
    if (pm) {
        if (depth == 1)
            XCopyPlane(dpy, pm, w->filesWindow, gc, 0, 0, static_cast<unsigned>(ic.iconW),
                       static_cast<unsigned>(ic.iconH), ic.iconX + dx, ic.iconY + dy, 1);
        else
            XCopyArea(dpy, pm, w->filesWindow, gc, 0, 0, static_cast<unsigned>(ic.iconW),
                      static_cast<unsigned>(ic.iconH), ic.iconX + dx, ic.iconY + dy);
    }

    if (w->viewMode == kViewDetails) {
        drawDetailsText(w, ic, dirMakeChoose(ic.entry, kDetailsOptions), dx, dy);
    } else {
        const char* name = e && e->name ? e->name : "";
        drawName(w, ic.nameX + dx, ic.nameY + dy + w->font->ascent, name,
                 static_cast<int>(strlen(name)), ic.nameW);
    }
    return 1;
}

int mwinLoadIcon(FileWindow* w, int index) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    FileIcon& ic = *w->icons[index];
    // Set before any test, so an entry that does not match or fails to load is not tried at every
    // paint.
    ic.iconTried = 1;
    if (dirType(ic.entry) != dirTypeFile) return 0;
    const DirEntry* e = DirEntryOf(ic.entry);
    const auto match = mwinHooks.iconExtensionMatch;
    if (!match || !e || !e->name || !match(e->name)) return 0;
    Colormap cmap = 0;
    ic.image = LoadPixmap(w->filesArea, dirPathName(ic.entry), &cmap);
    ic.colormap = cmap;
    if (!ic.image) return 0;
    if (readImageSize(ic)) {
        ++w->imageCount;
        return 1;
    }
    XFreePixmap(display, ic.image);
    if (ic.colormap) XFreeColormap(display, ic.colormap);
    ic.image = 0;
    ic.colormap = 0;
    ic.imageW = ic.imageH = ic.imageDepth = 0;
    return 0;
}

int mwinDispStatus(FileWindow* w) {
    if (!w || !w->filesArea) return 0;
    const char* text = mwinStatusText(w);
    winMesgStatus(w->filesArea, text);
    return 1;
}

int mwinShowIcon(FileWindow* w, int index) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    const FileIcon& ic = *w->icons[index];
    // each step sees the offsets the previous one left (the bar's callback
    // scrolls at once)
    int v = fileShowStep(*w, ic, kShowUp);
    if (v) scrAddValue(w->filesVScroll, v, kScrAdd | kScrNotify);
    v = fileShowStep(*w, ic, kShowDown);
    if (v) scrAddValue(w->filesVScroll, v, kScrAdd | kScrNotify);
    v = fileShowStep(*w, ic, kShowRight);
    if (v) scrAddValue(w->filesHScroll, v, kScrAdd | kScrNotify);
    v = fileShowStep(*w, ic, kShowLeft);
    if (v) scrAddValue(w->filesHScroll, v, kScrAdd | kScrNotify);
    return 1;
}

int mwinSetFilesScrollBars(FileWindow* w) {
    if (!w || !w->filesVScroll || w->paneWidth == 0) return 0;
    // The offsets go in by address and may be corrected, for instance when the content shrank, so
    // screen positions computed earlier no longer hold.
    scrSetValues(w->filesVScroll, &w->scrollY, w->contentHeight, w->paneHeight, kFilesScrollStep);
    scrSetValues(w->filesHScroll, &w->scrollX, w->contentWidth, w->paneWidth, kFilesScrollStep);
    return 1;
}

int mwinLoadColormap(FileWindow* w) {
    if (!w || !w->shell || !XtIsRealized(w->shell)) return 0;
    Window top = XtWindow(w->shell);
    // lastSelected is shared by all file windows and may be out of range for this one, hence the
    // check against iconCount.
    if (w->selectedCount == 1 && lastSelected >= 0 && lastSelected < w->iconCount) {
        Colormap c = w->icons[lastSelected]->colormap;
        if (c && c != lastColormap) {
            XSetWindowColormap(display, top, c);
            lastColormap = c;
            // Lets a later call put the default colormap back when the selection no longer brings
            // its own.
            DefaultColormap_Loaded = 0;
            return 1;
        }
    }
    if (!DefaultColormap_Loaded) {
        Colormap c = DefaultColormap(display, theScreen);
        XSetWindowColormap(display, top, c);
        lastColormap = c;
        DefaultColormap_Loaded = 1;
    }
    return 1;
}

// Sets or clears one mark of an entry; returns whether the entry changed.
static bool markEntry(FileWindow* w, int index, uint32_t bit, int on) {
    DirEntry* e = DirEntryOf(w->icons[index]->entry);
    if (!e) return false;
    if (!on && !(e->flags & bit)) return false;
    if (on)
        e->flags |= bit;
    else
        e->flags &= ~bit;
    // a pane about to be painted whole shows the mark then
    if (!w->repaint.marked(kPaintFiles)) mwinDispIcon(w, index);
    return true;
}

// Leaves other entries alone, so several can be selected at once; selectedCount and lastSelected
// are not updated here.
int mwinSelectIcon(FileWindow* w, int index, int on) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    markEntry(w, index, dirFlagSelected, on);
    return 1;
}

static int markOne(FileWindow* w, int index, int on, uint32_t bit, int* kept) {
    if (!w || index < 0 || index >= w->iconCount) return 0;
    // Keeps the mark on one entry at a time: with *kept at 3, marking 7 first clears 3, then
    // stores 7. Clearing leaves *kept as it is, and a value out of range, such as -1, is skipped.
    if (on && index != *kept) {
        if (*kept >= 0 && *kept < w->iconCount) markEntry(w, *kept, bit, 0);
        *kept = index;
    }
    markEntry(w, index, bit, on);
    return 1;
}

int mwinSoftSelectIcon(FileWindow* w, int index, int on) {
    return markOne(w, index, on, dirFlagSoft, &w->softIndex);
}

int mwinCopySelectIcon(FileWindow* w, int index, int on) {
    return markOne(w, index, on, dirFlagCopy, &w->copyIndex);
}

}  // namespace vantor
