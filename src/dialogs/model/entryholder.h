// A lone directory entry for a path, deleted with the holder.
#pragma once
#include <string>

#include "dirmodel/direntry.h"

namespace vantor {

class LoneEntry {
public:
    explicit LoneEntry(const std::string& path) : node_(dirAdd(nullptr, path.c_str())) {}
    LoneEntry(const LoneEntry&) = delete;
    LoneEntry& operator=(const LoneEntry&) = delete;
    ~LoneEntry()
    {
        if (node_)
            dirDelete(node_);
    }
    Udch* get() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

private:
    Udch* node_;
};

// The path a callback's entry stands for ("" for none).
inline std::string entryPath(Udch* node)
{
    const DirEntry* e = DirEntryOf(node);
    return e && e->name ? e->name : "";
}

}  // namespace vantor
