// Reading one directory's names in a batch, sorted once.
#include "dirmodel/dirread.h"

#include <algorithm>

#include "dirmodel/walker.h"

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

int dirReadNames(int dirFd, const char* filter, bool dirsOnly, DirNameBatch& batch)
{
    DirReader reader;
    if (!reader.reopen(dirFd))
        return reader.error();
    Pattern pattern;
    if (filter && std::strcmp(filter, "*") != 0)
        pattern.compile(filter);  // one that does not compile shows everything
    return dirListNames(reader, &pattern, dirsOnly, batch);
}

}  // namespace vantor
