/*
 * Joins a window's directory and an entry name into one path, and turns a failed join into at most
 * one error box per operation through the caller's flag.
 */
#include "filewin/entrypath.h"

#include <cerrno>
#include <cstring>

#include "foundation/strutil.h"
#include "kit/msgbox.h"

namespace vantor {

bool mwinEntryPath(FileWindow* w, const char* name, std::string* out, bool* reported) {
    if (!w || !name || !out) return false;
    const char* full = UPathAppend(w->path, name);
    if (full) {
        *out = full;  // the buffer is shared
        return true;
    }
    // Cleared even when no box follows, so no stale path survives; null arguments return earlier
    // and leave *out untouched.
    out->clear();
    if (reported && *reported) return false;
    if (reported) *reported = true;
    const std::string text = std::string("Cannot use\n") + name + "\nin " + w->path + "\n" +
                             strerror(ENAMETOOLONG);
    MessageBox(w->shell, "pathTooLong", text.c_str(), kMbError, kMbOk, nullptr, nullptr);
    return false;
}

}  // namespace vantor
