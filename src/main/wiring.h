// Puts the program together: see wiring.cpp for every hook between the
// layers and who fills it.
#pragma once
#include <string>

namespace vantor {

// Registers every window kind and fills every hooks record of every layer.
void wireHooks();

// The first hook that is left unset, as "record.member" (or the name of a
// hook that is a single function), in the order the layers are built; ""
// when every one is set. Optional members are not counted.
std::string missingHook();

// Stops the program when missingHook names a hook: one line on standard
// error, "vantor: internal error: hook mwinHooks.find is not installed",
// and exit status 70 (EX_SOFTWARE), a fault of the program rather than of
// its use.
void checkHooks();

// wireHooks, then checkHooks, so that a missing hook ends the program before
// any window opens. Start-up calls it once, after the display is open and
// before the first window is made.
void installHooks();

}  // namespace vantor
