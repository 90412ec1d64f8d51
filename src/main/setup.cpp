// The setup file between the windows and the records of model/setupfile.h:
// saving reads the windows into records and writes them; restoring parses
// the whole file first and only then makes windows, so nothing is shown
// from a file that turns out to be damaged further down.
#include "main/setup.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/registry.h"
#include "filewin/commands.h"
#include "filewin/filewin.h"
#include "filewin/geometry.h"
#include "filewin/model/history.h"
#include "kit/msgbox.h"
#include "programs/starter.h"

namespace vantor {

namespace {

// Set when start-up found a file it could not read: Exit leaves it alone.
bool unreadableFile = false;
std::vector<std::string> unrestored;
std::vector<void (*)()> releases;

WinRec* recOf(Udch* node) { return node ? static_cast<WinRec*>(node->item) : nullptr; }

// The windows as records, oldest first (the registry holds the newest file
// window first, so the walk is reversed).
SetupRecords gatherRecords() {
    SetupRecords r;
    for (int i = 0; i < kHistSlots && histList[i]; ++i) r.history.emplace_back(histList[i]);
    int index = 0;
    for (Udch* n = winList ? winList->next : nullptr; n; n = n->next, ++index) {
        WinRec* rec = recOf(n);
        Widget shell = winGetShellFromList(n);
        if (!rec || !shell) continue;
        SetupWindow w;
        if (rec->kind == kWinFile)
            w.kind = SetupWindow::kFileWindow;
        else if (rec->kind == kWinCmd)
            w.kind = SetupWindow::kStarter;
        else if (rec->kind == kWinFind)
            w.kind = SetupWindow::kFind;
        else
            continue;
        w.index = index;
        w.x = wdgX(shell);
        w.y = wdgY(shell);
        w.width = wdgWidth(shell);
        w.height = wdgHeight(shell);
        w.state = rec->state;
        if (rec->kind == kWinFile) {
            FileWindow* fw = static_cast<FileWindow*>(rec->object);
            w.treeWidth = wdgWidth(fw->treeArea);
            w.fileWidth = wdgWidth(fw->filesArea);
            w.viewMode = fw->viewMode;
            w.layoutStyle = fw->layoutStyle;
            w.hasPath = true;
            w.path = fw->path;
        }
        r.windows.insert(r.windows.begin(), w);
    }
    return r;
}

void setGeometry(Udch* node, const SetupWindow& w) {
    WinRec* rec = recOf(node);
    rec->x = w.x;
    rec->y = w.y;
    rec->width = w.width;
    rec->height = w.height;
}

void iconifyNew(Widget shell) {
    XFlush(display);
    xiconize(shell);
    XFlush(display);
    XSync(display, False);
    XFlush(display);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && path.size() <= kPathMax && stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

void restoreFileWindow(const SetupWindow& w) {
    if (w.hasPath && !isDirectory(w.path)) {
        unrestored.push_back(w.path);
        return;
    }
    Udch* node = winListAdd(winList, "mainwin");
    if (!node) return;
    setGeometry(node, w);
    FileWindow* fw = static_cast<FileWindow*>(recOf(node)->object);
    // Values outside 1..3 (a line cut short gives 0) keep the new window's
    // own defaults.
    fw->viewMode = static_cast<uint16_t>(setupValidMode(w.viewMode, fw->viewMode));
    fw->layoutStyle = static_cast<uint16_t>(setupValidMode(w.layoutStyle, fw->layoutStyle));
    if (w.hasPath) snprintf(fw->path, sizeof fw->path, "%s", w.path.c_str());
    mwinView(fw);
    if (w.state == kWinStateHidden) iconifyNew(fw->shell);
}

void restoreStarter(const SetupWindow& w) {
    if (winListFindFirst(winList, kWinCmd)) return;
    Udch* node = winListAddCmd(winList, "command");
    if (!node) return;
    setGeometry(node, w);
    CmdStarter* starter = static_cast<CmdStarter*>(recOf(node)->object);
    // Its commands run where the program was started until a window
    // changes the directory.
    char cwd[kPathMax + 1];
    if (starter && getcwd(cwd, sizeof cwd)) cmdSetPath(starter, cwd);
    cmdView(nullptr, starter);
    if (w.state == kWinStateHidden && starter) iconifyNew(starter->shell);
}

std::string joined(const std::vector<std::string>& paths, const char* between, size_t most) {
    std::string text;
    for (size_t i = 0; i < paths.size() && i < most; ++i) {
        if (i) text += between;
        text += paths[i];
    }
    if (paths.size() > most) text += std::string(between) + "... and " + std::to_string(paths.size() - most) + " more";
    return text;
}

// Newlines in a path would break the one stderr line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '?';
    return text;
}

bool reportPending = false;

void reportCB(XtPointer, XtIntervalId*) {
    reportPending = false;
    if (unrestored.empty()) return;
    std::string text = "These windows could not be restored,\nthe directories no longer exist:\n\n" +
                       joined(unrestored, "\n", 20);
    MessageBox(topShell, "Windows not restored", text.c_str(), kMbWarning, kMbOk, nullptr, nullptr);
}

}  // namespace

int mwinSaveSetup() {
    const std::string path = setupFilePath();
    int written = 0;
    if (path.empty()) {
        fprintf(stderr, "mwinSaveSetup: HOME is not set; the setup file is not written\n");
    } else if (unreadableFile && mwinExiting) {
        fprintf(stderr, "mwinSaveSetup: %s could not be read at start-up and is left as it is (Save Options replaces it)\n",
                oneLine(path).c_str());
        written = 1;
    } else {
        // A file that could not be read is replaced whole: nothing of it is
        // worth keeping, and its junk would confuse the store.
        errno = 0;
        ConfStore* store = unreadableFile ? setupFreshStore(path.c_str()) : confOpen(path.c_str(), RessTitle);
        if (!store) {
            fprintf(stderr, "mwinSaveSetup: cannot read %s; it is not replaced\n", oneLine(path).c_str());
        } else {
            setupWrite(store, gatherRecords());
            setupSaveSections(store);
            written = confClose(store);
            if (written) unreadableFile = false;
        }
        if (!written && !mwinExiting && topShell)
            MessageBox(topShell, "Save Options",
                       ("The setup file could not be written:\n" + path +
                        "\n\nThe file as it was before is kept.")
                           .c_str(),
                       kMbError, kMbOk, nullptr, nullptr);
    }
    cmdSaveHist();
    return written;
}

int mwinReadSetup() {
    histClear(histList);
    unrestored.clear();
    unreadableFile = false;
    const std::string path = setupFilePath();
    if (path.empty()) {
        fprintf(stderr, "mwinReadSetup: HOME is not set; no setup file is read\n");
        return 0;
    }
    errno = 0;
    ConfStore* store = confOpen(path.c_str(), RessTitle);
    if (!store) {
        // It exists but cannot be opened: nothing is read, and a save will
        // fail the same way rather than replace it.
        fprintf(stderr, "mwinReadSetup: cannot read %s: %s\n", oneLine(path).c_str(),
                errno ? strerror(errno) : "not a regular file");
        return 0;
    }
    SetupRecords records;
    SetupProblem problem;
    if (!setupParse(store, records, problem)) {
        fprintf(stderr, "mwinReadSetup: %s cannot be used: %s; starting with defaults\n", oneLine(path).c_str(),
                problem.what.c_str());
        unreadableFile = true;
        confClose(store);
        // The other parts start from their defaults, as without a file.
        store = setupFreshStore(path.c_str());
        setupReadSections(store);
        store->modified = false;
        confClose(store);
        return 0;
    }
    for (size_t i = records.history.size(); i-- > 0;) histPush(histList, records.history[i].c_str());
    for (const SetupWindow& w : records.windows) {
        if (w.kind == SetupWindow::kFileWindow)
            restoreFileWindow(w);
        else if (w.kind == SetupWindow::kStarter)
            restoreStarter(w);
    }
    if (!unrestored.empty())
        fprintf(stderr, "mwinReadSetup: %zu saved window(s) not restored, their directories no longer exist: %s\n",
                unrestored.size(), oneLine(joined(unrestored, ", ", unrestored.size())).c_str());
    setupReadSections(store);
    // Reading changes nothing; a section that did is not written here.
    store->modified = false;
    confClose(store);
    return 0;
}

void setupReportUnrestored() {
    if (unrestored.empty() || reportPending || !app_context) return;
    reportPending = true;
    XtAppAddTimeOut(app_context, 0, reportCB, nullptr);
}

const std::vector<std::string>& setupUnrestored() { return unrestored; }

bool setupFileUnreadable() { return unreadableFile; }

void setupAddRelease(void (*release)()) {
    if (release) releases.push_back(release);
}

void setupReleaseAll() {
    for (void (*release)() : releases) release();
}

}  // namespace vantor
