// The internal clipboard: names go in one by one and come out one by one,
// whatever bytes they hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filewin/model/clipboard.h"

namespace vantor {
namespace {

// All tests share one store: opening empties it, additions append bytes through the handle, and
// the readers take no handle, so they see whatever the last opening and its additions left. fill
// stores each name with its NUL and closes; readOut fetches the joined display text, while
// GetNamesFromClipboard returns the names apart. Nothing resets the store between tests, so each
// one opens it before adding. A failed ASSERT in fill leaves only fill, and the calling test goes
// on.
void fill(const std::vector<std::string>& names) {
    ClipHandle h = OpenClipboard();
    for (const std::string& n : names) ASSERT_EQ(AddNameToClipboard(h, n.c_str()), 1);
    ASSERT_EQ(CloseClipboard(h), 1);
}

std::string readOut(int* len) {
    char* text = nullptr;
    *len = GetDataFromClipboard(&text);
    std::string s = text ? text : "(null)";
    // The text belongs to the caller; when the store was empty the pointer is still null, which
    // free accepts.
    std::free(text);
    return s;
}

TEST(Clipboard, OddNamesComeBackAsTheyWentIn) {
    const std::vector<std::string> names = {
        "/a/two words",
        "/a/trailing blank ",
        " /leading blank",
        "/a/line\nbreak",
        "/a/tab\there",
        "/a/\"quoted\" and 'single' and $(not run)",
        "/a/latin1 \xe9\xff",
        "/a/back\\slash",
        "-starts-with-dash",
        std::string(1023, 'x'),
    };
    fill(names);
    EXPECT_EQ(GetNamesFromClipboard(), names);
    // Reading leaves the store as it is: every target of a drag reads it.
    EXPECT_EQ(GetNamesFromClipboard(), names);
}

TEST(Clipboard, AddToClipboardWithTheNulKeepsTheWriterProtocol) {
    ClipHandle h = OpenClipboard();
    const char a[] = "/a/x";
    const char b[] = "/a/y";
    // sizeof counts the NUL, so 5 bytes go in and the next addition starts a new name.
    AddToClipboard(h, a, sizeof a);
    AddToClipboard(h, b, sizeof b);
    CloseClipboard(h);
    int len = 0;
    EXPECT_EQ(readOut(&len), "/a/x /a/y");
    // The length counts the closing NUL as well: 4 + 1 + 4 + 1 = 10, though the text has 9
    // characters.
    EXPECT_EQ(len, 10);
    EXPECT_EQ(GetNamesFromClipboard(), (std::vector<std::string>{"/a/x", "/a/y"}));
}

TEST(Clipboard, TheDisplayTextJoinsWithBlanks) {
    const struct {
        std::vector<std::string> names;
        std::string text;
        int len;
    } cases[] = {
        {{"/tmp"}, "/tmp", 5},
        {{"/a/x", "/a/y"}, "/a/x /a/y", 10},
        {{"/a/b c", "/d"}, "/a/b c /d", 10},
    };
    for (const auto& c : cases) {
        fill(c.names);
        int len = 0;
        EXPECT_EQ(readOut(&len), c.text);
        EXPECT_EQ(len, c.len) << c.text;
    }
}

TEST(Clipboard, AnEmptyStoreGivesNothingAndLeavesThePlaceAlone) {
    fill({"/something"});
    // Opening alone drops "/something"; no addition or close is needed.
    OpenClipboard();
    char sentinel[] = "untouched";
    char* place = sentinel;
    EXPECT_EQ(GetDataFromClipboard(&place), 0);
    EXPECT_EQ(place, sentinel);
    EXPECT_TRUE(GetNamesFromClipboard().empty());
}

TEST(Clipboard, OpeningReplacesTheLastDrag) {
    fill({"/first", "/second"});
    fill({"/third"});
    EXPECT_EQ(GetNamesFromClipboard(), std::vector<std::string>{"/third"});
}

TEST(Clipboard, BytesWithoutTheirNulStillReadOutTerminated) {
    ClipHandle h = OpenClipboard();
    AddToClipboard(h, "abc", 3);
    int len = 0;
    EXPECT_EQ(readOut(&len), "abc");
    // No NUL was stored, so none is counted, yet the text handed out is terminated.
    EXPECT_EQ(len, 3);
    EXPECT_EQ(GetNamesFromClipboard(), std::vector<std::string>{"abc"});
    // Bytes added in pieces form one name until a NUL ends it.
    AddToClipboard(h, "def", 4);
    EXPECT_EQ(GetNamesFromClipboard(), std::vector<std::string>{"abcdef"});
}

TEST(Clipboard, EmptyNamesAndEmptyAdditionsAddNothing) {
    ClipHandle h = OpenClipboard();
    EXPECT_EQ(AddNameToClipboard(h, ""), 1);
    // A result of 1 does not mean bytes were stored: a zero length or a null pointer succeeds and
    // adds nothing.
    EXPECT_EQ(AddToClipboard(h, "x", 0), 1);
    EXPECT_EQ(AddToClipboard(h, nullptr, 5), 1);
    EXPECT_EQ(AddNameToClipboard(h, nullptr), 1);
    EXPECT_EQ(AddNameToClipboard(h, "/only"), 1);
    EXPECT_EQ(GetNamesFromClipboard(), std::vector<std::string>{"/only"});
}

TEST(Clipboard, AHugeSelectionKeepsEveryName) {
    ClipHandle h = OpenClipboard();
    const int n = 200000;
    for (int i = 0; i < n; i++) AddNameToClipboard(h, ("/dir/entry " + std::to_string(i)).c_str());
    std::vector<std::string> names = GetNamesFromClipboard();
    // This must stop the test on a mismatch, because the fixed index below would run past a
    // shorter vector.
    ASSERT_EQ(static_cast<int>(names.size()), n);
    EXPECT_EQ(names.front(), "/dir/entry 0");
    EXPECT_EQ(names[12345], "/dir/entry 12345");
    EXPECT_EQ(names.back(), "/dir/entry 199999");
    // Empties the store so the 200000 names do not stay for later tests.
    OpenClipboard();
}

}  // namespace
}  // namespace vantor
