// Reading one directory's names in a batch, sorted once.
#include "dirmodel/dirread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "foundation/wildcard.h"

namespace vantor {

void DirNameBatch::add(const char* name, size_t len)
{
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < len ? static_cast<unsigned char>(name[i]) : 0u);
    keys_.push_back(Key{prefix, (static_cast<uint64_t>(names_.size()) << 16) | (len & 0xffff)});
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
        return std::strcmp(base + (a.where >> 16) + 8, base + (b.where >> 16) + 8) < 0;
    });
}

namespace {

bool isDirectoryEntry(int dirFd, const struct dirent* d)
{
    if (d->d_type != DT_UNKNOWN)
        return d->d_type == DT_DIR;
    struct stat st;
    return fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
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
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    rewinddir(dir);
    CompiledPattern* pattern = nullptr;
    if (filter && std::strcmp(filter, "*") != 0)
        pattern = open_comp(filter);
    while (const struct dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (isDotOrDotDot(name))
            continue;
        if ((dirsOnly || (pattern && !is_regex(pattern, name))) && !isDirectoryEntry(dirFd, d))
            continue;
        size_t len = std::strlen(name);
        if (len > maxNameLen || len > 0xffff) {
            std::fprintf(stderr, "dirReadDir: Name [%s] is too long for a path there\n", name);
            continue;
        }
        batch.add(name, len);
    }
    if (pattern)
        close_comp(pattern);
    closedir(dir);
}

}  // namespace vantor
