// The command history of the Program Starter and its file.
//
// Commands keep the order they were entered; one equal to the last text
// offered is not added again, so repeats in a row enter once. The file
// holds one command per line, oldest first; backslashes, newlines and tabs
// are written as escapes that the reader decodes, so every command comes
// back exactly as it was entered.
#pragma once
#include <string>
#include <vector>

namespace vantor {

struct CmdHistory {
    std::vector<std::string> commands;
    // The last text offered to cmdHistoryAdd; starts as the list head's
    // "TOP" so that this text is never added first.
    std::string last = "TOP";
};

// Appends `command` unless it is empty or equals the last text offered;
// true when it was added.
bool cmdHistoryAdd(CmdHistory& h, const std::string& command);

// "$HOME/.zqhistory" ("/.zqhistory" without HOME).
std::string cmdHistoryPath();

// Adds every non-empty line of the file; a missing or unreadable file adds
// nothing. The count of lines added.
int cmdHistoryLoad(CmdHistory& h, const std::string& path);

// Writes the whole list through a temporary file renamed over the old
// one; an empty list leaves the file untouched (0). 1 when written.
int cmdHistorySave(const CmdHistory& h, const std::string& path);

}  // namespace vantor
