// Reading the names of one open directory, shared by the entry lists, the
// recursive walk and the tree. Internal to the directory model.
#pragma once
#include <dirent.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantor {

// The names of one directory in one block, with a sort key per name: the
// first eight bytes packed big-endian, so most comparisons of a sort touch
// only the key array and never the names. Each name carries the type the
// directory recorded for it (d_type, DT_UNKNOWN when none).
class DirNameBatch {
public:
    void add(const char* name, size_t len, unsigned char type = DT_UNKNOWN);
    void sort();
    size_t size() const { return keys_.size(); }
    const char* name(size_t i) const { return names_.data() + (keys_[i].where >> 24); }
    size_t length(size_t i) const { return keys_[i].where & 0xffff; }
    unsigned char type(size_t i) const { return (keys_[i].where >> 16) & 0xff; }

private:
    struct Key {
        // offset of the name << 24 | its type << 16 | its length (names are
        // short; 40 bits of offset are a terabyte of names)
        uint64_t prefix;
        uint64_t where;
    };
    std::vector<char> names_;
    std::vector<Key> keys_;
};

// Reads the names of the directory open as `dirFd` from its start, through
// a descriptor of its own, without "." and "..". A name is kept when it
// passes `filter` ("*" or null: every name) or is a directory; with
// `dirsOnly` only directories are kept. Directories are told by the type
// the directory itself records, and by lstat-like fstatat only where the
// file system records none and a name fails the filter (the type found
// then is kept with the name). No other status is read, and no name is
// dropped for its length: a full path too long for the system is still an
// entry, whose operations report ENAMETOOLONG. Returns 0 or the errno of a
// failed open or read.
int dirReadNames(int dirFd, const char* filter, bool dirsOnly, DirNameBatch& batch);

// The message of an addition refused because the list holds the name.
void dirReportDuplicate(const char* name);

}  // namespace vantor
