// Entry lists, directory reading, the status cache, types and the
// file-system actions of a single entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "dirmodel/direntry.h"
#include "dirtestutil.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"

namespace vantor {
namespace {

// The longest link text the system stores (PATH_MAX less the NUL).
constexpr size_t kLongestLinkText = PATH_MAX - 1;

using testutil::EntryList;
using testutil::memberNames;
using testutil::ScratchDir;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Names = std::vector<std::string>;

// ---- lists -------------------------------------------------------------------

TEST(DirAdd, KeepsByteOrderAndRefusesDuplicatesWithMessage)
{
    // The names go in out of order, so the order checked below is the work of dirAdd.
    EntryList l;
    for (const char* n : {"b", "a", "c", "B", "\xff", "a b"})
        ASSERT_NE(dirAdd(l.head, n), nullptr) << n;
    CaptureStderr();
    // A duplicate is refused with a null result and a line on stderr, and the list stays as it
    // was.
    EXPECT_EQ(dirAdd(l.head, "b"), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "dirAdd: Name [b] is already existing\n");
    // Bytes are compared as unsigned values: "B" (0x42) comes before "a" (0x61), "a" before the
    // longer "a b", and "\xff" last.
    EXPECT_EQ(memberNames(l.head), (Names{"B", "a", "a b", "b", "c", "\xff"}));
}

// An entry made without a list takes its argument whole as the name. Its path and status are null
// and its type is -1, as nothing has been looked up yet.
TEST(DirAdd, LoneEntryHasNoPathNoStatusAndNoType)
{
    Udch* lone = dirAdd(nullptr, "/etc/passwd");
    ASSERT_NE(lone, nullptr);
    DirEntry* e = DirEntryOf(lone);
    EXPECT_STREQ(e->name, "/etc/passwd");
    EXPECT_EQ(e->path, nullptr);
    EXPECT_EQ(e->status, nullptr);
    EXPECT_EQ(e->extType, -1);
    EXPECT_EQ(lone->next, nullptr);
    EXPECT_EQ(dirDelete(lone), 1);
}

TEST(DirMake, NullNameAndComparatorWithNulls)
{
    // A null name is stored as "?", so code that prints or compares names needs no null check.
    DirEntry* e = static_cast<DirEntry*>(dirMake(nullptr));
    EXPECT_STREQ(e->name, "?");
    // A null on either side compares as equal. The second argument is a bare name, not a record,
    // which is how UdchFind uses this function further down.
    EXPECT_EQ(dirComp(e, nullptr), 0);
    EXPECT_EQ(dirComp(nullptr, "x"), 0);
    EXPECT_LT(dirComp(e, "z"), 0);
    EXPECT_EQ(dirDest(e), 1);
}

TEST(DirMarks, SetAndClearIndependently)
{
    EntryList l;
    Udch* n = dirAdd(l.head, "x");
    dirSelect(n, 1);
    dirSoftSelect(n, 1);
    dirCopySelect(n, 1);
    // The three marks are separate bits of one field, so clearing the soft one must leave the
    // other two set.
    EXPECT_EQ(DirEntryOf(n)->flags, dirFlagSelected | dirFlagSoft | dirFlagCopy);
    dirSoftSelect(n, 0);
    EXPECT_EQ(DirEntryOf(n)->flags, dirFlagSelected | dirFlagCopy);
    EXPECT_EQ(dirSelect(nullptr, 1), 0);
}

// ---- reading a directory -----------------------------------------------------

class ReadDir : public ::testing::Test {
protected:
    // Seven entries: two files, three directories and two links. The names beginning with '#' and
    // '-' sort before the letters and catch code that takes such names for something special.
    void SetUp() override
    {
        s.file("a.c");
        s.file("a.h");
        s.dir("sub");
        s.dir("-old");
        s.dir("#tmp");
        s.link("link.c", "a.c");
        s.link("dirlink", "sub");  // a link to a directory is no directory
    }
    ScratchDir s;
};

TEST_F(ReadDir, StarKeepsEverythingButDotsInByteOrder)
{
    EntryList l;
    EXPECT_EQ(dirReadDir(l.head, s.root().c_str(), "*", 0), 7);
    EXPECT_EQ(memberNames(l.head), (Names{"#tmp", "-old", "a.c", "a.h", "dirlink", "link.c", "sub"}));
}

// The filter applies to anything that is not a directory. "*.c" gives five entries: the three
// directories, a.c and link.c. dirlink is dropped, because a link to a directory has to match like
// a file.
TEST_F(ReadDir, FilterKeepsMatchesAndEveryDirectory)
{
    struct Case {
        const char* filter;
        // Either option adds "." and "..", whatever the filter. They sort after "-old" because '.'
        // (0x2e) follows '-' (0x2d).
        int options;
        Names expected;
    } cases[] = {
        {"*.c", 0, {"#tmp", "-old", "a.c", "link.c", "sub"}},
        {"*.h", 0, {"#tmp", "-old", "a.h", "sub"}},
        {"nomatch", 0, {"#tmp", "-old", "sub"}},
        {"*", dirReadDirsOnly, {"#tmp", "-old", ".", "..", "sub"}},
        {"*.c", dirReadDirsOnly, {"#tmp", "-old", ".", "..", "sub"}},
        {"*.h", dirReadDots, {"#tmp", "-old", ".", "..", "a.h", "sub"}},
        {"abc[", 0, {"#tmp", "-old", "a.c", "a.h", "dirlink", "link.c", "sub"}},  // broken: all
    };
    for (const Case& c : cases) {
        EntryList l;
        int count = dirReadDir(l.head, s.root().c_str(), c.filter, c.options);
        EXPECT_EQ(memberNames(l.head), c.expected) << c.filter << " " << c.options;
        // In a list that was empty before, the return value is the number of entries read.
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.filter;
    }
}

TEST_F(ReadDir, SetsFullPathsAndReadsNoStatus)
{
    // Slashes at the end of the directory must not show in the paths of its entries: both
    // spellings give root, one slash and the name.
    for (std::string dir : {s.root(), s.root() + "//"}) {
        EntryList l;
        dirReadDir(l.head, dir.c_str(), "*.c", dirReadDots);
        // l.head is the anchor of the list and not an entry, so the walk starts at its next.
        for (Udch* n = l.head->next; n; n = n->next) {
            DirEntry* e = DirEntryOf(n);
            EXPECT_EQ(std::string(e->path), s.root() + "/" + e->name);
            // Reading takes names only. The status is fetched when first asked for, so a large
            // directory is not paid for with one lstat per entry here.
            EXPECT_EQ(e->status, nullptr) << e->name;
            EXPECT_EQ(e->extType, -1);
        }
    }
}

TEST_F(ReadDir, RootDirectoryPathsHaveOneSlash)
{
    EntryList l;
    dirReadDir(l.head, "/", "*", 0);
    ASSERT_NE(l.head->next, nullptr);
    DirEntry* e = DirEntryOf(l.head->next);
    // "/" already ends in a slash; adding another would give paths such as "//etc".
    EXPECT_EQ(std::string(e->path), std::string("/") + e->name);
}

// Four members are there before and the directory brings seven, with a.h in both: 4 + 7 - 1 = 10.
// The return value is the length of the whole list and not the number added.
TEST_F(ReadDir, IntoFilledListKeepsOrderAndRefusesDuplicates)
{
    EntryList l;
    dirAdd(l.head, "0first");
    dirAdd(l.head, "a.h");
    dirAdd(l.head, "m-between");
    dirAdd(l.head, "zzz");
    CaptureStderr();
    int count = dirReadDir(l.head, s.root().c_str(), "*", 0);
    EXPECT_EQ(GetCapturedStderr(), "dirAdd: Name [a.h] is already existing\n");
    Names expected{"#tmp", "-old", "0first", "a.c", "a.h", "dirlink", "link.c", "m-between", "sub", "zzz"};
    EXPECT_EQ(memberNames(l.head), expected);
    EXPECT_EQ(count, 10);
    // The member that was there keeps its (null) path: it was not replaced.
    EXPECT_EQ(DirEntryOf(UdchFind(l.head, "a.h", dirComp))->path, nullptr);
    // Reading the same directory again adds nothing.
    CaptureStderr();
    EXPECT_EQ(dirReadDir(l.head, s.root().c_str(), "*", 0), 10);
    EXPECT_NE(GetCapturedStderr().find("dirAdd: Name [sub] is already existing"), std::string::npos);
    // Back links stay consistent after merging.
    Udch* prev = l.head;
    // New members are linked in between old ones, so each back link is compared with the node just
    // passed, beginning with the anchor.
    for (Udch* n = l.head->next; n; prev = n, n = n->next)
        ASSERT_EQ(n->prev, prev);
}

// A directory that cannot be opened gives no error code, just a list without its entries. The dots
// asked for with dirReadDirsOnly are added all the same, which is why that count is 2.
TEST_F(ReadDir, MissingDirectoryAddsOnlyTheDots)
{
    std::string missing = s.path("missing");
    EntryList a, b;
    EXPECT_EQ(dirReadDir(a.head, missing.c_str(), "*", 0), 0);
    EXPECT_EQ(dirReadDir(b.head, missing.c_str(), "*", dirReadDirsOnly), 2);
    EXPECT_EQ(memberNames(b.head), (Names{".", ".."}));
    // A null list is accepted and gives 0.
    EXPECT_EQ(dirReadDir(nullptr, s.root().c_str(), "*", 0), 0);
}

TEST(ReadDirNames, AwkwardNamesComeBackExactAndInByteOrder)
{
    ScratchDir s;
    // Each name would break code that splits at blanks or lines, expands patterns, uses a name as
    // a format or expects UTF-8.
    Names awkward{"with blank", "new\nline", "quote\"d", "it's", "\xff\xfe-not-utf8", "back\\slash",
                  "%s%n", " lead", "trail ", "star*", "\x01ctl"};
    for (const std::string& n : awkward)
        s.file(n);
    EntryList l;
    EXPECT_EQ(dirReadDir(l.head, s.root().c_str(), "*", 0), static_cast<int>(awkward.size()));
    Names sorted = awkward;
    // strcmp compares bytes as unsigned, the order the list must have: "\x01ctl" comes first and
    // "\xff\xfe-not-utf8" last.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(memberNames(l.head), sorted);
    // Looking up the type goes through the stored path, so a name altered on the way would not be
    // found and would not be a plain file.
    for (Udch* n = l.head->next; n; n = n->next)
        EXPECT_EQ(dirType(n), dirTypeFile) << DirEntryOf(n)->name;
}

TEST(ReadDirNames, SharedPrefixesLongerThanTheSortKey)
{
    ScratchDir s;
    // All six names begin with the same seven bytes, and the last two in order differ only in
    // their thirteenth. An order taken from a short prefix alone would leave them mixed up.
    Names names{"prefix_long_b", "prefix_long_a", "prefix_l", "prefix_lo", "prefix_long_", "prefix_"};
    for (const std::string& n : names)
        s.file(n);
    EntryList l;
    dirReadDir(l.head, s.root().c_str(), "*", 0);
    EXPECT_EQ(memberNames(l.head),
              (Names{"prefix_", "prefix_l", "prefix_lo", "prefix_long_", "prefix_long_a", "prefix_long_b"}));
}

// A name whose full path passes the path limit is still an entry: the
// window must not say "0 Files" for a directory that holds files. The
// fixture is built with mkdirat, component by component, so it works
// whatever the limit is.
TEST(ReadDirNames, NameWhosePathPassesTheLimitIsStillListed)
{
    ScratchDir s;
    std::string dir = s.root();
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const std::string part(100, 'd');
    // Each level adds 101 bytes and the loop stops once another would pass kPathMax - 100. dir
    // then has between kPathMax - 200 and kPathMax - 100 bytes, which leaves 99 to 199 for the
    // name that fits.
    while (dir.size() + 1 + part.size() <= kPathMax - 100) {
        ASSERT_EQ(mkdirat(fd, part.c_str(), 0755), 0);
        int sub = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        // The parent is closed as soon as the child is open, so one descriptor is held however
        // deep the chain gets.
        close(fd);
        ASSERT_GE(sub, 0);
        fd = sub;
        dir += "/" + part;
    }
    // The lengths add up exactly: dir, one slash and fits make kPathMax, and tooLong makes one
    // byte more. The letters 'f' and 'g' fix which of the two comes first in the list.
    std::string fits(kPathMax - dir.size() - 1, 'f');
    std::string tooLong(fits.size() + 1, 'g');
    ASSERT_LE(tooLong.size(), 255u);
    for (const std::string& name : {fits, tooLong})
        close(openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
    close(fd);

    EntryList l;
    CaptureStderr();
    EXPECT_EQ(dirReadDir(l.head, dir.c_str(), "*", 0), 2);
    // Nothing may be printed either; a long path is no reason for a message.
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_EQ(memberNames(l.head), (std::vector<std::string>{fits, tooLong}));
    Udch* kept = l.head->next->next;
    // The path is stored whole, one byte over the limit, and not cut to fit.
    EXPECT_EQ(std::strlen(DirEntryOf(kept)->path), kPathMax + 1);
    EXPECT_EQ(dirType(l.head->next), dirTypeFile);
    // Its status cannot be read through a path the system refuses (when
    // the limit is the system's own) or is read as usual (when it is
    // lower); it never goes missing.
    EXPECT_TRUE(dirType(kept) == dirTypeFile || dirType(kept) == dirTypeOther);
}

TEST(ReadDirNames, UnreadableDirectoryYieldsEmptyListing)
{
    ScratchDir s;
    std::string closed = s.dir("closed");
    s.dir("closed/subdir");
    s.file("closed/inside");
    chmod(closed.c_str(), 0000);
    // Root may read any directory whatever its mode, so the test runs in a child under another
    // user. The lambda's result comes back as an exit code, with 0 for success.
    auto child = testutil::runAsNobody([&] {
        EntryList plain, dirs;
        int a = dirReadDir(plain.head, closed.c_str(), "*", 0);
        // As for a missing directory, the two dots are still listed.
        int b = dirReadDir(dirs.head, closed.c_str(), "*", dirReadDirsOnly);
        return a == 0 && b == 2 ? 0 : 1;
    });
    // Where the user cannot be changed the test proves nothing, so it is skipped and not failed.
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
}

// ---- status --------------------------------------------------------------------

TEST(DirStatus, AccessorsMatchLstatAndAreCachedOnce)
{
    ScratchDir s;
    std::string p = s.file("f", "12345", 0640);
    // utimensat takes the access time first and the modification time second. Two different values
    // show an accessor that reads the wrong one.
    struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    utimensat(AT_FDCWD, p.c_str(), times, 0);
    struct stat st;
    // Taken after utimensat, which itself changes st_ctim; an earlier lstat could differ from what
    // the entry sees.
    ASSERT_EQ(lstat(p.c_str(), &st), 0);

    EntryList l;
    dirReadDir(l.head, s.root().c_str(), "*", 0);
    Udch* n = l.head->next;
    EXPECT_EQ(DirEntryOf(n)->status, nullptr);
    EXPECT_EQ(dirSize(n), 5);
    // The first accessor has filled the record, and the ones below read from it.
    ASSERT_NE(DirEntryOf(n)->status, nullptr);
    EXPECT_EQ(dirModTime(n), 2000000);
    EXPECT_EQ(dirAccessTime(n), 1000000);
    // What is called the create time is st_ctim, the time of the last change to the inode.
    EXPECT_EQ(dirCreateTime(n), st.st_ctim.tv_sec);
    // The whole st_mode is returned, with the file type bits as well as the permissions.
    EXPECT_EQ(dirRights(n), st.st_mode);
    EXPECT_EQ(dirINode(n), st.st_ino);
    EXPECT_EQ(dirDevice(n), st.st_dev);
    EXPECT_EQ(dirLinks(n), 1);
    EXPECT_EQ(dirUserId(n), st.st_uid);
    EXPECT_EQ(dirGrpId(n), st.st_gid);
    EXPECT_EQ(dirExists(n), 1);
    // The code that reads status records as `struct stat` keeps working.
    EXPECT_EQ(dirStat(n)->st_mtime, 2000000);
    EXPECT_EQ(dirStat(n)->st_size, 5);

    // Never refreshed: the entry shows the file as it was when first asked.
    std::ofstream(p, std::ios::app) << "more";
    // The file now has nine bytes but the entry still says five. Code that needs the new size has
    // to make a new entry.
    EXPECT_EQ(dirSize(n), 5);
    const DirStatus* first = dirStat(n);
    EXPECT_EQ(dirStat(n), first);
}

TEST(DirStatus, SizesAre64Bit)
{
    ScratchDir s;
    std::string p = s.file("sparse");
    // 5LL << 30 is 5368709120, more than 32 bits can hold; cut to 32 bits it would read as
    // 1073741824. truncate makes a file with a hole, so this takes hardly any disk space.
    ASSERT_EQ(truncate(p.c_str(), 5LL << 30), 0);
    Udch* n = dirAdd(nullptr, p.c_str());
    EXPECT_EQ(dirSize(n), 5LL << 30);
    dirDelete(n);
}

TEST(DirStatus, UnreadableStatusIsAllZeros)
{
    Udch* n = dirAdd(nullptr, "/nonexistent/vantor/entry");
    // A failed lookup leaves a record of zeros, so accessors return 0 and not an error. dirExists
    // is the way to tell this from an empty file owned by root.
    EXPECT_EQ(dirExists(n), 0);
    EXPECT_EQ(dirType(n), dirTypeOther);
    EXPECT_EQ(dirExtendedType(n), 61);
    EXPECT_EQ(dirSize(n), 0);
    EXPECT_EQ(dirUserId(n), 0u);
    EXPECT_EQ(dirModTime(n), 0);
    dirDelete(n);
    // Even a null entry gives a record that can be read, so callers may use the result of dirStat
    // without a check.
    EXPECT_EQ(dirStat(nullptr)->st_mode, 0u);
}

TEST(DirStatus, FileTouchedAtTheEpochStillExists)
{
    ScratchDir s;
    std::string p = s.file("old");
    // Both times are 0 here, the same as in the record of a missing file. Existence therefore
    // cannot be judged by a time.
    struct timespec times[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    Udch* n = dirAdd(nullptr, p.c_str());
    EXPECT_EQ(dirExists(n), 1);
    dirDelete(n);
}

TEST(DirStatus, SetStatusFillsTheCacheWithoutLookup)
{
    // There is no such path, so a directory of size 42 can only come from the record handed in.
    Udch* n = dirAdd(nullptr, "/nonexistent/x");
    struct stat st {};
    st.st_mode = S_IFDIR | 0755;
    st.st_size = 42;
    dirSetStatus(n, &st);
    EXPECT_EQ(dirType(n), dirTypeDir);
    EXPECT_EQ(dirSize(n), 42);
    dirDelete(n);
}

// The name lookups use the global user and group lists. The fixture puts small lists of its own in
// their place, so the results do not depend on the accounts of the machine.
class DirNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUsers = UserList;
        savedGroups = GrpList;
        UserList = usrAdd(nullptr, "TOP");
        GrpList = grpAdd(nullptr, "TOP");
        static_cast<UserRec*>(usrAdd(UserList, "alice")->item)->uid = 1234;
        static_cast<GrpRec*>(grpAdd(GrpList, "staff")->item)->gid = 50;
    }
    void TearDown() override
    {
        // The test lists are freed before the saved pointers go back; the other way round the
        // wrong lists would be freed.
        UdchEmptyAndDel(UserList, usrDest);
        UdchEmptyAndDel(GrpList, grpDest);
        UserList = savedUsers;
        GrpList = savedGroups;
    }
    // Makes an entry with a chosen owner without creating a file or needing the right to change
    // owners. The caller deletes it. st ends with this function, so the entry must hold its own
    // copy of the record.
    Udch* entryOwnedBy(uid_t uid, gid_t gid)
    {
        Udch* n = dirAdd(nullptr, "/owned");
        struct stat st {};
        st.st_mode = S_IFREG | 0644;
        st.st_uid = uid;
        st.st_gid = gid;
        dirSetStatus(n, &st);
        return n;
    }
    Udch* savedUsers = nullptr;
    Udch* savedGroups = nullptr;
};

TEST_F(DirNames, NamesFromTheTablesElseTheIdInBrackets)
{
    Udch* known = entryOwnedBy(1234, 50);
    Udch* unknown = entryOwnedBy(4321, 77);
    EXPECT_STREQ(dirUserName(known), "alice");
    EXPECT_STREQ(dirGrpName(known), "staff");
    // An id that no table knows is shown as its number in angle brackets, so the name is never
    // null.
    EXPECT_STREQ(dirUserName(unknown), "<4321>");
    EXPECT_STREQ(dirGrpName(unknown), "<77>");
    // One buffer each: a user name and a group name can be used together.
    const char* u = dirUserName(unknown);
    const char* g = dirGrpName(unknown);
    EXPECT_STREQ(u, "<4321>");
    EXPECT_STREQ(g, "<77>");
    dirDelete(known);
    dirDelete(unknown);
}

// ---- types -------------------------------------------------------------------------

TEST(DirTypes, EachKindOfFile)
{
    // One real file system object for each kind that can be made without special rights; the
    // character device is taken from /dev.
    ScratchDir s;
    s.dir("d");
    s.file("plain", "", 0644);
    s.file("run", "", 0755);
    s.link("ln", "plain");
    std::string fifo = s.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string sock = s.path("sock");
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    // bind creates the socket file, and closing the descriptor does not remove it, so it is still
    // there to be looked at.
    ASSERT_EQ(bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr), 0);
    close(fd);

