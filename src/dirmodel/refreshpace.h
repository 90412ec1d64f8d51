// When a watched directory is read again. Changes arrive as a stream of
// marks; the pacer answers which directories are due for a reload and when
// the next one will be. A lone change is due at once; while changes keep
// coming, a directory is due at most once per interval, and a change that
// came after the last reload always leads to one more, so the last state
// is never left unshown. Time is passed in (milliseconds of any steady
// clock), so the rules are tested without waiting.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace vantor {

class RefreshPacer {
public:
    explicit RefreshPacer(long long intervalMs = 250) : interval_(intervalMs) {}

    // `key` changed at `nowMs`; `what` is or'ed into what its reload sees.
    void mark(const std::string& key, unsigned what, long long nowMs);

    struct Due {
        std::string key;
        unsigned what;
    };
    // The keys due at `nowMs`, taken: they are clean again and their reload
    // time is `nowMs`.
    std::vector<Due> takeDue(long long nowMs);

    // When the earliest dirty key falls due; -1 when none is dirty.
    long long nextDueMs() const;

    // The key was read by other means after every change marked so far: it
    // is clean, and its pace is unchanged (a first change after that still
    // shows at once when the interval has passed).
    void covered(const std::string& key);

    bool dirty(const std::string& key) const;
    // The key is no longer watched.
    void forget(const std::string& key) { slots_.erase(key); }
    long long intervalMs() const { return interval_; }

private:
    struct Slot {
        bool dirty = false;
        bool reloaded = false;  // lastMs is valid
        unsigned what = 0;
        long long lastMs = 0;
        long long markedMs = 0;  // the first mark since it was clean
    };
    long long dueAt(const Slot& s) const {
        if (!s.reloaded || s.lastMs + interval_ < s.markedMs) return s.markedMs;
        return s.lastMs + interval_;
    }

    long long interval_;
    std::unordered_map<std::string, Slot> slots_;
};

}  // namespace vantor
