/*
 * Checks the string, path, file, permission, umask and field-reading helpers, mostly by running
 * tables of inputs against expected results. Strings from StrReplace and StrAppend belong to the
 * caller, who frees them or passes them back, while returned paths are never freed here and are
 * compared or copied straight away. TempDirTest gives the tests that touch real files a fresh
 * directory and removes it afterwards. PermissionTest saves and restores the global UserId and
 * GroupId, on which the access checks depend.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "asuser.h"
#include "foundation/confstore.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

// Building a std::string from a null pointer is undefined, so a refused path becomes the text
// "(null)", which can be compared and printed.
std::string orNull(const char* s) { return s ? std::string(s) : std::string("(null)"); }

// ---------------------------------------------------------------------------
// Owned strings and text

TEST(OwnedString, ReplaceCopiesAndReleases)
{
    // A null old string is accepted, so a first assignment needs no special case.
    char* s = StrReplace(nullptr, "abc");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    // The old pointer is given up here; only the returned one may be used from now on.
    s = StrReplace(s, "defg");
    EXPECT_STREQ(s, "defg");
    // Null text gives a null result, and this call also takes over the last string, which is why
    // no free follows.
    EXPECT_EQ(StrReplace(s, nullptr), nullptr);
}

TEST(OwnedString, AppendGrowsAndKeepsStringForNullText)
{
    char* s = StrAppend(nullptr, "ab");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "ab");
    // Growing may move the string, so the result has to replace the old pointer.
    s = StrAppend(s, "cd");
    EXPECT_STREQ(s, "abcd");
    // With null text the same pointer comes back, still owned by the caller and freed on the next
    // line.
    EXPECT_EQ(StrAppend(s, nullptr), s);
    std::free(s);
    EXPECT_EQ(StrAppend(nullptr, nullptr), nullptr);
}

TEST(Text, Begins)
{
    // Zero means that the text begins with the prefix, as with strncmp, so the result must not be
    // read as a truth value.
    EXPECT_EQ(StringBegins("abc", "ab"), 0);
    EXPECT_EQ(StringBegins("abc", "abc"), 0);
    EXPECT_EQ(StringBegins("abc", ""), 0);
    EXPECT_NE(StringBegins("ab", "abc"), 0);
    // The sign gives the order at the first difference: 'c' sorts before 'd'.
    EXPECT_LT(StringBegins("abc", "abd"), 0);
}

TEST(Text, FindStr)
{
    // A search that skips too far after a partial match would miss some of these. In "abababc" the
    // pattern "ababc" fails at its fifth character from offset 0, and the real match starts at
    // offset 2.
    struct Case {
        const char* text;
        const char* pattern;
        // One-based position of the first match, with 0 for none: "abc" sits at offset 2 of
        // "xxabc", giving 3. An empty pattern counts as not found.
        int pos;
    } cases[] = {
        {"xxabc", "abc", 3}, {"abc", "abd", 0}, {"abc", "abc", 1}, {"ab", "abc", 0},
        {"aaab", "aab", 2},  {"abababc", "ababc", 3}, {"", "a", 0}, {"a", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringFindStr(c.text, c.pattern), c.pos) << c.text << " / " << c.pattern;
    EXPECT_EQ(StringFindStr(nullptr, "a"), 0);
}

// The search runs over byte counts, not C strings: the store searches its
// buffer, which may hold NUL bytes.  Compare with a plain search.
TEST(Text, FindNStrAgreesWithNaiveSearchOnRandomBytes)
{
    // The fixed seed repeats the same 3000 rounds on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        // Texts have 0 to 39 bytes and patterns 1 to 4, so some patterns are longer than their
        // text. The pattern is never empty, because std::string::find would report a match at 0
        // there.
        std::string text(rng() % 40, '\0'), pat(1 + rng() % 4, '\0');
        // Three byte values, NUL among them (index 2), make full and partial matches frequent.
        for (char& c : text)
            c = "ab\0"[rng() % 3];
        for (char& c : pat)
            c = "ab\0"[rng() % 3];
        size_t naive = text.find(pat);
        // Turns the zero-based offset, or npos, into the one-based result with 0 for no match.
        int expect = naive == std::string::npos ? 0 : static_cast<int>(naive) + 1;
        ASSERT_EQ(StringFindNStr(text.data(), pat.data(), text.size(), pat.size()), expect);
    }
}

TEST(Text, ChrIndexAndShellSpecials)
{
    // This index counts from zero and uses -1 for no match, unlike the one-based string searches
    // above.
    EXPECT_EQ(StrChrIndex("abc", 'c'), 2);
    EXPECT_EQ(StrChrIndex("abc", 'x'), -1);
    // The terminating NUL is not part of the searched text, whereas strchr would find it.
    EXPECT_EQ(StrChrIndex("abc", '\0'), -1);
    // Eight of these characters are not letters, yet the count is six; the check fixes the number,
    // not which ones count.
    EXPECT_EQ(StrShellSpecialCnt("a\\b\"c'd`e$f&g h;"), 6);
    EXPECT_EQ(StrShellSpecialCnt(""), 0);
}

// ---------------------------------------------------------------------------
// Paths

struct PathCase {
    const char* a;
    // Second argument for UPathAppend; the tables for one-argument helpers leave it null and
    // ignore it.
    const char* b;
    const char* want;  // null: refused
};

TEST(Paths, PathAppend)
{
    // Trailing slashes of the first part collapse into one, and an absolute second part replaces
    // the first entirely. An empty or null first part stands for the root, so "" and "x" give
    // "/x", not a relative "x".
    PathCase cases[] = {
        {"/", "x", "/x"},       {"/usr//", "x", "/usr/x"}, {"/usr", "/etc", "/etc"},
        {"", "x", "/x"},        {"a/b", "c", "a/b/c"},     {nullptr, "x", "/x"},
        {"/usr", nullptr, nullptr},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(orNull(UPathAppend(c.a, c.b)), orNull(c.want)) << orNull(c.a) << " + " << orNull(c.b);
}

TEST(Paths, PathAppendMayTakeItsOwnResult)
{
    // A result may be passed straight back as either argument, so building the new path must not
    // spoil the old one before it has been read.
    const char* first = UPathAppend("/usr", "lib");
    EXPECT_STREQ(UPathAppend(first, "x"), "/usr/lib/x");
    EXPECT_STREQ(UPathAppend("/a", UPathAppend("/b", "c")), "/b/c");
}

TEST(Paths, DirNames)
{
    // UDirName keeps the slash that ends the directory part, even a doubled one as in "a//". A
    // trailing slash on the input does not count as a separator: "/usr/bin/" loses "bin" and gives
    // "/usr/".
    PathCase cases[] = {
        {"/", nullptr, "/"},          {"/usr/bin/prog", nullptr, "/usr/bin/"},
        {"/prog", nullptr, "/"},      {"prog", nullptr, "."},
        {"/usr/bin/", nullptr, "/usr/"}, {"a//b", nullptr, "a//"},
        {"///", nullptr, "/"},        {"", nullptr, "."},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(orNull(UDirName(c.a)), c.want) << c.a;

    // This dirname drops the final slash except for the root, and cuts at the last slash even if
    // nothing follows it. So "/usr/" gives "/usr", where the POSIX function gives "/".
    PathCase dirs[] = {
        {"/usr", nullptr, "/"}, {"usr", nullptr, "."}, {"/usr/", nullptr, "/usr"},
        {"/usr/lib", nullptr, "/usr"}, {"a/b/c", nullptr, "a/b"},
    };
    for (const PathCase& c : dirs)
        EXPECT_EQ(orNull(dirname(c.a)), c.want) << c.a;

    // The same cut at the last slash leaves an empty name for "/usr/" and "/".
    PathCase bases[] = {
        {"/usr/lib", nullptr, "lib"}, {"/usr/", nullptr, ""}, {"lib", nullptr, "lib"}, {"/", nullptr, ""},
    };
    for (const PathCase& c : bases)
        EXPECT_EQ(orNull(basename(c.a)), c.want) << c.a;
}

// A path longer than kPathMax is refused by every helper rather than cut
// into a different, wrong path.
TEST(Paths, OverlongPathsAreRefused)
{
    // The limit counts characters without the terminating NUL, so a path of exactly kPathMax is
    // still accepted.
    std::string fits(kPathMax, 'a');
    std::string over(kPathMax + 1, 'a');
    // With a leading slash both are absolute, so UPathAppend returns the second part alone and
    // only its own length matters.
    fits[0] = over[0] = '/';
    EXPECT_EQ(orNull(UPathAppend("/x", fits.c_str())), fits);
    EXPECT_EQ(UPathAppend("/x", over.c_str()), nullptr);
    // Each part is within the limit, but the slash and "b" bring the joined path to kPathMax + 2.
    EXPECT_EQ(UPathAppend(fits.c_str(), "b"), nullptr);
    // Here the slash and "b" bring the length to exactly kPathMax, the longest join allowed.
    EXPECT_EQ(UPathAppend(std::string(kPathMax - 2, 'a').c_str(), "b") != nullptr, true);
    EXPECT_EQ(UDirName(over.c_str()), nullptr);
    EXPECT_EQ(dirname(over.c_str()), nullptr);
    EXPECT_EQ(basename(over.c_str()), nullptr);
    // An overlong name gives null, not the bare name that an ordinary failed search returns.
    EXPECT_EQ(FileGetWithPath("/tmp", over.c_str()), nullptr);
    EXPECT_EQ(orNull(basename(fits.c_str())), fits.substr(1));
}

// Names passed to the helpers are relative to the test's own directory, and path() makes them
// absolute. Parent directories must be made before anything is put inside them.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/vantor-found-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // Rights are restored first because a test may leave a directory with mode 0, which rm
        // could not enter as an ordinary user.
        std::string cmd = "chmod -R u+rwx '" + dir + "' && rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // A failed ASSERT in here only leaves this helper; the calling test is marked failed but runs
    // on.
    void writeFile(const std::string& name, size_t size)
    {
        std::string p = path(name);
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << p;
        std::string data(size, 'x');
        ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(size));
        ::close(fd);
    }
    void makeDir(const std::string& name) { ASSERT_EQ(::mkdir(path(name).c_str(), 0755), 0); }
    std::string dir;
};

TEST_F(TempDirTest, FileGetWithPathSearchesListInOrder)
{
    makeDir("one");
    makeDir("two");
    makeDir("three");
    writeFile("two/f", 1);
    writeFile("three/f", 1);
    // "one" holds no "f", so the search must move on, and must stop at "two" although "three" has
    // one as well.
    std::string list = path("one") + ":" + path("two") + ":" + path("three");
    EXPECT_EQ(orNull(FileGetWithPath(list.c_str(), "f")), path("two/f"));
    EXPECT_STREQ(FileGetWithPath(path("one").c_str(), "f"), "f") << "none found: the bare name";
    EXPECT_STREQ(FileGetWithPath(nullptr, "nothing-here"), "nothing-here");
    // An absolute name is returned as it is, without being joined to the listed directories.
    std::string abs = path("two/f");
    EXPECT_EQ(orNull(FileGetWithPath(list.c_str(), abs.c_str())), abs);
}

// ---------------------------------------------------------------------------
// File tests

// Paths as long as the system allows work in every helper: a real tree
// nested well past 1023 bytes, built and then read back through them.
TEST_F(TempDirTest, PathsUpToTheSystemLimitWork)
{
    ASSERT_GE(kPathMax, 4095u);
    const std::string part(200, 'd');
    std::string deep = dir;
    // Besides the part and its slash, 20 bytes stay free for the names added below. The loop
    // therefore ends with deep between kPathMax - 221 and kPathMax - 21 characters.
    while (deep.size() + part.size() + 1 + 20 < kPathMax) {
        const char* next = UPathAppend(deep.c_str(), part.c_str());
        ASSERT_NE(next, nullptr) << deep.size();
        // Copied into a string of its own before the next helper call.
        deep = next;
        ASSERT_EQ(UCreateDir(deep.c_str(), 0755), 0) << deep.size();
    }
    ASSERT_GT(deep.size(), 3000u);
    EXPECT_EQ(UFileIsDir(deep.c_str()), 1);
    // UDirName keeps the slash before the last part, so its result is one character longer than
    // that of dirname below.
    EXPECT_EQ(orNull(UDirName(deep.c_str())), deep.substr(0, deep.size() - part.size()));
    EXPECT_EQ(orNull(dirname(deep.c_str())), deep.substr(0, deep.size() - part.size() - 1));
    EXPECT_EQ(orNull(basename(deep.c_str())), part);

    const std::string file = UPathAppend(deep.c_str(), "f");
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "12345", 5), 5);
    ::close(fd);
    EXPECT_EQ(UFileExists(file.c_str()), 1);
    EXPECT_EQ(UFileIsFile(file.c_str()), 1);
    EXPECT_EQ(UFileCanRead(file.c_str()), 1);
    EXPECT_EQ(UFileSize(file.c_str()), 5);
    long files = 0, dirs = 0;
    EXPECT_EQ(UFileSizeCount(dir.c_str(), &files, &dirs, kSizeCountRecursive), 5);
    EXPECT_EQ(files, 1);
    // The missing first directory must not end the search.
    EXPECT_EQ(orNull(FileGetWithPath(("/nonexistent:" + deep).c_str(), "f")), file);

    // A setup file whose path is as long as allowed still saves, although
    // its temporary file's path is longer.
    const std::string name(kPathMax - deep.size() - 1, 's');
    const std::string setup = UPathAppend(deep.c_str(), name.c_str());
    ASSERT_EQ(setup.size(), kPathMax);
    ConfStore* s = confOpen(setup.c_str(), "");
    ASSERT_NE(s, nullptr);
    const char* fields[] = {"k", "v"};
    confWrite(s, '=', "A", 2, fields);
    EXPECT_EQ(confClose(s), 1);
    // Opening the store again shows that the value reached the disk; the read below returns the
    // whole "k=v" entry, not just the value.
    s = confOpen(setup.c_str(), "");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(confRead(s, '=', "A", "k"), "k=v");
    confClose(s);
}

TEST_F(TempDirTest, FileTestsDoNotFollowLinks)
{
    writeFile("file", 3);
    makeDir("sub");
    // Link targets are resolved from the directory holding the link, so "sub" means the one just
    // made.
    ASSERT_EQ(::symlink("sub", path("dirlink").c_str()), 0);
    ASSERT_EQ(::symlink("missing", path("dangling").c_str()), 0);
    // A link exists even when its target is missing, but is neither a directory nor a file,
    // whatever it points to.
    struct Case {
        const char* name;
        int exists, isDir, isFile;
    } cases[] = {
        {"file", 1, 0, 1}, {"sub", 1, 1, 0}, {"dirlink", 1, 0, 0}, {"dangling", 1, 0, 0}, {"none", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string p = path(c.name);
        EXPECT_EQ(UFileExists(p.c_str()), c.exists) << c.name;
        EXPECT_EQ(UFileIsDir(p.c_str()), c.isDir) << c.name;
        EXPECT_EQ(UFileIsFile(p.c_str()), c.isFile) << c.name;
    }
    EXPECT_EQ(UFileCanRead(path("none").c_str()), 0);
    EXPECT_EQ(UFileExists(nullptr), 0);
}

// C_R and C_X get owner, group and mode as plain numbers, so the cases need no real files and no
// root rights.
class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUser = UserId;
        savedGroup = GroupId;
    }
    void TearDown() override
    {
        UserId = savedUser;
        GroupId = savedGroup;
    }
    uid_t savedUser;
    gid_t savedGroup;
};

TEST_F(PermissionTest, ReadAndExecuteRights)
{
    // Only the matching class of bits grants access. Mode 0050 gives user 100 both rights if the
    // file's group is 100, and none if it is 1.
    struct Case {
        uid_t user;
        gid_t group;
        uid_t owner;
        gid_t ownerGroup;
        mode_t mode;
        int read, exec;
    } cases[] = {
        {100, 100, 100, 1, S_IFREG | 0400, 1, 0},   // owner bits for the owner
        {100, 100, 200, 1, S_IFREG | 0500, 0, 0},   // owner bits for someone else
        {100, 100, 200, 100, S_IFREG | 0050, 1, 1}, // group bits for the group
        {100, 100, 200, 1, S_IFREG | 0050, 0, 0},
        {100, 100, 200, 1, S_IFREG | 0005, 1, 1},   // other bits for anyone
        {0, 0, 200, 1, S_IFREG | 0000, 1, 0},       // root reads all, runs nothing unexecutable
        {0, 0, 200, 1, S_IFREG | 0010, 1, 1},       // root runs when some x bit is set
        {0, 0, 200, 1, S_IFDIR | 0000, 1, 1},       // root enters any directory
        {100, 100, 200, 1, S_IFDIR | 0000, 0, 0},
    };
    for (const Case& c : cases) {
        UserId = c.user;
        GroupId = c.group;
        EXPECT_EQ(C_R(c.owner, c.ownerGroup, c.mode), c.read) << std::oct << c.mode << " user " << std::dec << c.user;
        EXPECT_EQ(C_X(c.owner, c.ownerGroup, c.mode), c.exec) << std::oct << c.mode << " user " << std::dec << c.user;
    }
}

TEST_F(TempDirTest, SizeCountSumsRegularFilesAndCountsDirectories)
{
    writeFile("a", 100);
    makeDir("d1");
    writeFile("d1/b", 20);
    makeDir("d1/d2");
    writeFile("d1/d2/c", 3);
    makeDir("d1/empty");
    ASSERT_EQ(::symlink("a", path("d1/link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.c_str(), path("d1/d2/loop").c_str()), 0);  // never followed
    // A fifo is neither a regular file nor a directory, so it must leave the size and both counts
    // alone.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);

    long files = 0, dirs = 0;
    // The three regular files add up to 100 + 20 + 3; links and directories add no bytes of their
    // own.
    EXPECT_EQ(UFileSizeCount(dir.c_str(), &files, &dirs, kSizeCountRecursive), 123);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(dirs, 4);  // the top, d1, d2 and empty
    EXPECT_EQ(UFileSize(dir.c_str()), 123);

    // Cleared because the next check expects dirs to be 0 and must not see the earlier 4.
    files = dirs = 0;
    EXPECT_EQ(UFileSizeCount(dir.c_str(), &files, &dirs, 0), 0) << "a directory without the flag";
    EXPECT_EQ(dirs, 0);
    EXPECT_EQ(UFileSizeCount(path("a").c_str(), &files, &dirs, 0), 100);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(UFileSizeCount(path("d1/link").c_str(), &files, &dirs, 1), 0);
    // Both counters may be null when only the size is wanted.
    EXPECT_EQ(UFileSizeCount(path("none").c_str(), nullptr, nullptr, 1), 0);
}

TEST_F(TempDirTest, SizeTotalsAreSixtyFourBit)
{
    // Two sparse files of 3 GiB each: 6 GiB overflows any 32-bit total.
    const off_t big = off_t(3) << 30;
    for (const char* name : {"big1", "big2"}) {
        int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Sets the length without writing data, so the total must come from file lengths and not
        // from blocks in use.
        ASSERT_EQ(::ftruncate(fd, big), 0);
        ::close(fd);
    }
    EXPECT_EQ(UFileSize(dir.c_str()), int64_t(2) * big);
}

TEST_F(TempDirTest, UnreadableDirectoryCountsNothing)
{
    makeDir("closed");
    writeFile("closed/f", 10);
    writeFile("open", 5);
    ASSERT_EQ(::chmod(path("closed").c_str(), 0), 0);
    // mkdtemp creates the directory for its owner alone.
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);  // nobody must reach the rest
    // Root could read "closed" in spite of its mode, so the check runs as nobody. It reports
    // through its return code: 1 for a wrong size, 2 for a wrong file count.
    auto child = testutil::runAsNobody([&] {
        long files = 0, dirs = 0;
        if (UFileSize(dir.c_str()) != 5)
            return 1;
        UFileSizeCount(dir.c_str(), &files, &dirs, kSizeCountRecursive);
        return files == 1 ? 0 : 2;  // the file inside is not counted either
    });
    // Where the switch to nobody is not possible the test proves nothing, so it is skipped, not
    // failed.
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
}

TEST_F(TempDirTest, CreateDir)
{
    makeDir("there");
    // A directory that is already there counts as success; a missing parent, tried below, is not
    // created.
    EXPECT_EQ(UCreateDir(path("there").c_str(), 0700), 0);
    EXPECT_EQ(UCreateDir(path("new").c_str(), 0700), 0);
    EXPECT_EQ(UFileIsDir(path("new").c_str()), 1);
    EXPECT_EQ(UCreateDir(path("no/such/parent").c_str(), 0700), -1);
}

TEST(Umask, ReportsAllowedBitsAndRestoresUmask)
{
    // The argument 1 asks for file bits and 0 for directory bits: 0666 without 022 is 0644, and
    // 0777 without 022 is 0755.
    mode_t original = ::umask(022);
    EXPECT_EQ(UGetUmask(1), 0644u);
    EXPECT_EQ(UGetUmask(0), 0755u);
    // A process can read its umask only by setting one, so the value returned here shows whether
    // the helper put 022 back.
    EXPECT_EQ(::umask(027), 022u) << "the umask is unchanged afterwards";
    EXPECT_EQ(UGetUmask(1), 0640u);
    EXPECT_EQ(UGetUmask(0), 0750u);
    ::umask(original);
}

// ---------------------------------------------------------------------------
// Field reader

struct FieldCase {
    const char* line;
    // Counted from zero; a negative index finds no field.
    int index;
    char sep;
    // 1 if the field exists, even when empty, and 0 if the line has too few fields: "a:" has a
    // field 1, but "a:b:c" has no field 3.
    int result;
    const char* field;
};

TEST(Ureadarg, Fields)
{
    // The C literals double each backslash, so "x\\:y:z" is the line x\:y:z. Its first colon is
    // escaped and stays in field 0 as "x:y"; the second one separates, leaving "z" as field 1.
    FieldCase cases[] = {
        {"a:b:c", 0, ':', 1, "a"},
        {"a:b:c", 2, ':', 1, "c"},
        {"a:b:c", 3, ':', 0, ""},
        {"a: b  :c", 1, ':', 1, "b"},
        {"a::c", 1, ':', 1, ""},
        {"a:", 1, ':', 1, ""},
        {"a: ", 1, ':', 1, ""},
        {"x\\:y:z", 0, ':', 1, "x:y"},
        {"x\\:y:z", 1, ':', 1, "z"},
        {"a\\nb", 0, ':', 1, "a\nb"},
        {"", 0, ':', 0, ""},
        {"  lead\t", 0, ':', 1, "lead"},
        {"trail \n", 0, ':', 1, "trail"},
        // Escape pairs: an escaped backslash does not escape what follows.
        {"a\\\\:b", 0, ':', 1, "a\\"},
        {"a\\\\:b", 1, ':', 1, "b"},
        {"a\\\\\\:b", 0, ':', 1, "a\\:b"},
        {"x\\#y", 0, '=', 1, "x#y"},
        {"end\\", 0, ':', 1, "end"},           // a lone backslash is dropped
        // Escaped blanks survive the trimming at both ends.
        {"\\ a\\ :b", 0, ':', 1, " a "},
        {"a\\\t", 0, ':', 1, "a\t"},
        {"a\\\\ ", 0, ':', 1, "a\\"},          // an escaped backslash does not protect the blank
        {"k=v=w", 1, '=', 1, "v"},
        {"k=v", -1, '=', 0, ""},
        // A blank separator is not skipped as padding.
        {"a\t\tb", 1, '\t', 1, ""},
        {"a\t\tb", 2, '\t', 1, "b"},
        {"a  b", 1, ' ', 1, ""},
    };
    for (const FieldCase& c : cases) {
        // Old content must be replaced even when no field is found, so a result of 0 has to leave
        // an empty string.
        std::string field = "junk";
        EXPECT_EQ(Ureadarg(c.line, field, c.index, c.sep), c.result) << c.line << " #" << c.index;
        EXPECT_EQ(field, c.field) << c.line << " #" << c.index;
        // The bounded form must agree with the string form; 64 bytes hold every field of the table
        // uncut.
        char buf[64];
        std::memset(buf, 'j', sizeof buf);
        EXPECT_EQ(Ureadarg(c.line, buf, sizeof buf, c.index, c.sep), c.result);
        EXPECT_STREQ(buf, c.field) << c.line;
    }
    std::string field = "junk";
    EXPECT_EQ(Ureadarg(nullptr, field, 0, ':'), 0);
    EXPECT_EQ(field, "");
}

TEST(Ureadarg, BoundedFormCutsCleanly)
{
    // Five bytes hold four characters and the terminator. A cut field still returns 1, so the
    // result does not tell the caller that text was lost.
    char buf[5];
    std::memset(buf, 'j', sizeof buf);
    EXPECT_EQ(Ureadarg("abcdefgh:x", buf, sizeof buf, 0, ':'), 1);
    EXPECT_STREQ(buf, "abcd");
    // With a single byte there is room only for the terminator.
    char one[1] = {'j'};
    EXPECT_EQ(Ureadarg("abc", one, 1, 0, ':'), 1);
    EXPECT_EQ(one[0], '\0');
    // With no buffer, or a size of zero, not even a terminator can be stored, so the result is 0.
    EXPECT_EQ(Ureadarg("abc", static_cast<char*>(nullptr), 10, 0, ':'), 0);
    EXPECT_EQ(Ureadarg("abc", buf, 0, 0, ':'), 0);
    // The string form has no length limit and returns all 100000 characters.
    std::string longLine(100000, 'q');
    std::string field;
    EXPECT_EQ(Ureadarg(longLine.c_str(), field, 0, ':'), 1);
    EXPECT_EQ(field.size(), longLine.size());
}

}  // namespace
}  // namespace vantor
