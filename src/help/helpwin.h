// The Help window: the editor of the help texts, a list editor over the
// help entries (key, title, status line) with a text area for the long
// help text, opened at the entry of a key. Also the glue that gives the
// kit (message areas, the Help key) and the file windows (Help menu) the
// help texts.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

#include "foundation/chain.h"
#include "kit/listeditor.h"

namespace vantor {

struct FileWindow;

struct HelpWindow {
    Widget mainWindow = nullptr;  // null while the window is not built
    Widget shell = nullptr;
    Widget form = nullptr;
    Widget close = nullptr;
    Widget textArea = nullptr;    // "Helptext": shows and edits the help text
    Mapl* editor = nullptr;
    Udch* list = nullptr;         // HelpList
    std::string fileName;         // where a save writes (the user's copy)
    std::string readFrom;         // the file the texts were read from ("" none)
    int modified = 0;             // a help text was taken from the text area since the last save
};

// The process's help window record; made at start-up by hlpMake.
extern HelpWindow* helpWindow;

// Makes the record and HelpList (when there is none yet) and loads the
// help file (hlpOpen). Never null.
HelpWindow* hlpMake();
// Reads the help file into the list (helpfile.h says which); 1.
int hlpOpen(HelpWindow* h);
// Writes the texts to the user's copy and clears `modified`; 1, or 0 for a
// null record or a file that cannot be written (the window, when open,
// says so in a message box; `modified` then stays set).
int hlpSave(HelpWindow* h);
// Opens the window (building it on first use; a null record is made with
// hlpMake) and selects the entry of `key` (a key without entry: the list
// editor's "Pattern not found !"). 1, or 0 when the window fails.
int hlpView(HelpWindow* h, const char* key);
// Destroys the window; record and entries stay. 1; 0 (nothing done) while
// an editor action waits for the answer to its message box.
int hlpHide(HelpWindow* h);
// At exit: hides the window, saves when modified, frees the entries and
// the record; clears helpWindow and HelpList. 0 for null.
int hlpDest(HelpWindow* h);

// The hooks' entries: the Help key on a control (kitHooks.helpView), the
// file window's Help menu (mwinHooks.help) and the release at exit.
void hlpKitView(const char* key);
int hlpViewFor(FileWindow* w, const char* key);
void hlpReleaseAtExit();

}  // namespace vantor
