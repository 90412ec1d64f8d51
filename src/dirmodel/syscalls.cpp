// The thin system-call layer of the copy and remove engines, with the
// fault switch the tests use.
#include "dirmodel/syscalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace vantor {

namespace {

// Each wrapper below first passes through faultHit, which counts the call under its SysCall kind
// and may run a hook or report an armed fault; otherwise the real system call runs and its result
// is returned as it is. An injected failure looks to the caller like a real one: -1 or a null
// pointer, with errno set. All of it rests on the one global gFault, which the sysFault* and hook
// functions change and sysFaultClear resets. Calls are numbered from 1 per kind, and several
// wrappers can share a kind, so a fault's position depends on all of them together.
struct Fault {
    int kind;
    long first;   // first failing call number
    long last;    // last failing call number
    int err;
};

constexpr int kMaxFaults = 4;

// The first `armed` slots of `faults` are in use. `calls` and `hookNth` count from 1, and a
// hookKind of -1 matches no kind, so the hook is then never called.
struct FaultState {
    long calls[kSysCallKinds] = {};
    Fault faults[kMaxFaults] = {};
    int armed = 0;
    long hits = 0;
    bool hideTypes = false;
    int hookKind = -1;
    long hookNth = 0;
    void (*hook)() = nullptr;
};
FaultState gFault;

// Counts the call and tells whether it is to fail; errno is set then.
inline bool faultHit(SysCall kind)
{
    int k = static_cast<int>(kind);
    // Counted before anything is decided, so a call that is made to fail still uses up a number.
    long n = ++gFault.calls[k];
    // The hook runs before the real call, which lets a test change the file system at exactly this
    // point. Calls the hook makes through this layer are counted too, but the equality test keeps
    // them from starting it again.
    if (k == gFault.hookKind && n == gFault.hookNth)
        gFault.hook();
    // Where ranges overlap, the fault added first supplies errno.
    for (int i = 0; i < gFault.armed; ++i) {
        const Fault& f = gFault.faults[i];
        if (f.kind == k && n >= f.first && n <= f.last) {
            ++gFault.hits;
            errno = f.err;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* sysCallName(SysCall kind)
{
    // Indexed by the enumerator's value, so the order must follow SysCall. A kind added there
    // without a name here would give a null pointer.
    static const char* const names[kSysCallKinds] = {
        "open", "stat", "read", "write", "copy_file_range", "close", "mkdir",
        "rename", "rename-noreplace", "unlink", "symlink", "readlink", "chmod", "chown", "readdir",
        "lseek", "ftruncate", "utimens", "sync", "place", "open-unnamed"};
    int k = static_cast<int>(kind);
    return k >= 0 && k < kSysCallKinds ? names[k] : "?";
}

void sysFaultSet(SysCall kind, long nth, int err, long count)
{
    // Only the armed faults are dropped. The call counts stay, so `nth` is measured from the last
    // sysFaultClear, not from this call.
    gFault.armed = 0;
    sysFaultAdd(kind, nth, err, count);
}

void sysFaultAdd(SysCall kind, long nth, int err, long count)
{
    // A fifth fault is ignored without any report.
    if (gFault.armed == kMaxFaults)
        return;
    if (count < 1)
        count = 1;
    // The range includes both ends: nth 3 with count 2 fails calls 3 and 4. A count too large to
    // add, such as LONG_MAX, is cut to LONG_MAX, meaning every call from nth on.
    long last = count > LONG_MAX - nth ? LONG_MAX : nth + count - 1;
    gFault.faults[gFault.armed++] = Fault{static_cast<int>(kind), nth, last, err};
}

void sysFaultClear()
{
    // Besides the faults this resets the call counts, the hit count, the hook and the hiding of
    // entry types.
    gFault = FaultState();
}

void sysCallHookSet(SysCall kind, long nth, void (*fn)())
{
    gFault.hookKind = fn ? static_cast<int>(kind) : -1;
    gFault.hookNth = nth;
    gFault.hook = fn;
}

long sysCallCount(SysCall kind)
{
    int k = static_cast<int>(kind);
    return k >= 0 && k < kSysCallKinds ? gFault.calls[k] : 0;
}

long sysFaultsHit()
{
    return gFault.hits;
}

int sysOpenAt(int dirFd, const char* name, int flags, mode_t mode)
{
    if (faultHit(SysCall::Open))
        return -1;
    return openat(dirFd, name, flags, mode);
}

int sysStatAt(int dirFd, const char* name, struct stat* st, int flags)
{
    if (faultHit(SysCall::Stat))
        return -1;
    return fstatat(dirFd, name, st, flags);
}

int sysFstat(int fd, struct stat* st)
{
    if (faultHit(SysCall::Stat))
        return -1;
    return fstat(fd, st);
}

ssize_t sysRead(int fd, void* buf, size_t count)
{
    if (faultHit(SysCall::Read))
        return -1;
    return read(fd, buf, count);
}

ssize_t sysWrite(int fd, const void* buf, size_t count)
{
    if (faultHit(SysCall::Write))
        return -1;
    return write(fd, buf, count);
}

ssize_t sysCopyFileRange(int inFd, int outFd, size_t count)
{
    if (faultHit(SysCall::CopyRange))
        return -1;
    // With null offsets the kernel reads and advances the file positions of both descriptors.
    return copy_file_range(inFd, nullptr, outFd, nullptr, count, 0);
}

int sysClose(int fd)
{
    if (faultHit(SysCall::Close)) {
        // A failing close still releases the descriptor; keep it that way
        // so an injected fault cannot leak one.
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return close(fd);
}

int sysMkdirAt(int dirFd, const char* name, mode_t mode)
{
    if (faultHit(SysCall::Mkdir))
        return -1;
    return mkdirat(dirFd, name, mode);
}

int sysRenameAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName)
{
    if (faultHit(SysCall::Rename))
        return -1;
    return renameat(oldDirFd, oldName, newDirFd, newName);
}

int sysRenameNoReplace(int oldDirFd, const char* oldName, int newDirFd, const char* newName)
{
    if (faultHit(SysCall::RenameNoReplace))
        return -1;
    return renameat2(oldDirFd, oldName, newDirFd, newName, RENAME_NOREPLACE);
}

// The same kernel call as sysRenameNoReplace, counted as Place together with sysLinkFdAt, so a
// test can fail one step without touching the other.
int sysPlaceAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName)
{
    if (faultHit(SysCall::Place))
        return -1;
    return renameat2(oldDirFd, oldName, newDirFd, newName, RENAME_NOREPLACE);
}

int sysLinkFdAt(int fd, int dirFd, const char* name)
{
    if (faultHit(SysCall::Place))
        return -1;
    // Through /proc: linking by the descriptor itself (AT_EMPTY_PATH) needs
    // a privilege an ordinary user lacks.
    char path[40];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // The /proc entry is itself a link; without AT_SYMLINK_FOLLOW the call would try to link that
    // entry instead of the open file.
    return linkat(AT_FDCWD, path, dirFd, name, AT_SYMLINK_FOLLOW);
}

int sysOpenUnnamedAt(int dirFd, int flags, mode_t mode)
{
    if (faultHit(SysCall::OpenUnnamed))
        return -1;
    // O_TMPFILE takes a directory, here dirFd itself as ".", and needs write access in `flags`.
    return openat(dirFd, ".", flags | O_TMPFILE, mode);
}

int sysUnlinkAt(int dirFd, const char* name, int flags)
{
    if (faultHit(SysCall::Unlink))
        return -1;
    return unlinkat(dirFd, name, flags);
}

int sysSymlinkAt(const char* target, int dirFd, const char* name)
{
    if (faultHit(SysCall::Symlink))
        return -1;
    return symlinkat(target, dirFd, name);
}

ssize_t sysReadlinkAt(int dirFd, const char* name, char* buf, size_t size)
{
    if (faultHit(SysCall::Readlink))
        return -1;
    return readlinkat(dirFd, name, buf, size);
}

int sysFchmod(int fd, mode_t mode)
{
    if (faultHit(SysCall::Chmod))
        return -1;
    return fchmod(fd, mode);
}

int sysFchown(int fd, uid_t owner, gid_t group)
{
    if (faultHit(SysCall::Chown))
        return -1;
    return fchown(fd, owner, group);
}

#ifdef __linux__
namespace {
#ifdef SYS_fchmodat2
constexpr long kSysFchmodat2 = SYS_fchmodat2;
#else
constexpr long kSysFchmodat2 = 452;  // the same number on every architecture
#endif
}  // namespace
#endif

int sysFchmodAt(int dirFd, const char* name, mode_t mode, int flags)
{
    if (faultHit(SysCall::Chmod))
        return -1;
#ifdef __linux__
    // The library emulates the no-follow form through a descriptor and
    // /proc, three calls for one; the kernel's own call does it in one.
    if (flags & AT_SYMLINK_NOFOLLOW) {
        static bool kernelHasIt = true;
        if (kernelHasIt) {
            long rc = syscall(kSysFchmodat2, dirFd, name, mode, flags);
            // Only ENOSYS falls through to the library; any other error is the kernel's answer and
            // is returned. kernelHasIt then stays false, so later calls skip the attempt.
            if (rc == 0 || errno != ENOSYS)
                return static_cast<int>(rc);
            kernelHasIt = false;
        }
    }
#endif
    return fchmodat(dirFd, name, mode, flags);
}

int sysFchownAt(int dirFd, const char* name, uid_t owner, gid_t group, int flags)
{
    if (faultHit(SysCall::Chown))
        return -1;
    return fchownat(dirFd, name, owner, group, flags);
}

off_t sysLseek(int fd, off_t offset, int whence)
{
    if (faultHit(SysCall::Seek))
        return -1;
    return lseek(fd, offset, whence);
}

int sysFtruncate(int fd, off_t length)
{
    if (faultHit(SysCall::Truncate))
        return -1;
    return ftruncate(fd, length);
}

int sysUtimensAt(int dirFd, const char* name, const struct timespec times[2], int flags)
{
    if (faultHit(SysCall::Utimes))
        return -1;
    return utimensat(dirFd, name, times, flags);
}

int sysFutimens(int fd, const struct timespec times[2])
{
    if (faultHit(SysCall::Utimes))
        return -1;
    return futimens(fd, times);
}

int sysSyncFs(int fd)
{
    if (faultHit(SysCall::Sync))
        return -1;
    return syncfs(fd);
}

int sysFdatasync(int fd)
{
    if (faultHit(SysCall::Sync))
        return -1;
    return fdatasync(fd);
}

int sysCloseDir(DIR* dir)
{
    if (faultHit(SysCall::Close)) {
        // As in sysClose, the stream is released even when the failure is injected.
        int saved = errno;
        closedir(dir);
        errno = saved;
        return -1;
    }
    return closedir(dir);
}

// Takes over `fd`: on success the stream owns it and sysCloseDir releases it, on failure it is
// closed here, so the caller must not close it either way. These closes bypass the Close count.
DIR* sysFdOpenDir(int fd)
{
    if (faultHit(SysCall::ReadDir)) {
        int saved = errno;
        close(fd);
        errno = saved;
        return nullptr;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return dir;
}

struct dirent* sysReadDir(DIR* dir)
{
    if (faultHit(SysCall::ReadDir))
        return nullptr;
    // readdir returns null both at the end and on an error, and leaves errno alone at the end.
    // Clearing it first lets the caller tell the two apart.
    errno = 0;
    struct dirent* d = readdir(dir);
    // Imitates a file system that reports no entry types, so callers have to ask for the status
    // instead.
    if (d && gFault.hideTypes)
        d->d_type = DT_UNKNOWN;
    return d;
}

void sysHideDirTypes(bool hide)
{
    gFault.hideTypes = hide;
}

}  // namespace vantor
