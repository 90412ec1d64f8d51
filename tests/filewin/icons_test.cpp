// The built-in pictures and the reading of picture files, on a real display.
#include "support/guitest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/icons.h"
#include "filewin/pictures/pictures.h"

namespace vantor {
namespace {

using guitest::Rgb;
using guitest::colourOf;

// Slots are made once per process; a test that watches a slot being made
// starts it afresh.
void forgetSlot(int slot) {
    // The server's pixmap is freed while its id is still known; the 0 stored next is what marks
    // the slot as not made. Call this before the slot is given to a widget, or that widget is left
    // with a freed id.
    if (pxmList[slot]) XFreePixmap(display, pxmList[slot]);
    pxmList[slot] = 0;
    pxmWidth[slot] = pxmHeight[slot] = 0;
}

// The screen colour is the one the colormap granted, and its pixel value is the one to draw with;
// the exact colour is only what the name stands for.
Pixel allocPixel(const char* name) {
    XColor exact, screen;
    Colormap cmap = DefaultColormap(display, theScreen);
    EXPECT_TRUE(XAllocNamedColor(display, cmap, name, &screen, &exact)) << name;
    return screen.pixel;
}

// Fetches a 1 by 1 image from the server, so it works on pixmaps that are never shown. On failure
// it returns -1 in each part, which equals no real colour, so the caller's comparison fails too.
Rgb drawablePixel(Drawable d, int x, int y) {
    XImage* img = XGetImage(display, d, x, y, 1, 1, AllPlanes, ZPixmap);
    EXPECT_NE(img, nullptr);
    if (!img) return {-1, -1, -1};
    Pixel p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return colourOf(p);
}

// The first pixel of the picture drawn in the colour of the given key,
// read from the XPM data itself.
bool findPixelOfKey(const char* const* xpm, char key, int* px, int* py) {
    int w, h, ncolors, cpp;
    // The header gives width, height, number of colours and characters per pixel. The colour lines
    // follow it, so row y is string 1 + ncolors + y: with two colours the first row is string 3.
    // Taking column x as character x holds only for one character per pixel, which the slot table
    // test checks for the built-in pictures.
    if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &ncolors, &cpp) != 4) return false;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (xpm[1 + ncolors + y][x] == key) {
                *px = x;
                *py = y;
                return true;
            }
    // With no match, px and py keep what the caller put in them.
    return false;
}

class Icons : public guitest::GuiTest {
protected:
    Win win;
    void SetUp() override { win = makeWindow("Icons"); }

    // The background colour matters to the callers: a picture's transparent part is filled with
    // it, so a strong colour shows which button a pixmap was made for.
    Widget button(const char* name, const char* bg) {
        Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, win.form, XmNbackground,
                                           allocPixel(bg), nullptr);
        return b;
    }
};

TEST_F(Icons, EverySlotCanBeMadeAndHasItsSize) {
    Widget area = XtVaCreateManagedWidget("files", xmDrawingAreaWidgetClass, win.form, XmNwidth, 50,
                                          XmNheight, 50, nullptr);
    for (int slot = 0; slot < kPixmapSlots; slot++) {
        // Flags 0 makes the slot without setting a label, which suits a drawing area, as it has
        // none. A slot made by an earlier test in the same process is accepted as it is.
        mwinSetPixmapToWidget(area, slot, 0);
        ASSERT_NE(pxmList[slot], 0u) << "slot " << slot;
        EXPECT_EQ(pxmWidth[slot], kPictures[slot].width) << kPictures[slot].name;
        EXPECT_EQ(pxmHeight[slot], kPictures[slot].height) << kPictures[slot].name;

        Window root;
        int x, y;
        unsigned int w, h, border, depth;
        // The id was checked against 0 above, since asking the server about a bad drawable raises
        // an X error. The depth must be the screen's default for the picture to be drawn in
        // ordinary widgets.
        ASSERT_TRUE(XGetGeometry(display, pxmList[slot], &root, &x, &y, &w, &h, &border, &depth));
        EXPECT_EQ(depth, static_cast<unsigned>(DefaultDepth(display, theScreen)));
    }
}

