// The file window's side of its dialogs: which names each one is opened on.
// The dialogs themselves are reached through mwinHooks (dialogops.h).
#include "filewin/dialogops.h"

#include <cstdio>
#include <cstring>

#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/entrypath.h"
#include "filewin/model/clipboard.h"
#include "filewin/probes.h"
#include "foundation/strutil.h"
#include "kit/msgbox.h"

namespace vantor {

// Static storage starts with every entry null; the functions below call through it without testing
// the entry first.
FileWindowHooks mwinHooks;

// A null window gives an empty list with *complete still true, so callers test the window
// themselves before they rely on the flag.
NameList mwinSelectedNames(FileWindow* w, bool* complete) {
    NameList names;
    if (complete) *complete = true;
    if (!w) return names;
    bool reported = false;
    for (int i = 0; i < w->iconCount; ++i) {
        const DirEntry* e = DirEntryOf(w->icons[i]->entry);
        if (!e || !e->name || !(e->flags & dirFlagSelected)) continue;
        std::string full;
        // A failed path does not end the loop. With three entries selected and the second failing,
        // the list holds two names and *complete is false, which is why callers must check the
        // flag and not just the list.
        if (mwinEntryPath(w, e->name, &full, &reported))
            names.push_back(full);
        else if (complete)
            *complete = false;
    }
    // a selection whose paths could not all be formed is not the tree's
    // directory: the caller stops
    if (reported) return names;
    // The index is checked before treeLines is read. A null or empty tree path leaves the list
    // empty, and *complete stays true.
    if (names.empty() && validLineIndex(w, w->treeCurrent)) {
        const char* p = dirTreePathName(w->treeLines[w->treeCurrent].node);
        if (p && *p) names.emplace_back(p);
    }
    return names;
}

int mwinRequestCopyMove(FileWindow* w, const NameList& names, const char* destination, int move) {
    // The trace gets an empty string for a null destination, but the hook gets the null itself,
    // which tells the dialog to leave its field alone.
    probe::request("copyMove move=", move, names, destination ? destination : "");
    return mwinHooks.copyMove(w, names, destination, move);
}

int mwinRequestRemove(FileWindow* w, const NameList& names, int source) {
    probe::request("remove source=", source, names, nullptr);
    return mwinHooks.remove(w, names, source);
}

int mwinCopyMove(FileWindow* w, int move) {
    if (!w) return 0;
    bool complete = true;
    NameList names = mwinSelectedNames(w, &complete);
    if (!complete) return 0;
    // Any nonzero move becomes 1, so kKeepMoveOption (-1) would arrive as a plain move here; a
    // caller that needs it has to use mwinRequestCopyMove directly.
    return mwinRequestCopyMove(w, names, nullptr, move ? 1 : 0);
}

// Shared by the menu command and the drop, so both leave the same trace line.
static int requestLink(FileWindow* w, const NameList& names) {
    probe::request("link", 0, names, nullptr);
    return mwinHooks.link(w, names, nullptr);
}

int mwinLink(FileWindow* w) {
    if (!w) return 0;
    bool complete = true;
    NameList names = mwinSelectedNames(w, &complete);
    if (!complete) return 0;
    return requestLink(w, names);
}

// Any source other than the selection or the clipboard, kDelEmpty included, opens the dialog with
// an empty list.
int mwinDel(FileWindow* w, int source) {
    if (!w) return 0;
    NameList names;
    if (source == kDelSelection) {
        bool complete = true;
        names = mwinSelectedNames(w, &complete);
        if (!complete) return 0;
    } else if (source == kDelClipboard) {
        names = GetNamesFromClipboard();
        if (names.empty()) return 0;  // nothing dragged: nothing to show
    }
    return mwinRequestRemove(w, names, source);
}

int mwinProp(FileWindow* w) {
    if (!w) return 0;
    bool complete = true;
    NameList names = mwinSelectedNames(w, &complete);
    return complete ? mwinHooks.properties(w, names) : 0;
}

int mwinFind(FileWindow* w) { return w ? mwinHooks.find(w) : 0; }

// The working directory belongs to the whole process, so this changes it for every file window,
// and it must happen before the hook runs.
int mwinMkDir(FileWindow* w) {
    if (!w) return 0;
    // the dialog makes the directory relative to the process's directory
    dirChangeDir(w->path);
    return mwinHooks.makeDir(w);
}

int mwinFilter(FileWindow* w) { return w ? mwinHooks.filter(w) : 0; }
int mwinSelectSome(FileWindow* w) { return w ? mwinHooks.selectSome(w) : 0; }

int mwinExecCmd(const char* dir, const char* argument, int mode) {
    return mwinHooks.execCmd(dir, argument, mode);
}

int mwinNew(FileWindow* w) {
    // The single blank is passed in place of a file path, so the editor starts without a file.
    return w ? mwinExecCmd(w->path, " ", kExecEditor) : 0;
}

int mwinOpen(FileWindow* w) {
    if (!w) return 0;
    int opened = 0;
    bool reported = false;
    // the entry list in list order; each file by its full path, so the
    // editor opens this window's file whatever the current directory is
    for (Udch* n = w->entries ? w->entries->next : nullptr; n; n = n->next) {
        const DirEntry* e = DirEntryOf(n);
        if (!e || !e->name || !(e->flags & dirFlagSelected)) continue;
        // Selected entries of other types, such as directories, are skipped silently. Two files
        // and a directory selected give two editor calls and a result of 1; a directory alone
        // leads to the message below.
        const int t = dirType(n);
        if (t != dirTypeFile && t != dirTypeExec && t != dirTypeLink) continue;
        std::string path;
        if (!mwinEntryPath(w, e->name, &path, &reported)) continue;
        mwinExecCmd(w->path, path.c_str(), kExecEditor);
        ++opened;
    }
    // When a path failure was already reported, this second message is held back.
    if (!opened && !reported)
        MessageBox(w->shell, "open", "no files are selected", kMbInformation, kMbOk, nullptr,
                   nullptr);
    return opened ? 1 : 0;
}

// Unlike mwinCopyMove, this never falls back to the tree's directory: an empty clipboard list
// opens no dialog.
int mwinCopyMove1(FileWindow* w, int move) {
    if (!w) return 0;
    NameList names = GetNamesFromClipboard();
    if (names.empty()) return 0;
    return mwinRequestCopyMove(w, names, nullptr, move ? 1 : 0);
}

int mwinLink1(FileWindow* w) {
    if (!w) return 0;
    NameList names = GetNamesFromClipboard();
    if (names.empty()) return 0;
    return requestLink(w, names);
}

int mwinProp1(FileWindow* w) {
    if (!w) return 0;
    NameList names = GetNamesFromClipboard();
    if (names.empty()) return 0;
    return mwinHooks.properties(w, names);
}

}  // namespace vantor
