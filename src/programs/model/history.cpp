/*
 * Keeps typed commands in order and carries them to and from a file through a ConfStore, with
 * loaded lines passing through cmdHistoryAdd so that the rule against repeats holds for them too.
 */
#include "programs/model/history.h"

#include <unistd.h>

#include <cstdlib>

#include "foundation/confstore.h"

namespace vantor {

// A refused text leaves `last` alone: "ls", "", "ls" enters "ls" once.
bool cmdHistoryAdd(CmdHistory& h, const std::string& command) {
    if (command.empty() || command == h.last) return false;
    h.last = command;
    h.commands.push_back(command);
    return true;
}

std::string cmdHistoryPath() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.zqhistory";
}

int cmdHistoryLoad(CmdHistory& h, const std::string& path) {
    // A missing file would come back as a fresh store holding a header.
    if (::access(path.c_str(), F_OK) != 0) return 0;
    ConfStore* store = confOpen(path.c_str(), nullptr);
    if (!store) return 0;
    store->commentChar = '\0';
    store->cursor = 0;
    int added = 0;
    while (const char* line = confReLine(store, 1)) {
        if (*line && cmdHistoryAdd(h, line)) ++added;
    }
    // Deleted without confClose, as reading has nothing to save.
    delete store;
    return added;
}

int cmdHistorySave(const CmdHistory& h, const std::string& path) {
    if (h.commands.empty()) return 0;
    ConfStore* store = confOpen(path.c_str(), nullptr);
    if (!store) {
        // Not a regular file or not readable: keep whatever is there.
        return 0;
    }
    std::string text;
    for (const std::string& c : h.commands) {
        for (char ch : c) {
            // Doubling the backslash keeps a typed backslash and 'n' apart from a real newline:
            // the first is written with two backslashes before the 'n', the second with one.
            if (ch == '\\')
                text += "\\\\";
            else if (ch == '\n')
                text += "\\n";
            else if (ch == '\t')
                text += "\\t";
            else
                text += ch;
        }
        text += '\n';
    }
    store->modified = store->data != text;
    store->data = text;
    return confClose(store);
}

}  // namespace vantor