TEST_F(Icons, TheSlotTableHasTheSizesOfItsImages) {
    // Spot checks of the sizes that differ from their names' hint.
    EXPECT_EQ(kPictures[0].width, 16);
    EXPECT_EQ(kPictures[87].width, 220);
    EXPECT_EQ(kPictures[87].height, 147);
    EXPECT_EQ(kPictures[94].width, 32);   // tool_draw24_pixm
    EXPECT_EQ(kPictures[119].width, 24);  // tool_abort48_pixm
    EXPECT_EQ(kPictures[121].width, 32);  // tool_abortd48_pixm
    EXPECT_STREQ(kPictures[9].name, "file_csource32_pixm");
    EXPECT_STREQ(kPictures[136].name, "tool_grep24_pixm");
    for (int slot = 0; slot < kPictureCount; slot++) {
        int w, h, ncolors, cpp;
        // An assertion, because the numbers compared below are unset unless all four were read.
        ASSERT_EQ(std::sscanf(kPictures[slot].xpm[0], "%d %d %d %d", &w, &h, &ncolors, &cpp), 4);
        EXPECT_EQ(w, kPictures[slot].width) << slot;
        EXPECT_EQ(h, kPictures[slot].height) << slot;
        EXPECT_EQ(cpp, 1) << slot;
    }
}

TEST_F(Icons, ASlotIsMadeOnceWithTheBackgroundOfTheFirstWidget) {
    // An earlier test may have made slot 9 with another background; without this the corner
    // checked below would not have to be red.
    forgetSlot(9);
    Widget red = button("red", "red");
    Widget blue = button("blue", "blue");
    XtVaSetValues(blue, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, red, nullptr);

    mwinSetPixmapToWidget(red, 9, kSetLabelPixmap);
    Pixmap made = pxmList[9];
    ASSERT_NE(made, 0u);
    // The slot exists by now, so the blue button must be given the same pixmap, red corner
    // included.
    mwinSetPixmapToWidget(blue, 9, kSetLabelPixmap);
    EXPECT_EQ(pxmList[9], made) << "made a second time";

    Pixmap shown = 0;
    XtVaGetValues(blue, XmNlabelPixmap, &shown, nullptr);
    EXPECT_EQ(shown, made);

    // The corner is background: the first button's red, not the second's blue.
    EXPECT_EQ(drawablePixel(made, 0, 0), (Rgb{255, 0, 0}));
    // The drawing itself keeps its colours: the outline colour of the data.
    int x = 0, y = 0;
    // The position is looked up in the picture's own data, so the check does not depend on where
    // the outline runs.
    ASSERT_TRUE(findPixelOfKey(kPictures[9].xpm, '#', &x, &y));
    EXPECT_EQ(drawablePixel(made, x, y), (Rgb{0x1c, 0x1c, 0x1c}));

    // And the button shows it.
    guitest::pump();
    Dimension bw = 0, bh = 0;
    XtVaGetValues(blue, XmNwidth, &bw, XmNheight, &bh, nullptr);
    // The button has to grow around its label, so it can be no smaller than the 32 by 32 picture.
    EXPECT_GE(bw, 32);
    EXPECT_GE(bh, 32);
}

TEST_F(Icons, FlagsChooseWhichLabelPixmapIsSet) {
    Widget plain = button("plain", "gray");
    Widget normal = button("normal", "gray");
    Widget insensitive = button("insensitive", "gray");

    // Three buttons, one for each case: slot made only, normal label set, insensitive label set.
    mwinSetPixmapToWidget(plain, 123, 0);
    mwinSetPixmapToWidget(normal, 123, kSetLabelPixmap);
    mwinSetPixmapToWidget(insensitive, 124, kSetInsensitivePixmap);

    unsigned char type = 0;
    Pixmap label = 0, grey = 0;
    XtVaGetValues(plain, XmNlabelType, &type, XmNlabelPixmap, &label, nullptr);
    EXPECT_EQ(type, XmSTRING) << "flags 0 must leave the label alone";
    EXPECT_NE(label, pxmList[123]);
    EXPECT_NE(pxmList[123], 0u) << "but the slot is made";

    XtVaGetValues(normal, XmNlabelType, &type, XmNlabelPixmap, &label, nullptr);
    EXPECT_EQ(type, XmPIXMAP);
    EXPECT_EQ(label, pxmList[123]);

    // The insensitive flag also turns the label type to pixmap, but the normal label pixmap must
    // not become slot 124.
    XtVaGetValues(insensitive, XmNlabelType, &type, XmNlabelInsensitivePixmap, &grey, XmNlabelPixmap,
                  &label, nullptr);
    EXPECT_EQ(type, XmPIXMAP);
    EXPECT_EQ(grey, pxmList[124]);
    EXPECT_NE(label, pxmList[124]);
}

