#include "filewin/filewin.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PanedW.h>
#include <Xm/PushBG.h>
#include <Xm/ScrollBar.h>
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
#include "filewin/filepane.h"
#include "filewin/icons.h"
#include "filewin/loading.h"
#include "filewin/pointer.h"
#include "filewin/trace.h"
#include "filewin/treepane.h"
#include "foundation/strutil.h"
#include "kit/menu.h"
#include "kit/window.h"

namespace vantor {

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
    return p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

// The working directory; when it is gone (removed under us) or too long for
// a path buffer, HOME, then "/": a window always has a directory to show.
static void startPath(FileWindow* w) {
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
    w->viewMode = static_cast<uint16_t>(trace::initialView());
    w->layoutStyle = kLayoutSideBySide;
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
    w->loadedFont = w->font;
    return w;
}

const char* mwinName(FileWindow* w) { return w ? w->path : nullptr; }
Widget mwinShell(FileWindow* w) { return w ? w->shell : nullptr; }

// ---- showing --------------------------------------------------------------

static void buildButtons(FileWindow* w) {
    w->buttonBar = XtVaCreateManagedWidget(
        "Commands", xmFormWidgetClass, w->workForm, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 2,
        XmNrightOffset, 2, nullptr);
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
    XtManageChildren(w->buttons, kFileButtons);
    // The form would otherwise settle at the panes' width and let the two
    // right-hand buttons cover the last left-hand ones: ask for room for all.
    Dimension total = 0;
    for (Widget b : w->buttons) {
        Dimension bw = 0;
        XtVaGetValues(b, XmNwidth, &bw, nullptr);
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
        w->historyItems[i] = itemHist[i].widget;
        itemHist[i].label = "(Empty)";
    }
}

// The first font of a font list, or null.
static XFontStruct* firstFont(XmFontList list) {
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

static void focusCB(Widget, XtPointer client, XEvent* ev, Boolean*);
static void treeFocusCB(Widget, XtPointer client, XEvent* ev, Boolean*);

int mwinView(FileWindow* w) {
    if (!w) return 0;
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
        if (w->treeLineHeight < w->nameHeight) w->treeLineHeight = w->nameHeight;
    }
    if (w->font) XSetFont(display, w->gc, w->font->fid);
    XtRealizeWidget(w->shell);
    if (!w->font) {
        fprintf(stderr, "mwinMake: cannot load fontlist\n");
        exit(1);
    }
    mwinUnLock(w, kBusyBuild);
    return 1;
}

// One pane: frame, form, two scroll bars and the drawing area, wired to
// the pane's callbacks.
struct PaneWidgets {
    Widget frame, area, vbar, hbar;
};

static PaneWidgets buildPane(FileWindow* w, const char* frameName, const char* areaName,
                             Dimension width, Dimension height, Dimension frameW, Dimension frameH,
                             bool tree) {
    PaneWidgets p{};
    Arg args[12];
    int n = 0;
    if (w->layoutStyle == kLayoutFixed) {
        XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); ++n;
        XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); ++n;
        if (tree) {
            XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); ++n;
            XtSetArg(args[n], XmNrightAttachment, XmATTACH_POSITION); ++n;
            XtSetArg(args[n], XmNrightPosition, 1); ++n;
        } else {
            XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); ++n;
            XtSetArg(args[n], XmNleftAttachment, XmATTACH_POSITION); ++n;
            XtSetArg(args[n], XmNleftPosition, 1); ++n;
        }
    }
    if (w->layoutStyle != kLayoutFixed) {
        // neither pane may be squeezed out of sight by the other
        XtSetArg(args[n], XmNpaneMinimum, 40); ++n;
    }
    if (frameW && frameH) {
        // an unrealized frame has no size of its own yet; a shown paned
        // window would take that and squeeze the pane to its minimum
        XtSetArg(args[n], XmNwidth, frameW); ++n;
        XtSetArg(args[n], XmNheight, frameH); ++n;
    }
    p.frame = XtCreateWidget(frameName, xmFrameWidgetClass, w->panes, args, n);
    if (w->layoutStyle == kLayoutFixed)
        XtVaSetValues(p.frame, XmNtopOffset, 2, XmNbottomOffset, 2, XmNleftOffset, 2,
                      XmNrightOffset, 2, nullptr);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, p.frame, nullptr);
    p.vbar = XtVaCreateManagedWidget("scrolling", xmScrollBarWidgetClass, form, XmNmaximum, 1,
                                     XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment,
                                     XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    p.hbar = XtVaCreateManagedWidget("scrolling", xmScrollBarWidgetClass, form, XmNorientation,
                                     XmHORIZONTAL, XmNmaximum, 1, XmNleftAttachment, XmATTACH_FORM,
                                     XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                                     XmATTACH_WIDGET, XmNrightWidget, p.vbar, nullptr);
    p.area = XtVaCreateManagedWidget(
        areaName, xmDrawingAreaWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
        p.vbar, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, p.hbar, XmNheight, height,
        XmNwidth, width, XmNtraversalOn, True, nullptr);
    if (tree) {
        XtAddCallback(p.area, XmNexposeCallback, mwinTreeFirstCB, w);
        XtAddCallback(p.area, XmNexposeCallback, mwinResizeTreeCB, w);
        XtAddCallback(p.area, XmNresizeCallback, mwinResizeTreeCB, w);
        XtAddCallback(p.area, XmNinputCallback, mwinInputTreeCB, w);
        XtAddEventHandler(p.area, FocusChangeMask, False, treeFocusCB, w);
        XtAddEventHandler(p.area, ButtonMotionMask, False, mwinMotionTreeCB, w);
        for (const char* cb : {XmNvalueChangedCallback, XmNdragCallback}) {
            XtAddCallback(p.vbar, cb, mwinScrVertTreeCB, w);
            XtAddCallback(p.hbar, cb, mwinScrHorizTreeCB, w);
        }
    } else {
        XtAddCallback(p.area, XmNexposeCallback, mwinFilesFirstCB, w);
        XtAddCallback(p.area, XmNexposeCallback, mwinResizeCB, w);
        XtAddCallback(p.area, XmNresizeCallback, mwinResizeCB, w);
        XtAddCallback(p.area, XmNinputCallback, mwinInputCB, w);
        XtAddEventHandler(p.area, FocusChangeMask, False, focusCB, w);
        XtAddEventHandler(p.area, ButtonMotionMask, False, mwinMotionCB, w);
        for (const char* cb : {XmNvalueChangedCallback, XmNdragCallback}) {
            XtAddCallback(p.vbar, cb, mwinScrVertFilesCB, w);
            XtAddCallback(p.hbar, cb, mwinScrHorizFilesCB, w);
        }
    }
    return p;  // the frames are managed together: see mwinViewStyle
}

