// The pacing of reloads of a watched directory, on a clock the test moves:
// a lone change shows at once, a flood costs at most one reload per
// interval, and the last change is always followed by a reload.
#include <gtest/gtest.h>

#include <vector>

#include "dirmodel/refreshpace.h"

namespace vantor {
namespace {

// Serves the pacer as the window does: whatever is due when asked.
struct Served {
    std::vector<long long> at;  // reload times
    unsigned lastWhat = 0;
    void take(RefreshPacer& p, long long now) {
        for (const auto& d : p.takeDue(now)) {
            at.push_back(now);
            lastWhat = d.what;
        }
    }
    // After the changes stop: serve each due time until nothing is dirty.
    void settle(RefreshPacer& p) {
        for (int guard = 0; guard < 100 && p.nextDueMs() >= 0; ++guard) take(p, p.nextDueMs());
    }
};

TEST(RefreshPacer, ALoneChangeShowsAtOnceWhateverCameBefore) {
    struct Case {
        const char* name;
        long long previousReload;  // -1: never reloaded
        long long change;
    };
    const Case cases[] = {
        {"first change ever", -1, 1000},
        {"long after the last reload", 1000, 5000},
        {"exactly one interval after", 1000, 1250},
    };
    for (const Case& c : cases) {
        RefreshPacer p(250);
        Served s;
        if (c.previousReload >= 0) {
            p.mark("/d", 1, c.previousReload);
            s.take(p, c.previousReload);
            ASSERT_EQ(s.at.size(), 1u) << c.name;
        }
        p.mark("/d", 1, c.change);
        EXPECT_EQ(p.nextDueMs(), c.change) << c.name;
        s.take(p, c.change);
        EXPECT_EQ(s.at.back(), c.change) << c.name << ": not shown at once";
        EXPECT_EQ(p.nextDueMs(), -1) << c.name;
    }
}

TEST(RefreshPacer, AHundredThousandChangesInOneSecondCostAtMostFiveReloads) {
    RefreshPacer p(250);
    Served s;
    long long last = 0;
    for (int i = 0; i < 100000; ++i) {
        last = i / 100;  // 100 changes a millisecond for one second
        p.mark("/flood", 1, last);
        s.take(p, last);
    }
    s.settle(p);
    ASSERT_FALSE(s.at.empty());
    EXPECT_EQ(s.at.front(), 0) << "the first change waited";
    EXPECT_LE(s.at.size(), 5u);
    for (size_t i = 1; i < s.at.size(); ++i)
        EXPECT_GE(s.at[i] - s.at[i - 1], 250) << "reloads " << i - 1 << " and " << i;
    EXPECT_GT(s.at.back(), last) << "no reload after the last change: it is never shown";
}

TEST(RefreshPacer, AChangeRightAfterAReloadComesOneIntervalLaterNotLost) {
    RefreshPacer p(250);
    Served s;
    p.mark("/d", 1, 0);
    s.take(p, 0);
    p.mark("/d", 2, 10);
    s.take(p, 10);
    s.take(p, 249);
    EXPECT_EQ(s.at.size(), 1u) << "reloaded twice within one interval";
    EXPECT_EQ(p.nextDueMs(), 250);
    s.take(p, 250);
    ASSERT_EQ(s.at.size(), 2u);
    EXPECT_EQ(s.lastWhat, 2u) << "the kinds of the trailing changes";
}

TEST(RefreshPacer, KindsAccumulateUntilTakenAndDirectoriesArePacedApart) {
    RefreshPacer p(250);
    p.mark("/a", 1, 0);
    p.mark("/a", 4, 0);
    p.mark("/b", 2, 0);
    auto due = p.takeDue(0);
    ASSERT_EQ(due.size(), 2u);
    for (const auto& d : due) EXPECT_EQ(d.what, d.key == "/a" ? 5u : 2u) << d.key;
    // /a floods, /b changes once: /b is not held back by /a's pace
    p.mark("/a", 1, 100);
    p.mark("/b", 1, 300);
    due = p.takeDue(300);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(p.takeDue(300).size(), 0u) << "taken twice";
}

TEST(RefreshPacer, ACoveredChangeIsNotReloadedAgain) {
    RefreshPacer p(250);
    p.mark("/d", 1, 0);
    p.covered("/d");  // read by other means after the change
    EXPECT_FALSE(p.dirty("/d"));
    EXPECT_EQ(p.nextDueMs(), -1);
    EXPECT_TRUE(p.takeDue(1000).empty());
    // and the pace is untouched: the next lone change still shows at once
    p.mark("/d", 1, 1000);
    EXPECT_EQ(p.takeDue(1000).size(), 1u);
    p.forget("/d");
    EXPECT_FALSE(p.dirty("/d"));
    EXPECT_EQ(p.nextDueMs(), -1);
}

}  // namespace
}  // namespace vantor
