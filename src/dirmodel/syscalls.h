// The thin layer over the system calls of the copy and remove engines and
// of directory reading.
//
// Every call the engines make to the file system goes through here, so a
// test can make the n-th call of one kind fail with a chosen errno and watch
// what the engine leaves behind, or count what a reading costs. Without a fault set, each wrapper costs one
// counter increment and one compare on top of the call itself.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdint>

namespace vantor {

// The kinds a fault can be set on; one counter each.
enum class SysCall : int {
    Open,        // openat
    Stat,        // fstatat, fstat
    Read,        // read
    Write,       // write
    CopyRange,   // copy_file_range
    Close,       // close (the descriptor is closed even when the call "fails")
    Mkdir,       // mkdirat
    Rename,      // renameat
    RenameNoReplace,  // renameat2 with RENAME_NOREPLACE (moves)
    Unlink,      // unlinkat, with or without AT_REMOVEDIR
    Symlink,     // symlinkat
    Readlink,    // readlinkat
    Chmod,       // fchmod
    Chown,       // fchown
    ReadDir,     // fdopendir, readdir
    Seek,        // lseek
    Truncate,    // ftruncate
    Utimes,      // utimensat, futimens
    Sync,        // syncfs, fdatasync
    Place,       // a finished copy put onto its name: renameat2 RENAME_NOREPLACE, linkat
    OpenUnnamed, // openat O_TMPFILE
    Count_
};
constexpr int kSysCallKinds = static_cast<int>(SysCall::Count_);
const char* sysCallName(SysCall kind);

// Fault control (tests only). `sysFaultSet` makes calls number nth ..
// nth+count-1 (counting from 1 after the last clear) of `kind` fail with
// `err` without reaching the kernel, replacing any armed fault;
// `sysFaultAdd` arms one more beside those (at most 4).
void sysFaultSet(SysCall kind, long nth, int err, long count = 1);
void sysFaultAdd(SysCall kind, long nth, int err, long count = 1);
void sysFaultClear();                 // disarms every fault and zeroes every counter
long sysCallCount(SysCall kind);      // calls of `kind` since the last clear
long sysFaultsHit();                  // calls failed on purpose since the last clear
// Calls `fn` just before call number `nth` (counted as the faults count)
// of `kind` is made, one hook at a time (until sysFaultClear): a test that
// runs the engine in a child process stops it there, to look at what an
// interruption at that moment would leave.
void sysCallHookSet(SysCall kind, long nth, void (*fn)());
// Makes sysReadDir report every type as DT_UNKNOWN, as a file system that
// records none does (until sysFaultClear).
void sysHideDirTypes(bool hide);

// The wrappers: same arguments and results as the calls they stand for.
int sysOpenAt(int dirFd, const char* name, int flags, mode_t mode = 0);
int sysStatAt(int dirFd, const char* name, struct stat* st, int flags);
int sysFstat(int fd, struct stat* st);
ssize_t sysRead(int fd, void* buf, size_t count);
ssize_t sysWrite(int fd, const void* buf, size_t count);
ssize_t sysCopyFileRange(int inFd, int outFd, size_t count);
int sysClose(int fd);
int sysMkdirAt(int dirFd, const char* name, mode_t mode);
int sysRenameAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName);
// Renames only when nothing exists at the new name (EEXIST otherwise); on a
// file system without that guarantee it fails with EINVAL.
int sysRenameNoReplace(int oldDirFd, const char* oldName, int newDirFd, const char* newName);
// The same, for a finished copy written under a temporary name: put onto
// the name it is for, never over anything (counted apart from the moves'
// renames, so a test can make those cross file systems and still copy).
int sysPlaceAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName);
// Gives the unnamed file `fd` (sysOpenUnnamedAt) the name `name` in
// `dirFd`, never over anything (EEXIST); counted as a Place.
int sysLinkFdAt(int fd, int dirFd, const char* name);
// An unnamed file in the directory `dirFd` (O_TMPFILE): it has no name
// until sysLinkFdAt gives it one and is gone with its last descriptor.
// EOPNOTSUPP (or EISDIR, EINVAL from older kernels) where the file system
// or the kernel has none.
int sysOpenUnnamedAt(int dirFd, int flags, mode_t mode);
int sysUnlinkAt(int dirFd, const char* name, int flags);
int sysSymlinkAt(const char* target, int dirFd, const char* name);
ssize_t sysReadlinkAt(int dirFd, const char* name, char* buf, size_t size);
int sysFchmod(int fd, mode_t mode);
off_t sysLseek(int fd, off_t offset, int whence);
int sysFtruncate(int fd, off_t length);
// utimensat (fd -1) or futimens (name null) with the access and
// modification times given.
int sysUtimensAt(int dirFd, const char* name, const struct timespec times[2], int flags);
int sysFutimens(int fd, const struct timespec times[2]);
int sysSyncFs(int fd);
int sysFdatasync(int fd);
int sysFchown(int fd, uid_t owner, gid_t group);
// fchmodat and fchownat (counted as Chmod and Chown). With
// AT_SYMLINK_NOFOLLOW a link is never followed: its mode cannot be
// changed (EOPNOTSUPP), its own owner is.
int sysFchmodAt(int dirFd, const char* name, mode_t mode, int flags);
int sysFchownAt(int dirFd, const char* name, uid_t owner, gid_t group, int flags);
// Closes a stream of sysFdOpenDir (counted as a close; released even when
// the call "fails").
int sysCloseDir(DIR* dir);
// Takes over `fd` (closed by closedir, or here when the stream cannot be made).
DIR* sysFdOpenDir(int fd);
// Null at the end or on failure; errno tells which (0 at the end).
struct dirent* sysReadDir(DIR* dir);

}  // namespace vantor
