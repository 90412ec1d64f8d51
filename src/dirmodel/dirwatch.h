// Watching directories for entries that come and go (inotify). Owners
// (windows) each name the set of directories they show; a directory watched
// by several owners, or reached by several paths, costs one kernel watch.
// Reading the queue never blocks and reads a bounded amount per call; what
// was read is handed to the owners of each directory once per call, with
// the kinds of change or'ed, so a burst of events costs one report.
//
// What cannot be watched (the per-user watch limit, a file system without
// notification) is reported back, so the owner can look at it the slow way.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantor {

// Kinds of change reported for a directory.
constexpr unsigned kWatchEntry = 1;   // an entry was added, removed or renamed
constexpr unsigned kWatchSubdir = 2;  // ... and it is, or was, a directory
constexpr unsigned kWatchGone = 4;    // the directory itself was removed or moved
constexpr unsigned kWatchLost = 8;    // the queue overflowed: anything may have changed

class DirWatch {
public:
    using Owner = const void*;
    // (owner, directory, kinds): one call per owner and directory per drain.
    using Sink = std::function<void(Owner, const std::string&, unsigned)>;

    // Opens the notification descriptor (non-blocking, closed on exec).
    // When the system refuses, ok() is false and every add fails.
    DirWatch();
    ~DirWatch();
    DirWatch(const DirWatch&) = delete;
    DirWatch& operator=(const DirWatch&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Makes `dirs` the owner's set: watches what is new, drops what is no
    // longer named. Returns the directories that could not be watched (to
    // be looked at by other means); `limitHit` tells whether the watch
    // limit was among the reasons.
    std::vector<std::string> sync(Owner owner, const std::vector<std::string>& dirs,
                                  bool* limitHit = nullptr);
    // Adds one directory to the owner's set; false when it cannot be watched.
    bool add(Owner owner, const std::string& dir, int* err = nullptr);
    void removeOwner(Owner owner);

    bool watching(Owner owner, const std::string& dir) const;
    // Kernel watches held.
    size_t watchCount() const { return byWd_.size(); }

    // Reads what is queued, at most `maxReads` reads of the buffer, and
    // reports it. The number of events read; 0 when nothing was queued.
    size_t drain(const Sink& sink, int maxReads = 16);

    // The watch-adding call, replaceable by tests (inotify_add_watch).
    using AddWatchFn = int (*)(int fd, const char* path, uint32_t mask);
    static AddWatchFn addWatchFn;

private:
    int watchDir(const std::string& dir, int* err);
    void unwatchDir(const std::string& dir);

    int fd_ = -1;
    std::map<std::string, int> wdOf_;                // watched directory -> watch
    std::map<int, std::vector<std::string>> byWd_;   // watch -> directories reached by it
    std::map<std::string, std::set<Owner>> owners_;  // directory -> owners
    std::map<Owner, std::set<std::string>> dirsOf_;  // owner -> directories
};

}  // namespace vantor
