// Associations and icon extensions read from any setup-file text: reading
// never fails, and what is read saves and reads back as the same lists,
// with no line of the saved text starting a section of its own.
//
// Input: the whole setup file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/confstore.h"
#include "programs/model/assoc.h"

using namespace vantor;

namespace {

struct Row {
    std::string pattern, exec, mode, description;
    bool operator==(const Row& o) const {
        return pattern == o.pattern && exec == o.exec && mode == o.mode &&
               description == o.description;
    }
};

std::vector<Row> rowsOf(Udch* list) {
    std::vector<Row> v;
    for (Udch* n = list->next; n; n = n->next)
        v.push_back({assListPattern(n), assListExec(n), assListMode(n), assListDescr(n)});
    return v;
}

// Section headers at real line starts (a newline after an odd run of
// backslashes continues the line).
bool onlyOurSections(const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '[') continue;
        if (i > 0) {
            if (text[i - 1] != '\n') continue;
            size_t k = i - 1, slashes = 0;
            while (k > 0 && text[k - 1] == '\\') {
                slashes++;
                k--;
            }
            if (slashes % 2) continue;
        }
        if (text.compare(i, 13, "[Association]") != 0 && text.compare(i, 15, "[IconExtension]") != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // a duplicate pattern is an ordinary input here: its report, a line
    // each, would bury the fuzzer's own output
    assDuplicateReport = [](const char*) {};
    assListsInit();
    ConfStore in;
    in.data.assign(reinterpret_cast<const char*>(data), size);
    assReadAll(&in);
    std::vector<Row> assoc = rowsOf(assList), icons = rowsOf(iconExtensionList);
    if (assoc.empty() || icons.empty()) __builtin_trap();  // the built-ins at least

    ConfStore out;
    assSaveAll(&out);
    if (!onlyOurSections(out.data)) __builtin_trap();
    assListsRelease();
    assListsInit();
    out.cursor = 0;
    assReadAll(&out);
    if (!(rowsOf(assList) == assoc) || !(rowsOf(iconExtensionList) == icons)) __builtin_trap();
    assListsRelease();
    return 0;
}
