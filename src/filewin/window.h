// The file window's record: what the panes, the loading, the input and the
// dialogs read and write. The operations that make, show and destroy a
// window are in filewin.h; everything else takes this record alone, so the
// parts of the window never need one another's headers for it.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>
#include <vector>

#include "filewin/model/filelayout.h"
#include "filewin/model/history.h"
#include "filewin/model/repaint.h"
#include "filewin/model/treelayout.h"
#include "foundation/chain.h"
#include "foundation/strutil.h"

namespace vantor {

struct WindowWatch;  // filewin/watching.cpp

constexpr int kFileButtons = 20;
// A path and its terminating zero.
constexpr size_t kWinPathSize = kPathMax + 1;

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
    void* linkDialog = nullptr;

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

    // What changed since the panes were last painted, and the zero-length
    // timer that paints it (view/paint.h).
    RepaintMask repaint;
    XtIntervalId paintTimer = 0;

    // The directories this window watches and when it reads them again
    // (filewin/watching.h); null while it watches nothing.
    WindowWatch* watch = nullptr;
};

inline bool validLineIndex(const FileWindow* w, int line) {
    return line >= 0 && line < static_cast<int>(w->treeLines.size());
}

// Busy markers count up and down; the refresh check waits while any is up.
inline void mwinLock(FileWindow* w, int marker) {
    if (w && marker >= 0 && marker < 3) ++w->busy[marker];
}
inline void mwinUnLock(FileWindow* w, int marker) {
    if (w && marker >= 0 && marker < 3 && w->busy[marker] > 0) --w->busy[marker];
}

}  // namespace vantor
