// The toolbar window: one push button per program, stacked or in a row.
#include "programs/toolbar.h"

#include <Xm/Xm.h>
#include <Xm/Form.h>
#include <Xm/PushBG.h>

#include <X11/xpm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "dirmodel/direntry.h"
#include "foundation/strutil.h"
#include "kit/window.h"
#include "programs/exec.h"

namespace vantor {

namespace {

Widget barShell = nullptr;
Widget barForm = nullptr;

void bell()
{
    if (display)
        XBell(display, 0);
}

// Where the shell's window is, asked of the server: the toolkit's own
// idea of it lags behind when the window manager has just moved it.
void shellPosition(Widget shell, int* x, int* y)
{
    if (XtIsRealized(shell)) {
        Window child = 0;
        if (XTranslateCoordinates(XtDisplay(shell), XtWindow(shell), rootWindow, 0, 0, x, y,
                                  &child))
            return;
    }
    Position px = 0, py = 0;
    XtVaGetValues(shell, XmNx, &px, XmNy, &py, nullptr);
    *x = px;
    *y = py;
}

bool remembered()
{
    return !(xTbarV == -1 && yTbarV == -1);
}

// The window manager's frame: the ancestor of `win` that is a child of the
// root (the window itself when nothing reparented it).
Window frameOf(Display* dpy, Window win)
{
    for (;;) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, win, &root, &parent, &kids, &count))
            return win;
        if (kids)
            XFree(kids);
        if (parent == root || parent == 0)
            return win;
        win = parent;
    }
}

// Once the window manager has framed the toolbar (its first configure
// event in its frame, or its mapping): put the window itself, not its
// frame, at the remembered place. A frame placed where the window asked to
// be shifts the window by the frame's border and title, so the request is
// that much up and left of the place. The offset is measured from the
// frame rather than from where the window lands after a first move: the
// window manager may not have carried that move out yet.
void placeCB(Widget w, XtPointer, XEvent* ev, Boolean*)
{
    if (ev->type != ConfigureNotify && ev->type != MapNotify)
        return;
    Display* dpy = XtDisplay(w);
    Window win = XtWindow(w);
    Window frame = frameOf(dpy, win);
    // A configure event can come before the window manager framed the
    // window; by the time the window is mapped it is framed (or there is no
    // window manager).
    if (frame == win && ev->type != MapNotify)
        return;
    XtRemoveEventHandler(w, StructureNotifyMask, False, placeCB, nullptr);
    if (!remembered())
        return;
    int wx = 0, wy = 0, fx = 0, fy = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, win, rootWindow, 0, 0, &wx, &wy, &child);
    XTranslateCoordinates(dpy, frame, rootWindow, 0, 0, &fx, &fy, &child);
    // The frame's own border is outside its origin.
    XWindowAttributes fa;
    if (frame != win && XGetWindowAttributes(dpy, frame, &fa)) {
        fx -= fa.border_width;
        fy -= fa.border_width;
    }
    XtVaSetValues(w, XmNx, static_cast<Position>(xTbarV - (wx - fx)),
                  XmNy, static_cast<Position>(yTbarV - (wy - fy)), nullptr);
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent next;
        XNextEvent(dpy, &next);
        XtDispatchEvent(&next);
    }
}

void runCB(Widget, XtPointer client, XtPointer)
{
    auto* node = static_cast<Udch*>(client);
    // The entry may have been deleted in the editor since the toolbar was
    // built: its node is then no member any more.
    if (!tbarListHas(toolbarList, node)) {
        bell();
        return;
    }
    TbarEntry* e = static_cast<TbarEntry*>(node->item);
    cmdExecCmd(CurrentPath, e->exec, tbarExecMode(node));
}

void closeCB(Widget, XtPointer, XtPointer)
{
    tbarVHide();
}

// A depth-1 bitmap as a picture of the screen's depth, in the form's colours.
Pixmap bitmapPicture(Pixmap bitmap, unsigned int width, unsigned int height)
{
    Pixel fg = BlackPixel(display, theScreen), bg = WhitePixel(display, theScreen);
    if (barForm)
        XtVaGetValues(barForm, XmNforeground, &fg, XmNbackground, &bg, nullptr);
    Pixmap pix = XCreatePixmap(display, rootWindow, width, height,
                               static_cast<unsigned>(DefaultDepth(display, theScreen)));
    XGCValues v;
    v.foreground = fg;
    v.background = bg;
    GC gc = XCreateGC(display, pix, GCForeground | GCBackground, &v);
    XCopyPlane(display, bitmap, pix, gc, 0, 0, width, height, 0, 0, 1);
    XFreeGC(display, gc);
    return pix;
}

// An icon name comes from the user's setup: it may name a pipe or a device
// that would never end a read, or something huge. Only a regular file of a
// sensible size is read, and both readers read the one file that was
// checked (through its descriptor), whatever is renamed meanwhile.
constexpr off_t kMaxIconSize = 8 << 20;

struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

