// Drag-and-drop between the panes and windows of this process. A drag
// starts when button 1 is pressed on an entry or tree line and the pointer
// moves: the dragged full paths go into the internal clipboard once, and at
// every movement every window is asked what a drop under the pointer would
// do; the answer shows as the cursor. The release carries the drop out.
// A drag that leaves every window of this program for another program's
// window that takes drags goes on over the drag protocol of kit/xdnd.h.
#pragma once
#include <X11/Intrinsic.h>
#include <string>
#include <vector>

#include "filewin/window.h"

namespace vantor {

// Answers of mwinRunWindowProg when it only asks.
enum DropAnswer {
    dropNone = 0,    // nothing under the pointer takes the drop
    dropCopy = 1,    // a file or tree pane, or a "copy" button
    dropMove = 2,    // a "move" button
    dropDelete = 3,  // a "delete" button
    dropProp = 4,    // a "properities" button
    dropText = 5,    // the Program Starter's command field
    dropLink = 6,    // a "link" button (shows the copy cursor: it takes the names)
};

// The cursor kind (cursors.h) that shows an answer; curRefused for any
// value that is no answer.
int dropAnswerCursor(int answer);

// The deepest window under the pointer and the pointer's position in it
// (each place may be null). 0 when the pointer is on another screen or
// over the bare root window.
int CursorWindowAndXY(Window* window, int* x, int* y);

// Asks (perform 0) or carries out (perform 1) a drop at the pointer:
// visits every registered window; the one under the pointer answers, every
// other drops its drop-target marks (and, when carrying out, its press
// marks). Asking returns a DropAnswer; carrying out returns the result of
// whatever took the drop (0 when nothing did).
int mwinRunWindowProg(int perform);

// Puts the names of the drag that starts in window w into the internal
// clipboard: from the file pane the pressed entry alone when it is not
// selected, else every selected entry; from the tree the line the press
// landed on. Full paths, one name each.
int mwinFillClipboard(FileWindow* w, bool fromTree);

// The file pane's drop operations (content coordinates). mwinCanCopy_x
// tests a drop of the clipboard's names at the point and moves the pane's
// drop-target mark; 1 accepted, 0 refused (perform is kept for the
// operation's form: the destination goes to the dialog with mwinCopy).
int mwinCanCopy_x(FileWindow* w, int x, int y, int perform);
int mwinCanCopy(FileWindow* w, int x, int y);
// Carries out the drop: the window's Copy/Move dialog on the clipboard's
// names with the destination filled in; its move option is left as it is.
// 0 when refused.
int mwinCopy(FileWindow* w, int x, int y);

// The same for the tree pane.
int mwinTreeCanCopy_x(FileWindow* w, int x, int y, int perform);
int mwinTreeCanCopy(FileWindow* w, int x, int y);
int mwinTreeCopy(FileWindow* w, int x, int y);


}  // namespace vantor

namespace vantor {

// ---- drags with other programs --------------------------------------------------
// A drag from another program over the window's shell: `win` is the deepest
// window at the pointer and (x, y) the pointer in it. Over the file pane or
// a tree line the same decision as an internal drop's is made on the names
// the other program offers (they are in the internal clipboard by then);
// asks (perform 0: 1 taken, 0 refused) or carries out (perform 1: the
// window's Copy/Move dialog, as an internal drop opens it). Anywhere else
// is refused: the tool buttons and the command field take internal drags
// only.
int mwinForeignDrop(FileWindow* w, Window win, int x, int y, int perform);

// The cursor kind (cursors.h) that shows another program's answer to a
// drag (an XdndReply of kit/xdnd.h).
int dropReplyCursor(int reply);

// Connects the file windows to the kit's drag protocol with other programs
// (kit/xdnd.h): every file window made from then on takes their drags, and
// an internal drag that leaves every window of this program is offered to
// them.
void mwinInstallXdnd();

}  // namespace vantor
