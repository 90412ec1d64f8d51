#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/urilist.h"

namespace vantor {
namespace {

using Names = std::vector<std::string>;

// Names that break naive forms: blanks, a newline, a carriage return, a
// percent sign, a "#" and bytes that are no UTF-8.
const Names kHard = {
    "/tmp/two words",
    std::string("/tmp/line\nbreak"),
    std::string("/tmp/cr\rhere"),
    "/tmp/100%/#hash?q=1",
    std::string("/tmp/latin1-\xe9\xff\x80"),
    "/",
    "/tmp/plain-name_1.2~",
};

TEST(UriList, EncodeKeepsOnlyUnreservedBytesAndSlashes)
{
    std::string out;
    ASSERT_TRUE(uriListEncode({"/a b/c\n\xe9%~._-Z9"}, &out));
    EXPECT_EQ(out, "file:///a%20b/c%0A%E9%25~._-Z9\r\n");
    ASSERT_TRUE(uriListEncode({"/x", "/y"}, &out));
    EXPECT_EQ(out, "file:///x\r\nfile:///y\r\n");
}

TEST(UriList, HardNamesRoundTrip)
{
    std::string text;
    ASSERT_TRUE(uriListEncode(kHard, &text));
    // every line is one URI: no raw control byte, blank or high byte left
    for (unsigned char c : text)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c > ' ' && c < 0x7f)) << int(c);
    Names back;
    std::string why;
    ASSERT_TRUE(uriListDecode(text, &back, &why)) << why;
    EXPECT_EQ(back, kHard);
}

TEST(UriList, EncodeRefusesWhatIsNoAbsolutePath)
{
    std::string out = "kept", why;
    EXPECT_FALSE(uriListEncode({"/ok", "relative"}, &out, &why));
    EXPECT_EQ(out, "kept");
    EXPECT_NE(why.find("relative"), std::string::npos);
    EXPECT_FALSE(uriListEncode({std::string("/nul\0x", 6)}, &out));
    EXPECT_FALSE(uriListEncode({""}, &out));
}

TEST(UriList, DecodeTable)
{
    struct Case {
        const char* text;
        Names want;
    };
    const Case cases[] = {
        {"file:///a\r\n", {"/a"}},
        {"file:///a\nfile:///b", {"/a", "/b"}},  // LF alone, no end at the end
        {"# comment\r\nfile:///a\r\n\r\n#file:///no\r\n", {"/a"}},
        {"file://localhost/a%20b", {"/a b"}},
        {"FILE://LocalHost/x", {"/x"}},
        {"file:/short/form", {"/short/form"}},
        {"file:///%e9%C3%A9", {"/\xe9\xc3\xa9"}},
        {"file:///lit eral", {"/lit eral"}},  // a sloppy sender's raw blank
        {"file:///a%0Ab", {"/a\nb"}},
        {"file://myhost/m", {"/m"}},  // the local host by name
    };
    for (const Case& c : cases) {
        Names got;
        std::string why;
        EXPECT_TRUE(uriListDecode(c.text, &got, &why, "myhost")) << c.text << ": " << why;
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(UriList, DecodeRefusesWithAReason)
{
    struct Case {
        const char* text;
        const char* reason;  // part of the reason
    };
    const Case cases[] = {
        {"http://example.org/a", "line 1: not a file URI"},
        {"file:///ok\r\nsmb://server/share", "line 2: not a file URI"},
        {"file://otherhost/a", "another host (otherhost)"},
        {"file://myhost/a", "another host"},  // no local host name given
        {"file:///a%2", "bad % escape"},
        {"file:///a%zz", "bad % escape"},
        {"file:///a%", "bad % escape"},
        {"file:///a%00b", "NUL"},
        {"file:relative", "not an absolute path"},
        {"file://localhost", "no path"},
        {"", "no file names"},
        {"# only a comment\r\n", "no file names"},
    };
    for (const Case& c : cases) {
        Names got = {"kept"};
        std::string why;
        EXPECT_FALSE(uriListDecode(c.text, &got, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
        EXPECT_EQ(got, Names{"kept"}) << c.text;
    }
    // a raw NUL would cut the name short wherever it is used as a C string
    Names got;
    std::string why;
    EXPECT_FALSE(uriListDecode(std::string("file:///a\0b\r\n", 13), &got, &why));
    EXPECT_NE(why.find("NUL"), std::string::npos) << why;
    EXPECT_TRUE(got.empty());
}

TEST(UriList, EveryByteRoundTrips)
{
    std::string name = "/";
    for (int c = 1; c < 256; ++c)
        if (c != '/') name += static_cast<char>(c);
    std::string text;
    ASSERT_TRUE(uriListEncode({name}, &text));
    Names back;
    ASSERT_TRUE(uriListDecode(text, &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], name);
}

}  // namespace
}  // namespace vantor
