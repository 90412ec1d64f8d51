// The directory history shared by the file windows.
#include <gtest/gtest.h>

#include <string>
#include "filewin/model/history.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

// The history is a plain array of string pointers, newest at index 0 and null where unused. Each
// test starts with all slots null, fills them through histPush and leaves them to histClear in
// TearDown.
class History : public ::testing::Test {
protected:
    char* slots[kHistSlots] = {};
    void TearDown() override { histClear(slots); }
};

TEST_F(History, KeepsTheTwentyMostRecentNewestFirst) {
    // 25 pushes into 20 slots lose the five oldest, /d0 to /d4, so /d5 ends up last.
    for (int i = 0; i < 25; ++i) histPush(slots, ("/d" + std::to_string(i)).c_str());
    ASSERT_EQ(histCount(slots), kHistSlots);
    EXPECT_STREQ(slots[0], "/d24");
    EXPECT_STREQ(slots[19], "/d5");
}

TEST_F(History, AKnownDirectoryMovesToTheFrontWithoutDuplicate) {
    for (const char* p : {"/a", "/b", "/c"}) histPush(slots, p);
    histPush(slots, "/a");
    ASSERT_EQ(histCount(slots), 3);
    EXPECT_STREQ(slots[0], "/a");
    EXPECT_STREQ(slots[1], "/c");
    EXPECT_STREQ(slots[2], "/b");
    histPush(slots, "/a");
    EXPECT_EQ(histCount(slots), 3);
}

TEST_F(History, AFullHistoryMovesAKnownEntryWithoutDroppingTheLast) {
    for (int i = 0; i < 20; ++i) histPush(slots, ("/d" + std::to_string(i)).c_str());
    // /d10 sits in slot 9, so only slots 0 to 8 move down and /d0 keeps slot 19.
    histPush(slots, "/d10");
    EXPECT_STREQ(slots[0], "/d10");
    EXPECT_STREQ(slots[19], "/d0");
    EXPECT_EQ(histCount(slots), 20);
}

TEST_F(History, RefusesAPathLongerThanAPathBuffer) {
    std::string longPath(kPathMax + 1, 'x');
    EXPECT_EQ(histPush(slots, longPath.c_str()), 0);
    EXPECT_EQ(histPush(slots, nullptr), 0);
    EXPECT_EQ(histCount(slots), 0);
    // The limit is inclusive: kPathMax characters are accepted, one more is refused.
    EXPECT_EQ(histPush(slots, std::string(kPathMax, 'y').c_str()), 1);
}

}  // namespace
}  // namespace vantor
