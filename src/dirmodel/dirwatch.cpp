/*
 * Maps the directory sets of several owners onto inotify watches and turns queued kernel events
 * back into reports per owner and directory. Requests run from sync through add down to watchDir
 * and unwatchDir, while events come back up through drain. The four maps form two pairs of
 * opposite lookups, path with watch and path with owner, and a change to one side must be matched
 * on the other. Nothing here locks, so use from several threads has to be serialised by the
 * caller.
 */
#include "dirmodel/dirwatch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantor {

namespace {

// Entries coming and going, and the directory itself going; what happens
// to the files' contents is not asked for (the listing shows names, and a
// writer would otherwise flood the queue).
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR;

int realAddWatch(int fd, const char* path, uint32_t mask) { return inotify_add_watch(fd, path, mask); }

}  // namespace

DirWatch::AddWatchFn DirWatch::addWatchFn = realAddWatch;

DirWatch::DirWatch() {
    // drain relies on the non-blocking mode: its read loop ends when read fails with EAGAIN
    // instead of waiting for the next event.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) fprintf(stderr, "DirWatch: cannot watch directories: %s\n", strerror(errno));
}

DirWatch::~DirWatch() {
    if (fd_ >= 0) close(fd_);  // the kernel drops every watch with it
}

int DirWatch::watchDir(const std::string& dir, int* err) {
    if (fd_ < 0) {
        // Any code but ENOSPC will do here, since sync takes ENOSPC to mean that the watch limit
        // was reached.
        if (err) *err = ENOSYS;
        return -1;
    }
    // The kernel hands out the same number again for a directory it already watches, so a
    // directory and a symbolic link to it end up as two paths under one wd.
    const int wd = addWatchFn(fd_, dir.c_str(), kMask);
    if (wd < 0) {
        if (err) *err = errno;
        return -1;
    }
    std::vector<std::string>& dirs = byWd_[wd];
    // Each path may be listed once per watch: unwatchDir removes a single occurrence, and a
    // leftover duplicate would keep the kernel watch alive.
    bool known = false;
    for (const std::string& d : dirs) known = known || d == dir;
    if (!known) dirs.push_back(dir);
    wdOf_[dir] = wd;
    return wd;
}

void DirWatch::unwatchDir(const std::string& dir) {
    auto it = wdOf_.find(dir);
    if (it == wdOf_.end()) return;
    const int wd = it->second;
    wdOf_.erase(it);
    auto w = byWd_.find(wd);
    if (w == byWd_.end()) return;
    std::vector<std::string>& dirs = w->second;
    for (size_t i = 0; i < dirs.size(); ++i) {
        if (dirs[i] == dir) {
            dirs.erase(dirs.begin() + static_cast<long>(i));
            break;
        }
    }
    // another path may still reach the same directory through this watch
    if (dirs.empty()) {
        // Removing the watch makes the kernel queue a final IN_IGNORED for wd. With the entry gone
        // from byWd_, drain passes over it.
        byWd_.erase(w);
        inotify_rm_watch(fd_, wd);
    }
}

bool DirWatch::add(Owner owner, const std::string& dir, int* err) {
    auto o = owners_.find(dir);
    // Only the first owner of a path costs a kernel call, later ones just join. Watching comes
    // before both inserts, so a failure leaves no owner recorded.
    if (o == owners_.end() || o->second.empty()) {
        if (watchDir(dir, err) < 0) return false;
    }
    owners_[dir].insert(owner);
    dirsOf_[owner].insert(dir);
    return true;
}

std::vector<std::string> DirWatch::sync(Owner owner, const std::vector<std::string>& dirs,
                                        bool* limitHit) {
    std::set<std::string> wanted(dirs.begin(), dirs.end());
    std::set<std::string>& have = dirsOf_[owner];
    // Dropping comes before adding, so that watches given up here are available to the new
    // directories when the limit is near.
    for (auto it = have.begin(); it != have.end();) {
        if (wanted.count(*it)) {
            ++it;
            continue;
        }
        auto o = owners_.find(*it);
        if (o != owners_.end()) {
            o->second.erase(owner);
            if (o->second.empty()) {
                owners_.erase(o);
                // Must precede the erase from have, because *it refers to the string stored in
                // that set.
                unwatchDir(*it);
            }
        }
        it = have.erase(it);
    }
    std::vector<std::string> failed;
    if (limitHit) *limitHit = false;
    for (const std::string& d : wanted) {
        if (have.count(d)) continue;
        int err = 0;
        if (!add(owner, d, &err)) {
            failed.push_back(d);
            if (err == ENOSPC && limitHit) *limitHit = true;
        }
    }
    // The lookup at the top created an empty set for an unknown owner; owners left with nothing
    // are removed again.
    if (dirsOf_[owner].empty()) dirsOf_.erase(owner);
    return failed;
}

void DirWatch::removeOwner(Owner owner) { sync(owner, {}); }

bool DirWatch::watching(Owner owner, const std::string& dir) const {
    auto it = dirsOf_.find(owner);
    return it != dirsOf_.end() && it->second.count(dir) != 0;
}

size_t DirWatch::drain(const Sink& sink, int maxReads) {
    if (fd_ < 0) return 0;
    // whole events only: the kernel never splits one across reads
    alignas(struct inotify_event) char buf[64 * 1024];
    // Kinds collect here until reading is over. A file created and a subdirectory deleted in one
    // directory give 1 | 3 = 3 in a single call. Being a local copy, it also lets the sink call
    // sync or removeOwner, though reports already collected are still delivered.
    std::map<std::pair<Owner, std::string>, unsigned> found;
    bool lost = false;
    size_t events = 0;
    auto report = [&](int wd, unsigned kinds) {
        auto w = byWd_.find(wd);
        if (w == byWd_.end()) return;  // dropped by us; its last events may still come
        for (const std::string& dir : w->second) {
            auto o = owners_.find(dir);
            if (o == owners_.end()) continue;
            for (Owner owner : o->second) found[{owner, dir}] |= kinds;
        }
    };
    for (int n = 0; n < maxReads; ++n) {
        const ssize_t got = read(fd_, buf, sizeof buf);
        // An interrupted read still uses up one of the maxReads rounds.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: nothing more queued
        for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
            off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            ++events;
            // An overflow event belongs to no particular watch, so it is only noted here and
            // charged to every directory after the loop.
            if (ev->mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            unsigned kinds = 0;
            if (ev->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
                kinds |= kWatchEntry | ((ev->mask & IN_ISDIR) ? kWatchSubdir : 0u);
            if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED))
                kinds |= kWatchGone;
            // Has to run before the IN_IGNORED block, which erases the map entries that report
            // looks up.
            if (kinds) report(ev->wd, kinds);
            if (ev->mask & IN_IGNORED) {
                // the kernel dropped the watch (the directory went): forget
                // it, so that the owner's next sync watches anew
                auto w = byWd_.find(ev->wd);
                if (w != byWd_.end()) {
                    for (const std::string& dir : w->second) {
                        wdOf_.erase(dir);
                        auto o = owners_.find(dir);
                        if (o == owners_.end()) continue;
                        for (Owner owner : o->second) {
                            auto d = dirsOf_.find(owner);
                            if (d != dirsOf_.end()) d->second.erase(dir);
                        }
                        owners_.erase(o);
                    }
                    byWd_.erase(w);
                }
            }
        }
    }
    if (lost) {
        for (const auto& [dir, owners] : owners_)
            for (Owner owner : owners) found[{owner, dir}] |= kWatchLost;
    }
    for (const auto& [key, kinds] : found) sink(key.first, key.second, kinds);
    return events;
}

}  // namespace vantor
