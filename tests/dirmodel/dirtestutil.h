// Small helpers for the directory model tests: a private scratch directory
// that removes itself, entry lists, and (from asuser.h) running a piece of
// code as an unprivileged user.
#pragma once
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "asuser.h"
#include "dirmodel/direntry.h"

namespace vantor {
namespace testutil {

class ScratchDir {
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/vantor-dirmodel-XXXXXX";
        const char* made = mkdtemp(tmpl);
        root_ = made ? made : "";
        // Readable and searchable by everyone, so tests that drop privileges
        // can reach what is inside.
        chmod(root_.c_str(), 0755);
    }
    ~ScratchDir()
    {
        if (root_.empty())
            return;
        // Restore search rights a test took away, then remove everything
        // without following links.
        nftw(root_.c_str(), [](const char* p, const struct stat* st, int type, struct FTW*) {
            if (type == FTW_D || type == FTW_DNR || type == FTW_DP)
                chmod(p, 0700);
            (void)st;
            return 0;
        }, 16, FTW_PHYS);
        nftw(root_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) {
            return remove(p) == 0 ? 0 : 0;
        }, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

    std::string file(const std::string& rel, const std::string& content = "", mode_t mode = 0644) const
    {
        std::string p = path(rel);
        std::ofstream(p, std::ios::binary) << content;
        chmod(p.c_str(), mode);
        return p;
    }
    std::string dir(const std::string& rel, mode_t mode = 0755) const
    {
        std::string p = path(rel);
        mkdir(p.c_str(), mode);
        chmod(p.c_str(), mode);
        return p;
    }
    std::string link(const std::string& rel, const std::string& target) const
    {
        std::string p = path(rel);
        if (symlink(target.c_str(), p.c_str()) != 0)
            std::perror("symlink");
        return p;
    }

private:
    std::string root_;
};

// Names of the members of an entry list, in list order.
inline std::vector<std::string> memberNames(const Udch* list)
{
    std::vector<std::string> names;
    for (const Udch* n = list ? list->next : nullptr; n; n = n->next)
        names.push_back(DirEntryOf(n)->name);
    return names;
}

// A fresh entry list head, deleted with the guard.
struct EntryList {
    Udch* head = UdchMake("TOP", dirMake);
    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;
    ~EntryList() { dirDelete(head); }
};

}  // namespace testutil
}  // namespace vantor
