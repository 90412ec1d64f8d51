// The full path of an entry of a window's directory, for every operation
// that hands entries on (dialogs, commands, drags, the X selection). A path
// that cannot be formed (longer than the system takes) is never cut or
// skipped in silence: the user is told which entry and why.
#pragma once
#include <string>

#include "filewin/window.h"

namespace vantor {

// The path of entry `name` in `w`'s directory into *out; false when it
// cannot be formed. Then an error box names the entry and the reason,
// unless *reported says one was shown already in this operation (it is set
// when the box is shown).
bool mwinEntryPath(FileWindow* w, const char* name, std::string* out, bool* reported = nullptr);

}  // namespace vantor
