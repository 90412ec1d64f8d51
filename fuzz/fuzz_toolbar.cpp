// The toolbar's part of the setup file on any text: reading never fails,
// and whatever was read is written back and reads back the same (programs,
// icon path, layout).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/chain.h"
#include "foundation/confstore.h"
#include "programs/model/toolbarlist.h"

using namespace vantor;

namespace {

struct Entry {
    std::string exec, label, icon, mode, descr;
    bool operator==(const Entry& o) const
    {
        return exec == o.exec && label == o.label && icon == o.icon && mode == o.mode &&
               descr == o.descr;
    }
};

std::vector<Entry> entries(Udch* list, size_t* longest)
{
    std::vector<Entry> out;
    for (Udch* n = list->next; n; n = n->next) {
        out.push_back({tbarListExec(n), tbarListLabel(n), tbarListIcon(n), tbarListMode(n),
                       tbarListDescr(n)});
        const Entry& e = out.back();
        *longest = std::max(*longest, e.exec.size() + e.label.size() + e.icon.size() +
                                           e.descr.size());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // a duplicate program is an ordinary input here: its report, a line
    // each, would bury the fuzzer's own output
    tbarDuplicateReport = [](const char*) {};
    tbarListInit();
    ConfStore in;
    in.data.assign(reinterpret_cast<const char*>(data), size);
    Udch* first = UdchMake("TOP", tbarListMake);
    tbarRead(first, &in);
    size_t longest = std::string(toolbarIconPath).size();
    std::vector<Entry> read = entries(first, &longest);
    const std::string path = toolbarIconPath;
    const int style = toolbarViewStyle;
    if (read.empty())
        __builtin_trap();  // the built-in programs at least

    ConfStore out;
    tbarSave(first, &out);
    Udch* second = UdchMake("TOP", tbarListMake);
    toolbarViewStyle = 0;
    tbarRead(second, &out);
    // A line longer than the store's line reader keeps cannot come back
    // whole; every shorter one must.
    if (longest < 2000 &&
        (entries(second, &longest) != read || path != toolbarIconPath || style != toolbarViewStyle))
        __builtin_trap();

    UdchEmptyAndDel(first, tbarListDest);
    UdchEmptyAndDel(second, tbarListDest);
    tbarListRelease();
    return 0;
}
