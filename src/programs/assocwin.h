// The editor windows of the association and icon-extension lists: one
// list editor per list in a window titled "Association list", opened from
// a file window's Options menu. Closing destroys the window; the record
// stays and the next view builds a new one. Changes take effect at once.
#pragma once
#include <X11/Intrinsic.h>

#include "foundation/chain.h"
#include "kit/listeditor.h"

namespace vantor {

struct FileWindow;

struct AssWindow {
    Widget shell = nullptr;
    Widget mainWindow = nullptr;
    Widget form = nullptr;
    Widget close = nullptr;
    Mapl* editor = nullptr;
    Udch** list = nullptr;  // the list this window edits (assList or iconExtensionList)
};

extern AssWindow* assWindow;
extern AssWindow* iconExtensionWindow;

// Opens (or maps and raises) the editor of *listPlace, making the record
// in *windowPlace first when there is none. 1, or 0 when the window fails.
int assView(AssWindow** windowPlace, Udch** listPlace);
// A new record for the list, whose head is made when it does not exist.
AssWindow* assMake(Udch** listPlace);
// Destroys the window and its editor; the record stays. 1; 0 (nothing
// done) while an editor action waits for the answer to its message box.
int assHide(AssWindow* w);
// assHide, then frees the record; 0 for null.
int assDest(AssWindow* w);

// The Options menu's entries (mwinHooks.associations, .iconExtensions).
int assOpenAssociations(FileWindow* w);
int assOpenIconExtensions(FileWindow* w);

// At exit: both editor windows and both lists.
void assReleaseAll();

}  // namespace vantor
