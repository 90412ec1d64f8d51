/*
 * Turns a pointer position and the dragged names into a drop decision, reading the layouts and
 * entries without changing them. Both decisions follow one path: leave untested on no names or a
 * negative point, find the entry or line hit, pick a destination, check its length and only then
 * set accept. An earlier return after the lookup therefore keeps what was hit, with accept still
 * false.
 */
#include "filewin/model/dropmodel.h"

#include <algorithm>
#include <cstring>

#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

bool meets(int ax1, int ay1, int ax2, int ay2, int bx, int by, int bw, int bh) {
    // Two spans overlap when each starts no later than the other ends; a box at 5 with width 10
    // meets points 5 to 15, both included.
    return ax1 <= bx + bw && bx <= ax2 && ay1 <= by + bh && by <= ay2;
}

// The last component of a dragged path ("" for the root).
std::string lastComponent(const std::string& path) {
    // Trailing slashes are skipped first: in "/usr/lib/" end is 7 and start becomes 5, giving
    // "lib".
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return std::string();
    size_t start = path.rfind('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end - start + 1);
}

// Scroll offsets are 0 or negative, so their negation is the top left corner of the shown slice.
bool pointVisible(const FilePaneLayout& pane, int x, int y) {
    return x >= -pane.scrollX && x <= pane.paneWidth - pane.scrollX && y >= -pane.scrollY &&
           y <= pane.paneHeight - pane.scrollY;
}

}  // namespace

bool filePointsTo(const FileIcon& ic, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return meets(x1, y1, x2, y2, ic.iconX, ic.iconY, ic.iconW, ic.iconH) ||
           meets(x1, y1, x2, y2, ic.nameX, ic.nameY, ic.nameW, ic.nameH);
}

int fileEntryAt(const FilePaneLayout& pane, FileIcon* const* icons, int count, int x, int y) {
    if (pointVisible(pane, x, y)) {
        // an entry that contains a visible point is itself visible
        int found = -1;
        for (int i = fileFirstCandidate(pane, icons, count); i < count && found < 0; ++i) {
            if (fileBeyond(pane, *icons[i])) break;
            if (filePointsTo(*icons[i], x, y, x, y)) found = i;
        }
        return found;
    }
    // A point outside the shown slice can lie on an entry the visible walk would skip, so the
    // whole list is tried until one hits.
    for (int i = 0; i < count; ++i)
        if (filePointsTo(*icons[i], x, y, x, y)) return i;
    return -1;
}

std::string dropJoin(const std::string& dir, const std::string& name) {
    // The root has no last component, so dropping "/" gives the target directory itself.
    if (name.empty()) return dir;
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

FileDrop fileDropDecision(const FilePaneLayout& pane, FileIcon* const* icons, int count,
                          const std::string& dir, const DragNames& names, int x, int y) {
    FileDrop d;
    const size_t n = names.count;
    if (n == 0 || x < 0 || y < 0) return d;
    d.tested = true;
    d.entry = fileEntryAt(pane, icons, count, x, y);
    if (d.entry < 0) {
        // the background: one name is copied into the directory itself
        if (n != 1) return d;
        d.destination = dropJoin(dir, lastComponent(names.first));
    } else {
        Udch* node = icons[d.entry]->entry;
        const DirEntry* e = DirEntryOf(node);
        if (!e || !e->name || (e->flags & dirFlagSelected)) return d;
        const std::string target = dropJoin(dir, e->name);
        // One name keeps its last component: /a/x onto docs in /home gives /home/docs/x, while
        // several names give just /home/docs.
        if (dirTypeOfRealPath(node) == dirTypeDir) {
            d.destination = n == 1 ? dropJoin(target, lastComponent(names.first)) : target;
        } else {
            if (n > 1) return d;
            // the target file is replaced: only by one of its own kind, or
            // a program by a plain file
            const int t = dirType(node);
            const int s = dirGetType(names.first.c_str());
            if (!(s == t || (t == dirTypeExec && s == dirTypeFile))) return d;
            d.destination = target;
        }
    }
    // A path of exactly kPathMax bytes still passes; clearing leaves no destination on a refused
    // drop.
    if (d.destination.size() > kPathMax) {
        d.destination.clear();
        return d;
    }
    d.accept = true;
    return d;
}

TreeDrop treeDropDecision(const TreePaneLayout& pane, const DragNames& names, int x, int y) {
    TreeDrop d;
    const size_t n = names.count;
    if (n == 0 || x < 0 || y < 0) return d;
    d.tested = true;
    const int count = static_cast<int>(pane.treeLines.size());
    int first = 0, last = count;
    // Outside the pane's height the range stays 0 to count, so the whole list is searched.
    if (y >= -pane.treeScrollY && y <= pane.treeHeight - pane.treeScrollY)
        treeVisibleRange(pane, &first, &last);
    for (int i = first; i < last && d.line < 0; ++i)
        if (treePointsInLine(pane.treeLines[i], x, y, x, y)) d.line = i;
    if (d.line < 0) return d;
    const DirTreeNode* t = DirTreeNodeOf(pane.treeLines[d.line].node);
    if (!t || (t->flags & treeCopy)) return d;  // where the drag started
    const char* p = dirTreePathName(pane.treeLines[d.line].node);
    if (!p) return d;
    d.destination = n == 1 ? dropJoin(p, lastComponent(names.first)) : std::string(p);
    if (d.destination.size() > kPathMax) {
        d.destination.clear();
        return d;
    }
    d.accept = true;
    return d;
}

}  // namespace vantor
