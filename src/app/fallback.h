// Built-in resource defaults (accelerators, dialog titles, button labels,
// messages) handed to the toolkit before the display is opened; user
// resources for the name "vantor" or the class "Tolmar" override them.
#pragma once
#include <X11/Intrinsic.h>

namespace vantor {

// Null-terminated, in the form XtAppSetFallbackResources expects.
extern String fallbackres[];

}  // namespace vantor
