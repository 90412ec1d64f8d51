#include "filewin/geometry.h"

#include <Xm/Xm.h>

namespace vantor {

namespace {

// XtGetValues writes the resource's own type: these must be read into a
// Dimension or a Position, never an int.
Dimension dimension(Widget w, const char* resource) {
    Dimension v = 0;
    if (w) XtVaGetValues(w, resource, &v, nullptr);
    return v;
}

Position position(Widget w, const char* resource) {
    Position v = 0;
    if (w) XtVaGetValues(w, resource, &v, nullptr);
    return v;
}

}  // namespace

Dimension wdgWidth(Widget w) { return dimension(w, XmNwidth); }
Dimension wdgHeight(Widget w) { return dimension(w, XmNheight); }
Position wdgX(Widget w) { return position(w, XmNx); }
Position wdgY(Widget w) { return position(w, XmNy); }

}  // namespace vantor
