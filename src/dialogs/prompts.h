// The one-line prompts of a file window: New directory, Filter and Select.
//
// New directory belongs to a small record registered as a window (kind 9),
// one per file window, so that an open prompt is listed in the Window menus
// and goes away with its window. The record keeps its window: a relative
// name is made in the directory that window shows, whatever the process's
// current directory is by then.
//
// Filter and Select are made anew at each opening and destroyed when
// answered; several may be open at once, each acting on its own window.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

#include "filewin/window.h"

namespace vantor {

struct MkDirDialog {
    Widget parent = nullptr;      // shell of the file window that opened the prompt
    Widget shell = nullptr;       // the prompt's popup shell while it exists
    Widget dialog = nullptr;      // the prompt box inside it
    FileWindow* window = nullptr; // whose directory a relative name is made in
};

// Registry operations of kind 9 ("Make a new directory").
void* mkdirMake();
int mkdirDest(void* record);
const char* mkdirName(void* record);
Widget mkdirShell(void* record);
void mkdirRegisterKind();

// Shows the prompt over `parent` (raises it when it is open already);
// 1 when shown, 0 for a null argument or a prompt that cannot be made.
int mkdirView(Widget parent, MkDirDialog* r);
// Destroys the prompt, if any, and takes it out of the Window menus; 1.
int mkdirHide(MkDirDialog* r);
void mkdirStart(Widget w, XtPointer record, XtPointer call);
void mkdirCloseCB(Widget w, XtPointer record, XtPointer call);

// The window's New-directory prompt, its record made and registered on
// first use (the file window's makeDir hook).
int mkdirOpen(FileWindow* w);

// Makes directory `name` in `base` (a relative name) with mode 0777 less
// the umask; a directory of that name already there counts as made.
// 0, or the errno of the failure.
int mkdirCreateIn(const char* base, const std::string& name);

// Filter and Select prompts over window w; 1 when shown.
int fltrView(FileWindow* w);
void fltrStartCB(Widget w, XtPointer window, XtPointer call);
void fltrCloseCB(Widget w, XtPointer window, XtPointer call);
int slctView(FileWindow* w);
void slctStartCB(Widget w, XtPointer window, XtPointer call);
void slctCloseCB(Widget w, XtPointer window, XtPointer call);

// Puts the window's filter under `pattern` and shows the directory under
// it from the top-left corner; 0 (nothing changed) for an empty pattern or
// one that is no valid wildcard.
int fltrApply(FileWindow* w, const std::string& pattern);
// Adds every entry matching `pattern` to the selection; the number of
// entries that matched (-1 for a pattern that is no valid wildcard).
int slctApply(FileWindow* w, const std::string& pattern);

}  // namespace vantor
