// Every built-in picture shown on a label, the way the buttons show them.
// With VANTOR_PICTURE_SHEET=file.png in the environment the window is also
// saved as a contact sheet (docs/pictures.png is made this way).
#include "support/guitest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/icons.h"
#include "filewin/pictures/pictures.h"

namespace vantor {
namespace {

class PictureSheet : public guitest::GuiTest {};

Widget pictureLabel(Widget parent, int slot) {
    std::string number = std::to_string(slot);
    // The label takes its own copy of the compound string, so the string can be freed as soon as
    // the widget exists.
    XmString s = XmStringCreateLocalized(const_cast<char*>(number.c_str()));
    Widget l = XtVaCreateWidget("picture", xmLabelWidgetClass, parent, XmNlabelString, s, nullptr);
    XmStringFree(s);
    mwinSetPixmapToWidget(l, slot, kSetLabelPixmap);
    // The slot number sits under the picture, so a picture that looks wrong on the sheet can be
    // traced to its slot.
    XtVaSetValues(l, XmNlabelType, XmPIXMAP_AND_STRING, XmNpixmapPlacement, XmPIXMAP_TOP, nullptr);
    return l;
}

// Where the XPM data uses its first colour, the background.
bool firstBackgroundPixel(const char* const* xpm, int* px, int* py) {
    int w, h, ncolors, cpp;
    // The first XPM string is the header: width, height, number of colours and characters per
    // pixel.
    if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &ncolors, &cpp) != 4) return false;
    // The colour lines follow the header and the rows follow the colours, so with 3 colours row 0
    // is xpm[4]. The first character of the first colour line is the key searched for.
    const char key = xpm[1][0];
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (xpm[1 + ncolors + y][x] == key) {
                *px = x;
                *py = y;
                return true;
            }
    // The first colour may not occur in the picture at all. px and py are then left unset, so the
    // caller must not use them.
    return false;
}

bool saveWindow(Widget shell, const char* path) {
    XWindowAttributes attr;
    Window child;
    int x = 0, y = 0;
    // Under a window manager the attributes give a position relative to the frame. Translating the
    // window's own corner to the root gives the place on the screen.
    if (!XGetWindowAttributes(display, XtWindow(shell), &attr) ||
        !XTranslateCoordinates(display, XtWindow(shell), rootWindow, 0, 0, &x, &y, &child))
        return false;
    char geometry[64];
    // The crop has the form WIDTHxHEIGHT+X+Y: a window of 800 by 600 at 10, 20 gives
    // "800x600+10+20".
    std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", attr.width, attr.height, x, y);
    std::string cmd = std::string("import -window root -crop ") + geometry + " +repage '" + path + "'";
    // The picture is cut out of the root window, so it shows what is on the screen there. A
    // missing import command makes the result false.
    return std::system(cmd.c_str()) == 0;
}

TEST_F(PictureSheet, EveryPictureShowsOnALabelInTheLabelsBackground) {
    // Make every slot afresh for these labels.
    for (int slot = 0; slot < kPixmapSlots; slot++) {
        // The id is set to 0 after the free, so that nothing goes on using a pixmap the server has
        // dropped.
        if (pxmList[slot]) XFreePixmap(display, pxmList[slot]);
        pxmList[slot] = 0;
    }
    Widget shell = track(XtVaAppCreateShell("vantor", "Tolmar", applicationShellWidgetClass, display,
                                            XmNtitle, "vantor pictures", nullptr));
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    // XmPACK_COLUMN gives every cell the size of the largest one, so the logo is kept out of the
    // grid and attached below it. With horizontal orientation XmNnumColumns counts rows.
    Widget grid = XtVaCreateManagedWidget(
        "grid", xmRowColumnWidgetClass, form, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_COLUMN,
        XmNnumColumns, 12, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, nullptr);
    std::vector<Widget> labels(kPixmapSlots);
    for (int slot = 0; slot < kPixmapSlots; slot++)
        if (slot != kAboutLogoSlot) labels[slot] = pictureLabel(grid, slot);
    labels[kAboutLogoSlot] = pictureLabel(form, kAboutLogoSlot);
    XtVaSetValues(labels[kAboutLogoSlot], XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, grid,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtRealizeWidget(shell);
    ASSERT_TRUE(guitest::waitViewable(shell));
    guitest::pump();

    for (int slot = 0; slot < kPixmapSlots; slot++) {
        Pixmap shown = 0;
        Pixel bg = 0;
        XtVaGetValues(labels[slot], XmNlabelPixmap, &shown, XmNbackground, &bg, nullptr);
        // The label must hold the very pixmap of the slot list, not a copy.
        EXPECT_EQ(shown, pxmList[slot]) << slot;
        // The picture's background is drawn in the label's.
        int x, y;
        if (!firstBackgroundPixel(kPictures[slot].xpm, &x, &y)) continue;
        // One pixel is read back from the server, so the image is 1 by 1 and the pixel is at 0, 0
        // in it.
        XImage* img = XGetImage(display, pxmList[slot], x, y, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(XGetPixel(img, 0, 0), bg) << kPictures[slot].name;
        XDestroyImage(img);
    }

    if (const char* path = std::getenv("VANTOR_PICTURE_SHEET")) {
        EXPECT_TRUE(saveWindow(shell, path));
    }
}

}  // namespace
}  // namespace vantor