Pixmap loadPicture(const char* file)
{
    Fd fd(::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    std::string readable = file;  // a missing file: the readers say so
    if (fd.fd >= 0) {
        struct stat st;
        if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "toolbar: %s: not a regular file\n", file);
            return 0;
        }
        if (st.st_size > kMaxIconSize) {
            std::fprintf(stderr, "toolbar: %s: too large for an icon\n", file);
            return 0;
        }
        readable = "/proc/self/fd/" + std::to_string(fd.fd);
    }
    Pixel bg = WhitePixel(display, theScreen);
    if (barForm)
        XtVaGetValues(barForm, XmNbackground, &bg, nullptr);
    XpmColorSymbol none;
    none.name = nullptr;
    none.value = const_cast<char*>("none");
    none.pixel = bg;
    XpmAttributes attr{};
    attr.valuemask = XpmColorSymbols | XpmCloseness;
    attr.colorsymbols = &none;
    attr.numsymbols = 1;
    attr.closeness = 40000;
    Pixmap pix = 0, mask = 0;
    int rc = XpmReadFileToPixmap(display, rootWindow, const_cast<char*>(readable.c_str()), &pix,
                                 &mask, &attr);
    if (mask)
        XFreePixmap(display, mask);
    if (rc == XpmSuccess) {
        XpmFreeAttributes(&attr);
        return pix;
    }
    std::fprintf(stderr, "toolbar: %s: %s\n", file, XpmGetErrorString(rc));
    unsigned int w = 0, h = 0;
    int hx = 0, hy = 0;
    Pixmap bitmap = 0;
    if (XReadBitmapFile(display, rootWindow, readable.c_str(), &w, &h, &bitmap, &hx, &hy) !=
        BitmapSuccess)
        return 0;
    Pixmap picture = bitmapPicture(bitmap, w, h);
    XFreePixmap(display, bitmap);
    return picture;
}

void releaseEntry(TbarEntry* e)
{
    if (e->button) {
        XtDestroyWidget(static_cast<Widget>(e->button));
        e->button = nullptr;
    }
    if (e->pixmap && display)
        XFreePixmap(display, e->pixmap);
    e->pixmap = 0;
}

int windowPosition(int* x, int* y)
{
    if (!barShell)
        return 0;
    shellPosition(barShell, x, y);
    return 1;
}

int showAtStart()
{
    return barShell ? 1 : tbarViewToolbar();
}

}  // namespace

Widget tbarShell()
{
    return barShell;
}

int tbarSetPixmap(Udch* node)
{
    TbarEntry* e = node ? static_cast<TbarEntry*>(node->item) : nullptr;
    if (!e || !e->button || !display)
        return 0;
    Widget button = static_cast<Widget>(e->button);
    Pixmap pix = 0;
    // No icon named: nothing to look for, and nothing to complain about.
    if (e->icon && *e->icon) {
        std::string file = FileGetWithPath(toolbarIconPath ? toolbarIconPath : "", e->icon);
        pix = loadPicture(file.c_str());
    }
    if (pix)
        XtVaSetValues(button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pix, nullptr);
    else
        XtVaSetValues(button, XmNlabelType, XmSTRING, nullptr);
    if (e->pixmap)
        XFreePixmap(display, e->pixmap);
    e->pixmap = pix;
    return 1;
}

int tbarViewToolbar()
{
    if (barShell)
        return tbarVHide();
    int count = UdchCount(toolbarList);
    if (count == 0) {
        bell();
        return 0;
    }
    Widget container = nullptr;
    if (!winCreate("vantor@Programs", &barShell, &container, &barForm, 4, nullptr, closeCB,
                   kWinNoMesgArea)) {
        barShell = barForm = nullptr;
        return 0;
    }
    XtAddEventHandler(barShell, StructureNotifyMask, False, placeCB, nullptr);
    XtVaSetValues(barForm, XmNfractionBase, count, nullptr);
    const bool horizontal = toolbarViewStyle == kTbarHorizontal;
    int n = 0;
    for (Udch* node = toolbarList->next; node; node = node->next, ++n) {
        TbarEntry* e = static_cast<TbarEntry*>(node->item);
        const char* name = e->label && *e->label ? e->label : e->exec;
        Widget b;
        if (horizontal)
            b = XtVaCreateManagedWidget(
                name, xmPushButtonGadgetClass, barForm, XmNtopAttachment, XmATTACH_FORM,
                XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, n, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, n + 1,
                nullptr);
        else
            b = XtVaCreateManagedWidget(
                name, xmPushButtonGadgetClass, barForm, XmNleftAttachment, XmATTACH_FORM,
                XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_POSITION,
                XmNtopPosition, n, XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, n + 1,
                nullptr);
        e->button = b;
        tbarSetPixmap(node);
        XtAddCallback(b, XmNactivateCallback, runCB, node);
    }
    XtManageChild(barForm);
    XtManageChild(container);
    XtRealizeWidget(barShell);
    return 1;
}

int tbarVHide()
{
    if (!barShell)
        return 0;
    shellPosition(barShell, &xTbarV, &yTbarV);
    Widget shell = barShell;
    barShell = barForm = nullptr;
    // The buttons go with the window; the pictures stay with the entries.
    for (Udch* n = toolbarList ? toolbarList->next : nullptr; n; n = n->next)
        static_cast<TbarEntry*>(n->item)->button = nullptr;
    XtDestroyWidget(shell);
    return 1;
}

int tbarToggleFor(FileWindow*)
{
    return tbarViewToolbar();
}

void tbarInit()
{
    tbarListHooks.releaseEntry = releaseEntry;
    tbarListHooks.loadIcon = tbarSetPixmap;
    tbarListHooks.windowPosition = windowPosition;
    tbarListHooks.show = showAtStart;
    tbarListInit();
}

}  // namespace vantor
