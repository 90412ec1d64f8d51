/*
 * Reads a Motif scroll bar's present state, lets the scroll model compute the new one and writes
 * it back, either to refit the bar to a pane's content and offset or to move it on request.
 */
#include "filewin/view/scrollbars.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>
#include <cstring>

#include "filewin/model/scrollmodel.h"

namespace vantor {

int scrSetValues(Widget bar, int* offset, int content, int view, int step) {
    if (!bar || !offset) return 0;
    int current = 0;
    XtVaGetValues(bar, XmNvalue, &current, nullptr);
    ScrollFit f = scrFit(*offset, current, content, view, step);
    *offset = f.offset;
    // set directly: no callback runs, so nothing redraws half-way
    XtVaSetValues(bar, XmNminimum, 0, XmNmaximum, f.positions, XmNsliderSize, 1, XmNvalue, f.value,
                  XmNincrement, 1, XmNpageIncrement, f.page, nullptr);
    return 1;
}

int scrAddValue(Widget bar, int amount, int flags) {
    if (!bar) return 0;
    int value = 0, maximum = 1, slider = 1;
    XtVaGetValues(bar, XmNvalue, &value, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
    int v = scrMove(value, amount, flags, maximum, slider);
    XtVaSetValues(bar, XmNvalue, v, nullptr);
    // XtVaSetValues ran no value-changed callback, so the list is called by hand, with v and a
    // null event in cbs.
    if (flags & kScrNotify) {
        XmScrollBarCallbackStruct cbs;
        memset(&cbs, 0, sizeof cbs);
        cbs.reason = XmCR_VALUE_CHANGED;
        cbs.value = v;
        XtCallCallbacks(bar, XmNvalueChangedCallback, &cbs);
    }
    return 1;
}

}  // namespace vantor
