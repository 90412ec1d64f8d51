// What a drop of dragged names would do at a point of a pane, decided from
// the pane's layout and the entries alone, without the display: which
// entry or tree line is under the point, whether the drop is accepted there
// and which destination the Copy/Move dialog would get.
//
// Points are content coordinates (see pointer.h). A decision needs only how
// many names are dragged and the first of them (full paths, one name each,
// as the internal clipboard holds them), so asking at every pointer motion
// costs the same for one dragged name as for a million.
#pragma once
#include <cstddef>
#include <string>

#include "filewin/model/filelayout.h"
#include "filewin/model/treelayout.h"

namespace vantor {

// The hit test of the pointer: whether the rectangle spanned by the two
// corner points (in any order) meets the entry's icon box or its name box.
// Bounds are inclusive on both sides, so boxes that only touch meet and a
// point is a rectangle of no size.
bool filePointsTo(const FileIcon& icon, int x1, int y1, int x2, int y2);

// The first entry, in display order, whose icon or name box contains the
// point; -1 when none. A point inside the visible area is looked up among
// the visible entries only (the cost does not grow with the directory).
int fileEntryAt(const FilePaneLayout& pane, FileIcon* const* icons, int count, int x, int y);

struct DragNames {
    size_t count = 0;
    std::string first;
};

// `dir` + "/" + `name` without doubling the slash of "/".
std::string dropJoin(const std::string& dir, const std::string& name);

// A drop on the file pane of a window showing `dir`.
struct FileDrop {
    bool accept = false;
    bool tested = false;      // the point was looked up: the drop-target mark
                              // moves to `entry`, or goes when it is -1
    int entry = -1;           // the entry under the point
    std::string destination;  // when accepted: what the Copy/Move dialog gets
};

// Accepted: one name anywhere but on an entry (copied into `dir`); any
// number of names onto a directory entry (a link to one counts) that is not
// selected itself; one name onto a non-directory of the same type (it
// replaces that file), or a plain file onto an executable. Refused: no
// names, a negative point, a selected entry (a dragged selection never is
// its own target), several names on anything but a directory, and a
// destination longer than a path may be.
FileDrop fileDropDecision(const FilePaneLayout& pane, FileIcon* const* icons, int count,
                          const std::string& dir, const DragNames& names, int x, int y);

// A drop on the tree pane.
struct TreeDrop {
    bool accept = false;
    bool tested = false;  // as FileDrop::tested, for the tree's soft mark
    int line = -1;
    std::string destination;
};

// Accepted on any line but the one the drag started on (it carries the
// tree's copy mark): the line's directory, followed by the dragged name's
// last component when exactly one name is dragged.
TreeDrop treeDropDecision(const TreePaneLayout& pane, const DragNames& names, int x, int y);

}  // namespace vantor
