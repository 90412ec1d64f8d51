/*
 * Builds a file window's record, turns it into Motif widgets and tears both down again. The work
 * is split in two: mwinMake fills in a record with defaults, a starting directory and a font but
 * creates no widget, and mwinView later builds the shell, menus, buttons and panes from it.
 * mwinDest undoes both, and it can refuse while one of the window's dialogs will not close. The
 * registry reaches these operations through the small adapters registered by mwinRegisterKind.
 * Pictures, the menu table, the button table and the history list are shared by the windows, so
 * building one reads and briefly changes common state.
 */
#include "filewin/filewin.h"

#include <Xm/Form.h>
#include <Xm/PushBG.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/commands.h"
#include "filewin/cursors.h"
#include "filewin/icons.h"
#include "filewin/loading.h"
#include "filewin/panes.h"
#include "filewin/probes.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/treepane.h"
#include "filewin/watching.h"
#include "foundation/strutil.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "kit/xdnd.h"

namespace vantor {

// Tried in order by mwinMake; the first one the X server can load wins, so the short alias names
// at the end are the fallback for servers without the scalable families.
static const char* const fonts[] = {
    "-*-lucida-medium-r-*-*-12-*-*-*-*-*-*-*",    "-*-lucida-medium-r-*-*-*-*-*-*-*-*-*-*",
    "-*-helvetica-medium-r-*-*-*-*-*-*-*-*-*-*", "-*-helvetica-medium-r-*-*-12-*-*-*-*-*-*-*",
    "-*-helvetica-medium-r-*-*-*-*-*-*-*-*-*-*", "-*-helvetica-medium-r-*-*-11-*-*-*-*-*-*-*",
    "7x14",                                       "6x13",
    "fixed",
};

// ---- registry kind ----------------------------------------------------------

static void* makeOp() { return mwinMake(); }
static int destOp(void* o) { return mwinDest(static_cast<FileWindow*>(o)); }
static const char* nameOp(void* o) { return mwinName(static_cast<FileWindow*>(o)); }
static Widget shellOp(void* o) { return mwinShell(static_cast<FileWindow*>(o)); }

void mwinRegisterKind() {
    winSetKindOps(kWinFile, WinKindOps{makeOp, destOp, nameOp, shellOp});
}

// ---- creation -------------------------------------------------------------

static bool isDirectory(const char* p) {
    struct stat st;
    // stat follows symbolic links, so a link to a directory passes; a null path gives false.
    return p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

// The working directory; when it is gone (removed under us) or too long for
// a path buffer, HOME, then "/": a window always has a directory to show.
static void startPath(FileWindow* w) {
    // getcwd fails rather than cutting the path when the buffer is too small, so both cases the
    // comment above names end up in the fallback.
    if (getcwd(w->path, sizeof w->path)) return;
    const char* home = getenv("HOME");
    if (home && home[0] == '/' && strlen(home) <= kPathMax && isDirectory(home)) {
        snprintf(w->path, sizeof w->path, "%s", home);
        return;
    }
    snprintf(w->path, sizeof w->path, "/");
}

FileWindow* mwinMake() {
    FileWindow* w = new FileWindow();
    w->viewMode = static_cast<uint16_t>(probe::initialView());
    w->layoutStyle = kLayoutSideBySide;
    // Points at the shared slot array rather than a copy: a picture made later for one window is
    // there for the others too.
    w->pixmaps = pxmList;
    w->paneHeight = DefaultViewHeight;
    w->paneWidth = DefaultViewWidth;
    w->iconWidth = DefaultPixmWidth;
    w->iconHeight = DefaultPixmHeight;
    w->nameHeight = DefaultNameHeight;
    w->iconSpace = DefaultSpaceBetweenIcons;
    w->cellWidth = w->iconWidth + w->iconSpace;
    w->cellHeight = w->iconHeight + w->nameHeight + w->iconSpace;
    w->marginX = w->marginY = w->treeMarginX = w->treeMarginY = 5;
    w->treeLineHeight = 16;
    startPath(w);
    // Has to be a heap string, because mwinDest releases the filter with free().
    w->filter = StrReplace(nullptr, "*");
    w->entries = UdchMake("TOP", dirMake);
    w->tree = UdchMake("TOP", dirTreeMake);
    for (const char* name : fonts) {
        if (display && (w->font = XLoadQueryFont(display, name)) != nullptr) break;
    }
    if (!w->font) {
        fprintf(stderr, "mwinMake: cannot load fontlist\n");
        exit(1);
    }
    // Kept apart from w->font, which mwinView may replace with a font it does not own; this is the
    // pointer mwinDest frees.
    w->loadedFont = w->font;
    return w;
}

void btnNewWindowCB(Widget, XtPointer, XtPointer) {
    Udch* node = winListAdd(winList, "mainwin");
    if (!node) return;
    mwinView(static_cast<FileWindow*>(static_cast<WinRec*>(node->item)->object));
}

const char* mwinName(FileWindow* w) { return w ? w->path : nullptr; }
Widget mwinShell(FileWindow* w) { return w ? w->shell : nullptr; }

// ---- showing --------------------------------------------------------------

static void buildButtons(FileWindow* w) {
    w->buttonBar = XtVaCreateManagedWidget(
        "Commands", xmFormWidgetClass, w->workForm, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 2,
        XmNrightOffset, 2, nullptr);
    // The last button chained from the left. Exit and "newwindow" never become prev, so the button
    // after either of them attaches to the one before and no gap is left.
    Widget prev = nullptr;
    for (int i = 0; i < kFileButtons; ++i) {
        const FileButtonRow& row = fileButtons[i];
        Widget b = XtVaCreateWidget(row.name, xmPushButtonGadgetClass, w->buttonBar,
                                    XmNtraversalOn, False, XmNtopAttachment, XmATTACH_FORM,
                                    XmNbottomAttachment, XmATTACH_FORM, nullptr);
        if (i == kBtnExit) {
            XtVaSetValues(b, XmNrightAttachment, XmATTACH_FORM, nullptr);
        } else if (i != kBtnNewWindow) {
            if (prev)
                XtVaSetValues(b, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, prev, nullptr);
            else
                XtVaSetValues(b, XmNleftAttachment, XmATTACH_FORM, nullptr);
            prev = b;
        }
        w->buttons[i] = b;
        mwinSetPixmapToWidget(b, row.icon, 1);
        if (row.callback) XtAddCallback(b, XmNactivateCallback, row.callback, w);
        defMesgArea(b, row.helpKey, kMesgButton);
    }
    // "newwindow" sits left of "exit" at the right edge
    XtVaSetValues(w->buttons[kBtnNewWindow], XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                  w->buttons[kBtnExit], nullptr);
    // Managed in one call after the attachments are set, so the form does not lay out
    // half-attached buttons.
    XtManageChildren(w->buttons, kFileButtons);
    // The form would otherwise settle at the panes' width and let the two
    // right-hand buttons cover the last left-hand ones: ask for room for all.
    Dimension total = 0;
    for (Widget b : w->buttons) {
        Dimension bw = 0;
        XtVaGetValues(b, XmNwidth, &bw, nullptr);
        // Dimension is an unsigned short and the sum is computed as int, hence the cast back.
        total = static_cast<Dimension>(total + bw);
    }
    XtVaSetValues(w->buttonBar, XmNwidth, static_cast<Dimension>(total + 8), nullptr);
}

static void buildMenus(FileWindow* w) {
    // the table is shared by all windows: label its rows for this build and
    // put the placeholders back right after
    for (int i = 0; i < kHistSlots; ++i) itemHist[i].label = histList[i] ? histList[i] : "(Empty)";
    mnuMake(w->mainWindow, menu, w);
    for (int i = 0; i < kHistSlots; ++i) {
        // The table row holds only one widget, and the next window built uses the same row, so
        // each window keeps its own copy here.
        w->historyItems[i] = itemHist[i].widget;
        itemHist[i].label = "(Empty)";
        // their labels change with the history: hooked here, not by label
        defMesgArea(w->historyItems[i], "MWIN_MENU_HISTORY", kMesgMenu);
    }
    mnuHelpKeys(menu, menuHelp);
}

// The first font of a font list, or null.
static XFontStruct* firstFont(XmFontList list) {
    // The returned font still belongs to the font list and must not be freed by the caller; only
    // the charset string and the context are released here.
    if (!list) return nullptr;
    XmFontContext ctx;
    if (!XmFontListInitFontContext(&ctx, list)) return nullptr;
    XmStringCharSet charset = nullptr;
    XFontStruct* font = nullptr;
    if (!XmFontListGetNextFont(ctx, &charset, &font)) font = nullptr;
    if (charset) XtFree(charset);
    XmFontListFreeFontContext(ctx);
    return font;
}

int mwinView(FileWindow* w) {
    if (!w) return 0;
    // Already built: a second call changes nothing and reports success.
    if (w->shell) return 1;
    mwinLock(w, kBusyBuild);
    if (!winCreate("vantor", &w->shell, &w->mainWindow, &w->workForm, 6, w, mwinQuitCB, 0) ||
        !w->mainWindow) {
        fprintf(stderr, "mwinView: cannot create window shell\n");
        exit(1);
    }
    buildMenus(w);
    buildButtons(w);
    mwinViewStyle(w, w->layoutStyle);
    XtManageChild(w->workForm);
    XtManageChild(w->mainWindow);
    // Flags 0 sets no label; the call only makes a slot's pixmap if there is none yet. The pane
    // passed supplies the background colour, which is why 116 and 117 get the tree area. Slots the
    // buttons already filled are kept, so this has to follow mwinViewStyle and buildButtons.
    for (int n = 0; n < kPixmapSlots; ++n)
        mwinSetPixmapToWidget((n == 116 || n == 117) ? w->treeArea : w->filesArea, n, 0);
    if (!w->gc) w->gc = theGC;
    XtVaGetValues(w->filesArea, XmNforeground, &w->filesFg, XmNbackground, &w->filesBg,
                  XmNhighlightColor, &w->filesHl, nullptr);
    XtVaGetValues(w->treeArea, XmNforeground, &w->treeFg, XmNbackground, &w->treeBg,
                  XmNhighlightColor, &w->treeHl, nullptr);
    mwinTitle(w);
    XmFontList list = nullptr;
    XtVaGetValues(w->buttons[kBtnExit], XmNfontList, &list, nullptr);
    if (XFontStruct* f = firstFont(list)) {
        w->font = f;
        w->nameHeight = f->ascent + f->descent;
        // The line height only grows: a font of ascent 14 and descent 4 raises 16 to 18, while 12
        // and 3 leave it at 16.
        if (w->treeLineHeight < w->nameHeight) w->treeLineHeight = w->nameHeight;
    }
    if (w->font) XSetFont(display, w->gc, w->font->fid);
    XtRealizeWidget(w->shell);
    // Comes after realizing, since the shell has no X window to carry the drag-and-drop property
    // before that.
    xdndMakeAware(w->shell, w);
    if (!w->font) {
        fprintf(stderr, "mwinMake: cannot load fontlist\n");
        exit(1);
    }
    mwinUnLock(w, kBusyBuild);
    return 1;
}

// ---- destroying ---------------------------------------------------------------

int mwinDest(FileWindow* w) {
    if (!w) return 1;
    void** dialogs[] = {&w->removeDialog, &w->copyDialog, &w->propDialog, &w->mkdirDialog,
                        &w->findDialog, &w->linkDialog};
    // A dialog that refuses to close stops the destruction with 0 while the window itself is still
    // whole. Dialogs closed before it are already null in the record, so a later call skips them
    // and goes on with the rest.
    for (void** d : dialogs) {
        if (*d) {
            Udch* node = winGetListFromObj(*d);
            if (node && !UdchDelete(node, winListDest)) return 0;
            *d = nullptr;
        }
    }
    // A timer left pending would fire with a pointer to the deleted record.
    if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
    w->refreshTimer = 0;
    mwinUnwatch(w);
    mwinForgetPaint(w);
    probe::forget(w);
    mwinFilesDest(w);
    if (w->shell) XtDestroyWidget(w->shell);
    w->shell = nullptr;
    dirDelete(w->entries);
    mwinTreeDest(w, 1);
    UdchEmptyAndDel(w->tree, dirTreeDest);
    free(w->filter);
    // Frees the font mwinMake loaded, not w->font, which may belong to the exit button's font
    // list.
    if (w->loadedFont && display) XFreeFont(display, w->loadedFont);
    delete w;
    return 1;
}

}  // namespace vantor
