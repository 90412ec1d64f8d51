// The file window: one directory shown as a tree pane and a file pane under
// a menu bar and a button bar, in one of three layout styles. This header
// holds the window's record, which the rest of the file-window subsystem and
// the dialogs read, and the operations through which the window registry
// makes, shows, names and destroys it.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>
#include <vector>

#include "filewin/filelayout.h"
#include "filewin/history.h"
#include "filewin/treelayout.h"
#include "foundation/chain.h"

namespace vantor {

constexpr int kFileButtons = 20;
constexpr size_t kWinPathSize = 1024;

// Busy markers (`busy` counters).
constexpr int kBusyRead = 0;   // the directory is being read
constexpr int kBusyTree = 1;   // the tree lines are being built
constexpr int kBusyBuild = 2;  // the window is being built

// layoutStyle values.
constexpr int kLayoutFixed = 1;       // tree one third, not adjustable
constexpr int kLayoutSideBySide = 2;  // tree left, files right, movable divider
constexpr int kLayoutStacked = 3;     // tree above, files below

constexpr int kRefreshMs = 3000;

// Names of the button bar, left to right ("newwindow" and "exit" sit at the
// right edge); index into FileWindow::buttons.
enum FileButton {
    kBtnParent, kBtnNew, kBtnMkdir, kBtnOpen, kBtnCopy, kBtnMove, kBtnLink, kBtnProp,
    kBtnDelete, kBtnFind, kBtnGrep, kBtnExec, kBtnLarge, kBtnSmall, kBtnDetails,
    kBtnVertical, kBtnHorizontal, kBtnFixed, kBtnNewWindow, kBtnExit
};

// The background pass over a window's entries (loading): it reads the status
// of each display record in turn and measures its details text, so that the
// window shows the names at once and completes the status line and the
// details columns afterwards, without ever holding up the interface.
struct EntryPass {
    XtWorkProcId proc = 0;       // the work procedure, while it runs
    int dirFd = -1;              // the directory, open while it runs
    int next = 0;                // records of `iconStore` before this are done
    bool statusesKnown = false;  // every entry's status is read
    bool columnsGrew = false;    // details columns wider than the last layout
    long long laidOutMs = 0;     // when the pass last laid the pane out again
};

// The layout fields of both panes come from the two layout records, so the
// geometry code works on them without the widgets; they keep their names
// here (cellWidth, treeLines, scrollY, ...).
struct FileWindow : FilePaneLayout, TreePaneLayout {
    Widget shell = nullptr;
    Widget mainWindow = nullptr;
    Widget workForm = nullptr;
    XFontStruct* font = nullptr;
    GC gc = nullptr;
    XtIntervalId refreshTimer = 0;

    Widget buttonBar = nullptr;
    Widget buttons[kFileButtons] = {};
    Widget sortKeyItem = nullptr, dirsFirstItem = nullptr, orderItem = nullptr;

    Widget panes = nullptr;
    Widget treeFrame = nullptr, treeArea = nullptr, treeVScroll = nullptr, treeHScroll = nullptr;
    Window treeWindow = 0;
    int treeFocus = 0;

    Widget filesFrame = nullptr, filesArea = nullptr, filesVScroll = nullptr,
           filesHScroll = nullptr;
    Window filesWindow = 0;
    // Display records in display order: the index every positional
    // operation uses (the entry list itself is a chain). The records live in
    // `iconStore`; sorting moves the pointers.
    std::vector<FileIcon*> icons;
    std::vector<FileIcon> iconStore;
    int iconCount = 0;
    int imageCount = 0;  // records holding a picture of their own
    int selectedCount = 0;
    int filesFocus = 0;
    int needClear = 0;

    int sortKey = 1;
    int dirsFirst = 1;
    int descending = 0;
    int sortFrom = 0;

    int softIndex = 0, copyIndex = 0, pressX = 0, pressY = 0, pointerX = 0, pointerY = 0;
    Pixmap* pixmaps = nullptr;
    Pixel bandColor = 0, bandEraseColor = 0;
    Pixel filesFg = 0, filesBg = 0, filesHl = 0;
    Pixel treeFg = 0, treeBg = 0, treeHl = 0;

    char path[kWinPathSize] = "";
    char* filter = nullptr;
    Udch* dirEntry = nullptr;
    Udch* tree = nullptr;
    Udch* entries = nullptr;
    Widget historyItems[kHistSlots] = {};

    void* removeDialog = nullptr;
    void* copyDialog = nullptr;
    void* propDialog = nullptr;
    void* mkdirDialog = nullptr;
    void* starter = nullptr;
    void* findDialog = nullptr;

    int busy[3] = {0, 0, 0};
    EntryPass pass;  // holds the kBusyRead marker while it runs
    uint16_t layoutStyle = kLayoutSideBySide;

    // Set once the file pane (tree pane) had its first expose.
    bool filesShown = false;
    bool treeShown = false;
    XFontStruct* loadedFont = nullptr;  // the font loaded at creation, freed with the window
    // Modification time of the directory when it was last read, to the
    // nanosecond: a change within the same second as the reading must
    // still show at the next check.
    long long readMtimeNs = -1;
};

inline bool validLineIndex(const FileWindow* w, int line) {
    return line >= 0 && line < static_cast<int>(w->treeLines.size());
}

// Registers the file window's operations as registry kind 2; start-up calls
// it before the first window is added.
void mwinRegisterKind();

FileWindow* mwinMake();
int mwinView(FileWindow* w);
int mwinViewStyle(FileWindow* w, int style);
int mwinDest(FileWindow* w);
const char* mwinName(FileWindow* w);
Widget mwinShell(FileWindow* w);

// The pane callbacks (also the hooks of the pointer dispatcher).
void mwinFilesFirstCB(Widget w, XtPointer client, XtPointer call);
void mwinResizeCB(Widget w, XtPointer client, XtPointer call);
void mwinTreeFirstCB(Widget w, XtPointer client, XtPointer call);
void mwinResizeTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrVertTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrHorizTreeCB(Widget w, XtPointer client, XtPointer call);
void mwinScrVertFilesCB(Widget w, XtPointer client, XtPointer call);
void mwinScrHorizFilesCB(Widget w, XtPointer client, XtPointer call);

// When the environment names VANTOR_PAINT_MARK, the first time a window is
// idle with both panes drawn the program writes "vantor: painted <path>
// <entries>" to standard error (benchmarks and tests wait for it).
void mwinNotePainted(FileWindow* w);

}  // namespace vantor
