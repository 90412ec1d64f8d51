// Reading one directory's names in a batch, sorted once.
#include "dirmodel/dirread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "dirmodel/syscalls.h"
#include "foundation/wildcard.h"

namespace vantor {

void DirNameBatch::add(const char* name, size_t len, unsigned char type)
{
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < len ? static_cast<unsigned char>(name[i]) : 0u);
    keys_.push_back(Key{prefix, (static_cast<uint64_t>(names_.size()) << 24) |
                                    (static_cast<uint64_t>(type) << 16) | (len & 0xffff)});
    names_.insert(names_.end(), name, name + len + 1);
}

void DirNameBatch::sort()
{
    const char* base = names_.data();
    // Equal keys mean equal first eight bytes; a key whose last byte is NUL
    // holds the whole name, so the names are equal too.
    std::sort(keys_.begin(), keys_.end(), [base](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if ((a.prefix & 0xff) == 0)
            return false;
        return std::strcmp(base + (a.where >> 24) + 8, base + (b.where >> 24) + 8) < 0;
    });
}

namespace {

// The type the directory records for the entry; where it records none,
// the entry's own status tells (DT_UNKNOWN still when that fails).
unsigned char entryType(int dirFd, const struct dirent* d)
{
    if (d->d_type != DT_UNKNOWN)
        return d->d_type;
    struct stat st;
    if (sysStatAt(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return static_cast<unsigned char>(IFTODT(st.st_mode));
}

bool isDotOrDotDot(const char* n)
{
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

}  // namespace

void dirReadNames(int dirFd, const char* filter, bool dirsOnly, size_t maxNameLen,
                  DirNameBatch& batch)
{
    int fd = dup(dirFd);
    if (fd < 0)
        return;
    DIR* dir = sysFdOpenDir(fd);
    if (!dir)
        return;
    rewinddir(dir);
    CompiledPattern* pattern = nullptr;
    if (filter && std::strcmp(filter, "*") != 0)
        pattern = open_comp(filter);
    while (const struct dirent* d = sysReadDir(dir)) {
        const char* name = d->d_name;
        if (isDotOrDotDot(name))
            continue;
        unsigned char type = d->d_type;
        // only a name the filter refuses needs its type now
        if (dirsOnly || (pattern && !is_regex(pattern, name))) {
            type = entryType(dirFd, d);
            if (type != DT_DIR)
                continue;
        }
        size_t len = std::strlen(name);
        if (len > maxNameLen || len > 0xffff) {
            std::fprintf(stderr, "dirReadDir: Name [%s] is too long for a path there\n", name);
            continue;
        }
        batch.add(name, len, type);
    }
    if (pattern)
        close_comp(pattern);
    closedir(dir);
}

}  // namespace vantor
