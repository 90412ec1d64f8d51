// Cursors. All seven are made on the first SetCursor and kept for the run:
// they are asked for at every pointer motion of a drag.
#include "filewin/cursors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include "app/globals.h"
#include "filewin/pictures/pictures.h"
#include "probe/probe.h"

namespace vantor {

namespace {

struct DrawnCursor {
    int kind;
    const unsigned char* shape;
    const unsigned char* mask;
    int hotX, hotY;
};

const DrawnCursor kDrawn[] = {
    {curCopy, cur_ccopy_bits, cur_ccopym_bits, 12, 12},
    {curMove, cur_move_bits, cur_movem_bits, 13, 13},
    {curProp, cur_prop_bits, cur_propm_bits, 12, 12},
    {curRefused, cur_rong_bits, cur_rongm_bits, 13, 12},
    {curDelete, cur_del_bits, cur_delm_bits, 12, 12},
    {curEdit, cur_edit_bits, cur_editm_bits, 12, 12},
};

constexpr int kKinds = 10;
Cursor cursors[kKinds];  // by kind; 0 for curNormal and for non-cursors
bool made = false;
// The windows that show the watch now.
std::vector<Window> busyWindows;

// The glyph of the standard cursor font that shows a watch.
static_assert(XC_watch == 150, "the busy cursor is the font's watch");

void makeCursors(Display* dpy) {
    cursors[curWatch] = XCreateFontCursor(dpy, XC_watch);
    for (const DrawnCursor& c : kDrawn)
        cursors[c.kind] =
            CreateCursor(c.shape, c.mask, kCursorSize, kCursorSize, c.hotX, c.hotY);
    cursors[curCopyToo] = cursors[curCopy];
    made = true;
}

bool isCursorKind(int kind) {
    return kind >= 0 && kind < kKinds && kind != 5;
}

// Drops queued input of every window: keys, buttons and motion.
void dropQueuedInput(Display* dpy) {
    const long mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                      ButtonMotionMask;
    XEvent ev;
    while (XCheckMaskEvent(dpy, mask, &ev)) {
    }
}

}  // namespace

Cursor CreateCursor(const unsigned char* shape, const unsigned char* mask, unsigned int width,
                    unsigned int height, int hotX, int hotY) {
    Display* dpy = display;
    Window root = rootWindow;
    Pixmap shapePix = XCreatePixmapFromBitmapData(
        dpy, root, const_cast<char*>(reinterpret_cast<const char*>(shape)), width, height, 1, 0, 1);
    Pixmap maskPix = XCreatePixmapFromBitmapData(
        dpy, root, const_cast<char*>(reinterpret_cast<const char*>(mask)), width, height, 1, 0, 1);
    XColor black, white;
    black.red = black.green = black.blue = 1;
    white.red = white.green = white.blue = 65535;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    Cursor c = XCreatePixmapCursor(dpy, shapePix, maskPix, &black, &white,
                                   static_cast<unsigned int>(hotX), static_cast<unsigned int>(hotY));
    XFreePixmap(dpy, shapePix);
    XFreePixmap(dpy, maskPix);
    return c;
}

static int defineCursor(Widget w, int kind, bool dropInput) {
    if (!w) return 0;
    Display* dpy = XtDisplayOfObject(w);
    if (!made) makeCursors(dpy);
    if (!isCursorKind(kind)) return 0;

    // Gadgets have no window of their own; this gives their parent's.
    Window win = XtWindowOfObject(w);
    if (win <= 10) {
        std::fprintf(stderr, "SetCursor: bad w=[%p] and XtWindow(w)=[%li]\n",
                     static_cast<void*>(w), static_cast<long>(win));
        return 0;
    }
    // Only the end of a busy phase drops input: a click's or a drag's end
    // sets the normal cursor too, and what the user gave after it (the
    // second click of a double click, a key) was aimed at a window that
    // responded.
    auto busy = std::find(busyWindows.begin(), busyWindows.end(), win);
    const bool wasBusy = busy != busyWindows.end();
    if (wasBusy && kind != curWatch) busyWindows.erase(busy);
    if (!wasBusy && kind == curWatch) busyWindows.push_back(win);
    if (kind == curNormal && dropInput && wasBusy) dropQueuedInput(dpy);
    // for the end-to-end tests, after the drop: input given once "0" shows
    // is kept
    if (wasBusy != (kind == curWatch)) probe::property(w, "_VANTOR_BUSY", wasBusy ? "0" : "1");
    XDefineCursor(dpy, win, cursors[kind]);  // None for curNormal: the parent's shows
    XSync(dpy, False);
    XFlush(dpy);
    return 1;
}

int SetCursor(Widget w, int kind) { return defineCursor(w, kind, true); }

int SetCursorKeepInput(Widget w, int kind) { return defineCursor(w, kind, false); }

}  // namespace vantor
