// The toolbar: a small window of one button per program of toolbarList
// (programs/model/toolbarlist.h), and the "Toolbar" editor window that
// edits that list, the icon search path and the layout.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

#include "foundation/chain.h"
#include "programs/model/toolbarlist.h"

namespace vantor {

struct Mapl;
struct Rad;
struct Txt;
struct FileWindow;

// ---- The toolbar window --------------------------------------------------

// Shows the toolbar when it is hidden, hides it when it is shown. With no
// programs in the list: the bell, and 0.
int tbarViewToolbar();
// Remembers where the toolbar is and destroys its window; 0 when hidden.
int tbarVHide();
// Loads the entry's icon into its button: the picture when the file reads
// as XPM or as X bitmap, else the button's text. 0 without a node or button.
int tbarSetPixmap(Udch* node);
// The toolbar's shell while it is shown, else null.
Widget tbarShell();

// ---- The toolbar editor --------------------------------------------------

struct TbarEditor {
    Widget shell = nullptr;  // null while the window is not built
    Widget mainWindow = nullptr;
    Widget form = nullptr;
    Widget ok = nullptr;
    Widget cancel = nullptr;
    Widget iconButton = nullptr;  // opens the icon file selection
    Txt* iconPath = nullptr;      // "Icon directory path"
    Rad* viewStyle = nullptr;     // "View vertical", "View horizontal"
    Mapl* editor = nullptr;       // the program list
};

// The editor record (made once; toolbarList made from "TOP" if missing).
TbarEditor* tbarMake();
// Opens the editor, or raises it when it is open. 0 for a null record.
int tbarView(TbarEditor* record);
// Destroys the editor window and its list editor; the record stays.
int tbarHide(TbarEditor* record);
extern TbarEditor* toolbarWindow;

// The file windows' "Toolbar on/off" and "Toolbar" requests.
int tbarToggleFor(FileWindow* w);
int tbarEditorFor(FileWindow* w);

// Installs the list hooks (pictures, buttons, position, showing at
// start-up) and makes the list; wiring calls it once.
void tbarInit();
// Exit: hides the toolbar, destroys the editor and frees the list.
void tbarReleaseAll();

}  // namespace vantor
