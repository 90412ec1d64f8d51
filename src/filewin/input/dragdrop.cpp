/*
 * Finds what lies under the pointer during a drag and either reports what a drop there would do or
 * carries it out. The dragged names travel through the internal clipboard: mwinFillClipboard or
 * xdndOffer puts them there, and the pane decisions and drop operations read them back, so the
 * clipboard must be filled before a position is tested. Internal drags go through
 * mwinRunWindowProg, which looks up the pointer itself, while drags from other programs arrive
 * through the xdnd hooks with window and position given. Both end in the same decideFiles and
 * decideTree, which also move the drop-target mark. Carrying out a drop can run nested event
 * loops, so windows are looked up in the registry again before they are touched afterwards.
 */
#include "filewin/input/dragdrop.h"

#include <Xm/Xm.h>
#include <utility>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/cursors.h"
#include "filewin/dialogops.h"
#include "filewin/entrypath.h"
#include "filewin/geometry.h"
#include "filewin/model/clipboard.h"
#include "filewin/model/dropmodel.h"
#include "filewin/view/filepane.h"
#include "filewin/view/treepane.h"
#include "filewin/probes.h"
#include "foundation/strutil.h"
#include "kit/msgbox.h"
#include "kit/xdnd.h"

namespace vantor {

// Applies to answers got by asking, not to the result of a performed drop, which is an operation's
// return value and could coincide with one of these numbers.
int dropAnswerCursor(int answer) {
    switch (answer) {
    case dropNone:
        return curRefused;
    case dropCopy:
        return curCopy;
    case dropMove:
        return curMove;
    case dropDelete:
        return curDelete;
    case dropProp:
        return curProp;
    case dropText:
        return curEdit;
    case dropLink:
        return curCopy;
    default:
        return curRefused;
    }
}

// ---- where the pointer is ---------------------------------------------------

namespace {

// A window can go away between two questions about it (a menu closing, a
// dialog destroyed by a drop): that is an answer, not a reason to die.
bool xFailed = false;
// Xlib's default error handler ends the process. This one only leaves a note in xFailed, a
// file-level flag because the handler gets no argument of the caller's.
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

}  // namespace

// Starts from the top-level window that XQueryPointer reports and asks for the child under the
// same root position until there is none. The outputs are written only on success, so a caller
// must not read them after a 0.
int CursorWindowAndXY(Window* window, int* x, int* y) {
    if (!display) return 0;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, rootWindow, &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return 0;  // on another screen
    if (child == None) return 0;
    // The handler is process-wide, so the old one has to come back on every path. That is why the
    // loop below leaves with break and never returns directly.
    XErrorHandler old = XSetErrorHandler(noteXError);
    xFailed = false;
    Window cur = child;
    int cx = 0, cy = 0;
    // Descend while a child contains the pointer; the depth bound only
    // guards against a server that keeps answering.
    for (int depth = 0; depth < 256; ++depth) {
        Window sub = None;
        // One call gives both the pointer's position in cur and the child of cur under it. When
        // sub is None, cx and cy already belong to cur: with cur's origin at root (480, 290) and
        // the pointer at (500, 300) they are 20 and 10. The call waits for the server's reply, so
        // an error for a vanished window has reached noteXError by the time xFailed is read.
        if (!XTranslateCoordinates(display, rootWindow, cur, rootX, rootY, &cx, &cy, &sub) ||
            xFailed)
            break;
        if (sub == None) break;
        cur = sub;
    }
    XSetErrorHandler(old);
    if (xFailed) return 0;
    if (window) *window = cur;
    if (x) *x = cx;
    if (y) *y = cy;
    return 1;
}

// ---- the file pane --------------------------------------------------------------

static DragNames draggedNames() {
    DragNames n;
    n.count = ClipboardNameCount(&n.first);
    return n;
}

// Decides a drop on the file pane and moves the drop-target mark with it.
static FileDrop decideFiles(FileWindow* w, int x, int y) {
    FileDrop d =
        fileDropDecision(*w, w->icons.data(), w->iconCount, w->path, draggedNames(), x, y);
    // Without a test the mark stays as it was. With one it moves to the entry that would take the
    // drop, or is removed when the drop concerns no entry.
    if (d.tested) {
        if (d.entry >= 0)
            mwinSoftSelectIcon(w, d.entry, 1);
        else
            mwinSoftSelectIcon(w, w->softIndex, 0);
    }
    return d;
}

int mwinCanCopy_x(FileWindow* w, int x, int y, int) {
    if (!w) return 0;
    return decideFiles(w, x, y).accept ? 1 : 0;
}

int mwinCanCopy(FileWindow* w, int x, int y) { return mwinCanCopy_x(w, x, y, 0); }

// Decides again at the release point instead of relying on the last movement's answer. The
// decision marks the target once more, so the callers clear the mark afterwards.
int mwinCopy(FileWindow* w, int x, int y) {
    if (!w) return 0;
    FileDrop d = decideFiles(w, x, y);
    if (!d.accept) return 0;
    NameList names = GetNamesFromClipboard();
    if (names.empty()) return 0;
    return mwinRequestCopyMove(w, names, d.destination.c_str(), kKeepMoveOption);
}

// ---- the tree pane --------------------------------------------------------------

static TreeDrop decideTree(FileWindow* w, int x, int y) {
    // Same pattern as decideFiles, with tree lines and treeSoftIndex in place of entries and
    // softIndex.
    TreeDrop d = treeDropDecision(*w, draggedNames(), x, y);
    if (d.tested) {
        if (d.line >= 0)
            mwinTreeSoftSelectIcon(w, d.line, 1);
        else
            mwinTreeSoftSelectIcon(w, w->treeSoftIndex, 0);
    }
    return d;
}

int mwinTreeCanCopy_x(FileWindow* w, int x, int y, int) {
    if (!w) return 0;
    return decideTree(w, x, y).accept ? 1 : 0;
}

int mwinTreeCanCopy(FileWindow* w, int x, int y) { return mwinTreeCanCopy_x(w, x, y, 0); }

int mwinTreeCopy(FileWindow* w, int x, int y) {
    if (!w) return 0;
    TreeDrop d = decideTree(w, x, y);
    if (!d.accept) return 0;
    NameList names = GetNamesFromClipboard();
    if (names.empty()) return 0;
    return mwinRequestCopyMove(w, names, d.destination.c_str(), kKeepMoveOption);
}

// ---- filling the clipboard -----------------------------------------------------

int mwinFillClipboard(FileWindow* w, bool fromTree) {
    if (!w) return 0;
    ClipHandle h = OpenClipboard();
    // At most one name comes from the tree: the loop stops at the first line carrying treeCopy,
    // even if that line has no path.
    if (fromTree) {
        for (const TreeLine& l : w->treeLines) {
            const DirTreeNode* t = DirTreeNodeOf(l.node);
            if (!t || !(t->flags & treeCopy)) continue;
            const char* p = dirTreePathName(l.node);
            if (p) AddNameToClipboard(h, p);
            break;
        }
    } else {
        // An unselected entry that was pressed is dragged alone (and stays
        // unselected); a press on a selected one drags the whole selection.
        const DirEntry* pressed = (w->copyIndex >= 0 && w->copyIndex < w->iconCount)
                                      ? DirEntryOf(w->icons[w->copyIndex]->entry)
                                      : nullptr;
        // With a and b selected, pressing unselected c gives mark dirFlagCopy and only c is taken.
        // Pressing a gives dirFlagSelected and both a and b are taken. Without a valid copyIndex
        // the selection is used as well.
        const bool alone = pressed && (pressed->flags & dirFlagCopy) &&
                           !(pressed->flags & dirFlagSelected);
        const uint32_t mark = alone ? dirFlagCopy : dirFlagSelected;
        for (int i = 0; i < w->iconCount; ++i) {
            const DirEntry* e = DirEntryOf(w->icons[i]->entry);
            if (!e || !e->name || !(e->flags & mark)) continue;
            std::string full;
            if (!mwinEntryPath(w, e->name, &full)) {
                // nothing is dragged rather than part of what was meant
                CloseClipboard(h);
                // The names added so far are already in the clipboard once h is closed. Opening
                // and closing again without adding a name leaves an empty list in their place.
                CloseClipboard(OpenClipboard());
                return 0;
            }
            AddNameToClipboard(h, full.c_str());
        }
    }
    CloseClipboard(h);
    return 1;
}

// ---- asking every window ---------------------------------------------------------

static bool isWindowOf(Widget wid, Window win) {
    // A failed pointer lookup is passed as window 0 and must match nothing. The widget may also
    // exist before it has a window, hence the realized test before XtWindow.
    return win && wid && XtIsRealized(wid) && XtWindow(wid) == win;
}

// The tool buttons that take drops, in the order they are tested.
struct DropButton {
    // Position in the window's buttons array, where the widget may be null; buttonAnswer skips
    // those.
    int index;
    int answer;
};
static const DropButton kDropButtons[] = {
    {kBtnDelete, dropDelete}, {kBtnCopy, dropCopy}, {kBtnMove, dropMove}, {kBtnProp, dropProp},
    {kBtnLink, dropLink}};

// Which button of the bar the point (in the bar's window) is over, bounds
// included: its answer, or dropNone.
static int buttonAnswer(FileWindow* w, int x, int y) {
    // A button at x 10 with width 20 takes x from 10 to 30. Where two buttons share an edge, the
    // one earlier in kDropButtons wins.
    for (const DropButton& b : kDropButtons) {
        Widget g = w->buttons[b.index];
        if (!g) continue;
        const int bx = wdgX(g), by = wdgY(g);
        if (x >= bx && x <= bx + wdgWidth(g) && y >= by && y <= by + wdgHeight(g)) return b.answer;
    }
    return dropNone;
}

// Returns the operation's own result, not a DropAnswer. A point between the buttons arrives as
// dropNone and does nothing.
static int dropOnButton(FileWindow* w, int answer) {
    switch (answer) {
    case dropDelete:
        return mwinDel(w, kDelClipboard);
    case dropCopy:
        return mwinCopyMove1(w, 0);
    case dropMove:
        return mwinCopyMove1(w, 1);
    case dropProp:
        return mwinProp1(w);
    case dropLink:
        return mwinLink1(w);
    default:
        return 0;
    }
}

// Only compares the address with the registry and does not read through it, so it may be given a
// pointer to a destroyed window.
static bool stillThere(void* object) { return winGetListFromObj(object) != nullptr; }

int mwinRunWindowProg(int perform) {
    Window win = 0;
    int x = 0, y = 0;
    // With win 0 no widget matches, so the loop below still visits the windows but only clears
    // their marks. This is how a drag that has left the program loses its highlight.
    if (!CursorWindowAndXY(&win, &x, &y)) win = 0;
    int answer = dropNone;
    // Carrying out a drop opens a dialog, which registers itself and runs
    // nested event loops in which windows may come and go: visit a
    // snapshot of the registry and check each window before touching it.
    std::vector<std::pair<unsigned short, void*>> windows;
    // The first node of winList is a list head without a window, so the walk begins at its next.
    for (Udch* n = winList ? winList->next : nullptr; n; n = n->next) {
        const WinRec* r = static_cast<const WinRec*>(n->item);
        if (r && r->object) windows.emplace_back(r->kind, r->object);
    }
    for (const auto& [kind, object] : windows) {
        if (!stillThere(object)) continue;
        if (kind == kWinCmd) {
            Widget field = mwinHooks.starterField ? mwinHooks.starterField(object) : nullptr;
            if (isWindowOf(field, win)) {
                // Where the names go in the command line is the starter's
                // business: only it knows how the shell reads the line.
                if (!perform) answer = dropText;
                else if (mwinHooks.starterDrop)
                    answer = mwinHooks.starterDrop(object, GetNamesFromClipboard());
                else answer = 0;
            }
            continue;
        }
        if (kind != kWinFile) continue;
        FileWindow* fw = static_cast<FileWindow*>(object);
        if (!fw->shell) continue;  // never shown: nothing to drop on

        if (isWindowOf(fw->buttonBar, win)) {
            const int b = buttonAnswer(fw, x, y);
            answer = perform ? dropOnButton(fw, b) : b;
            // The button's operation may have destroyed this window. The remaining steps read fw,
            // so they are skipped, while answer keeps the result.
            if (!stillThere(object)) continue;
        }

        const bool onFiles = isWindowOf(fw->filesArea, win);
        // With scrollX at -100, a pointer at window x 30 is over content x 130, the coordinate the
        // drop decision works in.
        if (onFiles) {
            // the pane's window shows the content from (-scrollX, -scrollY)
            const int cx = x - fw->scrollX, cy = y - fw->scrollY;
            answer = perform ? mwinCopy(fw, cx, cy)
                             : (mwinCanCopy(fw, cx, cy) ? dropCopy : dropNone);
            if (!stillThere(object)) continue;
        }
        // While asking, the pane under the pointer keeps the mark its decision has just set. After
        // a performed drop the mark goes even there, because mwinCopy set it again while deciding,
        // and the press highlight goes with it.
        if (perform || !onFiles) {
            mwinSoftSelectIcon(fw, fw->softIndex, 0);
            if (perform) mwinCopySelectIcon(fw, fw->copyIndex, 0);
        }

        const bool onTree = isWindowOf(fw->treeArea, win);
        if (onTree) {
            const int cx = x - fw->treeScrollX, cy = y - fw->treeScrollY;
            answer = perform ? mwinTreeCopy(fw, cx, cy)
                             : (mwinTreeCanCopy(fw, cx, cy) ? dropCopy : dropNone);
            if (!stillThere(object)) continue;
        }
        if (perform || !onTree) {
            mwinTreeSoftSelectIcon(fw, fw->treeSoftIndex, 0);
            if (perform) mwinTreeCopySelectIcon(fw, fw->treeCopyIndex, 0);
        }
    }
    return answer;
}

}  // namespace vantor

