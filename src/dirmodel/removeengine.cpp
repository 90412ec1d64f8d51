// The remove engine.
//
// It walks by open directory descriptors as the copy engine does: the
// top-level path's parent is opened once, and every name below is reached
// with *at() calls relative to its open parent, never following a link, so
// a link swapped in during the run cannot redirect a removal.
#include "dirmodel/copyengine.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "dirmodel/engineutil.h"
#include "dirmodel/syscalls.h"
#include "dirmodel/walker.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

// ---- the remove run ---------------------------------------------------------

class RemoveRun {
public:
    RemoveRun(const char* removePattern, const char* keepPattern, RemovePathFn progress,
              RemovePathFn question, RemovePathFn onError, uint32_t flags, void* userData);
    void removeEntry(int dirFd, const char* base, const std::string& path, bool top,
                     unsigned char hint);
    uint32_t flags() const { return flags_; }
    const char* badPattern() const { return badPattern_; }
    void fail(const std::string& path, int err, bool report = true);

private:
    void removeContents(int dirFd, const char* base, const struct stat* expect,
                        const std::string& path);

    Pattern remove_, keep_;
    const char* badPattern_ = nullptr;
    bool filtered_;
    RemovePathFn progress_, question_, onError_;
    uint32_t flags_;
    void* userData_;
    Pacer pacer_;
};

RemoveRun::RemoveRun(const char* removePattern, const char* keepPattern, RemovePathFn progress,
                     RemovePathFn question, RemovePathFn onError, uint32_t flags, void* userData)
    : progress_(progress), question_(question), onError_(onError), flags_(flags),
      userData_(userData)
{
    // Both patterns decide what is removed: one that does not compile would
    // match every name, so the run refuses to start.
    if (!compileSelector(remove_, removePattern, true))
        badPattern_ = removePattern;
    else if (!compileSelector(keep_, keepPattern, false))
        badPattern_ = keepPattern;
    filtered_ = remove_.active() || keep_.active();
}

void RemoveRun::fail(const std::string& path, int err, bool report)
{
    flags_ |= rmFailed;
    if (report && onError_) {
        errno = err;
        flags_ |= onError_(path.c_str(), userData_);
    }
}

// One entry; `hint` is its type from the directory listing (DT_UNKNOWN
// when there is none). Known types need no status call: should the entry
// have changed since it was listed, the unlink or the O_NOFOLLOW open of
// the new thing fails and is reported, and nothing is followed.
void RemoveRun::removeEntry(int dirFd, const char* base, const std::string& path, bool top,
                            unsigned char hint)
{
    if (flags_ & rmAbort)
        return;
    if (progress_ && pacer_.due()) {
        flags_ |= progress_(path.c_str(), userData_);
        if (flags_ & rmAbort)
            return;
    }
    struct stat st;
    bool isDir = hint == DT_DIR;
    if (hint == DT_UNKNOWN) {
        if (sysStatAt(dirFd, base, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(path, errno);
            return;
        }
        isDir = S_ISDIR(st.st_mode);
    }
    if (isDir) {
        if (top) {
            struct stat root;
            if (sysStatAt(AT_FDCWD, "/", &root, 0) == 0 && sameFile(root, st)) {
                fail(path, EPERM);  // the root directory is never emptied
                return;
            }
        }
        if (flags_ & rmRecursive) {
            removeContents(dirFd, base, hint == DT_UNKNOWN ? &st : nullptr, path);
            if (flags_ & rmAbort)
                return;
        }
        if (!(flags_ & rmEmptyDirs))
            return;
        if (sysUnlinkAt(dirFd, base, AT_REMOVEDIR) != 0)
            // With a filter, a directory still holding kept files is expected.
            fail(path, errno, !filtered_);
        return;
    }
    if (keep_.active() && keep_.matches(base))
        return;
    if (remove_.active() && !remove_.matches(base))
        return;
    if ((flags_ & rmAskEach) && question_) {
        flags_ &= ~rmSkip;
        flags_ |= question_(path.c_str(), userData_);
        if (flags_ & (rmSkip | rmAbort)) {
            flags_ &= ~rmSkip;
            return;
        }
    }
    if (sysUnlinkAt(dirFd, base, 0) != 0)
        fail(path, errno);
}

// Reads every name first, then removes: the directory is not changed under
// a running listing, and no stream stays open across the descent.
void RemoveRun::removeContents(int dirFd, const char* base, const struct stat* expect,
                               const std::string& path)
{
    DirReader reader;
    if (!reader.open(dirFd, base, expect)) {
        fail(path, reader.error());
        return;
    }
    DirNameBatch names;
    if (int err = dirListNames(reader, nullptr, false, names)) {
        fail(path, err);
        return;
    }
    int here = reader.fd();
    std::string child;
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names.name(i);
        if (!joinPath(path, name, child))
            fail(child, ENAMETOOLONG);
        else
            removeEntry(here, name, child, false, names.type(i));
        if (flags_ & rmAbort)
            return;
    }
}

}  // namespace

uint32_t RecursiveRemove(const char* path, const char* removePattern, const char* keepPattern,
                         RemovePathFn progress, RemovePathFn question, RemovePathFn onError,
                         uint32_t flags, void* userData)
{
    if (flags & rmAbort)
        return flags;
    RemoveRun run(removePattern, keepPattern, progress, question, onError, flags, userData);
    if (run.badPattern()) {
        run.fail(badPatternText("RecursiveRemove", run.badPattern()), EINVAL);
        return run.flags();
    }
    std::string top(path ? path : "");
    if (top.size() > kPathMax) {
        run.fail(top, ENAMETOOLONG);
        return run.flags();
    }
    std::string base;
    Fd dir = openParent(top.c_str(), base);
    if (!dir.ok()) {
        run.fail(top, errno);
        return run.flags();
    }
    if (base == "." || base == "..") {
        // Names a directory only relative to another: "x/." would empty x.
        // ("/" itself ends up here too, and is refused as the root.)
        struct stat st, root;
        bool isRoot = sysStatAt(dir.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      sysStatAt(AT_FDCWD, "/", &root, 0) == 0 && sameFile(st, root);
        run.fail(top, isRoot ? EPERM : EINVAL);
        return run.flags();
    }
    run.removeEntry(dir.get(), base.c_str(), top, true, DT_UNKNOWN);
    return run.flags();
}

}  // namespace vantor
