// The About box: a modal information box over a file window whose text,
// alignment and button picture all come from X resources ("*About.*"),
// so the product text can be changed without touching the program.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

struct FileWindow;

// Shows the box over the file window's shell (or `parent` when the window
// has none) until OK (0) or the window manager's close (1).
int AboutProduct(Widget parent, FileWindow* w);
// mwinHooks.about.
int aboutOpenFor(FileWindow* w);

}  // namespace vantor