TEST_F(Icons, MakingASlotManagesTheWidget) {
    // Managing is tested as part of making a slot, so the slot must not exist yet. The button is
    // created unmanaged for the same reason.
    forgetSlot(89);
    Widget b = XtVaCreateWidget("unmanaged", xmPushButtonWidgetClass, win.form, nullptr);
    ASSERT_FALSE(XtIsManaged(b));
    mwinSetPixmapToWidget(b, 89, kSetLabelPixmap);
    EXPECT_TRUE(XtIsManaged(b));
}

TEST_F(Icons, AnUnknownSlotIsRefusedWithAMessage) {
    Widget b = button("b", "gray");
    testing::internal::CaptureStderr();
    // The two numbers just outside the range: kPixmapSlots is 137, one past the last slot, and -1
    // is one before the first. Both calls must return and leave the button's label a string.
    mwinSetPixmapToWidget(b, kPixmapSlots, kSetLabelPixmap);
    mwinSetPixmapToWidget(b, -1, kSetLabelPixmap);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("mwinSetPixmapToWidget: no picture number (137)"), std::string::npos) << err;
    unsigned char type = 0;
    XtVaGetValues(b, XmNlabelType, &type, nullptr);
    EXPECT_EQ(type, XmSTRING);
}

// A header that says nothing, followed by what a picture would have.
const char* const kBroken[] = {"this is no header", "  c #C0C0C0", "    "};

TEST_F(Icons, APictureThatCannotBeMadeEndsTheProgram) {
    // In this style the child process starts the test program afresh and runs this test from its
    // beginning. A plain fork would share the parent's X connection, and both would read and write
    // on one socket.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Widget b = button("b", "gray");
    // Both the exit code 1 and the message are required; the ^ means that nothing else may come
    // first on stderr.
    EXPECT_EXIT(mwinMakeSlotFrom(b, 3, kBroken), testing::ExitedWithCode(1), "^mwinCrPixmaps: ");
    EXPECT_EXIT(mwinCrPixmapsFrom(kBroken), testing::ExitedWithCode(1),
                "^mwinCrPixmaps: About_OK_icon ");
}

TEST_F(Icons, TheAboutLogoIsInTheImageCache) {
    // The cache lasts as long as the process, so the pictures are made here only if nothing has
    // done so before.
    if (!imgList[0]) {
        ASSERT_EQ(mwinCrPixmaps(), 1);
    }
    ASSERT_NE(imgList[0], nullptr);
    EXPECT_EQ(imgList[0]->width, 220);
    EXPECT_EQ(imgList[0]->height, 147);
    // Motif finds the image by its name and renders it; XmUNSPECIFIED_PIXMAP means that it knows
    // no such image. A pixmap obtained this way is given back with XmDestroyPixmap, not
    // XFreePixmap.
    Pixmap p = XmGetPixmap(XtScreen(win.shell), const_cast<char*>("About_OK_icon"),
                           BlackPixel(display, theScreen), WhitePixel(display, theScreen));
    EXPECT_NE(p, XmUNSPECIFIED_PIXMAP);
    if (p != XmUNSPECIFIED_PIXMAP) XmDestroyPixmap(XtScreen(win.shell), p);
}

// --- picture files ---------------------------------------------------------

class PictureFiles : public Icons {
protected:
    std::string dir;
    void SetUp() override {
        Icons::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vantor-icons.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // Only the directory's name reaches the shell, so files in it may have names with shell
        // characters.
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        Icons::TearDown();
    }
    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the content is in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Results go out through pointers because ASSERT_TRUE can only be used in a function that
    // returns void.
    static void geometry(Pixmap p, unsigned* w, unsigned* h, unsigned* depth) {
        Window root;
        int x, y;
        unsigned border;
        ASSERT_TRUE(XGetGeometry(display, p, &root, &x, &y, w, h, &border, depth));
    }
};

