// Export of the selected paths through the X primary selection, so that
// other programs (a terminal, an editor) can paste them. The program owns
// the selection and answers requests from its own copy of the text until
// another client takes the selection over. Nothing is ever imported.
// Separate from the internal clipboard that drags use.
#pragma once
#include <X11/Intrinsic.h>
#include <string>

#include "filewin/window.h"

namespace vantor {

// Claims the primary selection with the window's selected
// entries' full paths, each followed by one blank (with nothing selected,
// the tree's current directory). Non-zero when claimed; 0 when there was
// nothing to offer or the claim failed. The one text serves every window:
// the next claim in any window replaces it.
int mwinOwnSelection(FileWindow* w);

// The toolkit's procedures of the ownership.
Boolean mwinConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                             XtPointer* value, unsigned long* length, int* format);
void mwinLoseSelection(Widget w, Atom* selection);
void mwinSelectionDone(Widget w, Atom* selection, Atom* target);

// The text offered now (empty before the first claim).
const std::string& mwinSelectionText();

// The hidden widget that owns the selection for every window, so that a
// window may close while another program is still fetching the text.
Widget mwinSelectionOwner();

}  // namespace vantor
