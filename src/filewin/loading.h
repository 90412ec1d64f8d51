// Loading a file window's directory, sorting it, building the tree lines,
// changing directory, the shared history, the title and the refresh check.
#pragma once
#include <X11/Intrinsic.h>
#include <string>
#include "filewin/filewin.h"

namespace vantor {

int mwinReadDir(FileWindow* w);
int mwinSort(FileWindow* w, int key);
int mwinComp(long i, long j, void* window);
void mwinSwap(long i, long j, void* window);
int mwinBuildTree(FileWindow* w, int flags);
int mwinSetTree(FileWindow* w, Udch* list, int first);
int mwinTreeSelPath(FileWindow* w);
int mwinViewSelectedIcon(FileWindow* w);
int mwinChangePathName(FileWindow* w, const char* newPath);
int mwinChangeTo(FileWindow* w, const char* path);
int mwinAddToHistory(FileWindow* w, const char* path);
void histPwdCB(Widget item, XtPointer window, XtPointer call);
void mwinTitle(FileWindow* w);
void mwinTimeOutCB(XtPointer window, XtIntervalId* id);
void mwinLock(FileWindow* w, int marker);
void mwinUnLock(FileWindow* w, int marker);
void mwinRefreshCB(Widget item, XtPointer window, XtPointer call);
void mwinRecursiveCB(Widget item, XtPointer window, XtPointer call);
int mwinGetSelectedFiles(FileWindow* w, char** slot);

// Starts the window's refresh timer unless it runs already.
void mwinStartRefresh(FileWindow* w);

// A path as the window keeps it: absolute, without repeated or trailing
// slashes and without "." components. `base` resolves a relative path.
// Empty when the result would not fit a path buffer or still holds "..".
std::string mwinCleanPath(const char* base, const char* path);

}  // namespace vantor
