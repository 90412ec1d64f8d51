#include "filewin/panes.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PanedW.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include "app/globals.h"
#include "filewin/cursors.h"
#include "filewin/input/pointer.h"
#include "filewin/loading.h"
#include "filewin/view/filepane.h"
#include "filewin/view/paint.h"
#include "filewin/view/treepane.h"
#include "kit/window.h"

namespace vantor {

static void focusCB(Widget, XtPointer client, XEvent* ev, Boolean*);
static void treeFocusCB(Widget, XtPointer client, XEvent* ev, Boolean*);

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
    mwinForgetClick();  // its pane is gone; a new one may take its address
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
    // The keyboard belongs in the file pane, also when a rebuilt layout
    // took the old pane (and the focus with it) away.
    winFirstFocus(w->filesArea);
    if (XtIsRealized(w->filesArea)) XmProcessTraversal(w->filesArea, XmTRAVERSE_CURRENT);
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
    mwinReload(w, kReloadFiles, kTreeSelectPath);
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
        mwinCalc(w);
        mwinMarkDirty(w, kClearFiles);
    } else if (cbs->event && cbs->event->type == Expose && cbs->event->xexpose.count > 0) {
        return;  // the last expose of a series redraws the whole visible slice
    }
    mwinMarkDirty(w, kPaintFiles);
}

void mwinTreeFirstCB(Widget area, XtPointer client, XtPointer call) {
    FileWindow* w = static_cast<FileWindow*>(client);
    XmDrawingAreaCallbackStruct* cbs = areaCall(call);
    if (!cbs || !cbs->window) return;
    SetCursor(w->shell, curWatch);
    XtRemoveCallback(area, XmNexposeCallback, mwinTreeFirstCB, w);
    readSize(area, &w->treeWidth, &w->treeHeight);
    w->treeWindow = cbs->window;
    mwinReload(w, kReloadTree, kTreeFromPath);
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
        mwinMarkDirty(w, kClearTree);
    } else if (cbs->event && cbs->event->type == Expose && cbs->event->xexpose.count > 0) {
        return;
    }
    mwinMarkDirty(w, kPaintTree);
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
    if (w->selectedCount > 0) mwinMarkDirty(w, kPaintFiles);
}

static void treeFocusCB(Widget, XtPointer client, XEvent* ev, Boolean*) {
    FileWindow* w = static_cast<FileWindow*>(client);
    w->treeFocus = ev->type == FocusIn ? 1 : 0;
    mwinDispTreeIcon(w, w->treeCurrent);
}

}  // namespace vantor
