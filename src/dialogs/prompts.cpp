#include "dialogs/prompts.h"

#include <Xm/Xm.h>
#include <Xm/Protocols.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/registry.h"
#include "dialogs/dlgcommon.h"
#include "dirmodel/direntry.h"
#include "filewin/cursors.h"
#include "filewin/loading.h"
#include "filewin/model/scrollmodel.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/scrollbars.h"
#include "foundation/strutil.h"
#include "foundation/wildcard.h"
#include "kit/msgbox.h"
#include "kit/keyboard.h"
#include "kit/window.h"

namespace vantor {

namespace {

// What the prompt's text field holds, byte for byte.
std::string promptText(Widget box) {
    Widget text = box ? XmSelectionBoxGetChild(box, XmDIALOG_TEXT) : nullptr;
    if (!text) return std::string();
    char* s = XmIsTextField(text) ? XmTextFieldGetString(text) : XmTextGetString(text);
    std::string out = s ? s : "";
    XtFree(s);
    return out;
}

void setPromptText(Widget box, const char* value) {
    Widget text = XmSelectionBoxGetChild(box, XmDIALOG_TEXT);
    if (!text) return;
    if (XmIsTextField(text))
        XmTextFieldSetString(text, const_cast<char*>(value ? value : ""));
    else
        XmTextSetString(text, const_cast<char*>(value ? value : ""));
}

// A prompt box named `name` over `parent`: OK and Cancel call the given
// callbacks, and so does the window manager's close (as Cancel); Help is
// there but does nothing. Title and label come from the resources.
Widget makePrompt(Widget parent, const char* name, XtCallbackProc okCB, XtCallbackProc cancelCB,
                  XtPointer data) {
    Arg args[2];
    int n = 0;
    XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING); ++n;
    // the box is destroyed once answered; the toolkit need not hide it first
    XtSetArg(args[n], XmNautoUnmanage, False); ++n;
    Widget box = XmCreatePromptDialog(parent, const_cast<char*>(name), args, n);
    if (!box) return nullptr;
    XtAddCallback(box, XmNokCallback, okCB, data);
    XtAddCallback(box, XmNcancelCallback, cancelCB, data);
    Widget help = XmSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON);
    if (help) XtSetSensitive(help, False);
    tabStop(XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
    tabStop(XmSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    tabStop(help);
    Widget shell = XtParent(box);
    Atom del = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, del, cancelCB, data);
    return box;
}

void showPrompt(Widget box) {
    XtManageChild(box);
    XtPopup(XtParent(box), XtGrabNone);
    winTakeFocus(XtParent(box));
}

// The prompt box a callback came from: the box itself (its buttons) or
// the popup shell (the window manager's close).
Widget boxOf(Widget w) {
    if (!w) return nullptr;
    if (XmIsSelectionBox(w)) return w;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i)
        if (XmIsSelectionBox(kids[i])) return kids[i];
    return nullptr;
}

// Off the screen at once, destroyed when the toolkit gets to it: a destroy
// asked for inside an event's callback waits until that event is done,
// and a message box shown meanwhile would sit beside the answered prompt.
void removePrompt(Widget shell) {
    XtPopdown(shell);
    XtDestroyWidget(shell);
}

void destroyPrompt(Widget w) {
    Widget box = boxOf(w);
    // a second destroy of the same prompt (OK, then the close) is a no-op
    if (box) removePrompt(XtParent(box));
}

// ---- New directory ----------------------------------------------------------

// The record's widgets are gone (its window's shell went first, or the
// prompt was destroyed): nothing may point at them any more.
void promptGoneCB(Widget, XtPointer record, XtPointer) {
    MkDirDialog* r = static_cast<MkDirDialog*>(record);
    r->shell = nullptr;
    r->dialog = nullptr;
}

}  // namespace

void* mkdirMake() { return new MkDirDialog; }

int mkdirDest(void* record) {
    MkDirDialog* r = static_cast<MkDirDialog*>(record);
    if (!r) return 0;
    if (r->shell) {
        XtRemoveCallback(r->dialog, XmNdestroyCallback, promptGoneCB, r);
        XtDestroyWidget(r->shell);
    }
    delete r;
    return 1;
}

