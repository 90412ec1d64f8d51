// Details texts, status lines and shortened paths.
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "dirtestutil.h"
#include "foundation/usrgrp.h"

namespace vantor {
namespace {

using testutil::EntryList;
using testutil::ScratchDir;

// Splits at newlines but keeps an empty last part, which getline alone would drop: "a\n" gives "a"
// and "".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part))
        parts.push_back(part);
    if (!text.empty() && text.back() == '\n')
        parts.push_back("");
    return parts;
}

// Uses timegm, which does not look at TZ. struct tm counts years from 1900 and months from 0, so
// January 1997 is stored as 97 and 0.
time_t utc(int year, int mon, int day, int hour, int min)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    return timegm(&tm);
}

// Entries with made-up status records, formatted in UTC with known names.
class EntryText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whether TZ was set is kept apart from its value, because an unset variable and an empty
        // one are different states to restore.
        const char* tz = std::getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC0", 1);
        tzset();
        savedUsers = UserList;
        savedGroups = GrpList;
        // The global lists are swapped for ones that know only id 0, as "root" and "system", so
        // the expected texts do not depend on the accounts of the machine.
        UserList = usrAdd(nullptr, "TOP");
        GrpList = grpAdd(nullptr, "TOP");
        static_cast<UserRec*>(usrAdd(UserList, "root")->item)->uid = 0;
        static_cast<GrpRec*>(grpAdd(GrpList, "system")->item)->gid = 0;
    }
    void TearDown() override
    {
        UdchEmptyAndDel(UserList, usrDest);
        UdchEmptyAndDel(GrpList, grpDest);
        UserList = savedUsers;
        GrpList = savedGroups;
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the restored zone only when tzset is called again.
        tzset();
        for (Udch* n : made)
            dirDelete(n);
    }
    // Makes an entry with a given status, so no such file has to exist. The group stays 0 and
    // prints as "system", and the three times differ so that mixed-up columns show. TearDown
    // deletes the node.
    Udch* entry(const char* name, mode_t mode, int64_t size, uid_t uid = 0)
    {
        Udch* n = dirAdd(nullptr, name);
        struct stat st {};
        st.st_mode = mode;
        st.st_size = size;
        st.st_uid = uid;
        st.st_nlink = 1;
        st.st_ino = 4711;
        st.st_mtim.tv_sec = utc(1997, 1, 15, 12, 34);
        st.st_ctim.tv_sec = utc(2004, 2, 29, 8, 5);
        st.st_atim.tv_sec = utc(2005, 12, 31, 23, 59);
        dirSetStatus(n, &st);
        made.push_back(n);
        return n;
    }
    std::vector<Udch*> made;
    Udch* savedUsers = nullptr;
    Udch* savedGroups = nullptr;
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(EntryText, DetailsColumnsOfAPlainFile)
{
    Udch* n = entry("a.c", S_IFREG | 0644, 1234);
    auto parts = splitLines(dirMakeChoose(n, 30));
    // With 30 the text has one field per line, each but the name led by a blank. The dates are
    // those of modification, status change and access, in that order.
    std::vector<std::string> expected{"a.c", " 1234", " rw-r--r--", " root", " system", " 15.01.97",
                                      " 12:34", " i4711", " 1", " 29.02.04", " 08:05", " 31.12.05",
                                      " 23:59", " "};
    EXPECT_EQ(parts, expected);
}

TEST_F(EntryText, DetailsColumnsOfALinkAddTheTarget)
{
    ScratchDir s;
    s.file("target");
    // The target does not exist and contains a conversion, so the text must come from the link
    // itself and be copied as data, not used as a format.
    std::string link = s.link("ln", "target with %s");
    Udch* n = dirAdd(nullptr, link.c_str());
    made.push_back(n);
    auto parts = splitLines(dirMakeChoose(n, 30));
    // The 14 parts of a plain file plus the arrow and the target, which stand before the closing
    // blank.
    ASSERT_EQ(parts.size(), 16u);
    EXPECT_EQ(parts[2][1], 'r');
    EXPECT_EQ(parts[13], " ->");
    EXPECT_EQ(parts[14], " target with %s");
    EXPECT_EQ(parts[15], " ");
}

TEST_F(EntryText, DeviceShowsMajorAndMinor)
{
    Udch* n = entry("tty", S_IFCHR | 0620, 0);
    // entry() leaves the device number at 0, so it is written straight into the entry's own status
    // record, which dirStat shows as const.
    const_cast<DirStatus*>(dirStat(n))->st_rdev = makedev(4, 1);
    EXPECT_EQ(splitLines(dirMakeChoose(n, 30))[1], " 4,1");
    EXPECT_EQ(std::string(dirMakeChoose(n, 0)), " 4,1 ");
}

TEST_F(EntryText, UnknownOwnerShowsTheId)
{
    Udch* n = entry("f", S_IFREG | 0600, 1, 1234);
    // 1234 is missing from the list made in SetUp, so the number appears in angle brackets.
    EXPECT_EQ(splitLines(dirMakeChoose(n, 30))[3], " <1234>");
}

