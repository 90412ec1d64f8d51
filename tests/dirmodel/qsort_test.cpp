// The index quicksort: results, callbacks kept within the range, and cost on
// the inputs that make a naive pivot quadratic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dirmodel/direntry.h"

namespace vantor {
namespace {

// Context handed through the sort's void pointer. The callbacks receive only positions, so the
// values, the permitted range and the counters all have to live here. The default range is empty
// (0 to -1), so a test that checks outOfRange sets lo and hi before sorting; otherwise the first
// callback would raise the flag.
struct Sorted {
    std::vector<int> v;
    long lo = 0, hi = -1;  // range handed to the sort
    long compares = 0, swaps = 0;
    bool outOfRange = false;
};

int compareAt(long i, long j, void* c)
{
    Sorted* s = static_cast<Sorted*>(c);
    ++s->compares;
    // Both ends are inclusive. The flag is never lowered again, so one stray position among
    // millions of calls still shows after the sort.
    if (i < s->lo || i > s->hi || j < s->lo || j > s->hi)
        s->outOfRange = true;
    int a = s->v[static_cast<size_t>(i)], b = s->v[static_cast<size_t>(j)];
    // Compared rather than subtracted: the random pattern spans the whole int range, where a - b
    // could overflow.
    return a < b ? -1 : a > b ? 1 : 0;
}

void swapAt(long i, long j, void* c)
{
    Sorted* s = static_cast<Sorted*>(c);
    ++s->swaps;
    if (i < s->lo || i > s->hi || j < s->lo || j > s->hi)
        s->outOfRange = true;
    std::swap(s->v[static_cast<size_t>(i)], s->v[static_cast<size_t>(j)]);
}

Sorted sortWhole(std::vector<int> v)
{
    Sorted s;
    s.v = std::move(v);
    s.lo = 0;
    // The cast comes before the subtraction, so an empty vector gives hi = -1, an empty range, and
    // not a wrapped unsigned value.
    s.hi = static_cast<long>(s.v.size()) - 1;
    OTT_qsort(&s, s.lo, s.hi, compareAt, swapAt);
    return s;
}

// The fixed seed gives every run the same input. "random" has no branch of its own: any kind not
// matched falls through to the last one, so a misspelt kind silently tests random values. For n =
// 6 the organ pipe is 0 1 2 3 2 1.
std::vector<int> pattern(const char* kind, int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
        size_t k = static_cast<size_t>(i);
        if (!std::strcmp(kind, "sorted"))
            v[k] = i;
        else if (!std::strcmp(kind, "reversed"))
            v[k] = n - i;
        else if (!std::strcmp(kind, "equal"))
            v[k] = 42;
        else if (!std::strcmp(kind, "few keys"))
            v[k] = static_cast<int>(rng() % 3);
        else if (!std::strcmp(kind, "organ pipe"))
            v[k] = i < n / 2 ? i : n - i;
        else if (!std::strcmp(kind, "sorted runs"))
            v[k] = i % 1000;
        else if (!std::strcmp(kind, "smallest last"))
            v[k] = i + 1 < n ? i + 1 : 0;
        else if (!std::strcmp(kind, "few small scattered"))
            v[k] = (rng() % 5000 == 0) ? -i : i;
        else
            v[k] = static_cast<int>(rng());
    }
    return v;
}

TEST(OttQsort, SortsEveryInputShapeWithinNLogN)
{
    const int n = 100000;
    // About 6.6 million compares for n = 100000 (4 * 100000 * 16.6). A quadratic sort would need
    // some five billion, so the bound leaves room for a constant factor yet cannot miss that.
    const double bound = 4.0 * n * std::log2(n);
    // "smallest last" and "few small scattered" are a name-ordered listing
    // put directories-first: a handful of entries move to the front
    for (const char* kind : {"random", "sorted", "reversed", "equal", "few keys", "organ pipe",
                             "sorted runs", "smallest last", "few small scattered"}) {
        std::vector<int> input = pattern(kind, n);
        Sorted s = sortWhole(input);
        std::sort(input.begin(), input.end());
        EXPECT_EQ(s.v, input) << kind;
        EXPECT_FALSE(s.outOfRange) << kind;
        EXPECT_LT(s.compares, bound) << kind;
    }
}

TEST(OttQsort, SmallRangesEveryPermutation)
{
    for (int n = 0; n <= 6; ++n) {
        std::vector<int> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = i / 2;  // with duplicates
        // next_permutation stops when it wraps round to the lowest arrangement, so starting there
        // visits them all: 30 for 0 0 1 1 2. With n = 0 the do loop still runs once and sorts an
        // empty vector.
        std::sort(v.begin(), v.end());
        do {
            Sorted s = sortWhole(v);
            EXPECT_TRUE(std::is_sorted(s.v.begin(), s.v.end()));
            EXPECT_FALSE(s.outOfRange);
        } while (std::next_permutation(v.begin(), v.end()));
    }
}

TEST(OttQsort, EmptyOrSingleRangeCallsNothing)
{
    // One element, then two ranges whose end lies before their start. Position 5 is past the three
    // values, so a callback there would also read outside the vector.
    for (auto range : {std::make_pair(0L, 0L), std::make_pair(3L, 2L), std::make_pair(5L, -1L)}) {
        Sorted s;
        s.v = {3, 1, 2};
        OTT_qsort(&s, range.first, range.second, compareAt, swapAt);
        EXPECT_EQ(s.compares, 0);
        EXPECT_EQ(s.swaps, 0);
    }
}

TEST(OttQsort, SortsOnlyTheGivenRange)
{
    Sorted s;
    s.v = {9, 8, 5, 4, 3, 2, 1, 0};
    s.lo = 2;
    s.hi = 5;
    OTT_qsort(&s, 2, 5, compareAt, swapAt);
    // Positions 2 to 5 held 5 4 3 2. The neighbours are in descending order too, so a sort that
    // spilled over either end would change them.
    EXPECT_EQ(s.v, (std::vector<int>{9, 8, 2, 3, 4, 5, 1, 0}));
    EXPECT_FALSE(s.outOfRange);
}

// A comparison that is not consistent must not make the sort hand out
// positions outside the range, nor loop for ever.
TEST(OttQsort, InconsistentComparisonStaysInRange)
{
    Sorted s;
    s.v = pattern("random", 2000);
    s.lo = 0;
    s.hi = 1999;
    OTT_qsort(&s, 0, 1999, [](long i, long j, void* c) {
        Sorted* st = static_cast<Sorted*>(c);
        if (i < st->lo || i > st->hi || j < st->lo || j > st->hi)
            st->outOfRange = true;
        // Looks at positions, not values, and contradicts itself: positions 1 and 2 give -1 in
        // both orders (33 % 3 and 27 % 3 are 0), so each claims to come before the other. No order
        // can satisfy it, hence only the range is checked.
        return static_cast<int>((i * 7 + j * 13) % 3) - 1;
    }, swapAt);
    EXPECT_FALSE(s.outOfRange);
}

}  // namespace
}  // namespace vantor