const char* mkdirName(void* record) {
    static std::string name;
    const MkDirDialog* r = static_cast<const MkDirDialog*>(record);
    // the directory the name will be made in: the window's own
    const char* where = r && r->window ? r->window->path : CurrentPath;
    name = std::string("Make a new directory [") + (where ? where : "") + "]";
    return name.c_str();
}

Widget mkdirShell(void* record) {
    const MkDirDialog* r = static_cast<const MkDirDialog*>(record);
    return r ? r->shell : nullptr;
}

void mkdirRegisterKind() {
    winSetKindOps(kWinMkDir, WinKindOps{mkdirMake, mkdirDest, mkdirName, mkdirShell});
}

int mkdirView(Widget parent, MkDirDialog* r) {
    if (!parent || !r) return 0;
    if (r->shell) {
        XtPopup(r->shell, XtGrabNone);
        if (XtIsRealized(r->shell)) XMapRaised(XtDisplay(r->shell), XtWindow(r->shell));
        winTakeFocus(r->shell);
        return 1;
    }
    r->parent = parent;
    Widget box = makePrompt(parent, "mkdir", mkdirStart, mkdirCloseCB, r);
    if (!box) {
        fprintf(stderr, "mkdirView: cannot make the prompt\n");
        return 0;
    }
    r->dialog = box;
    r->shell = XtParent(box);
    XtAddCallback(box, XmNdestroyCallback, promptGoneCB, r);
    showPrompt(box);
    winBuildWinMenu(nullptr, r);
    return 1;
}

int mkdirHide(MkDirDialog* r) {
    if (!r || !r->shell) return 1;
    Widget shell = r->shell;
    XtRemoveCallback(r->dialog, XmNdestroyCallback, promptGoneCB, r);
    r->shell = nullptr;
    r->dialog = nullptr;
    // out of the menus while the shell still answers for the record
    if (Udch* node = winGetListFromObj(r)) winDelWinMenu(node);
    removePrompt(shell);
    return 1;
}

