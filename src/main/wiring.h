// Puts the program together: see wiring.cpp for every hook between the
// layers and who fills it.
#pragma once

namespace vantor {

// Registers every window kind and fills every hooks record of every layer.
// Start-up calls it once, after the display is open and before the first
// window is made.
void installHooks();

}  // namespace vantor
