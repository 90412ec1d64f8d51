// Symbolic links made by the Link dialog: one link per call, to a source
// named by absolute path, holding that path or the path from the link's
// own directory.
//
// What it promises:
//  - an existing entry is never replaced unasked: the overwrite question
//    (or "All" given before) decides; "Rename" gives the new link the first
//    free "name (2)" beside it instead;
//  - a replaced entry is replaced at once: the new link is made under a
//    temporary name and renamed over it, so the name is never missing;
//  - a directory is never replaced, nor the source itself or the entry the
//    source leads to (the link would then lead to itself, the data gone).
#pragma once
#include <cstdint>
#include <string>

namespace vantor {

// `path` (absolute) with ".", ".." and repeated slashes resolved by its
// text alone: no link is followed. ".." of the root is the root.
std::string lnkNormalPath(const std::string& path);

// The path that leads from the directory `fromDir` to `target`, both
// absolute (normalised first, by text): "." when they are the same.
std::string lnkRelativePath(const std::string& target, const std::string& fromDir);

// The overwrite question: the link's path and the source; answers copyYes,
// copyOverwrite ("All"), copyRename or copyAbort (copyengine.h).
using LinkAskFn = uint32_t (*)(const char* linkPath, const char* source, void* userData);
// A failure, errno holding the reason (EISDIR: a directory is in the way;
// EINVAL: the link would replace its own source or what it leads to);
// answers 0 (go on) or copyAbort.
using LinkErrorFn = uint32_t (*)(const char* path, void* userData);

struct LinkParams {
    LinkAskFn confirmOverwrite = nullptr;  // none: existing entries fail with EEXIST
    LinkErrorFn onError = nullptr;
    void* userData = nullptr;
    // In: copyOverwrite replaces without asking. Out: copyOverwrite after
    // "All", copyAbort, copyFailed ORed in.
    uint32_t flags = 0;
};

// Makes the link `linkPath` to `source` (both absolute); with `relative`
// the link holds the path from its directory to the source, else the
// source's normalised path. Returns the flag word; `made` (when given)
// gets the path of the link made, empty when none was.
uint32_t MakeLink(const std::string& source, const std::string& linkPath, bool relative,
                  LinkParams* params, std::string* made = nullptr);

}  // namespace vantor
