// The rubber band of a band selection, drawn over a pane while the pointer
// moves: the input decides where it goes and in which colour (drawing it
// again in the erase colour takes it away).
#pragma once
#include <X11/Intrinsic.h>

#include "filewin/window.h"

namespace vantor {

// The rectangle from the press to the pointer (content coordinates) on
// `pane`, at the pane's scroll offsets, in `colour`.
void mwinDrawBand(FileWindow* w, Widget pane, Pixel colour);

}  // namespace vantor