TEST_F(EntryText, LongFormOfTheStatusLine)
{
    Udch* n = entry("a.c", S_IFREG | 0644, 1234);
    // No name is asked for here, so the line starts at the comma. The blank before the permissions
    // is the type column, which holds "/" for the directory below.
    EXPECT_EQ(std::string(dirMakeChoose(n, 17)),
              ",  rw-r--r--   1 1234    root  system We Jan 15 1997 12:34 i 4711 ");
    Udch* d = entry("dir", S_IFDIR | 0755, 4096);
    EXPECT_EQ(std::string(dirMakeChoose(d, chooseLong | chooseName)),
              "dir, /rwxr-xr-x   1 4096    root  system We Jan 15 1997 12:34 i 4711 ");
}

TEST_F(EntryText, UnreadableEntryFormatsAsZeros)
{
    Udch* n = dirAdd(nullptr, "/nonexistent/x");
    made.push_back(n);
    // The status is all zeros: the type prints as "?", ids 0 still resolve to root and system, and
    // time 0 is a Thursday.
    EXPECT_EQ(std::string(dirMakeChoose(n, 17)),
              ", ?---------   0 0    root  system Th Jan  1 1970 00:00 i    0 ");
}

TEST_F(EntryText, SizesBeyond32Bits)
{
    Udch* n = entry("big", S_IFREG | 0644, 5LL << 30);
    // 5 * 2^30, above the 32-bit limit of 4294967296.
    EXPECT_EQ(splitLines(dirMakeChoose(n, 30))[1], " 5368709120");
}

TEST_F(EntryText, StatusLineTotalsAndSelection)
{
    EntryList l;
    int64_t sizes[] = {1000, 2000, 3000};
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        Udch* n = dirAdd(l.head, names[i]);
        struct stat st {};
        st.st_mode = S_IFREG | 0644;
        st.st_size = sizes[i];
        dirSetStatus(n, &st);
    }
    // A KByte is 1000 bytes here, so 1000 + 2000 + 3000 gives 6.000. The list head is not counted
    // as a file.
    EXPECT_STREQ(dirMakeStatStr(l.head), "6.000 KBytes in 3 Files");
    dirSelect(l.head->next, 1);
    dirSelect(l.head->next->next, 1);
    EXPECT_STREQ(dirMakeStatStr(l.head), "6.000 KBytes in 3 Files, 3.000 KBytes in 2 selected Files");
    dirSelect(l.head->next, 0);
    std::string one = dirMakeStatStr(l.head);
    // With a single entry selected, its own status line replaces the count, here that of "b" with
    // 2000 bytes. rfind from position 0 compares the beginning only.
    EXPECT_EQ(one.rfind("6.000 KBytes in 3 Files,  rw-r--r--   0 2000    root  system ", 0), 0u) << one;
    EXPECT_STREQ(dirMakeStatStr(nullptr), "0.000 KBytes in 0 Files");
}

TEST_F(EntryText, StatusLineCopiesConversionsInATargetLiterally)
{
    ScratchDir s;
    std::string link = s.link("ln", "%s%n%x");
    EntryList l;
    dirReadDir(l.head, s.root().c_str(), "*", 0);
    // The link is the only entry in the scratch directory, so it is the first node. Selecting it
    // alone brings its target into the line, where "%n" used as a format could write to memory.
    dirSelect(l.head->next, 1);
    std::string line = dirMakeStatStr(l.head);
    EXPECT_NE(line.find(" -> %s%n%x "), std::string::npos) << line;
}

TEST_F(EntryText, TotalsBeyond32Bits)
{
    EntryList l;
    for (const char* name : {"a", "b"}) {
        Udch* n = dirAdd(l.head, name);
        struct stat st {};
        st.st_mode = S_IFREG | 0644;
        // One size of 3221225472 still fits 32 unsigned bits, but the sum of two, 6442450944, does
        // not.
        st.st_size = 3LL << 30;
        dirSetStatus(n, &st);
    }
    EXPECT_STREQ(dirMakeStatStr(l.head), "6442450.944 KBytes in 2 Files");
}

TEST(CutPath, Cases)
{
    // A text that is too long keeps its first character, then "..", then as much of its end as
    // fits: for 10 that is 1 + 2 + the 7 characters "lib/foo". Below 4 there is no room for the
    // end, and the beginning "/.." is itself cut to n.
    struct Case {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"/usr/local/lib/foo", 10, "/..lib/foo"}, {"/usr/local/lib/foo", 18, "/usr/local/lib/foo"},
        {"/usr/local/lib/foo", 99, "/usr/local/lib/foo"}, {"/usr/local/lib/foo", -5, ""},
        {"/usr/local/lib/foo", 3, "/.."}, {"/usr/local/lib/foo", 2, "/."},
        {"/usr/local/lib/foo", 1, "/"}, {"/usr/local/lib/foo", 0, ""},
        {"/usr/local/lib/foo", 4, "/..o"}, {nullptr, 10, ""}, {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(dirCutPath(c.text, c.n), c.expected) << (c.text ? c.text : "(null)") << " " << c.n;
}

TEST(CutPath, LongTextIsReadUpTo1024Characters)
{
    std::string text(2000, 'a');
    // The 'z' lies beyond the first 1024 characters, so it must not appear even when the width
    // would allow the whole text.
    text[1999] = 'z';
    EXPECT_EQ(std::string(dirCutPath(text.c_str(), 5000)), std::string(1024, 'a'));
    std::string cut = dirCutPath(text.c_str(), 100);
    EXPECT_EQ(cut.size(), 100u);
    EXPECT_EQ(cut.substr(0, 3), "a..");
}

}  // namespace
}  // namespace vantor