int mkdirCreateIn(const char* base, const std::string& name) {
    if (name.empty()) return EINVAL;
    // the window's directory held open: the name is made in it even when
    // the process has gone elsewhere, and never in a directory put in its
    // place between the check and the making
    int dirFd = -1;
    if (name[0] != '/') {
        dirFd = ::open(base && *base ? base : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return errno;
    }
    const int at = dirFd >= 0 ? dirFd : AT_FDCWD;
    int err = 0;
    struct stat st;
    if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        err = 0;
    else if (mkdirat(at, name.c_str(), UGetUmask(0)) != 0)
        err = errno;
    if (dirFd >= 0) ::close(dirFd);
    return err;
}

void mkdirStart(Widget, XtPointer record, XtPointer) {
    MkDirDialog* r = static_cast<MkDirDialog*>(record);
    if (!r) return;
    const std::string name = promptText(r->dialog);
    FileWindow* w = r->window;
    Widget parent = r->parent;
    int err = 0;
    if (!name.empty()) err = mkdirCreateIn(w ? w->path : nullptr, name);
    // gone before any box: the next New Directory starts afresh, and
    // nothing of the record is needed after the box's own loop
    mkdirHide(r);
    if (name.empty()) return;
    if (err) {
        std::string text = std::string("Following error occured\n[") + strerror(err) + "]";
        MessageBox(parent, "MkDirError", text.c_str(), kMbError, kMbOk | kMbResTitle, nullptr,
                   nullptr);
        return;
    }
    dlgShowChanges();
}

void mkdirCloseCB(Widget, XtPointer record, XtPointer) {
    mkdirHide(static_cast<MkDirDialog*>(record));
}

int mkdirOpen(FileWindow* w) {
    if (!w || !w->shell) return 0;
    if (!w->mkdirDialog) {
        Udch* node = winListAddMkDir(winList, "Make a new directory");
        if (!node) {
            fprintf(stderr, "mkdirOpen: cannot register the New-directory dialog\n");
            return 0;
        }
        w->mkdirDialog = static_cast<WinRec*>(node->item)->object;
    }
    MkDirDialog* r = static_cast<MkDirDialog*>(w->mkdirDialog);
    r->window = w;
    return mkdirView(w->shell, r);
}

// ---- Filter -----------------------------------------------------------------

// A pattern that is no valid wildcard is told by name; nothing changes.
static void badPattern(Widget parent, const char* box, const std::string& pattern) {
    std::string text = "The pattern\n[" + pattern + "]\nis no valid wildcard";
    MessageBox(parent, box, text.c_str(), kMbError, kMbOk, nullptr, nullptr);
}

int fltrApply(FileWindow* w, const std::string& pattern) {
    if (!w || pattern.empty() || !wildcardCompiles(pattern.c_str())) return 0;
    SetCursor(w->shell, curWatch);
    w->filter = StrReplace(w->filter, pattern.c_str());
    mwinReload(w, kReloadFiles, 0);
    mwinViewSelectedIcon(w);
    // a new listing starts at its top-left corner
    w->scrollX = 0;
    w->scrollY = 0;
    scrAddValue(w->filesVScroll, 0, kScrSet | kScrNotify);
    scrAddValue(w->filesHScroll, 0, kScrSet | kScrNotify);
    mwinMarkDirty(w, kClearFiles | kPaintStatus | kPaintTitle);
    SetCursor(w->shell, curNormal);
    return 1;
}

int fltrView(FileWindow* w) {
    if (!w || !w->shell) return 0;
    Widget box = makePrompt(w->shell, "FilterDialog", fltrStartCB, fltrCloseCB, w);
    if (!box) {
        fprintf(stderr, "fltrView: cannot make the prompt\n");
        return 0;
    }
    showPrompt(box);
    setPromptText(box, w->filter ? w->filter : "*");
    return 1;
}

void fltrStartCB(Widget wid, XtPointer window, XtPointer) {
    FileWindow* w = static_cast<FileWindow*>(window);
    const std::string pattern = promptText(boxOf(wid));
    destroyPrompt(wid);
    if (pattern.empty()) return;
    if (!wildcardCompiles(pattern.c_str())) {
        badPattern(w->shell, "Filter", pattern);
        return;
    }
    fltrApply(w, pattern);
}

void fltrCloseCB(Widget wid, XtPointer, XtPointer) { destroyPrompt(wid); }

// ---- Select -----------------------------------------------------------------

int slctApply(FileWindow* w, const std::string& pattern) {
    if (!w || pattern.empty()) return 0;
    CompiledPattern* p = open_comp(pattern.c_str());
    if (!comp_ok(p)) {
        close_comp(p);
        return -1;
    }
    SetCursor(w->shell, curWatch);
    int matched = 0, selected = 0;
    for (int i = 0; i < w->iconCount; ++i) {
        Udch* node = w->icons[i]->entry;
        const DirEntry* e = DirEntryOf(node);
        if (!e || !e->name) continue;
        if (is_regex(p, e->name)) {
            dirSelect(node, 1);
            ++matched;
        }
        if (e->flags & dirFlagSelected) ++selected;
    }
    close_comp(p);
    if (matched) {
        w->selectedCount = selected;
        mwinMarkDirty(w, kPaintFiles | kPaintStatus);
    }
    SetCursor(w->shell, curNormal);
    return matched;
}

int slctView(FileWindow* w) {
    if (!w || !w->shell) return 0;
    Widget box = makePrompt(w->shell, "SelectDialog", slctStartCB, slctCloseCB, w);
    if (!box) {
        fprintf(stderr, "slctView: cannot make the prompt\n");
        return 0;
    }
    showPrompt(box);
    setPromptText(box, w->filter ? w->filter : "*");
    return 1;
}

void slctStartCB(Widget wid, XtPointer window, XtPointer) {
    FileWindow* w = static_cast<FileWindow*>(window);
    const std::string pattern = promptText(boxOf(wid));
    destroyPrompt(wid);
    // a pattern that matches everything because it did not compile would
    // select what the user never named, ready to be removed
    if (slctApply(w, pattern) < 0) badPattern(w->shell, "Select", pattern);
}

void slctCloseCB(Widget wid, XtPointer, XtPointer) { destroyPrompt(wid); }

}  // namespace vantor
