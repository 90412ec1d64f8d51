// The copy engine.
//
// The engine walks by open directory descriptors: a top-level path is split
// into its parent directory, opened once (links in the part the caller gave
// are followed, as the user typed them), and every name below is reached
// with *at() calls relative to its open parent, never following a link.
// Full paths are still built for the callbacks and the path limit, but the
// kernel never resolves them, so a link swapped in during the run cannot
// redirect a write or a removal.
//
// File data is always written to a file in the destination's directory
// that does not have the destination's name yet, and takes the name only
// when data, mode and times are complete: onto a free name without
// replacing anything that took it meanwhile, or over an existing
// destination the user let it replace. So at the destination's name there
// is at every moment nothing, the old entry, or the whole copy, whenever the
// process dies. Where the file system allows it, a copy to a free name is
// an unnamed file (O_TMPFILE) linked in when complete: a killed run leaves
// nothing at all, and it costs no more than creating the name directly.
// Otherwise, and for a replacement (which must be renamed over the old
// entry), it is a hidden temporary file, created exclusively and never
// through a link, and renamed. A failure or a Stop removes what the run
// created and nothing else; what a killed run could not remove, a later run
// sweeps.
#include "dirmodel/copyengine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirmodel/engineutil.h"
#include "dirmodel/freename.h"
#include "dirmodel/syscalls.h"
#include "dirmodel/walker.h"
#include "foundation/strutil.h"
#include "foundation/wildcard.h"
#include "foundation/tempname.h"