    struct Case {
        std::string path;
        int type;
    } cases[] = {
        {s.path("d"), dirTypeDir},   {s.path("plain"), dirTypeFile}, {s.path("run"), dirTypeExec},
        {s.path("ln"), dirTypeLink}, {fifo, dirTypeFifo},            {sock, dirTypeOther},
        {"/dev/null", dirTypeChar},  {s.path("none"), dirTypeOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dirGetType(c.path.c_str()), c.type) << c.path;

    struct stat st;
    // Which block device exists depends on the machine, so the first one found is checked. If none
    // of the three is there, this part checks nothing.
    for (const char* dev : {"/dev/loop0", "/dev/vda", "/dev/sda"})
        if (lstat(dev, &st) == 0 && S_ISBLK(st.st_mode)) {
            EXPECT_EQ(dirGetType(dev), dirTypeBlock) << dev;
            break;
        }
    EXPECT_STREQ(dirTypeChars, "/ *bcflnsd?");
}

TEST(DirTypes, ExecutableDependsOnTheEffectiveUser)
{
    // The type of a file depends on these two globals, so they are saved here and put back at the
    // end for the tests that follow.
    uid_t savedUser = UserId;
    gid_t savedGroup = GroupId;
    // Builds an entry from an owner and a mode, with no file behind it, and returns its type and
    // extended type. Group 999 differs from the GroupId of 1000 set below, so the group does not
    // decide the cases for the ordinary user.
    auto typeOf = [](uid_t owner, mode_t mode) {
        Udch* n = dirAdd(nullptr, "run");
        struct stat st {};
        st.st_mode = S_IFREG | mode;
        st.st_uid = owner;
        st.st_gid = 999;
        dirSetStatus(n, &st);
        int t = dirType(n);
        int x = dirExtendedType(n);
        dirDelete(n);
        return std::make_pair(t, x);
    };
    UserId = 1000;
    GroupId = 1000;
    EXPECT_EQ(typeOf(1000, 0700), std::make_pair(2, 25));
    EXPECT_EQ(typeOf(2000, 0700), std::make_pair(1, 1));   // owner bit, other owner
    EXPECT_EQ(typeOf(2000, 0701), std::make_pair(2, 25));  // others may
    UserId = 0;
    EXPECT_EQ(typeOf(2000, 0010), std::make_pair(2, 25));  // root: any execute bit
    // Root still needs some execute bit: mode 0644 has none, so this stays a plain file.
    EXPECT_EQ(typeOf(2000, 0644), std::make_pair(1, 1));
    UserId = savedUser;
    GroupId = savedGroup;
}

// ---- links ---------------------------------------------------------------------------

class Links : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Links of each sort: to a file, to a directory, to nothing, to another link, with awkward
        // bytes in the text, and with the longest text the system stores.
        s.dir("d");
        s.file("d/target", "x");
        s.dir("d/sub");
        s.link("d/tofile", "target");
        s.link("d/todir", "sub");
        s.link("d/dangling", "missing-target");
        s.link("d/tolink", "tofile");
        s.link("d/awkward", "name with blank\nand \xff");
        s.link("d/toolong", std::string(kLongestLinkText, 'x'));
        // Link targets are resolved against the link's directory, whatever
        // the process's current directory is.
        ASSERT_EQ(getcwd(saved, sizeof saved), saved);
        ASSERT_EQ(chdir("/"), 0);
        dirReadDir(l.head, s.path("d").c_str(), "*", 0);
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { ASSERT_EQ(chdir(saved), 0); }
    // Gives null when the directory was not read or has no such name.
    Udch* entry(const char* name) { return UdchFind(l.head, name, dirComp); }

