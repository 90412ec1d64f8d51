// The trash: entries go in with a record and come back unchanged; names
// that meet in the trash are both kept; a failure anywhere leaves the entry
// where it was and nothing behind in the trash.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "dirtestutil.h"
#include "dirmodel/syscalls.h"
#include "dirmodel/trash.h"

namespace vantor {
namespace {

using testutil::ScratchDir;

// Reads without touching the access time, which the tests compare.
std::string slurp(const std::string& path)
{
    // The kernel refuses O_NOATIME to a caller who does not own the file, so a plain open follows.
    // A file that cannot be opened at all reads as an empty string.
    int fd = open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
    if (fd < 0)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string out;
    char buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    if (fd >= 0)
        close(fd);
    return out;
}

// Uses lstat, so a link counts as existing even when its target does not.
bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A directory that cannot be opened gives an empty list, just like an empty one, so the checks for
// nothing left behind also hold when the trash was never made. Sorted because readdir promises no
// order.
std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets whole seconds, which is why expectSame can compare tv_sec alone. A link has its own times
// set, not those of its target.
void setTimes(const std::string& path, time_t atime, time_t mtime)
{
    struct timespec ts[2] = {{atime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

// What must come back unchanged: contents, mode, times, the inode itself.
struct Snapshot {
    std::string content;
    struct stat st {};
};
// The status is taken before the content is read, so a read that does move the access time cannot
// alter the recorded one. Anything but a regular file keeps an empty content.
Snapshot snap(const std::string& path)
{
    Snapshot s;
    lstat(path.c_str(), &s.st);
    if (S_ISREG(s.st.st_mode))
        s.content = slurp(path);
    return s;
}
// The equal inode number shows that the entry was renamed and not copied and deleted. The change
// time is left out, since a rename may update it.
void expectSame(const Snapshot& a, const std::string& path)
{
    Snapshot b = snap(path);
    EXPECT_EQ(a.content, b.content) << path;
    EXPECT_EQ(a.st.st_mode, b.st.st_mode) << path;
    EXPECT_EQ(a.st.st_ino, b.st.st_ino) << path;
    EXPECT_EQ(a.st.st_mtim.tv_sec, b.st.st_mtim.tv_sec) << path;
    EXPECT_EQ(a.st.st_atim.tv_sec, b.st.st_atim.tv_sec) << path;
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysFaultClear();
        // Only a path at this point: neither the trash nor its parents .local and share are made
        // here, so a move into it has to create the whole chain.
        places.homeTrash = scratch.path("home/.local/share/Trash");
        places.uid = geteuid();
        scratch.dir("home");
        scratch.dir("work");
    }
    // Runs also when a failed ASSERT left the test early, so an injected fault cannot reach the
    // next test.
    void TearDown() override { sysFaultClear(); }
    std::string trashPath(const std::string& rel) const { return places.homeTrash + "/" + rel; }

    ScratchDir scratch;
    TrashPlaces places;
};

TEST_F(TrashTest, FileAndTreeGoInWithRecordsAndComeBackUnchanged)
{
    // The explicit length of 9 keeps the bytes after the embedded NUL, which a plain C string
    // would drop.
    std::string file = scratch.file("work/report.txt", std::string("line\0two\n", 9), 0640);
    setTimes(file, 1000000000, 1100000000);
    std::string tree = scratch.dir("work/tree", 0750);
    scratch.dir("work/tree/sub", 0700);
    std::string inner = scratch.file("work/tree/sub/data.bin", "\x01\x02\xff", 0600);
    setTimes(inner, 1200000000, 1300000000);
    scratch.link("work/tree/link", "../../nowhere");
    // Set last, because creating entries inside a directory updates its modification time. The
    // snapshots follow once all times are in place.
    setTimes(tree, 1400000000, 1500000000);
    Snapshot fileBefore = snap(file), innerBefore = snap(inner), treeBefore = snap(tree);

    // 2021-03-04 05:06:07 in local time.
    struct tm when = {};
    // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 mean March 2021. With tm_isdst at
    // -1 mktime works out summer time itself, and the record shows the same local time in any
    // zone.
    when.tm_year = 121, when.tm_mon = 2, when.tm_mday = 4;
    when.tm_hour = 5, when.tm_min = 6, when.tm_sec = 7, when.tm_isdst = -1;
    time_t now = mktime(&when);

    for (const std::string& path : {file, tree}) {
        TrashResult r = trashMove(path, places, now);
        ASSERT_EQ(r.err, 0) << r.message;
        EXPECT_EQ(r.trashDir, places.homeTrash);
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(exists(trashPath("files/" + r.trashName)));
        std::string record = slurp(trashPath("info/" + r.trashName + ".trashinfo"));
        // The whole text is compared, so an additional key, another order of lines or a missing
        // final newline would fail.
        EXPECT_EQ(record, "[Trash Info]\nPath=" + trashEncodePath(path) +
                              "\nDeletionDate=2021-03-04T05:06:07\n");
    }
    struct stat info;
    ASSERT_EQ(stat(trashPath("info/report.txt.trashinfo").c_str(), &info), 0);
    // Readable by the owner alone, although the trashed file itself had mode 0640.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The inner file has no record of its own: it travels inside the tree, which moves as one
    // entry.
    expectSame(innerBefore, trashPath("files/tree/sub/data.bin"));

    for (const char* name : {"report.txt", "tree"}) {
        TrashResult r = trashRestore(places.homeTrash, name);
        ASSERT_EQ(r.err, 0) << r.message;
    }
    expectSame(fileBefore, file);
    expectSame(treeBefore, tree);
    expectSame(innerBefore, inner);
    // readlink does not terminate its result; the zeroed buffer and the size less one do.
    char target[64] = {};
    ASSERT_GT(readlink(scratch.path("work/tree/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../../nowhere");
    EXPECT_TRUE(namesIn(trashPath("files")).empty());
    EXPECT_TRUE(namesIn(trashPath("info")).empty());
}

TEST_F(TrashTest, SameNameTwiceKeepsBothAndRestoresEachToItsPlace)
{
    scratch.dir("work/a");
    scratch.dir("work/b");
    std::string first = scratch.file("work/a/notes", "from a");
    std::string second = scratch.file("work/b/notes", "from b");
    std::string third = scratch.file("work/notes", "from work");

    std::vector<std::string> names;
    for (const std::string& p : {first, second, third}) {
        TrashResult r = trashMove(p, places);
        ASSERT_EQ(r.err, 0) << r.message;
        names.push_back(r.trashName);
    }
    // The first entry keeps its plain name and the numbering starts at 2.
    EXPECT_EQ(names, (std::vector<std::string>{"notes", "notes.2", "notes.3"}));
    // Byte order puts notes.trashinfo last, as '2' sorts before 't'.
    EXPECT_EQ(namesIn(trashPath("info")),
              (std::vector<std::string>{"notes.2.trashinfo", "notes.3.trashinfo",
                                        "notes.trashinfo"}));

    // Out of order: each record leads its entry home.
    for (const char* n : {"notes.2", "notes", "notes.3"})
        ASSERT_EQ(trashRestore(places.homeTrash, n).err, 0) << n;
    // The three contents differ, so two entries restored to each other's place would show here.
    EXPECT_EQ(slurp(first), "from a");
    EXPECT_EQ(slurp(second), "from b");
    EXPECT_EQ(slurp(third), "from work");
    EXPECT_TRUE(namesIn(trashPath("files")).empty());
}

TEST_F(TrashTest, StrayEntryWithoutRecordIsNotReplaced)
{
    // An entry left in files/ without its record (another program's crash)
    // keeps its name; the new one takes the next.
    scratch.dir("home/.local");
    scratch.dir("home/.local/share");
    scratch.dir("home/.local/share/Trash");
    scratch.dir("home/.local/share/Trash/files");
    scratch.dir("home/.local/share/Trash/info");
    scratch.file("home/.local/share/Trash/files/memo", "stray");
    std::string memo = scratch.file("work/memo", "mine");
    TrashResult r = trashMove(memo, places);
    ASSERT_EQ(r.err, 0) << r.message;
    EXPECT_EQ(r.trashName, "memo.2");
    EXPECT_EQ(slurp(trashPath("files/memo")), "stray");
    // The exact list matters: a record left under the name memo would tie the stray entry to the
    // path of the new one.
    EXPECT_EQ(namesIn(trashPath("info")), (std::vector<std::string>{"memo.2.trashinfo"}));
}

// Every failure on the way in leaves the entry in place and the trash as
// it was.
TEST_F(TrashTest, FailuresOnTheWayInLeaveNothingBehind)
{
    struct Case {
        const char* what;
        SysCall kind;
        int err;
    } cases[] = {
        {"full disk writing the record", SysCall::Write, ENOSPC},
        {"full disk syncing the record", SysCall::Sync, ENOSPC},
        {"the entry's rename crosses a mount", SysCall::RenameNoReplace, EXDEV},
        {"the entry cannot be renamed", SysCall::RenameNoReplace, EACCES},
    };
    std::string file = scratch.file("work/keep.me", "precious");
    Snapshot before = snap(file);
    // The same file and trash serve all the cases, so whatever one failure left behind would also
    // disturb the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysFaultSet(c.kind, 1, c.err);
        TrashResult r = trashMove(file, places);
        // Shows that the move really met the injected fault, so the error compared below is that
        // one and not some earlier failure.
        EXPECT_EQ(sysFaultsHit(), 1);
        sysFaultClear();
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.message.find("[" + file + "]"), std::string::npos) << r.message;
        expectSame(before, file);
        EXPECT_TRUE(namesIn(trashPath("files")).empty());
        EXPECT_TRUE(namesIn(trashPath("info")).empty());
    }
    // The loop checks only the code and the path in the message. This repeats one failure for the
    // wording: what became of the entry, and the system's text for the cause.
    sysFaultSet(SysCall::Write, 1, ENOSPC);
    TrashResult r = trashMove(file, places);
    EXPECT_NE(r.message.find("Nothing was moved"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("No space left on device"), std::string::npos) << r.message;
}

TEST_F(TrashTest, NamesWithBlanksNewlinesAndOddBytesTravelBothWays)
{
    // The name holds a literal %41. Unless its percent sign is encoded, decoding the record would
    // turn it into the letter A and restore to another name.
    std::string odd = "a b\nc\xff%41";
    std::string file = scratch.file("work/" + odd, "odd");
    TrashResult r = trashMove(file, places);
    ASSERT_EQ(r.err, 0) << r.message;
    // The name in the trash keeps its raw bytes; encoding applies only to the Path value in the
    // record.
    EXPECT_EQ(r.trashName, odd);
    std::string record = slurp(trashPath("info/" + odd + ".trashinfo"));
    // Blank, newline, the byte 0xFF and the percent sign become %20, %0A, %FF and %25, so %41 is
    // written as %2541. The slash before the name stays as it is.
    EXPECT_NE(record.find("/a%20b%0Ac%FF%2541\n"), std::string::npos) << record;
    ASSERT_EQ(trashRestore(places.homeTrash, odd).err, 0);
    EXPECT_EQ(slurp(file), "odd");
}

TEST_F(TrashTest, RestoreNeverReplacesAndReportsAMissingFolder)
{
    scratch.dir("work/gone");
    std::string a = scratch.file("work/taken", "old");
    std::string b = scratch.file("work/gone/lost", "lost");
    ASSERT_EQ(trashMove(a, places).err, 0);
    ASSERT_EQ(trashMove(b, places).err, 0);
    scratch.file("work/taken", "new");
    // rmdir removes only an empty directory, which this one is once lost has been moved out.
    rmdir(scratch.path("work/gone").c_str());

    TrashResult r = trashRestore(places.homeTrash, "taken");
    EXPECT_EQ(r.err, EEXIST);
    EXPECT_NE(r.message.find("exists already"), std::string::npos) << r.message;
    EXPECT_EQ(slurp(a), "new");
    EXPECT_EQ(slurp(trashPath("files/taken")), "old");
    // A refused restore keeps both the entry and its record, so it can be tried again once the
    // place is free.
    EXPECT_TRUE(exists(trashPath("info/taken.trashinfo")));

    r = trashRestore(places.homeTrash, "lost");
    EXPECT_EQ(r.err, ENOENT);
    EXPECT_NE(r.message.find("no longer exists"), std::string::npos) << r.message;
    EXPECT_EQ(slurp(trashPath("files/lost")), "lost");
    EXPECT_TRUE(exists(trashPath("info/lost.trashinfo")));

    // A record that is a link is not read through.
    symlink("/etc/hostname", trashPath("info/lnk.trashinfo").c_str());
    scratch.file("home/.local/share/Trash/files/lnk", "x");
    EXPECT_EQ(trashRestore(places.homeTrash, "lnk").err, ELOOP);
    // The name becomes part of paths below files/ and info/, so one with a slash, or one that is a
    // dot name, could lead to something other than an entry of the trash.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(trashRestore(places.homeTrash, bad).err, EINVAL) << bad;
}

TEST(TrashInfoTest, ParsingIsStrict)
{
    // The accepted cases show what is tolerated: CRLF line ends, a comment ahead of the header,
    // unknown keys, a missing date, hex digits in either case, and a second Path as long as it
    // stands in another group. Two in the same group are refused.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::string path;
    } cases[] = {
        {"good record", "[Trash Info]\nPath=/home/u/a.txt\nDeletionDate=2020-01-02T03:04:05\n",
         true, "/home/u/a.txt"},
        {"relative path, CRLF, comment, extra key and group",
         "# made elsewhere\r\n[Trash Info]\r\nPath=dir/b\r\nX-Other=1\r\n[Other]\r\nPath=zz\r\n",
         true, "dir/b"},
        {"blanks, newline and non-UTF-8 encoded",
         "[Trash Info]\nPath=/t/a%20b%0Ac%ff%E9\nDeletionDate=2020-01-02T03:04:05\n", true,
         "/t/a b\nc\xff\xe9"},
        {"missing Path", "[Trash Info]\nDeletionDate=2020-01-02T03:04:05\n", false, ""},
        {"bad header", "[Trash info]\nPath=/a\n", false, ""},
        {"no header", "Path=/a\n", false, ""},
        {"empty", "", false, ""},
        {"two Paths", "[Trash Info]\nPath=/a\nPath=/b\n", false, ""},
        {"cut escape", "[Trash Info]\nPath=/a%4\n", false, ""},
        {"bad escape", "[Trash Info]\nPath=/a%zz\n", false, ""},
        {"encoded NUL", "[Trash Info]\nPath=/a%00b\n", false, ""},
        {"dot-dot part", "[Trash Info]\nPath=/a/../etc/passwd\n", false, ""},
        {"relative escape", "[Trash Info]\nPath=../x\n", false, ""},
        {"empty Path", "[Trash Info]\nPath=\n", false, ""},
        {"bad date", "[Trash Info]\nPath=/a\nDeletionDate=yesterday\n", false, ""},
        {"line without =", "[Trash Info]\nPath=/a\ngarbage\n", false, ""},
        {"raw NUL", std::string("[Trash Info]\nPath=/a\0b\n", 21), false, ""},
    };
    for (const Case& c : cases) {
        TrashInfo info;
        std::string why;
        bool ok = trashParseInfo(c.text, info, &why);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << why;
        // The path means something only after a successful parse, and a wrong verdict has already
        // been reported above.
        if (ok && c.ok) {
            EXPECT_EQ(info.path, c.path) << c.what;
        }
        // Every refusal must give a reason, whether or not the case expected one.
        if (!ok) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    // What is written is read back as it was.
    std::string odd = "/x/a b\n%\xff\x01";
    TrashInfo back;
    // The reason pointer is optional and left out here. The path carries a blank, a newline, a
    // bare percent sign, a non-UTF-8 byte and a control byte, and the date at time zero must parse
    // too.
    ASSERT_TRUE(trashParseInfo(trashInfoText(odd, 0), back));
    EXPECT_EQ(back.path, odd);
}

TEST_F(TrashTest, FilesFoldersOfTrashesAreKnown)
{
    scratch.dir("vol");
    // Each parent stands before its children in the list, so it exists by the time they are made.
    for (const char* d : {"vol/.Trash-1000", "vol/.Trash-1000/files", "vol/.Trash-1000/info",
                          "vol/.Trash", "vol/.Trash/7", "vol/.Trash/7/files", "vol/.Trash/7/info",
                          "vol/plain", "vol/plain/files", "vol/plain/info", "vol/.Trash-x",
                          "vol/.Trash-x/files", "vol/.Trash-x/info", "vol/.Trash-2",
                          "vol/.Trash-2/files"})
        scratch.dir(d);
    // Moving any file creates the home trash with its files and info folders, which the first
    // cases below need.
    ASSERT_EQ(trashMove(scratch.file("work/f", "x"), places).err, 0);
    // An empty trash means the folder is not the files folder of a trash. Both name and layout
    // count: plain has the two folders but the wrong name, .Trash-x has no number, and .Trash-2
    // lacks info. The number need not be the uid in places, as both 1000 and 7 are accepted.
    struct Case {
        std::string dir;
        std::string trash;
    } cases[] = {
        {places.homeTrash + "/files", places.homeTrash},
        {places.homeTrash + "/files/", places.homeTrash},
        {places.homeTrash, ""},
        {places.homeTrash + "/info", ""},
        {scratch.path("vol/.Trash-1000/files"), scratch.path("vol/.Trash-1000")},
        {scratch.path("vol/.Trash/7/files"), scratch.path("vol/.Trash/7")},
        {scratch.path("vol/plain/files"), ""},
        {scratch.path("vol/.Trash-x/files"), ""},
        {scratch.path("vol/.Trash-2/files"), ""},  // no info/ beside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(trashOfFilesDir(c.dir, places), c.trash) << c.dir;
}

// Entries of another file system go to that file system's trash, never
// across; without a usable one they stay where they are.
class VolumeTrashTest : public TrashTest {
protected:
    void SetUp() override
    {
        // Comes first because the device comparison below needs the scratch directory. On the same
        // device a rename would not cross file systems and the tests would prove nothing, so they
        // are skipped.
        TrashTest::SetUp();
        struct stat shm, tmp;
        if (stat("/dev/shm", &shm) != 0 || stat(scratch.root().c_str(), &tmp) != 0 ||
            shm.st_dev == tmp.st_dev || access("/dev/shm", W_OK) != 0)
            GTEST_SKIP() << "no second writable file system at /dev/shm";
        // A writable array, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/dev/shm/vantor-trash-XXXXXX";
        if (!mkdtemp(tmpl))
            GTEST_SKIP() << "cannot make a directory in /dev/shm";
        volDir = tmpl;
    }
    void TearDown() override
    {
        // Empty when SetUp skipped before making the directory; TearDown runs even then.
        if (!volDir.empty())
            std::system(("rm -rf '" + volDir + "'").c_str());
        TrashTest::TearDown();
    }
    std::string volDir;
};

TEST_F(VolumeTrashTest, WithoutUsableVolumeTrashTheEntryStays)
{
    std::string file = volDir + "/far";
    // The temporary stream is flushed and closed at the end of this statement, so the content is
    // on the file before the move.
    std::ofstream(file) << "far away";
    // A user whose volume trash does not exist and cannot be made (a
    // read-only or foreign top directory).
    TrashPlaces nobody = places;
    // This uid must have no trash on the volume yet, which the next line checks; an existing one
    // could be used without any mkdir, and the fault would never matter.
    nobody.uid = 3999999999u;
    ASSERT_FALSE(exists("/dev/shm/.Trash-3999999999"));
    sysFaultSet(SysCall::Mkdir, 1, EROFS, 1000);
    TrashResult r = trashMove(file, nobody);
    sysFaultClear();
    EXPECT_NE(r.err, 0);
    EXPECT_NE(r.message.find("no usable trash"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Nothing was moved"), std::string::npos) << r.message;
    EXPECT_EQ(slurp(file), "far away");
    // The home trash is not even created, so the move did not fall back to it across file systems.
    EXPECT_FALSE(exists(places.homeTrash));
    EXPECT_FALSE(exists("/dev/shm/.Trash-3999999999"));
}

TEST_F(VolumeTrashTest, VolumeTrashRecordsPathsFromTheTop)
{
    std::string own = "/dev/shm/.Trash-" + std::to_string(places.uid);
    // Noted before the move, so that the clean-up at the end removes the volume's trash only if
    // this test made it.
    bool hadTrash = exists(own);
    std::string name = volDir.substr(volDir.rfind('/') + 1);
    std::string file = volDir + "/near";
    std::ofstream(file) << "near";
    Snapshot before = snap(file);
    TrashResult r = trashMove(file, places);
    if (r.err == 0 && r.trashDir == "/dev/shm/.Trash/" + std::to_string(places.uid)) {
        // A shared sticky trash was there first; also right.
        own = r.trashDir;
        // Keeps the clean-up at the end away from a shared trash that other users may be using.
        hadTrash = true;
    }
    ASSERT_EQ(r.err, 0) << r.message;
    EXPECT_EQ(r.trashDir, own);
    EXPECT_FALSE(exists(places.homeTrash));
    std::string record = slurp(own + "/info/" + r.trashName + ".trashinfo");
    // For a directory /dev/shm/vantor-trash-abc123 the line is Path=vantor-trash-abc123/near.
    // Having no slash after the equals sign shows that the path is relative to the top of the
    // volume.
    EXPECT_NE(record.find("\nPath=" + name + "/near\n"), std::string::npos) << record;
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The restore is given only the trash directory and the name, so it has to work out the top of
    // the volume from the former to resolve the relative path.
    ASSERT_EQ(trashRestore(own, r.trashName).err, 0);
    expectSame(before, file);
    EXPECT_FALSE(exists(own + "/info/" + r.trashName + ".trashinfo"));
    if (!hadTrash)
        std::system(("rm -rf '" + own + "'").c_str());
}

}  // namespace
}  // namespace vantor
