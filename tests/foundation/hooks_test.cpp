// The member lists of the hooks records: a list is held to its record at
// compile time, and the first required member left unset is named.
#include "foundation/hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

int one(int) { return 1; }
std::vector<std::string> names() { return {}; }
void told(void*, const std::string&) {}

struct Sample {
    int (*first)(int) = nullptr;
    std::vector<std::string> (*second)() = nullptr;
    void (*third)(void*, const std::string&) = nullptr;
    int (*traced)(int) = nullptr;
};

constexpr HookMember<Sample> kSampleMembers[] = {
    VANTOR_HOOK(Sample, first),
    VANTOR_HOOK(Sample, second),
    VANTOR_HOOK(Sample, third),
    VANTOR_OPTIONAL_HOOK(Sample, traced),
};

Sample filled() {
    Sample s;
    s.first = one;
    s.second = names;
    s.third = told;
    s.traced = one;
    return s;
}

TEST(Hooks, ListsAreHeldToTheirRecord) {
    static_assert(hookMemberCount<Sample>() == 4);
    static_assert(hookListComplete(kSampleMembers));
    // one member short: the fourth member was added without its entry
    constexpr HookMember<Sample> shortList[] = {
        VANTOR_HOOK(Sample, first), VANTOR_HOOK(Sample, second), VANTOR_HOOK(Sample, third)};
    static_assert(!hookListComplete(shortList));
    // the right length, but one name twice and another never
    constexpr HookMember<Sample> twice[] = {VANTOR_HOOK(Sample, first), VANTOR_HOOK(Sample, second),
                                            VANTOR_HOOK(Sample, second), VANTOR_HOOK(Sample, traced)};
    static_assert(!hookListComplete(twice));
    struct Empty {};
    static_assert(hookMemberCount<Empty>() == 0);
    SUCCEED();
}

TEST(Hooks, AFilledRecordMissesNothing) {
    EXPECT_EQ(hookFirstMissing(filled(), kSampleMembers), nullptr);
    Sample untraced = filled();
    untraced.traced = nullptr;  // optional: not a fault
    EXPECT_EQ(hookFirstMissing(untraced, kSampleMembers), nullptr);
}

TEST(Hooks, EachUnsetMemberIsNamed) {
    for (const HookMember<Sample>& m : kSampleMembers) {
        Sample s = filled();
        ASSERT_TRUE(m.isSet(s)) << m.name;
        m.unset(s);
        EXPECT_FALSE(m.isSet(s)) << m.name;
        const char* missing = hookFirstMissing(s, kSampleMembers);
        if (m.optional)
            EXPECT_EQ(missing, nullptr) << m.name;
        else
            EXPECT_STREQ(missing, m.name);
    }
    // by name, not by place: a hand-made record with one hole
    Sample s = filled();
    s.third = nullptr;
    EXPECT_STREQ(hookFirstMissing(s, kSampleMembers), "third");
}

TEST(Hooks, SeveralUnsetNameTheFirstInListOrder) {
    Sample s;
    EXPECT_STREQ(hookFirstMissing(s, kSampleMembers), "first");
    s.first = one;
    EXPECT_STREQ(hookFirstMissing(s, kSampleMembers), "second");
}

}  // namespace
}  // namespace vantor
