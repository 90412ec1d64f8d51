// The one way the directory model reads a directory: the copy and remove
// engines, the recursive walk, the tree and the entry lists all list
// through here. Internal to the directory model.
//
// A directory below a walk's start is opened relative to its open parent
// with O_NOFOLLOW, so a link swapped in for it is never followed; given the
// status that classified it, a directory whose device and inode changed
// since is refused too (another directory moved into its place).
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <cstddef>

#include "dirmodel/dirread.h"
#include "dirmodel/fdutil.h"

namespace vantor {

// errno of a directory refused because it is no longer the one classified.
constexpr int kDirReplacedErr = ESTALE;

class DirReader {
public:
    DirReader() = default;
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;
    ~DirReader();

    // Opens `name` of `parentFd` for reading, never through a link (the
    // start of a walk passes AT_FDCWD and a path the user gave, whose links
    // are followed only when `followTop` is set). With `expect`, refuses
    // a directory that is not the one that status describes. False with
    // errno set on failure.
    bool open(int parentFd, const char* name, const struct stat* expect = nullptr,
              bool followTop = false);
    // Reads the directory `dirFd` refers to from its start, through a
    // descriptor of its own (`dirFd` may be an O_PATH one and keeps its
    // position).
    bool reopen(int dirFd);

    // The next name other than "." and ".."; false at the end (error() 0)
    // or on failure (error() gives errno). `type` is the type the directory
    // records (DT_UNKNOWN when none).
    bool next(const char*& name, unsigned char& type);
    // The type of the name just read, asking its status only where the
    // directory records none (DT_UNKNOWN when that fails too).
    unsigned char typeOf(const char* name, unsigned char recorded) const;

    int fd() const { return dir_ ? dirfd(dir_) : -1; }
    int error() const { return err_; }

private:
    bool adopt(int fd);
    DIR* dir_ = nullptr;
    int err_ = 0;
};

// Lists the names of the open reader into `batch` (not sorted). A name is
// kept when it passes `filter` (null or inactive: every name) or is a
// directory; with `dirsOnly` only directories are kept. Statuses are read
// only for names the filter refuses on file systems that record no types.
// Returns 0, or the errno of a failed read (what was read is kept).
// `dropped`, when given, counts the names left out.
int dirListNames(DirReader& reader, const Pattern* filter, bool dirsOnly, DirNameBatch& batch,
                 size_t* dropped = nullptr);

}  // namespace vantor
