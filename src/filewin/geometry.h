// A widget's size and position, one call each.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

// The "width" / "height" resource; 0 for a null widget.
Dimension wdgWidth(Widget w);
Dimension wdgHeight(Widget w);

// The "x" / "y" resource, signed: a shell partly off the left or top edge
// of the screen gives a negative value. 0 for a null widget.
Position wdgX(Widget w);
Position wdgY(Widget w);

}  // namespace vantor
