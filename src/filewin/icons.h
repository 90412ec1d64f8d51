// The built-in pictures: one process-wide table of 137 slots, each an X
// pixmap made from compiled-in XPM data the first time anything asks for it,
// and the reading of picture files for the icon-extension pictures.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

constexpr int kPixmapSlots = 137;

// Slots 0-65 are file-type icons, 66-86 folders and places, 87 the About
// logo, 88-136 button and window pictures. A slot is 0 until it was made;
// the sizes are filled when it is. Never freed.
extern Pixmap pxmList[kPixmapSlots];
extern int pxmWidth[kPixmapSlots];
extern int pxmHeight[kPixmapSlots];

// Client-side images; only slot 0 is used: the About logo, installed in the
// toolkit's image cache as "About_OK_icon".
extern XImage* imgList[kPixmapSlots];

// Flags of mwinSetPixmapToWidget.
constexpr int kSetLabelPixmap = 1;
constexpr int kSetInsensitivePixmap = 2;

// Makes the About logo image and installs it as "About_OK_icon"; 1. A logo
// that cannot be made ends the process with status 1.
int mwinCrPixmaps();

// Makes the slot's pixmap when it does not exist yet, with the picture's
// background colour replaced by the widget's background (the parent's when
// the widget has none). Then flag 1 sets it as the widget's label pixmap,
// flag 2 as its insensitive label pixmap, neither only makes it. The widget
// is managed. A picture that cannot be made ends the process with status 1.
void mwinSetPixmapToWidget(Widget w, int slot, int flags);

// A pixmap read from a picture file: XPM (its "None" colour drawn in the
// widget's background), or else an X bitmap (depth 1). 0 for a null widget
// or path, a file that is not a regular file, or neither format. When the
// colours cannot be allocated otherwise, a private colormap is made and
// stored in *cmapOut for the caller to free (no such attempt when cmapOut
// is null).
Pixmap LoadPixmap(Widget w, const char* path, Colormap* cmapOut);

// Test seams: the same work as above from other XPM data, so that the
// failure paths can be reached. Not for other callers.
void mwinMakeSlotFrom(Widget w, int slot, const char* const* xpm);
int mwinCrPixmapsFrom(const char* const* xpm);

}  // namespace vantor
