// Loading a file window's directory, sorting it, building the tree lines,
// changing directory, the shared history, the title and the refresh check.
#pragma once
#include <X11/Intrinsic.h>
#include <string>
#include "filewin/window.h"

namespace vantor {

int mwinReadDir(FileWindow* w);
int mwinSort(FileWindow* w, int key);
int mwinComp(long i, long j, void* window);
void mwinSwap(long i, long j, void* window);
// Flags of mwinBuildTree.
constexpr int kTreeSelectPath = 0;  // the line of the window's path becomes current
constexpr int kTreeKeepMarks = 1;   // the current line keeps its mark; no line is sought
constexpr int kTreeFromPath = 8;    // the tree is built anew down to the window's path
int mwinBuildTree(FileWindow* w, int flags);
int mwinSetTree(FileWindow* w, Udch* list, int first);
int mwinTreeSelPath(FileWindow* w);
int mwinViewSelectedIcon(FileWindow* w);
int mwinChangePathName(FileWindow* w, const char* newPath);
int mwinChangeTo(FileWindow* w, const char* path);
int mwinAddToHistory(FileWindow* w, const char* path);
void histPwdCB(Widget item, XtPointer window, XtPointer call);
void mwinTimeOutCB(XtPointer window, XtIntervalId* id);
void mwinRefreshCB(Widget item, XtPointer window, XtPointer call);
void mwinRecursiveCB(Widget item, XtPointer window, XtPointer call);
// What mwinReload reads again.
constexpr unsigned kReloadFiles = 1;     // the directory's entries (and their layout)
constexpr unsigned kReloadTree = 2;      // the tree lines (mwinBuildTree with the flags)
constexpr unsigned kReloadTreeLine = 4;  // the current line's subdirectories, then the lines
// Reads again what `parts` names and marks what it changed; the panes are
// painted once afterwards, whatever the reading touched on its way.
int mwinReload(FileWindow* w, unsigned parts, int treeFlags);

// Releases the shown directory's records (another directory, a reload, the
// window goes away).
int mwinFilesDest(FileWindow* w);

int mwinGetSelectedFiles(FileWindow* w, char** slot);

// Reads the window again when its directory changed since it was read, or
// when `force`; a directory that is gone gives way to its nearest existing
// ancestor first. 1 when it read; 0 when unchanged or the window is busy.
int mwinReloadChanged(FileWindow* w, bool force);

// Starts the window's refresh timer unless it runs already.
void mwinStartRefresh(FileWindow* w);

// Runs every file window's refresh check now: what an operation changed
// shows at once instead of at the next tick of the timer. One status read
// per window; only windows whose directory changed are read again. The
// number of windows read again.
int mwinShowChanges();

// A path as the window keeps it: absolute, without repeated or trailing
// slashes and without "." components. `base` resolves a relative path.
// Empty when the result would not fit a path buffer or still holds "..".
std::string mwinCleanPath(const char* base, const char* path);

}  // namespace vantor
