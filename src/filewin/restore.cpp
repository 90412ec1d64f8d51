/*
 * Puts the selected entries of a trash's files folder back, one by one, and returns how many
 * succeeded. The window's path decides which trash is meant; when it belongs to none, an
 * information box explains the command and nothing is touched. Failures do not stop the loop but
 * are gathered for a single box at the end.
 */
#include "filewin/restore.h"

#include <string>

#include "dirmodel/trash.h"
#include "filewin/dialogops.h"
#include "filewin/loading.h"
#include "kit/msgbox.h"

namespace vantor {

namespace {

// At most this many failures are spelt out in the one box at the end.
constexpr int kReportedFailures = 8;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int mwinRestore(FileWindow* w) {
    if (!w) return 0;
    std::string trashDir = trashOfFilesDir(w->path, trashDefaultPlaces());
    if (trashDir.empty()) {
        MessageBox(w->shell, "Restore",
                   "Restore works in the files folder of a trash\n"
                   "(~/.local/share/Trash/files or a volume's .Trash-N/files):\n"
                   "open it, select the entries and choose Restore.",
                   kMbInformation, kMbOk, nullptr, nullptr);
        return 0;
    }
    NameList names = mwinSelectedNames(w);
    std::string failures;
    int failed = 0, restored = 0;
    for (const std::string& path : names) {
        // Only entries directly in the files folder have records.
        size_t slash = path.find_last_of('/');
        // The comparison is by exact text, so a selected path deeper in the tree is skipped
        // without counting as a failure.
        std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
        if (dir != w->path) continue;
        TrashResult r = trashRestore(trashDir, baseName(path));
        if (r.err == 0) {
            ++restored;
            continue;
        }
        // Every failure is counted, but only the first eight add their message: 11 failures give
        // eight messages and "... and 3 more".
        if (failed++ < kReportedFailures) failures += (failures.empty() ? "" : "\n\n") + r.message;
    }
    // Runs before the error box, so a partial success is shown too.
    if (restored) mwinShowChanges();
    if (failed > kReportedFailures)
        failures += "\n\n... and " + std::to_string(failed - kReportedFailures) + " more";
    if (failed)
        MessageBox(w->shell, "Restore Error", failures.c_str(), kMbError, kMbOk, nullptr, nullptr);
    else if (names.empty() || (!restored && !failed))
        MessageBox(w->shell, "Restore", "Select the entries to restore first.",
                   kMbInformation, kMbOk, nullptr, nullptr);
    return restored;
}

void mwinRestoreCB(Widget, XtPointer p, XtPointer) {
    mwinRestore(static_cast<FileWindow*>(p));
}

}  // namespace vantor
