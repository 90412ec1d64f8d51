/*
 * Keeps one slot per key: marks gather change bits in it, and a slot whose time has come is handed
 * out and cleaned.
 */
#include "dirmodel/refreshpace.h"

namespace vantor {

void RefreshPacer::mark(const std::string& key, unsigned what, long long nowMs) {
    Slot& s = slots_[key];
    if (!s.dirty) {
        s.dirty = true;
        // Only the first mark sets the time, so a steady stream of marks cannot push the reload
        // back.
        s.markedMs = nowMs;
    }
    s.what |= what;
}

std::vector<RefreshPacer::Due> RefreshPacer::takeDue(long long nowMs) {
    std::vector<Due> due;
    for (auto& [key, s] : slots_) {
        // With an interval of 250 and a reload at 1000, a mark at 1100 is due at 1250, one at 1300
        // at once.
        if (!s.dirty || dueAt(s) > nowMs) continue;
        due.push_back({key, s.what});
        s.dirty = false;
        s.what = 0;
        s.reloaded = true;
        s.lastMs = nowMs;
    }
    return due;
}

long long RefreshPacer::nextDueMs() const {
    long long next = -1;
    for (const auto& [key, s] : slots_) {
        if (!s.dirty) continue;
        const long long at = dueAt(s);
        if (next < 0 || at < next) next = at;
    }
    return next;
}

void RefreshPacer::covered(const std::string& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    it->second.dirty = false;
    it->second.what = 0;
}

bool RefreshPacer::dirty(const std::string& key) const {
    auto it = slots_.find(key);
    return it != slots_.end() && it->second.dirty;
}

}  // namespace vantor