// ---- drags with other programs --------------------------------------------------

namespace vantor {

static void clearDropMarks(FileWindow* fw) {
    mwinSoftSelectIcon(fw, fw->softIndex, 0);
    mwinTreeSoftSelectIcon(fw, fw->treeSoftIndex, 0);
}

// Works on one window only and trusts the caller's win and coordinates instead of querying the
// pointer. The registry test comes before the first read of w, since the owner may have been
// closed during the drag. Press marks are left alone, unlike in mwinRunWindowProg.
int mwinForeignDrop(FileWindow* w, Window win, int x, int y, int perform) {
    if (!w || !stillThere(w) || !w->shell) return 0;
    int taken = 0;
    const bool onFiles = isWindowOf(w->filesArea, win);
    const bool onTree = isWindowOf(w->treeArea, win);
    if (onFiles) {
        const int cx = x - w->scrollX, cy = y - w->scrollY;
        taken = perform ? mwinCopy(w, cx, cy) : mwinCanCopy(w, cx, cy);
        if (!stillThere(w)) return taken;
    } else if (onTree) {
        const int cx = x - w->treeScrollX, cy = y - w->treeScrollY;
        taken = perform ? mwinTreeCopy(w, cx, cy) : mwinTreeCanCopy(w, cx, cy);
        if (!stillThere(w)) return taken;
    }
    // Over neither pane both marks are cleared and taken is still 0, which is the refusal.
    if (perform || !onFiles) mwinSoftSelectIcon(w, w->softIndex, 0);
    if (perform || !onTree) mwinTreeSoftSelectIcon(w, w->treeSoftIndex, 0);
    return taken;
}

// Puts the other program's names where draggedNames and GetNamesFromClipboard look, so the
// position and drop hooks need no path list of their own.
static void xdndOffer(const std::vector<std::string>& paths) {
    ClipHandle h = OpenClipboard();
    for (const std::string& p : paths) AddNameToClipboard(h, p.c_str());
    CloseClipboard(h);
}

static int xdndPosition(void* owner, Window win, int x, int y) {
    return mwinForeignDrop(static_cast<FileWindow*>(owner), win, x, y, 0);
}

static int xdndDrop(void* owner, Window win, int x, int y) {
    return mwinForeignDrop(static_cast<FileWindow*>(owner), win, x, y, 1);
}

static void xdndLeave(void* owner) {
    FileWindow* fw = static_cast<FileWindow*>(owner);
    if (fw && stillThere(fw) && fw->shell) clearDropMarks(fw);
}

// The message is shown even when the window has gone; it then has no parent.
static void xdndFailed(void* owner, const std::string& reason) {
    FileWindow* fw = static_cast<FileWindow*>(owner);
    Widget parent = fw && stillThere(fw) ? fw->shell : nullptr;
    const std::string text = "The dropped names cannot be taken:\n" + reason;
    MessageBox(parent, "DropError", text.c_str(), kMbError, kMbOk + kMbResTitle, nullptr, nullptr);
}

static void xdndSourceReply(void* owner, int reply) {
    FileWindow* fw = static_cast<FileWindow*>(owner);
    if (!fw || !stillThere(fw) || !fw->shell) return;
    const int kind = dropReplyCursor(reply);
    SetCursor(fw->shell, kind);
    probe::cursorShown(fw, kind);
}

// Any reply but copy or move shows as refused. The motion code in pointer.cpp therefore tests for
// xdndNoPeer first and uses the internal answer's cursor in that case.
int dropReplyCursor(int reply) {
    switch (reply) {
    case xdndCopy:
        return curCopy;
    case xdndMove:
        return curMove;
    default:
        return curRefused;
    }
}

void mwinInstallXdnd() {
    xdndHooks.offer = xdndOffer;
    xdndHooks.position = xdndPosition;
    xdndHooks.drop = xdndDrop;
    xdndHooks.leave = xdndLeave;
    xdndHooks.failed = xdndFailed;
    // An outgoing drag hands over the same names that mwinFillClipboard stored when the drag
    // began.
    xdndHooks.paths = GetNamesFromClipboard;
    xdndHooks.sourceReply = xdndSourceReply;
}

}  // namespace vantor
