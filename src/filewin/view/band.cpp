#include "filewin/view/band.h"

#include <algorithm>
#include <cstdlib>

#include "app/globals.h"

namespace vantor {

static void paneOffsets(FileWindow* w, Widget pane, int* dx, int* dy) {
    const bool tree = pane && pane == w->treeArea;
    *dx = tree ? w->treeScrollX : w->scrollX;
    *dy = tree ? w->treeScrollY : w->scrollY;
}

// The rubber band from the press to the pointer: content coordinates, drawn
// at the pane's scroll offsets with the screen's default context.
void mwinDrawBand(FileWindow* w, Widget pane, Pixel colour) {
    if (!pane || !XtIsRealized(pane) || !theGC) return;
    int dx, dy;
    paneOffsets(w, pane, &dx, &dy);
    int x = std::min(w->pressX, w->pointerX) + dx, y = std::min(w->pressY, w->pointerY) + dy;
    unsigned width = static_cast<unsigned>(std::abs(w->pressX - w->pointerX));
    unsigned height = static_cast<unsigned>(std::abs(w->pressY - w->pointerY));
    XSetForeground(display, theGC, colour);
    XDrawRectangle(display, XtWindow(pane), theGC, x, y, width, height);
}

}  // namespace vantor
