// Where the help texts come from and go to. The user's own copy
// (~/.vantor/mirren.hlp) wins when it exists; otherwise the shipped copy:
// the installed one, or in a build the source tree's (dataFile). Edits are
// always saved to the user's copy, so the shipped file is never written
// and an update of the program does not overwrite the user's texts.
#pragma once
#include <string>

#include "foundation/chain.h"

namespace vantor {

constexpr const char* kHelpFileName = "mirren.hlp";

// $HOME/.vantor/mirren.hlp; "" without a usable HOME.
std::string hlpUserFile();
// The file to read: the user's copy when it exists, else the shipped one;
// "" when there is neither.
std::string hlpReadPath();

// Reads the help texts into `list`; the path read goes to *readFrom. A
// missing or unreadable file, or one without a single entry, is reported
// by one line on standard error; the list then keeps what it had. The
// number of entries read (0 on failure).
int hlpLoad(Udch* list, std::string* readFrom);

// Writes `list` to the user's copy, making ~/.vantor (mode 0700) when
// needed; the path written goes to *savedTo. 1, or 0 with one line on
// standard error.
int hlpStore(Udch* list, std::string* savedTo);

}  // namespace vantor
