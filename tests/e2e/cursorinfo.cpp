// Names the cursor the X server shows at the pointer, as the end-to-end
// tests see it: "copy", "move", "prop", "refused", "delete" or "edit" for
// the drag cursors the program draws (compared pixel by pixel with their
// bitmaps), else "other WxH+X+Y" (size and hot spot).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

#include "filewin/pictures/pictures.h"

namespace {

struct Drawn {
    const char* name;
    const unsigned char* shape;
    const unsigned char* mask;
    int hotX, hotY;
};

const Drawn kDrawn[] = {
    {"copy", vantor::cur_ccopy_bits, vantor::cur_ccopym_bits, 12, 12},
    {"move", vantor::cur_move_bits, vantor::cur_movem_bits, 13, 13},
    {"prop", vantor::cur_prop_bits, vantor::cur_propm_bits, 12, 12},
    {"refused", vantor::cur_rong_bits, vantor::cur_rongm_bits, 13, 12},
    {"delete", vantor::cur_del_bits, vantor::cur_delm_bits, 12, 12},
    {"edit", vantor::cur_edit_bits, vantor::cur_editm_bits, 12, 12},
};

bool bit(const unsigned char* bits, int x, int y) {
    const int row = (vantor::kCursorSize + 7) / 8;
    return (bits[y * row + x / 8] >> (x % 8)) & 1;
}

// Black where shape and mask are set, white where only the mask is,
// transparent elsewhere.
bool matches(const XFixesCursorImage* img, const Drawn& d) {
    const int n = vantor::kCursorSize;
    if (img->width != n || img->height != n || img->xhot != d.hotX || img->yhot != d.hotY)
        return false;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned long p = img->pixels[y * n + x] & 0xffffffffUL;
            const unsigned long want = !bit(d.mask, x, y)  ? 0UL
                                       : bit(d.shape, x, y) ? 0xff000000UL
                                                            : 0xffffffffUL;
            if (p != want) return false;
        }
    return true;
}

}  // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cursorinfo: no display\n");
        return 2;
    }
    int ev = 0, err = 0;
    if (!XFixesQueryExtension(dpy, &ev, &err)) {
        std::fprintf(stderr, "cursorinfo: no XFIXES extension\n");
        return 2;
    }
    XFixesCursorImage* img = XFixesGetCursorImage(dpy);
    if (!img) return 2;
    const char* name = nullptr;
    for (const Drawn& d : kDrawn)
        if (matches(img, d)) name = d.name;
    if (name)
        std::printf("%s\n", name);
    else
        std::printf("other %dx%d+%d+%d\n", img->width, img->height, img->xhot, img->yhot);
    XFree(img);
    XCloseDisplay(dpy);
    return 0;
}