int mwinViewStyle(FileWindow* w, int style) {
    if (!w || style < kLayoutFixed || style > kLayoutStacked) return 0;
    w->paneHeight = DefaultViewHeight / 2;
    w->paneWidth = DefaultViewWidth / 2;
    // In a window already shown, the panes share the room the old container
    // had (the shell does not grow to the areas' first sizes any more).
    Dimension roomW = 0, roomH = 0;
    if (w->panes && XtIsRealized(w->panes))
        XtVaGetValues(w->panes, XmNwidth, &roomW, XmNheight, &roomH, nullptr);
    if (w->panes) {
        // the container takes the frames, bars and areas with it; unmanaged
        // first, so that the form lays out the new one alone (destruction
        // itself waits until the current callback has returned)
        XtUnmanageChild(w->panes);
        XtDestroyWidget(w->panes);
        w->panes = nullptr;
    }
    w->treeArea = w->treeFrame = w->treeVScroll = w->treeHScroll = nullptr;
    w->filesArea = w->filesFrame = w->filesVScroll = w->filesHScroll = nullptr;
    w->treeWindow = w->filesWindow = 0;
    // fresh bars start at 0: so do the views they steer
    w->scrollX = w->scrollY = w->treeScrollX = w->treeScrollY = 0;
    w->filesShown = w->treeShown = false;
    w->layoutStyle = static_cast<uint16_t>(style);

    // a rebuilt container starts at the size of the old one, so that its
    // panes are fitted into the room they will have
    const Dimension pw = roomW > 150 ? roomW : static_cast<Dimension>(w->paneWidth);
    const Dimension ph = roomH > 150 ? roomH : static_cast<Dimension>(w->paneHeight);
    if (style == kLayoutFixed) {
        w->panes = XtVaCreateWidget("TreeFiles", xmFormWidgetClass, w->workForm, XmNfractionBase, 3,
                                    XmNwidth, pw, XmNheight, ph, nullptr);
    } else {
        w->panes = XtVaCreateWidget(
            "TreeFiles", xmPanedWindowWidgetClass, w->workForm, XmNorientation,
            style == kLayoutSideBySide ? XmHORIZONTAL : XmVERTICAL, XmNtraversalOn,
            style == kLayoutSideBySide ? True : False, XmNwidth, pw, XmNheight, ph, nullptr);
    }
    XtVaSetValues(w->panes, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, w->buttonBar,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // managed before its panes: a paned window made in a shown window lays
    // out only the panes managed after it
    XtManageChild(w->panes);
    Dimension treeW = 200, treeH = 400, filesW = 400, filesH = 400;
    Dimension treeFW = 0, treeFH = 0, filesFW = 0, filesFH = 0;
    if (roomW > 150 && roomH > 150 && style != kLayoutFixed) {
        // In a shown window the panes are given the room the old container
        // had: a third for the tree, the rest for the files.
        const int chrome = 30;  // frame, form and scroll bar around an area
        const int sash = 12;    // the divider between the panes
        const int along = style == kLayoutStacked ? roomH : roomW;
        const int across = style == kLayoutStacked ? roomW : roomH;
        const int first = along / 3, rest = along - along / 3 - sash;
        if (style == kLayoutStacked) {
            treeFW = filesFW = static_cast<Dimension>(across - 6);
            treeFH = static_cast<Dimension>(first);
            filesFH = static_cast<Dimension>(rest);
        } else {
            treeFH = filesFH = static_cast<Dimension>(across - 6);
            treeFW = static_cast<Dimension>(first);
            filesFW = static_cast<Dimension>(rest);
        }
        treeW = static_cast<Dimension>(treeFW - chrome);
        treeH = static_cast<Dimension>(treeFH - chrome);
        filesW = static_cast<Dimension>(filesFW - chrome);
        filesH = static_cast<Dimension>(filesFH - chrome);
    }
    PaneWidgets t = buildPane(w, "TreeFrame", "tree", treeW, treeH, treeFW, treeFH, true);
    w->treeFrame = t.frame;
    w->treeArea = t.area;
    w->treeVScroll = t.vbar;
    w->treeHScroll = t.hbar;
    PaneWidgets f = buildPane(w, "FilesFrame", "files", filesW, filesH, filesFW, filesFH, false);
    w->filesFrame = f.frame;
    w->filesArea = f.area;
    w->filesVScroll = f.vbar;
    w->filesHScroll = f.hbar;
    // both at once: a shown paned window managing them one by one would give
    // the first all the room and squeeze the second to its minimum
    Widget frames[2] = {t.frame, f.frame};
    XtManageChildren(frames, 2);
    return 1;
}

// ---- pane callbacks -----------------------------------------------------------

static XmDrawingAreaCallbackStruct* areaCall(XtPointer call) {
    return static_cast<XmDrawingAreaCallbackStruct*>(call);
}

static void readSize(Widget area, int* width, int* height) {
    Dimension aw = 0, ah = 0;
    XtVaGetValues(area, XmNwidth, &aw, XmNheight, &ah, nullptr);
    *width = aw;
    *height = ah;
}

void mwinFilesFirstCB(Widget area, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XmDrawingAreaCallbackStruct* cbs = areaCall(call);
    if (!cbs || !cbs->window) return;
    SetCursor(w->shell, curWatch);
    readSize(area, &w->paneWidth, &w->paneHeight);
    w->filesWindow = cbs->window;
    mwinReadDir(w);
    mwinCalc(w);
    mwinDispStatus(w);
    XtRemoveCallback(area, XmNexposeCallback, mwinFilesFirstCB, w);
    w->filesShown = true;
    mwinStartRefresh(w);
    SetCursor(w->shell, curNormal);
}

void mwinResizeCB(Widget area, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XmDrawingAreaCallbackStruct* cbs = areaCall(call);
    if (!cbs || !cbs->window || !w->filesShown) return;
    readSize(area, &w->paneWidth, &w->paneHeight);
    w->filesWindow = cbs->window;
    if (cbs->reason == XmCR_RESIZE) {
        w->needClear = 1;
        mwinCalc(w);
    } else if (cbs->event && cbs->event->type == Expose && cbs->event->xexpose.count > 0) {
        return;  // the last expose of a series redraws the whole visible slice
    }
    mwinRedisp(w);
}

void mwinTreeFirstCB(Widget area, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XmDrawingAreaCallbackStruct* cbs = areaCall(call);
    if (!cbs || !cbs->window) return;
    SetCursor(w->shell, curWatch);
    XtRemoveCallback(area, XmNexposeCallback, mwinTreeFirstCB, w);
    readSize(area, &w->treeWidth, &w->treeHeight);
    w->treeWindow = cbs->window;
    mwinBuildTree(w, 8);
    w->treeShown = true;
    SetCursor(w->shell, curNormal);
}

void mwinResizeTreeCB(Widget area, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XmDrawingAreaCallbackStruct* cbs = areaCall(call);
    if (!cbs || !cbs->window || !w->treeShown) return;
    readSize(area, &w->treeWidth, &w->treeHeight);
    w->treeWindow = cbs->window;
    if (cbs->reason == XmCR_RESIZE) {
        mwinCalcTree(w);
        w->treeLinesChanged = 1;
    } else if (cbs->event && cbs->event->type == Expose && cbs->event->xexpose.count > 0) {
        return;
    }
    mwinTreeRedisp(w);
}

static int barValue(XtPointer call) {
    return static_cast<XmScrollBarCallbackStruct*>(call)->value;
}

void mwinScrVertTreeCB(Widget, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->treeScrollY = -((w->treeLineHeight + 2) * barValue(call));
    mwinScrollTree(w);
}

void mwinScrHorizTreeCB(Widget, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->treeScrollX = -barValue(call);
    mwinScrollTree(w);
}

void mwinScrVertFilesCB(Widget, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XEvent ev;
    XCheckMaskEvent(display, ButtonMotionMask, &ev);  // one stale motion less
    w->scrollY = -kFilesScrollStep * barValue(call);
    mwinScrollFiles(w);
}

void mwinScrHorizFilesCB(Widget, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->scrollX = -kFilesScrollStep * barValue(call);
    mwinScrollFiles(w);
}

static void focusCB(Widget, XtPointer client, XEvent* ev, Boolean*) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->filesFocus = ev->type == FocusIn ? 1 : 0;
    if (w->selectedCount > 0) mwinRedisp(w);
}

static void treeFocusCB(Widget, XtPointer client, XEvent* ev, Boolean*) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->treeFocus = ev->type == FocusIn ? 1 : 0;
    mwinDispTreeIcon(w, w->treeCurrent);
}

// ---- destroying ---------------------------------------------------------------

int mwinDest(FileWindow* w) {
    if (!w) return 1;
    void** dialogs[] = {&w->removeDialog, &w->copyDialog, &w->propDialog, &w->mkdirDialog,
                        &w->findDialog};
    for (void** d : dialogs) {
        if (*d) {
            Udch* node = winGetListFromObj(*d);
            if (node && !UdchDelete(node, winListDest)) return 0;
            *d = nullptr;
        }
    }
    if (w->refreshTimer) XtRemoveTimeOut(w->refreshTimer);
    w->refreshTimer = 0;
    trace::forget(w);
    mwinFilesDest(w);
    if (w->shell) XtDestroyWidget(w->shell);
    w->shell = nullptr;
    dirDelete(w->entries);
    mwinTreeDest(w, 1);
    UdchEmptyAndDel(w->tree, dirTreeDest);
    free(w->filter);
    if (w->loadedFont && display) XFreeFont(display, w->loadedFont);
    delete w;
    return 1;
}

}  // namespace vantor