namespace vantor {

int cpyProgressIntervalMs = 50;
bool cpyKeepTimes = true;
int cpyStaleTempSeconds = 60;

namespace {

// Reads the whole contents of a symbolic link (a link may hold more than
// the path limit; it is copied as it is).
bool readLink(int dirFd, const char* name, off_t sizeHint, std::string& target)
{
    size_t size = sizeHint > 0 && sizeHint < 65536 ? static_cast<size_t>(sizeHint) + 1 : 256;
    for (;;) {
        std::vector<char> buf(size);
        ssize_t n = sysReadlinkAt(dirFd, name, buf.data(), size);
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < size) {
            target.assign(buf.data(), static_cast<size_t>(n));
            return true;
        }
        if (size >= 65536) {
            errno = ENAMETOOLONG;
            return false;
        }
        size *= 2;
    }
}

// Temporary names: ".vantor-copy.<pid>.XXXXXX". Hidden, plainly ours to a
// user who finds one, and carrying the process that writes it, so a later
// run can tell a leftover of a dead run from a copy under way.
constexpr char kTempMark[] = ".vantor-copy.";
constexpr size_t kTempMarkLen = sizeof kTempMark - 1;

// A fresh temporary name (foundation/tempname.h).
std::string tempName()
{
    return tempNameFor(kTempMark);
}

// Removes what killed runs left in the directory `dirFd` (the rules are
// cpyStaleTempSeconds's). A removal that fails is left for another time.
// The status is looked at after the pid, so a file that is swapped for
// something else in between is at worst a link or directory that unlinkat
// refuses or removes as the name it is, never followed.
void sweepTemps(int dirFd)
{
    DirReader reader;
    if (!reader.reopen(dirFd))
        return;
    std::vector<std::string> stale;
    const uid_t user = geteuid();
    const time_t now = time(nullptr);
    const char* name;
    unsigned char type;
    while (reader.next(name, type)) {
        if (std::strncmp(name, kTempMark, kTempMarkLen) != 0 ||
            (type != DT_REG && type != DT_UNKNOWN))
            continue;
        if (!tempOwnerGone(tempOwnerPid(name + kTempMarkLen)))
            continue;
        // The change time, not the modification time: a finished copy gets
        // its source's (old) modification time just before its rename,
        // while every write and that very change move the change time on.
        // A file made this very second may carry a time stamp a little past
        // what time() says (the two clocks are read apart): its age is then
        // nought, not negative.
        struct stat st;
        if (sysStatAt(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != user || std::max<time_t>(0, now - st.st_ctime) < cpyStaleTempSeconds)
            continue;
        stale.emplace_back(name);
    }
    for (const std::string& n : stale)
        sysUnlinkAt(dirFd, n.c_str(), 0);
}

// Renames the finished `tmp` onto `name` only while nothing is there
// (EEXIST otherwise). A file system that cannot promise "no replace" (NFS,
// some FUSE) gets a look first; the window between the look and the rename
// is its price.
int placeNew(int dirFd, const char* tmp, const char* name)
{
    if (sysPlaceAt(dirFd, tmp, dirFd, name) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    struct stat st;
    if (sysStatAt(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return sysRenameAt(dirFd, tmp, dirFd, name);
}

// ---- the copy run -----------------------------------------------------------

// One entry of a run: where it lives (an open directory and a name in it)
// and the lone entry the callbacks are given.
struct Place {
    int dirFd;
    const char* base;
    Udch* entry;
    // The directory `dirFd` stays open for removals deferred past the
    // level that lists it (made on first need, shared by its entries).
    std::shared_ptr<Fd>* keep = nullptr;
    // `dirFd` is a directory this run created: it holds only what the run
    // put there, so a name in it needs no look before it is written.
    bool fresh = false;
    // For a destination directory the run did not create: whether the
    // leftovers of killed runs were swept from it yet (shared by its
    // entries; null: not to be swept).
    bool* swept = nullptr;
    const char* path() const { return DirEntryOf(entry)->name; }
};

// A moved source whose copy is complete, removed once the copy is on disk.
struct PendingRemoval {
    std::shared_ptr<Fd> dir;
    std::string name;
    std::string path;
    bool isDir;
};

// Removals wait in batches: one sync of the destination file systems per
// batch keeps a move of many small files fast. The descriptors of the
// source directories they wait in are bounded too.
constexpr size_t kRemovalBatch = 4096;
constexpr size_t kRemovalBatchDirs = 32;

// A destination directory the run is filling.
struct DirTarget {
    Fd fd;
    bool created = false;
    bool swept = false;             // for its entries (Place::swept)
    bool setTimes = false;          // the source's times, set once filled
    struct timespec times[2] = {};
    mode_t finalMode = 0;   // the mode a created directory ends with
    bool fixMode = false;   // it was created with more rights than that
};

enum class Outcome { Done, Skipped, Failed };

class CopyRun {
public:
    explicit CopyRun(CopyParams* p);
    bool copyEntry(Place& s, Place& d, bool top, unsigned char hint);
    Outcome copyStep(Place& s, struct stat& st, bool haveStat, Place& d, DirTarget* dir);
    void finishDir(Place& d, DirTarget& dir);
    bool removeSource(Place& s, bool isDir);
    bool scheduleRemoval(Place& s, Place& d, bool isDir);
    void flushRemovals();
    void report(Udch* entry, int err);
    void refuse(const char* function);
    uint32_t& flags() { return p_->flags; }
    bool aborted() const { return (p_->flags & copyAbort) != 0; }
    int pendingError() const { return err_; }
    const char* badPattern() const { return badPattern_; }

private:
    enum class Policy { Proceed, Skip, Fail, Rename };
    // What a finished temporary file becomes.
    enum class Target { New, Replace, KeepBoth };

    bool progress(int64_t done, int64_t total);
    void resetBar();
    void fail(int err);
    bool insideSource(const struct stat& src, Place& d);
    bool renameAllowed(const struct stat& st) const;
    bool descend(Place& s, const struct stat& st, Place& d, DirTarget& dir, bool& allGone);
    Policy existing(Place& s, const struct stat& from, Place& d, struct stat& dst);
    bool linkDependsOn(Place& s, Place& d, const struct stat& dst);
    bool mayReplace(int err, Place& s, const struct stat& from, Place& d, struct stat& dst,
                    Outcome& stop, bool& keepBoth);
    void takeName(Place& d, const std::string& name);
    Outcome copyDir(const struct stat& st, Place& d, DirTarget* dir);
    Outcome copyRegular(Place& s, bool follow, Place& d);
    Outcome copyLink(Place& s, const struct stat& st, Place& d);
    int copyData(int in, int out, const struct stat& st);
    int copySpan(int in, int out, int64_t limit, int64_t& done, int64_t total);
    int copySegments(int in, int out, int64_t& done, int64_t total);
    bool renameOver(Place& d, const std::string& tmp);
    Outcome placeTemp(Place& s, const struct stat& from, Place& d, const std::string& tmp,
                      Target target);
    Outcome placeUnnamed(Place& s, const struct stat& from, Place& d, Fd& out, Target target,
                         bool& retry);
    void sweepOnce(Place& d);

    CopyParams* p_;
    Pattern include_, ignore_, list_;
    const char* badPattern_ = nullptr;
    const std::string* linkTarget_ = nullptr;  // of the link being copied
    std::string takenBase_;  // the free name an entry got ("Rename")
    std::vector<PendingRemoval> pending_;
    size_t pendingDirs_ = 0;
    std::vector<std::string> keptSources_;  // removals that failed
    std::vector<std::pair<dev_t, Fd>> syncFds_;  // one per destination file system
    mode_t umask_;
    bool filtersActive_;
    bool keepTimes_;
    Pacer pacer_;
    bool barShown_ = false;
    int err_ = 0;                   // errno of the failure waiting for its report
    bool rangeWorks_ = true;        // copy_file_range not refused yet in this run
    bool unnamedWorks_ = true;      // unnamed files not refused yet in this run
    // The entry being copied, opened where its status was read (copyEntry).
    Fd preOpened_;
    struct stat preStat_ {};
    Udch* preFor_ = nullptr;
    std::unique_ptr<char[]> buf_;   // for read/write when copy_file_range can't
};

constexpr size_t kBufSize = 256 * 1024;
constexpr size_t kMinChunk = 128 * 1024;
// Calls are kept short (see copyData); 8 MiB is a few milliseconds from the
// page cache and still well under the pacing interval at disk speed.
constexpr size_t kMaxChunk = 8 * 1024 * 1024;

CopyRun::CopyRun(CopyParams* p) : p_(p)
{
    // The include and "Don't Copy" patterns decide what is copied (and, in
    // a move, removed from the source): one that does not compile would
    // select everything, so the run refuses to start. The listing filter
    // passes every directory and decides what is copied as much.
    if (!compileSelector(include_, p->includePattern, true))
        badPattern_ = p->includePattern;
    else if (!compileSelector(ignore_, p->ignorePattern, false))
        badPattern_ = p->ignorePattern;
    else if (!compileSelector(list_, p->listPattern, true))
        badPattern_ = p->listPattern;
    umask_ = static_cast<mode_t>(~UGetUmask(0) & 0777);
    filtersActive_ = include_.active() || ignore_.active() || list_.active();
    keepTimes_ = cpyKeepTimes || (p->flags & copyMove);
    // An unnamed file is given its name through /proc.
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    unnamedWorks_ = procFds;
}

// Calls the progress callback when it is due; true when the run goes on.
bool CopyRun::progress(int64_t done, int64_t total)
{
    if (p_->progress && pacer_.due()) {
        p_->flags |= p_->progress(done, total, p_->userData);
        barShown_ = done > 0;
    }
    return !aborted();
}

// The caller's bar goes back to empty after an entry, but only when it
// shows something: a run of small files makes no call at all here.
void CopyRun::resetBar()
{
    if (barShown_ && p_->progress) {
        barShown_ = false;
        p_->flags |= p_->progress(0, 100, p_->userData);
    }
}

void CopyRun::fail(int err)
{
    err_ = err;
    p_->flags |= copyFailed | copyReport;
}

void CopyRun::report(Udch* entry, int err)
{
    p_->flags |= copyFailed;
    if (p_->onError) {
        errno = err;
        p_->flags |= p_->onError(entry, p_->userData);
    }
}

// Nothing is touched: the report names the pattern in place of an entry.
void CopyRun::refuse(const char* function)
{
    Udch* named = dirAdd(nullptr, badPatternText(function, badPattern_).c_str());
    report(named, EINVAL);
    dirDelete(named);
}

// True when the destination `d` is the directory `src` itself or lies
// anywhere below it, by whatever path: the chain of ".." from d's parent up
// to the root is compared by device and inode. Failing to tell counts as
// inside (the copy is refused), with the reason in err_.
bool CopyRun::insideSource(const struct stat& src, Place& d)
{
    struct stat st;
    if (sysStatAt(d.dirFd, d.base, &st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, src)) {
        err_ = EINVAL;
        return true;
    }
    Fd cur(sysOpenAt(d.dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!cur.ok() || sysFstat(cur.get(), &st) != 0) {
        err_ = errno;
        return true;
    }
    for (;;) {
        if (sameFile(st, src)) {
            err_ = EINVAL;
            return true;
        }
        Fd up(sysOpenAt(cur.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat upSt;
        if (!up.ok() || sysFstat(up.get(), &upSt) != 0) {
            err_ = errno;
            return true;
        }
        if (sameFile(upSt, st))
            return false;  // the root is its own parent
        cur = std::move(up);
        st = upSt;
    }
}

// A move renames an entry only when the rename gives exactly what the copy
// would. A file has passed the filters and its question by now; a
// directory's contents have not, so with a filter or per-entry questions it
// is copied entry by entry. A link whose target would be copied is not
// renamed either, nor a directory that may hold such links.
bool CopyRun::renameAllowed(const struct stat& st) const
{
    if ((p_->flags & copyFollowLinks) && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    return !filtersActive_ && !((p_->flags & copyAsk) && p_->confirm);
}

// The copy of one entry and, for a directory, its contents. True when the
// source is gone afterwards (a move that completed for this entry).
bool CopyRun::copyEntry(Place& s, Place& d, bool top, unsigned char hint)
{
    if (ignore_.active() && ignore_.matches(s.base))
        return false;
    if (include_.active() && !include_.matches(s.base))
        return false;

    // Every entry is looked at as it is (a link as a link) before it is
    // announced: the announcement carries its type and, for a file, the
    // size the caller's progress counts. A plain file known from the
    // listing is opened at once instead, its status read from the
    // descriptor the copy goes on to read: one call fewer than a look
    // first. Whatever it turns out to be is handled by that status.
    preOpened_.reset();
    preFor_ = nullptr;
    struct stat st;
    bool haveStat = false;
    int statErr = 0;
    if (hint == DT_REG && !(p_->flags & copyMove)) {
        Fd in(sysOpenAt(s.dirFd, s.base, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (in.ok() && sysFstat(in.get(), &st) == 0) {
            haveStat = true;
            dirSetStatus(s.entry, &st);
            preOpened_ = std::move(in);
            preStat_ = st;
            preFor_ = s.entry;
        }
    }
    if (!haveStat) {
        if (sysStatAt(s.dirFd, s.base, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            haveStat = true;
            dirSetStatus(s.entry, &st);
        } else {
            statErr = errno;
        }
    }
    // Released however the entry ends.
    struct Release {
        CopyRun& run;
        ~Release()
        {
            run.preOpened_.reset();
            run.preFor_ = nullptr;
        }
    } release{*this};
    if (p_->showFiles) {
        p_->flags |= p_->showFiles(s.entry, d.entry, p_->userData);
        if (aborted())
            return false;
    }
    if (statErr) {
        report(d.entry, statErr);
        return false;
    }
    bool isDir = haveStat && S_ISDIR(st.st_mode);
    if (isDir && !(p_->flags & copyRecursive)) {
        report(d.entry, EISDIR);
        return false;
    }
    if (top && isDir && insideSource(st, d)) {
        report(d.entry, err_);
        return false;
    }
    if ((p_->flags & copyAsk) && p_->confirm) {
        p_->flags &= ~copySkip;
        p_->flags |= p_->confirm(s.entry, d.entry, p_->userData);
        if (p_->flags & (copySkip | copyAbort))
            return false;
    }
    if ((p_->flags & copyMove) && haveStat && renameAllowed(st)) {
        // Never replaces anything: an existing destination goes through the
        // checks and questions of the copy.
        if (sysRenameNoReplace(s.dirFd, s.base, d.dirFd, d.base) == 0)
            return true;
        // A file system that cannot promise "no replace" (NFS, some FUSE)
        // still renames when nothing is there; the window between the look
        // and the rename is the price of not copying a whole tree.
        struct stat dst;
        if (errno == EINVAL && sysStatAt(d.dirFd, d.base, &dst, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT && sysRenameAt(s.dirFd, s.base, d.dirFd, d.base) == 0)
            return true;
    }

    DirTarget dir;
    Outcome outcome = copyStep(s, st, haveStat, d, isDir ? &dir : nullptr);
    if (p_->flags & copyReport) {
        p_->flags &= ~copyReport;
        report(d.entry, err_);
        if (!dir.fd.ok())
            return false;
    }
    if (!isDir)
        return outcome == Outcome::Done && (p_->flags & copyMove) && !aborted();
    if (!dir.fd.ok())
        return false;

    bool allGone = true;
    bool listed = !aborted() && descend(s, st, d, dir, allGone);
    finishDir(d, dir);
    if (!listed || !allGone || !(p_->flags & copyMove) || aborted())
        return false;
    return scheduleRemoval(s, d, true);
}

// Copies the children of directory `s` into the open target `dir`, in name
// order. `allGone` ends false when any child stays in the source.
bool CopyRun::descend(Place& s, const struct stat& st, Place& d, DirTarget& dir, bool& allGone)
{
    DirReader reader;
    if (!reader.open(s.dirFd, s.base, &st)) {
        allGone = false;
        report(d.entry, reader.error());
        return false;
    }
    DirNameBatch names;
    size_t dropped = 0;
    if (int err = dirListNames(reader, &list_, false, names, &dropped)) {
        allGone = false;
        report(d.entry, err);
        return false;
    }
    if (dropped)
        allGone = false;  // files the listing filter kept out stay behind
    names.sort();
    int srcFd = reader.fd();
    std::shared_ptr<Fd> keepSrc;

    const std::string srcPath = s.path();
    const std::string dstPath = d.path();
    std::string childSrc, childDst;
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names.name(i);
        bool srcFits = joinPath(srcPath, name, childSrc);
        bool dstFits = joinPath(dstPath, name, childDst);
        Udch* se = dirAdd(nullptr, childSrc.c_str());
        Udch* de = dirAdd(nullptr, childDst.c_str());
        if (!srcFits || !dstFits) {
            allGone = false;
            report(dstFits ? se : de, ENAMETOOLONG);
        } else {
            Place cs{srcFd, name, se, &keepSrc};
            Place cd{dir.fd.get(), name, de};
            cd.fresh = dir.created;
            cd.swept = &dir.swept;
            if (!copyEntry(cs, cd, false, names.type(i)))
                allGone = false;
        }
        dirDelete(se);
        dirDelete(de);
        if (aborted()) {
            allGone = false;
            break;
        }
    }
    return true;
}

// A directory this run created was made with the owner's full rights so it
// could be filled; it gets its real mode once its contents are in.
void CopyRun::finishDir(Place& d, DirTarget& dir)
{
    if (dir.fd.ok() && dir.fixMode && sysFchmod(dir.fd.get(), dir.finalMode) != 0)
        report(d.entry, errno);
    // The source's times, set last, since filling the directory changed
    // them.
    if (dir.fd.ok() && dir.setTimes && sysFutimens(dir.fd.get(), dir.times) != 0)
        report(d.entry, errno);
    dir.fd.reset();
}

// A moved source whose copy is complete waits for its removal until the
// copy is on disk: a power cut must never leave neither of the two. The
// destination's file system is noted for the sync; false (reported) when
// that cannot be done.
bool CopyRun::scheduleRemoval(Place& s, Place& d, bool isDir)
{
    struct stat dirSt;
    if (sysFstat(d.dirFd, &dirSt) != 0) {
        report(s.entry, errno);
        return false;
    }
    bool known = false;
    for (const auto& fs : syncFds_)
        known = known || fs.first == dirSt.st_dev;
    if (!known) {
        Fd fs(sysOpenAt(d.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fs.ok()) {
            report(s.entry, errno);
            return false;
        }
        syncFds_.emplace_back(dirSt.st_dev, std::move(fs));
    }
    std::shared_ptr<Fd> local;
    std::shared_ptr<Fd>& keep = s.keep ? *s.keep : local;
    if (!keep) {
        keep = std::make_shared<Fd>(sysOpenAt(s.dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!keep->ok()) {
            int err = errno;
            keep.reset();
            report(s.entry, err);
            return false;
        }
        ++pendingDirs_;
    }
    pending_.push_back(PendingRemoval{keep, s.base, s.path(), isDir});
    if (pending_.size() >= kRemovalBatch || pendingDirs_ >= kRemovalBatchDirs)
        flushRemovals();
    return true;
}

// Syncs the destination file systems, then removes the waiting sources in
// the order they were completed (a directory after its contents). When the
// sync fails nothing is removed: the move ends with both copies.
void CopyRun::flushRemovals()
{
    if (pending_.empty())
        return;
    std::vector<PendingRemoval> batch;
    batch.swap(pending_);
    pendingDirs_ = 0;
    for (auto& fs : syncFds_) {
        if (sysSyncFs(fs.second.get()) != 0) {
            int err = errno;
            for (const PendingRemoval& r : batch)
                keptSources_.push_back(r.path);
            Udch* e = dirAdd(nullptr, batch.front().path.c_str());
            report(e, err);
            dirDelete(e);
            return;
        }
    }
    for (const PendingRemoval& r : batch) {
        // A directory that still holds a source that could not be removed
        // stays without a second report.
        bool holdsKept = false;
        if (r.isDir) {
            std::string prefix = r.path + "/";
            for (const std::string& kept : keptSources_)
                holdsKept = holdsKept || kept.compare(0, prefix.size(), prefix) == 0;
        }
        if (holdsKept) {
            keptSources_.push_back(r.path);
            continue;
        }
        if (sysUnlinkAt(r.dir->get(), r.name.c_str(), r.isDir ? AT_REMOVEDIR : 0) != 0) {
            int err = errno;
            keptSources_.push_back(r.path);
            Udch* e = dirAdd(nullptr, r.path.c_str());
            report(e, err);
            dirDelete(e);
        }
    }
}

// Removes a moved source once its copy is complete (cpyRemove's work).
bool CopyRun::removeSource(Place& s, bool isDir)
{
    if (sysUnlinkAt(s.dirFd, s.base, isDir ? AT_REMOVEDIR : 0) == 0)
        return true;
    report(s.entry, errno);
    return false;
}

// True when replacing `d` (status `dst`) by a copy of the link `s` would
// lose what the link stands for: the link leads to `d` itself, or its
// text, placed at `d`, would name `d` (a link to itself, the data gone).
bool CopyRun::linkDependsOn(Place& s, Place& d, const struct stat& dst)
{
    struct stat t;
    if (sysStatAt(s.dirFd, s.base, &t, 0) == 0 && sameFile(t, dst))
        return true;
    return linkTarget_ && !linkTarget_->empty() &&
           sysStatAt(d.dirFd, linkTarget_->c_str(), &t, 0) == 0 && sameFile(t, dst);
}

// What to do about a destination that exists. `dst` gets its status.
CopyRun::Policy CopyRun::existing(Place& s, const struct stat& from, Place& d, struct stat& dst)
{
    if (sysStatAt(d.dirFd, d.base, &dst, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(errno);
        return Policy::Fail;
    }
    dirSetStatus(d.entry, &dst);
    if (sameFile(dst, from) || (S_ISLNK(from.st_mode) && linkDependsOn(s, d, dst))) {
        fail(EINVAL);
        return Policy::Fail;
    }
    if (S_ISDIR(dst.st_mode)) {
        fail(EISDIR);
        return Policy::Fail;
    }
    if (p_->flags & copySkipExisting)
        return Policy::Skip;
    if (p_->flags & copyOverwrite)
        return Policy::Proceed;
    if (!p_->confirmOverwrite) {
        fail(EEXIST);
        return Policy::Fail;
    }
    uint32_t answer = p_->confirmOverwrite(s.entry, d.entry, p_->userData);
    if (answer & copyAbort) {
        p_->flags |= copyAbort | copyFailed;
        return Policy::Fail;
    }
    if (answer & copyOverwrite) {
        p_->flags |= copyOverwrite;
        return Policy::Proceed;
    }
    if (answer & copyRename)
        return Policy::Rename;
    if (answer & copyYes) {
        p_->flags |= copyYes;
        return Policy::Proceed;
    }
    fail(EEXIST);
    return Policy::Fail;
}

// After creating the destination failed with `err`: true when it failed only
// because the name exists and that may be replaced (its status is then in
// `dst`), or the copy is to keep both (`keepBoth`: it takes a free name
// instead); otherwise `stop` is how the entry ends.
bool CopyRun::mayReplace(int err, Place& s, const struct stat& from, Place& d, struct stat& dst,
                         Outcome& stop, bool& keepBoth)
{
    stop = Outcome::Failed;
    keepBoth = false;
    if (err != EEXIST) {
        fail(err);
        return false;
    }
    switch (existing(s, from, d, dst)) {
    case Policy::Proceed:
        return true;
    case Policy::Rename:
        keepBoth = true;
        return true;
    case Policy::Skip:
        stop = Outcome::Skipped;
        return false;
    case Policy::Fail:
        break;
    }
    return false;
}

// CopyFile's work for one entry; a moved non-directory is removed here once
// its copy is complete. For a directory, `dir` receives the open target.
Outcome CopyRun::copyStep(Place& s, struct stat& st, bool haveStat, Place& d, DirTarget* dir)
{
    if (std::strcmp(s.path(), d.path()) == 0) {
        fail(EINVAL);
        return Outcome::Failed;
    }
    Outcome outcome;
    bool isDir = false;
    if (!haveStat) {
        outcome = copyRegular(s, false, d);  // listed as a plain file
    } else if (S_ISDIR(st.st_mode)) {
        isDir = true;
        outcome = copyDir(st, d, dir);
    } else if (S_ISREG(st.st_mode)) {
        outcome = copyRegular(s, false, d);
    } else if (S_ISLNK(st.st_mode) && (p_->flags & copyFollowLinks)) {
        struct stat target;
        if (sysStatAt(s.dirFd, s.base, &target, 0) != 0) {
            fail(errno);
            outcome = Outcome::Failed;
        } else if (S_ISDIR(target.st_mode)) {
            // Not followed (one into its own tree would copy without end),
            // but said: a run that left a tree out is no complete copy.
            fail(insideSource(target, s) ? ELOOP : EISDIR);
            outcome = Outcome::Failed;
        } else if (S_ISREG(target.st_mode)) {
            outcome = copyRegular(s, true, d);
        } else {
            fail(ENOTSUP);
            outcome = Outcome::Failed;
        }
    } else if (S_ISLNK(st.st_mode)) {
        outcome = copyLink(s, st, d);
    } else {
        fail(ENOTSUP);  // devices, pipes and sockets are not copied
        outcome = Outcome::Failed;
    }
    if (!isDir && outcome == Outcome::Done && (p_->flags & copyMove) &&
        !(p_->flags & (copyReport | copyAbort)))
        outcome = scheduleRemoval(s, d, false) ? Outcome::Done : Outcome::Failed;
    if (!aborted())
        resetBar();
    return outcome;
}

Outcome CopyRun::copyDir(const struct stat& st, Place& d, DirTarget* dir)
{
    if (!progress(50, 100))
        return Outcome::Failed;
    // With or without "Same Rights", a directory gets its source's bits less
    // the umask: never more access than the source had.
    mode_t mode = st.st_mode & 0777;
    mode_t finalMode = mode & ~umask_;
    mode_t createMode = finalMode | S_IRWXU;
    bool created = sysMkdirAt(d.dirFd, d.base, createMode) == 0;
    if (!created) {
        int err = errno;
        struct stat dst;
        if (err != EEXIST) {
            fail(err);
            return Outcome::Failed;
        }
        // Merge only into a real directory, never through a link.
        if (sysStatAt(d.dirFd, d.base, &dst, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(errno);
            return Outcome::Failed;
        }
        if (!S_ISDIR(dst.st_mode)) {
            fail(EEXIST);
            return Outcome::Failed;
        }
        if (sameFile(dst, st)) {
            fail(EINVAL);
            return Outcome::Failed;
        }
        dirSetStatus(d.entry, &dst);
    }
    // A created directory is opened for reading so its owner and mode can be
    // set on the descriptor; one merged into only needs to be a base for
    // *at() calls and is never changed.
    int how = created ? O_RDONLY : O_PATH;
    Fd fd(sysOpenAt(d.dirFd, d.base, how | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok()) {
        fail(errno);
        return Outcome::Failed;
    }
    if (created && (p_->flags & (copySameOwner | copySameGroup))) {
        uid_t uid = (p_->flags & copySameOwner) ? st.st_uid : static_cast<uid_t>(-1);
        gid_t gid = (p_->flags & copySameGroup) ? st.st_gid : static_cast<gid_t>(-1);
        sysFchown(fd.get(), uid, gid);  // best effort, as for files
    }
    if (dir) {
        dir->fd = std::move(fd);
        dir->created = created;
        dir->finalMode = finalMode;
        dir->fixMode = created && createMode != finalMode;
        dir->setTimes = created && keepTimes_;
        dir->times[0] = st.st_atim;
        dir->times[1] = st.st_mtim;
    } else if (created && createMode != finalMode && sysFchmod(fd.get(), finalMode) != 0) {
        fail(errno);
        return Outcome::Failed;
    }
    if (!progress(100, 100))
        return Outcome::Failed;
    return Outcome::Done;
}

// Moves the data; 0 when complete, 1 when reading or writing failed, 2 when
// the progress callback asked to stop. A file with holes (fewer blocks
// than its size needs) is copied segment by segment, so the holes stay
// holes, as cp keeps them: a 1 GiB file holding 12 KiB of data must not
// take 1 GiB of the destination.
int CopyRun::copyData(int in, int out, const struct stat& st)
{
    int64_t done = 0;
    if (st.st_size > 0 && static_cast<int64_t>(st.st_blocks) * 512 < st.st_size) {
        int rc = copySegments(in, out, done, st.st_size);
        if (rc >= 0)
            return rc;
        // The file system cannot tell data from holes: copy it all.
    }
    return copySpan(in, out, -1, done, st.st_size);
}

// The data segments of `in`, each at its own offset; the file's end (a
// trailing hole) is set by its size. -1 when the file system cannot tell
// where the data is (nothing was written then).
int CopyRun::copySegments(int in, int out, int64_t& done, int64_t total)
{
    off_t at = 0;
    for (;;) {
        off_t data = sysLseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;  // nothing but a hole is left
            if (at == 0 && (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP))
                return sysLseek(in, 0, SEEK_SET) < 0 ? 1 : -1;
            return 1;
        }
        off_t hole = sysLseek(in, data, SEEK_HOLE);
        if (hole < 0 || sysLseek(out, data, SEEK_SET) < 0 || sysLseek(in, data, SEEK_SET) < 0)
            return 1;
        int rc = copySpan(in, out, hole - data, done, total);
        if (rc != 0)
            return rc;
        at = hole;
    }
    off_t end = sysLseek(in, 0, SEEK_END);
    if (end < 0 || sysFtruncate(out, end) != 0)
        return 1;
    return 0;
}

// Copies up to `limit` bytes (-1: to the end of the file) from the current
// positions; `done` counts the bytes of the whole file for progress.
int CopyRun::copySpan(int in, int out, int64_t limit, int64_t& done, int64_t total)
{
    size_t chunk = 1024 * 1024;
    // An empty file may still yield data (files of /proc): read it instead.
    bool range = rangeWorks_ && total > 0;
    int64_t left = limit;
    for (;;) {
        if (limit >= 0 && left == 0)
            return 0;
        ssize_t n;
        if (range) {
            int64_t start = monotonicMs();
            size_t want = limit >= 0 && static_cast<int64_t>(chunk) > left ? static_cast<size_t>(left) : chunk;
            n = sysCopyFileRange(in, out, want);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // The kernel or the file systems can't do it here; the data
                // goes through the buffer instead (the offsets moved with
                // whatever was copied so far).
                if (errno == ENOSYS || errno == EOPNOTSUPP || errno == EXDEV ||
                    errno == EINVAL || errno == EBADF || errno == ETXTBSY || errno == EPERM) {
                    if (errno == ENOSYS || errno == EOPNOTSUPP)
                        rangeWorks_ = false;
                    range = false;
                    continue;
                }
                return 1;
            }
            if (n == 0 && done == 0) {
                range = false;  // nothing where the size promised data: read to be sure
                continue;
            }
            // The whole file as its size said: no call just to meet its end
            // (a third of the calls for a tree of small files).
            if (n > 0 && limit < 0 && done + n == total) {
                done += n;
                return progress(done, total) ? 0 : 2;
            }
            // Keep each call short enough that progress (and Stop) is seen
            // often on slow disks, and long enough to cost nothing on fast ones.
            int64_t took = monotonicMs() - start;
            if (took < 5 && chunk < kMaxChunk)
                chunk *= 2;
            else if (took > 25 && chunk > kMinChunk)
                chunk /= 2;
        } else {
            if (!buf_)
                buf_.reset(new char[kBufSize]);
            size_t want = limit >= 0 && static_cast<int64_t>(kBufSize) > left ? static_cast<size_t>(left) : kBufSize;
            n = sysRead(in, buf_.get(), want);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            for (ssize_t off = 0; off < n;) {
                ssize_t w = sysWrite(out, buf_.get() + off, static_cast<size_t>(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    if (w == 0)
                        errno = ENOSPC;
                    return 1;
                }
                off += w;
            }
        }
        if (n == 0)
            return 0;
        done += n;
        if (limit >= 0)
            left -= n;
        if (!progress(done, std::max(done, total)))
            return 2;
    }
}

// The entry now lives under the free name `name` of its directory: later
// reports and the caller's entry name it.
void CopyRun::takeName(Place& d, const std::string& name)
{
    takenBase_ = name;
    d.base = takenBase_.c_str();
    DirEntry* e = DirEntryOf(d.entry);
    std::string path = e->name;
    size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
    e->name = StrReplace(e->name, path.c_str());
    e->status = nullptr;
}

// Puts a complete temporary file or link in place of the destination.
bool CopyRun::renameOver(Place& d, const std::string& tmp)
{
    if (sysRenameAt(d.dirFd, tmp.c_str(), d.dirFd, d.base) == 0)
        return true;
    int err = errno;
    sysUnlinkAt(d.dirFd, tmp.c_str(), 0);
    fail(err);
    return false;
}

// Creates a temporary name beside the destination with `create` (which
// returns a descriptor or 0 for success, -1 with errno on failure).
template <typename Create>
int createTemp(std::string& tmp, Create create)
{
    for (int tries = 0; tries < 100; ++tries) {
        tmp = tempName();
        int rc = create(tmp.c_str());
        if (rc >= 0 || errno != EEXIST)
            return rc;
    }
    return -1;
}

Outcome CopyRun::copyRegular(Place& s, bool follow, Place& d)
{
    // O_NONBLOCK: should the name have become a pipe or device since it was
    // looked at, opening it must not hang or start a tape; fstat refuses it.
    int how = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW);
    Fd in;
    struct stat st;
    if (!follow && preFor_ == s.entry && preOpened_.ok()) {
        in = std::move(preOpened_);
        st = preStat_;
    } else {
        in = Fd(sysOpenAt(s.dirFd, s.base, how));
        if (!in.ok() || sysFstat(in.get(), &st) != 0) {
            fail(errno);
            return Outcome::Failed;
        }
    }
    if (!follow)
        dirSetStatus(s.entry, &st);
    if (!S_ISREG(st.st_mode)) {
        fail(S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP);
        return Outcome::Failed;
    }
    bool sameRights = (p_->flags & copySameRights) != 0;
    // Without "Same Rights" a copy never gets more access than its source:
    // the source's read and write bits less the umask, no execute bits.
    mode_t mode = sameRights ? (st.st_mode & 0777) : (st.st_mode & 0666 & ~umask_);
    uid_t uid = (p_->flags & copySameOwner) ? st.st_uid : static_cast<uid_t>(-1);
    gid_t gid = (p_->flags & copySameGroup) ? st.st_gid : static_cast<gid_t>(-1);
    bool setMode = sameRights;

    // What holds the name decides before any data is written: nothing
    // (the copy takes the name if it is still free when complete), or an
    // existing entry, with its checks and questions (replaced by the
    // complete copy, or kept, the copy taking a free name beside it).
    Target target = Target::New;
    struct stat dst{};
    if (!d.fresh) {
        if (sysStatAt(d.dirFd, d.base, &dst, AT_SYMLINK_NOFOLLOW) == 0) {
            Outcome stop;
            bool keepBoth = false;
            if (!mayReplace(EEXIST, s, st, d, dst, stop, keepBoth))
                return stop;
            target = keepBoth ? Target::KeepBoth : Target::Replace;
        } else if (errno != ENOENT) {
            fail(errno);
            return Outcome::Failed;
        }
    }
    if (target == Target::Replace && !sameRights && S_ISREG(dst.st_mode)) {
        // A replaced file keeps its permissions and, unless asked
        // otherwise, its owner, as if it had been rewritten in place.
        mode = dst.st_mode & 0777;
        setMode = true;
        if (!(p_->flags & (copySameOwner | copySameGroup))) {
            uid = dst.st_uid;
            gid = dst.st_gid;
        }
    }
    sweepOnce(d);
    std::string tmp;
    Fd out;
    bool unnamed = false;
    if (target != Target::Replace && unnamedWorks_) {
        out = Fd(sysOpenUnnamedAt(d.dirFd, O_WRONLY | O_CLOEXEC, mode));
        if (out.ok()) {
            unnamed = true;
        } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            unnamedWorks_ = false;  // none here: a named temporary file instead
        } else {
            fail(errno);
            return Outcome::Failed;
        }
    }
    if (!unnamed) {
        out = Fd(createTemp(tmp, [&](const char* name) {
            return sysOpenAt(d.dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             mode);
        }));
        if (!out.ok()) {
            fail(errno);
            return Outcome::Failed;
        }
    }
    auto discard = [&]() {
        out.reset();
        in.reset();
        if (unnamed)
            return;  // gone with its descriptor
        int saved = errno;
        sysUnlinkAt(d.dirFd, tmp.c_str(), 0);
        errno = saved;
    };

    int rc = copyData(in.get(), out.get(), st);
    if (rc != 0) {
        discard();
        if (rc == 1)
            p_->flags |= copyWriteFailed | copyAbort;
        return Outcome::Failed;
    }
    // What the new file already has needs no call: each of these is a
    // journaled change of its own, a look is not (and the owner and mode a
    // file gets from its creation are the usual case: the user's own, the
    // source's rights under the usual umask).
    struct stat made;
    bool known = sysFstat(out.get(), &made) == 0;
    bool ownerSet = known && (uid == static_cast<uid_t>(-1) || made.st_uid == uid) &&
                    (gid == static_cast<gid_t>(-1) || made.st_gid == gid);
    if (!ownerSet && (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)))
        sysFchown(out.get(), uid, gid);  // best effort: an ordinary user may not
    bool modeSet = known && ownerSet && (made.st_mode & 07777) == mode;
    if (setMode && !modeSet && sysFchmod(out.get(), mode) != 0) {
        int err = errno;
        discard();
        fail(err);
        return Outcome::Failed;
    }
    // The times last: nothing after them may change the data. Nanoseconds
    // are kept, so a later comparison by time (make, rsync) sees the same
    // file.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (keepTimes_ && sysFutimens(out.get(), times) != 0) {
        int err = errno;
        discard();
        fail(err);
        return Outcome::Failed;
    }
    in.reset();
    if (unnamed) {
        bool retry = false;
        Outcome o = placeUnnamed(s, st, d, out, target, retry);
        if (!retry)
            return o;
        // The file could not be given a name here (a /proc that refuses,
        // a file system that cannot link): once more with a named one.
        out.reset();
        unnamedWorks_ = false;
        return copyRegular(s, follow, d);
    }
    // A failing close can be the first word of a write that never reached
    // the disk (NFS, quotas): the copy counts as not written.
    if (!out.close()) {
        discard();
        p_->flags |= copyWriteFailed | copyAbort;
        return Outcome::Failed;
    }
    return placeTemp(s, st, d, tmp, target);
}

// Gives the complete unnamed file `out` its name (New) or a free one beside
// it (KeepBoth), then closes it. A name taken meanwhile is asked about as
// any existing destination; a replacement goes through a named temporary
// file renamed over the old entry. `retry` is set, with nothing done, when
// linking fails for another reason than a taken name.
Outcome CopyRun::placeUnnamed(Place& s, const struct stat& from, Place& d, Fd& out,
                              Target target, bool& retry)
{
    std::string named;  // the name it got
    if (target == Target::New) {
        if (sysLinkFdAt(out.get(), d.dirFd, d.base) == 0) {
            named = d.base;
        } else if (errno != EEXIST) {
            retry = true;
            return Outcome::Failed;
        } else {
            struct stat dst;
            Outcome stop;
            bool keepBoth = false;
            if (!mayReplace(EEXIST, s, from, d, dst, stop, keepBoth))
                return stop;
            if (!keepBoth) {
                std::string tmp;
                if (createTemp(tmp, [&](const char* name) {
                        return sysLinkFdAt(out.get(), d.dirFd, name);
                    }) != 0) {
                    fail(errno);
                    return Outcome::Failed;
                }
                if (!out.close()) {
                    int saved = errno;
                    sysUnlinkAt(d.dirFd, tmp.c_str(), 0);
                    errno = saved;
                    p_->flags |= copyWriteFailed | copyAbort;
                    return Outcome::Failed;
                }
                return placeTemp(s, from, d, tmp, Target::Replace);
            }
            target = Target::KeepBoth;
        }
    }
    if (target == Target::KeepBoth) {
        if (dirTakeFreeName(d.base, false, [&](const char* name) {
                return sysLinkFdAt(out.get(), d.dirFd, name);
            }, named) != 0) {
            fail(errno);
            return Outcome::Failed;
        }
    }
    // A failing close can be the first word of a write that never reached
    // the disk (NFS, quotas): the copy counts as not written, and the name
    // it just took, free before, goes again.
    if (!out.close()) {
        int saved = errno;
        sysUnlinkAt(d.dirFd, named.c_str(), 0);
        errno = saved;
        p_->flags |= copyWriteFailed | copyAbort;
        return Outcome::Failed;
    }
    if (target == Target::KeepBoth)
        takeName(d, named);
    return Outcome::Done;
}

// Puts the complete temporary file `tmp` where it belongs. A name that was
// free when the copy began but is taken now is asked about as any existing
// destination; whatever does not take the copy removes it.
Outcome CopyRun::placeTemp(Place& s, const struct stat& from, Place& d, const std::string& tmp,
                           Target target)
{
    auto discard = [&]() {
        int saved = errno;
        sysUnlinkAt(d.dirFd, tmp.c_str(), 0);
        errno = saved;
    };
    if (target == Target::Replace)
        return renameOver(d, tmp) ? Outcome::Done : Outcome::Failed;
    if (target == Target::New) {
        if (placeNew(d.dirFd, tmp.c_str(), d.base) == 0)
            return Outcome::Done;
        int err = errno;
        struct stat dst;
        Outcome stop;
        bool keepBoth = false;
        if (err != EEXIST) {
            discard();
            fail(err);
            return Outcome::Failed;
        }
        if (!mayReplace(err, s, from, d, dst, stop, keepBoth)) {
            discard();
            return stop;
        }
        if (!keepBoth)
            return renameOver(d, tmp) ? Outcome::Done : Outcome::Failed;
    }
    std::string taken;
    if (dirTakeFreeName(d.base, false, [&](const char* name) {
            return placeNew(d.dirFd, tmp.c_str(), name);
        }, taken) != 0) {
        int err = errno;
        discard();
        fail(err);
        return Outcome::Failed;
    }
    takeName(d, taken);
    return Outcome::Done;
}

// Before the first file goes into a directory the run did not create,
// what killed runs left there goes.
void CopyRun::sweepOnce(Place& d)
{
    if (d.fresh || !d.swept || *d.swept)
        return;
    *d.swept = true;
    sweepTemps(d.dirFd);
}

Outcome CopyRun::copyLink(Place& s, const struct stat& st, Place& d)
{
    if (!progress(50, 100))
        return Outcome::Failed;
    std::string target;
    if (!readLink(s.dirFd, s.base, st.st_size, target)) {
        fail(errno);
        return Outcome::Failed;
    }
    // A link is whole from the moment it is made, so a new one takes its
    // name at once; it keeps its own times (a move always does, as mv), and
    // one whose times cannot be set is taken back.
    auto keepTimes = [&](const char* name) {
        if (!keepTimes_)
            return true;
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (sysUtimensAt(d.dirFd, name, times, AT_SYMLINK_NOFOLLOW) == 0)
            return true;
        int err = errno;
        sysUnlinkAt(d.dirFd, name, 0);
        fail(err);
        return false;
    };
    if (sysSymlinkAt(target.c_str(), d.dirFd, d.base) == 0) {
        if (!keepTimes(d.base))
            return Outcome::Failed;
    } else {
        struct stat dst;
        Outcome stop;
        int err = errno;
        bool keepBoth = false;
        linkTarget_ = &target;
        bool replace = mayReplace(err, s, st, d, dst, stop, keepBoth);
        linkTarget_ = nullptr;
        if (!replace)
            return stop;
        if (keepBoth) {
            std::string taken;
            if (dirTakeFreeName(d.base, false, [&](const char* name) {
                    return sysSymlinkAt(target.c_str(), d.dirFd, name);
                }, taken) != 0) {
                fail(errno);
                return Outcome::Failed;
            }
            takeName(d, taken);
            if (!keepTimes(d.base))
                return Outcome::Failed;
            return progress(100, 100) ? Outcome::Done : Outcome::Failed;
        }
        std::string tmp;
        sweepOnce(d);
        if (createTemp(tmp, [&](const char* name) {
                return sysSymlinkAt(target.c_str(), d.dirFd, name);
            }) != 0) {
            fail(errno);
            return Outcome::Failed;
        }
        if (!keepTimes(tmp.c_str()) || !renameOver(d, tmp))
            return Outcome::Failed;
    }
    if (!progress(100, 100))
        return Outcome::Failed;
    return Outcome::Done;
}

// The places of a top-level call: parents opened from the callers' paths.
struct TopPlaces {
    std::string srcBase, dstBase;
    Fd srcDir, dstDir;
    bool open(Udch* source, Udch* destination)
    {
        srcDir = openParent(DirEntryOf(source)->name, srcBase);
        if (!srcDir.ok())
            return false;
        dstDir = openParent(DirEntryOf(destination)->name, dstBase);
        return dstDir.ok();
    }
};

bool validEntries(Udch* a, Udch* b, CopyParams* p)
{
    if (!p)
        return false;
    if (!DirEntryOf(a) || !DirEntryOf(a)->name || (b && (!DirEntryOf(b) || !DirEntryOf(b)->name))) {
        p->flags |= copyFailed;
        return false;
    }
    return true;
}

}  // namespace

// ---- interfaces ---------------------------------------------------------------

bool cpyIsTempName(const char* name)
{
    return name && std::strncmp(name, kTempMark, kTempMarkLen) == 0 &&
           tempOwnerPid(name + kTempMarkLen) > 0;
}

uint32_t RecursiveCopy(Udch* source, Udch* destination, CopyParams* params)
{
    if (!validEntries(source, destination, params))
        return params ? params->flags : copyFailed;
    CopyRun run(params);
    if (run.badPattern()) {
        run.refuse("RecursiveCopy");
        return params->flags;
    }
    if (std::strlen(DirEntryOf(source)->name) > kPathMax ||
        std::strlen(DirEntryOf(destination)->name) > kPathMax) {
        run.report(destination, ENAMETOOLONG);
        return params->flags;
    }
    TopPlaces top;
    if (!top.open(source, destination)) {
        run.report(destination, errno);
        return params->flags;
    }
    Place s{top.srcDir.get(), top.srcBase.c_str(), source};
    Place d{top.dstDir.get(), top.dstBase.c_str(), destination};
    bool swept = false;
    d.swept = &swept;
    run.copyEntry(s, d, true, DT_UNKNOWN);
    run.flushRemovals();
    return params->flags;
}

uint32_t CopyFile(Udch* source, Udch* destination, CopyParams* params)
{
    if (!validEntries(source, destination, params))
        return params ? params->flags : copyFailed;
    CopyRun run(params);
    if (run.badPattern()) {
        run.refuse("CopyFile");
        return params->flags;
    }
    TopPlaces top;
    if (!top.open(source, destination)) {
        params->flags |= copyFailed | copyReport;
        return params->flags;
    }
    Place s{top.srcDir.get(), top.srcBase.c_str(), source};
    Place d{top.dstDir.get(), top.dstBase.c_str(), destination};
    bool swept = false;
    d.swept = &swept;
    struct stat st;
    if (sysStatAt(s.dirFd, s.base, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        params->flags |= copyFailed | copyReport;
        return params->flags;
    }
    dirSetStatus(source, &st);
    DirTarget dir;
    run.copyStep(s, st, true, d, S_ISDIR(st.st_mode) ? &dir : nullptr);
    run.finishDir(d, dir);
    run.flushRemovals();
    if (params->flags & copyReport)
        errno = run.pendingError();  // for the caller's report
    return params->flags;
}

uint32_t cpyRemove(Udch* entry, CopyParams* params)
{
    if (!validEntries(entry, nullptr, params))
        return params ? params->flags : copyFailed;
    if ((params->flags & (copyReport | copyAbort)) || !(params->flags & copyMove))
        return params->flags;
    CopyRun run(params);
    std::string base;
    Fd dir = openParent(DirEntryOf(entry)->name, base);
    struct stat st;
    if (!dir.ok() || sysStatAt(dir.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        run.report(entry, errno);
        return params->flags;
    }
    Place e{dir.get(), base.c_str(), entry};
    run.removeSource(e, S_ISDIR(st.st_mode));
    return params->flags;
}

}  // namespace vantor
