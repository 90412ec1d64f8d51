#include "help/about.h"

#include "filewin/window.h"
#include "kit/msgbox.h"

namespace vantor {

int AboutProduct(Widget parent, FileWindow* w) {
    Widget over = w && w->shell ? w->shell : parent;
    // Flags: OK only, and the text from "*About.messageString".
    return MessageBox(over, "About", "About", kMbInformation, kMbOk | kMbResText, nullptr, nullptr);
}

int aboutOpenFor(FileWindow* w) { return AboutProduct(nullptr, w); }

}  // namespace vantor
