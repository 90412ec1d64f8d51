// Where a file-window test makes its directories. Not in /tmp: a window
// shows every directory above its own in the tree, and /tmp's other
// entries (every other test's, every other program's) come and go while a
// test runs, moving the tree's lines and re-reading the window under it.
// The build tree's directory for these tests changes only by their own
// hand, and GUI tests run one at a time. No dots in the path: message
// boxes are named after paths and looked up by widget name.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace scratch {

// A new directory named PREFIX plus six random characters; "" on failure.
inline std::string makeDir(const char* prefix) {
    std::string base = VANTOR_GUI_SCRATCH;
    if (base.find('.') != std::string::npos) base = "/tmp";
    mkdir(base.c_str(), 0755);
    std::string tmpl = base + "/" + prefix + "XXXXXX";
    return mkdtemp(&tmpl[0]) ? tmpl : std::string();
}

}  // namespace scratch
