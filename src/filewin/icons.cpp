// Built-in pictures and picture files.
//
// The pictures are compiled in as XPM data (src/filewin/pictures, drawn by
// tools/make-pictures.py). Making all 137 pixmaps at start-up would cost
// colour allocations and server memory for pictures that most runs never
// show, so a slot is made on first request and kept; the background baked
// into it is that of the first widget that asked.
#include "filewin/icons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xmu/Drawing.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/pictures/pictures.h"

namespace vantor {

Pixmap pxmList[kPixmapSlots];
int pxmWidth[kPixmapSlots];
int pxmHeight[kPixmapSlots];
XImage* imgList[kPixmapSlots];

namespace {

static_assert(kPictureCount == kPixmapSlots, "one picture per slot");

// Picture files are small; a bound keeps a huge or endless file (a device
// someone named *.xpm) from stalling the file pane.
constexpr size_t kMaxPictureFile = 8u << 20;

char kAboutImageName[] = "About_OK_icon";

// The colour name of an XPM image's first colour definition: the
// line is "<pixel char> c <colour>", one character per pixel.
std::string backgroundColour(const char* const* xpm) {
    if (!xpm || !xpm[0] || !xpm[1] || std::strlen(xpm[1]) < 4) return std::string();
    return std::string(xpm[1] + 4);
}

Pixel widgetBackground(Widget w) {
    Pixel bg = static_cast<Pixel>(-1);
    XtVaGetValues(w, XmNbackground, &bg, nullptr);
    if (bg == static_cast<Pixel>(-1) && XtParent(w))
        XtVaGetValues(XtParent(w), XmNbackground, &bg, nullptr);
    if (bg == static_cast<Pixel>(-1)) bg = WhitePixelOfScreen(XtScreenOfObject(w));
    return bg;
}

Colormap privateColormap(Display* dpy, Screen* scr) {
    return XCreateColormap(dpy, RootWindowOfScreen(scr), DefaultVisualOfScreen(scr), AllocNone);
}

// Reads a regular file of at most kMaxPictureFile bytes. Opening without
// blocking and checking the type first keeps a named pipe from hanging us.
bool readPictureFile(const char* path, std::string& out) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= kMaxPictureFile;
    out.clear();
    char buf[16384];
    while (ok) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (out.size() + static_cast<size_t>(n) > kMaxPictureFile) ok = false;
        else out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

Pixmap xpmFromBuffer(Display* dpy, Screen* scr, Drawable d, std::string& text, Pixel bg,
                     Colormap* cmapOut) {
    char noneName[] = "none";
    XpmColorSymbol sym;
    sym.name = nullptr;
    sym.value = noneName;
    sym.pixel = bg;
    XpmAttributes attr;
    std::memset(&attr, 0, sizeof attr);
    attr.valuemask = XpmColorSymbols;
    attr.colorsymbols = &sym;
    attr.numsymbols = 1;

    Pixmap pix = 0;
    int status = XpmCreatePixmapFromBuffer(dpy, d, text.data(), &pix, nullptr, &attr);
    if (status == XpmColorFailed) {
        attr.valuemask |= XpmColormap;
        attr.colormap = DefaultColormapOfScreen(scr);
        status = XpmCreatePixmapFromBuffer(dpy, d, text.data(), &pix, nullptr, &attr);
    }
    if (status == XpmColorFailed && cmapOut) {
        attr.colormap = privateColormap(dpy, scr);
        *cmapOut = attr.colormap;
        status = XpmCreatePixmapFromBuffer(dpy, d, text.data(), &pix, nullptr, &attr);
    }
    XpmFreeAttributes(&attr);
    return status >= 0 ? pix : 0;
}

Pixmap bitmapFromBuffer(Display* dpy, Drawable d, std::string& text) {
    FILE* f = fmemopen(text.data(), text.size(), "r");
    if (!f) return 0;
    unsigned int w = 0, h = 0;
    unsigned char* bits = nullptr;
    int xhot = 0, yhot = 0;
    int status = XmuReadBitmapData(f, &w, &h, &bits, &xhot, &yhot);
    std::fclose(f);
    if (status != BitmapSuccess || !bits) return 0;
    Pixmap pix = XCreateBitmapFromData(dpy, d, reinterpret_cast<char*>(bits), w, h);
    XFree(bits);
    return pix;
}

}  // namespace

int mwinCrPixmapsFrom(const char* const* xpm) {
    char** data = const_cast<char**>(xpm);
    XImage* img = nullptr;
    int status = XpmCreateImageFromData(display, data, &img, nullptr, nullptr);
    if (status == XpmColorFailed) {
        XpmAttributes attr;
        std::memset(&attr, 0, sizeof attr);
        attr.valuemask = XpmColormap;
        attr.colormap = privateColormap(display, DefaultScreenOfDisplay(display));
        status = XpmCreateImageFromData(display, data, &img, nullptr, &attr);
        XpmFreeAttributes(&attr);
    }
    if (status < 0 || !img) {
        std::fprintf(stderr, "mwinCrPixmaps: %s %s\n", kAboutImageName, XpmGetErrorString(status));
        std::exit(1);
    }
    imgList[0] = img;
    XmInstallImage(img, kAboutImageName);
    return 1;
}

int mwinCrPixmaps() {
    return mwinCrPixmapsFrom(kPictures[kAboutLogoSlot].xpm);
}

void mwinMakeSlotFrom(Widget w, int slot, const char* const* xpm) {
    // A shell has no parent to be managed by.
    if (XtParent(w) && !XtIsShell(w)) XtManageChild(w);
    Display* dpy = XtDisplayOfObject(w);
    Screen* scr = XtScreenOfObject(w);

    std::string colour = backgroundColour(xpm);
    XpmColorSymbol sym;
    sym.name = nullptr;
    sym.value = colour.data();
    sym.pixel = widgetBackground(w);
    XpmAttributes attr;
    std::memset(&attr, 0, sizeof attr);
    attr.valuemask = XpmColorSymbols;
    attr.colorsymbols = &sym;
    attr.numsymbols = 1;

    char** data = const_cast<char**>(xpm);
    Window root = RootWindowOfScreen(scr);
    Pixmap pix = 0;
    int status = XpmCreatePixmapFromData(dpy, root, data, &pix, nullptr, &attr);
    if (status == XpmColorFailed) {
        attr.valuemask |= XpmColormap;
        attr.colormap = privateColormap(dpy, scr);
        status = XpmCreatePixmapFromData(dpy, root, data, &pix, nullptr, &attr);
    }
    XpmFreeAttributes(&attr);
    if (status < 0 || !pix) {
        std::fprintf(stderr, "mwinCrPixmaps: %s\n", XpmGetErrorString(status));
        std::exit(1);
    }
    pxmList[slot] = pix;

    Window r;
    int x, y;
    unsigned int width, height, border, depth;
    if (XGetGeometry(dpy, pix, &r, &x, &y, &width, &height, &border, &depth)) {
        pxmWidth[slot] = static_cast<int>(width);
        pxmHeight[slot] = static_cast<int>(height);
    } else {
        std::fprintf(stderr, "mwinCrPixmaps: cannot get geometry for pixmap number (%i)\n", slot);
        pxmWidth[slot] = DefaultPixmWidth;
        pxmHeight[slot] = DefaultPixmHeight;
    }
}

void mwinSetPixmapToWidget(Widget w, int slot, int flags) {
    if (!w) {
        std::fprintf(stderr, "mwinSetPixmapToWidget: no widget for picture number (%i)\n", slot);
        return;
    }
    if (slot < 0 || slot >= kPixmapSlots) {
        std::fprintf(stderr, "mwinSetPixmapToWidget: no picture number (%i)\n", slot);
        return;
    }
    if (!pxmList[slot]) mwinMakeSlotFrom(w, slot, kPictures[slot].xpm);

    if (flags & kSetLabelPixmap)
        XtVaSetValues(w, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pxmList[slot], nullptr);
    else if (flags & kSetInsensitivePixmap)
        XtVaSetValues(w, XmNlabelType, XmPIXMAP, XmNlabelInsensitivePixmap, pxmList[slot], nullptr);
}

Pixmap LoadPixmap(Widget w, const char* path, Colormap* cmapOut) {
    if (!w || !path) return 0;
    Widget shell = GetTopShell(w);
    Display* dpy = XtDisplayOfObject(w);
    Screen* scr = XtScreenOfObject(shell ? shell : w);
    // An unrealized shell has no window yet; the root of its screen has the
    // same depth and serves as well for creating the pixmap.
    Drawable d = (shell && XtIsRealized(shell)) ? XtWindow(shell) : RootWindowOfScreen(scr);

    // Reading the file ourselves, rather than letting the XPM library open
    // it, keeps it from piping names ending in .Z or .gz through a
    // decompressor, and from blocking on a named pipe.
    std::string text;
    if (!readPictureFile(path, text)) return 0;

    Pixmap pix = xpmFromBuffer(dpy, scr, d, text, widgetBackground(w), cmapOut);
    if (!pix) pix = bitmapFromBuffer(dpy, d, text);
    return pix;
}

}  // namespace vantor