    ScratchDir s;
    EntryList l;
    char saved[4096];
};

// dirRealPath gives the text stored in the link, not a resolved path: "target" and not the full
// path of d/target. It works for a dangling link as well, since the target is not looked at.
TEST_F(Links, RealPathReadsThroughThePath)
{
    EXPECT_STREQ(dirRealPath(entry("tofile")), "target");
    EXPECT_STREQ(dirRealPath(entry("dangling")), "missing-target");
    EXPECT_STREQ(dirRealPath(entry("awkward")), "name with blank\nand \xff");
    EXPECT_STREQ(dirRealPath(entry("target")), "target");  // not a link: its name
    // A target longer than a path may be is not cut: the name stands
    // instead; one that fits is read whole.
    if (kLongestLinkText > kPathMax)
        EXPECT_STREQ(dirRealPath(entry("toolong")), "toolong");
    else
        EXPECT_EQ(std::string(dirRealPath(entry("toolong"))), std::string(kLongestLinkText, 'x'));
}

// One link is followed and no more: tolink leads to tofile, itself a link, so the answer is
// dirTypeLink. An entry that is no link gives its own type, and a target that is not there gives
// dirTypeOther.
TEST_F(Links, TypeOfRealPath)
{
    EXPECT_EQ(dirTypeOfRealPath(entry("tofile")), dirTypeFile);
    EXPECT_EQ(dirTypeOfRealPath(entry("todir")), dirTypeDir);
    EXPECT_EQ(dirTypeOfRealPath(entry("dangling")), dirTypeOther);
    EXPECT_EQ(dirTypeOfRealPath(entry("tolink")), dirTypeLink);
    EXPECT_EQ(dirTypeOfRealPath(entry("sub")), dirTypeDir);
    EXPECT_EQ(dirTypeOfRealPath(entry("toolong")), dirTypeOther);
}

TEST_F(Links, DanglingLinkIsALinkThatExists)
{
    // Type and existence are those of the link itself, so a missing target does not matter here.
    Udch* n = entry("dangling");
    EXPECT_EQ(dirType(n), dirTypeLink);
    EXPECT_EQ(dirExists(n), 1);
    EXPECT_EQ(dirExtendedType(n), 36);
}

TEST_F(Links, LoneEntryWithRelativeTargetAndAbsoluteName)
{
    // This entry has no path, only an absolute name, so the directory of the link must be taken
    // from the name. The current directory is "/", where "sub" would not lead to the right place.
    Udch* n = dirAdd(nullptr, s.path("d/todir").c_str());
    EXPECT_STREQ(dirRealPath(n), "sub");
    EXPECT_EQ(dirTypeOfRealPath(n), dirTypeDir);
    dirDelete(n);
}

// ---- paths and actions ------------------------------------------------------------------

TEST(DirGetName, ComponentsOfPaths)
{
    struct Case {
        const char* path;
        int n;
        const char* expected;  // null: no such component
    } cases[] = {
        {"/usr//local/bin", 0, "/"}, {"/usr//local/bin", 1, "usr"}, {"/usr//local/bin", 2, "local"},
        {"/usr//local/bin", 3, "bin"}, {"/usr//local/bin", 4, nullptr}, {"a/b", 0, "a"},
        {"a/b", 1, "b"}, {"a/b", 2, nullptr}, {"/", 0, "/"}, {"/", 1, nullptr},
        {"a//b//", 1, "b"}, {"a//b//", 2, nullptr}, {"", 0, nullptr}, {"x", -1, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = dirGetName(c.path, c.n);
        // A missing component is a null pointer and not an empty string, so the two cases are
        // checked differently.
        if (c.expected)
            EXPECT_STREQ(got, c.expected) << c.path << " " << c.n;
        else
            EXPECT_EQ(got, nullptr) << c.path << " " << c.n;
    }
    EXPECT_EQ(dirGetName(nullptr, 0), nullptr);
}

TEST(DirActions, CreateDir)
{
    ScratchDir s;
    Udch* existing = dirAdd(nullptr, s.root().c_str());
    // A directory that is already there counts as success.
    EXPECT_EQ(dirCreateDir(existing, 0755), 0);
    Udch* fresh = dirAdd(nullptr, s.path("new").c_str());
    EXPECT_EQ(dirCreateDir(fresh, 0700), 0);
    EXPECT_EQ(dirGetType(s.path("new").c_str()), dirTypeDir);
    // Parents are not created: with "no" missing the call gives -1 and leaves ENOENT in errno.
    Udch* orphan = dirAdd(nullptr, s.path("no/parent").c_str());
    errno = 0;
    EXPECT_EQ(dirCreateDir(orphan, 0700), -1);
    EXPECT_EQ(errno, ENOENT);
    dirDelete(existing);
    dirDelete(fresh);
    dirDelete(orphan);
}

// The hook is a plain function without user data, so what it sees has to be kept in globals.
// hookCalls is set to 0 by the test before use.
std::string lastHookPath;
int hookCalls = 0;
void recordHook(const char* path)
{
    lastHookPath = path;
    ++hookCalls;
}

// Success is 1 and failure 0. CurrentPath and the hook follow a change only after it has worked,
// so a failed one leaves both as they were.
TEST(DirActions, ChangeDirUpdatesCurrentPathAndTellsTheHook)
{
    ScratchDir s;
    char saved[4096];
    ASSERT_EQ(getcwd(saved, sizeof saved), saved);
    dirModelHooks.changeDir = recordHook;
    hookCalls = 0;
    EXPECT_EQ(dirChangeDir(s.root().c_str()), 1);
    EXPECT_EQ(std::string(CurrentPath), s.root());
    EXPECT_EQ(lastHookPath, s.root());
    EXPECT_EQ(hookCalls, 1);

    errno = 0;
    EXPECT_EQ(dirChangeDir(s.path("missing").c_str()), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(std::string(CurrentPath), s.root());
    EXPECT_EQ(hookCalls, 1);
    // 2000 bytes in a single component, more than a name may have, so this must be refused and not
    // cut short.
    std::string tooLong(2000, 'x');
    EXPECT_EQ(dirChangeDir(tooLong.c_str()), 0);

    // With no hook set the change must still work. Going back to the saved directory also leaves
    // the scratch directory before it is removed.
    dirModelHooks.changeDir = nullptr;
    EXPECT_EQ(dirChangeDir(saved), 1);
    EXPECT_EQ(hookCalls, 1);
}

TEST(DirActions, ChangeOwnerNeverFollowsALink)
{
    ScratchDir s;
    std::string target = s.file("target");
    std::string link = s.link("ln", "target");
    struct stat before;
    ASSERT_EQ(lstat(target.c_str(), &before), 0);
    // Only root may give a file to another user. Without that right the test uses its own id,
    // which is always allowed on its own link.
    uid_t newOwner = geteuid() == 0 ? 4242 : geteuid();
    Udch* n = dirAdd(nullptr, link.c_str());
    EXPECT_EQ(dirChngOwnerGrp(n, newOwner, getegid()), 1);
    struct stat linkSt, targetSt;
    ASSERT_EQ(lstat(link.c_str(), &linkSt), 0);
    ASSERT_EQ(lstat(target.c_str(), &targetSt), 0);
    // The link has the new owner and the target still has the old one, so the change was made to
    // the link itself.
    EXPECT_EQ(linkSt.st_uid, newOwner);
    EXPECT_EQ(targetSt.st_uid, before.st_uid);
    dirDelete(n);
    Udch* missing = dirAdd(nullptr, s.path("missing").c_str());
    // A path that is not there gives 0, the opposite of the 1 for success above.
    EXPECT_EQ(dirChngOwnerGrp(missing, newOwner, getegid()), 0);
    dirDelete(missing);
}

}  // namespace
}  // namespace vantor