// Four by three pixels in two colours, '.' for None and 'r' for red. The first row "..rr" has
// background at x = 0 and red at x = 2, the two places the test reads.
const char kXpmFile[] =
    "/* XPM */\n"
    "static char * t[] = {\n"
    "\"4 3 2 1\",\n"
    "\". c None\",\n"
    "\"r c #FF0000\",\n"
    "\"..rr\",\n"
    "\"rr..\",\n"
    "\"....\"};\n";

// Nine pixels need two bytes a row, so five rows take ten bytes. The lowest bit is the leftmost
// pixel: the first 0x01 sets (0, 0), and the last, second byte of row 4, sets (8, 4).
const char kXbmFile[] =
    "#define t_width 9\n"
    "#define t_height 5\n"
    "static unsigned char t_bits[] = {\n"
    "  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 };\n";

TEST_F(PictureFiles, AnXpmFileIsDrawnWithItsNoneColourInTheBackground) {
    Widget b = button("b", "blue");
    Colormap cmap = 0;
    Pixmap p = LoadPixmap(b, write("t.xpm", kXpmFile).c_str(), &cmap);
    ASSERT_NE(p, 0u);
    unsigned w, h, depth;
    geometry(p, &w, &h, &depth);
    EXPECT_EQ(w, 4u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(depth, static_cast<unsigned>(DefaultDepth(display, theScreen)));
    EXPECT_EQ(drawablePixel(p, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(drawablePixel(p, 2, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(cmap, 0u) << "no private colormap on a true-colour screen";
    // The pixmap belongs to the caller, who must free it.
    XFreePixmap(display, p);
}

TEST_F(PictureFiles, AnXBitmapFileGivesADepthOnePixmap) {
    Widget b = button("b", "gray");
    Pixmap p = LoadPixmap(b, write("t.xbm", kXbmFile).c_str(), nullptr);
    ASSERT_NE(p, 0u);
    unsigned w, h, depth;
    geometry(p, &w, &h, &depth);
    EXPECT_EQ(w, 9u);
    EXPECT_EQ(h, 5u);
    EXPECT_EQ(depth, 1u);
    // The pixmap has a single plane, so plane mask 1 fetches all of it.
    XImage* img = XGetImage(display, p, 0, 0, w, h, 1, XYPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(XGetPixel(img, 0, 0), 1u);
    EXPECT_EQ(XGetPixel(img, 1, 0), 0u);
    EXPECT_EQ(XGetPixel(img, 8, 4), 1u);
    XDestroyImage(img);
    XFreePixmap(display, p);
}

TEST_F(PictureFiles, WhatIsNoPictureGivesNothing) {
    Widget b = button("b", "gray");
    const std::string text = write("notes.xpm", "just some text\nover two lines\n");
    // Half of the 96 bytes is 48, which ends inside the first colour line: the header is whole and
    // promises two colours and three rows that never come.
    const std::string truncated = write("cut.xpm", std::string(kXpmFile, sizeof kXpmFile / 2));
    const std::string empty = write("empty.xbm", "");
    std::string fifo = dir + "/pipe.xpm";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"text file", text},
        {"truncated XPM", truncated},
        {"empty file", empty},
        {"missing file", dir + "/missing.xpm"},
        {"directory", dir},
        {"named pipe (must not block)", fifo},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadPixmap(b, c.path.c_str(), nullptr), 0u) << c.what;
    EXPECT_EQ(LoadPixmap(nullptr, text.c_str(), nullptr), 0u);
    EXPECT_EQ(LoadPixmap(b, nullptr, nullptr), 0u);
}

TEST_F(PictureFiles, ACompressedLookingNameIsReadAsItIsAndRunsNothing) {
    // The XPM library would hand names ending in .Z or .gz to a shell.
    Widget b = button("b", "gray");
    std::string marker = dir + "/ran";
    // If a shell expanded this name, it would run touch and create "ran" in the current directory.
    // The content is plain XPM in spite of the .gz, so a pixmap shows that the file was read as it
    // is.
    std::string path = write("x$(touch ran).xpm.gz", kXpmFile);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // Makes the relative "ran" in the name the same file as the marker checked at the end.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Pixmap p = LoadPixmap(b, path.c_str(), nullptr);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_NE(p, 0u);
    if (p) XFreePixmap(display, p);
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a command ran";
}

}  // namespace
}  // namespace vantor
