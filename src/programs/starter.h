// The Program Starter: the command line of the system. A command box with
// the history of every command entered (kept in ".zqhistory" of the home
// directory), a choice between running in the background or in a
// terminal, and Execute and Close. It has one directory: the one its title
// shows is the one its commands run in.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "programs/model/history.h"

namespace vantor {

struct Rad;
struct FileWindow;

struct CmdStarter {
    Widget shell = nullptr;  // null while the window has not been built
    Widget mainWindow = nullptr;
    Widget form = nullptr;
    Widget command = nullptr;  // the command box "Program Starter"
    Widget execute = nullptr;
    Widget close = nullptr;
    Rad* flagGroup = nullptr;  // "Background", "In Xterm"
    std::string path = ".";    // where commands run; the title shows it
};

// The one Program Starter record, or null; and the process-wide history.
extern CmdStarter* cmdHist;
extern CmdHistory cmdList;

// Registry kind 3.
void cmdRegisterKind();
// The process changed its directory: the Program Starter shows it (the
// directory model's changeDir hook).
void cmdChangeDirCB(const char* path);
void* cmdMake();  // the record; made (and the history file read) on first call
int cmdDest(void* record);
const char* cmdName(void* record);  // "Command Starter [path]", own buffer
Widget cmdShell(void* record);

// Builds the window on first use, then maps and raises it. 0 (the bell)
// for a null record.
int cmdView(Widget parent, CmdStarter* record);
int cmdHide(CmdStarter* record);

// Makes `dir` the starter's directory: the one its commands run in and its
// title shows. 0 for a null record.
int cmdSetPath(CmdStarter* record, const char* dir);
// The same with the process's current directory (after every change).
int cmdViewCurrentPath(CmdStarter* record);

// Adds a command to the history (and to the window's visible history), and
// keeps the history file up to date. 0 when no record can be made.
int cmdAddToList(void* any, const char* command);

// Writes the history file; 0 for an empty history (the file stays).
int cmdSaveHist();
// Empties the history; the next record made reads the file again.
void cmdForgetHistory();

// The starter over a file window, in the window's directory (the file
// windows' Program Starter request).
int cmdStarterFor(FileWindow* w);

// The command box's text field, null while the window is not built.
Widget cmdStarterField(void* record);

// Names dropped into the command field: each goes in quoted, as a word of
// its own next to the word the text cursor is in, never inside it (see
// programs/model/cmddrop.h); the cursor ends after the last name, so a
// second drop adds the next word. 1 when something was inserted.
int cmdStarterDrop(void* record, const std::vector<std::string>& names);

// Runs the entry field's command as the Execute button does.
void btnCmdExecuteCB(Widget w, XtPointer record, XtPointer call);
void btnCmdCloseCB(Widget w, XtPointer record, XtPointer call);

}  // namespace vantor
