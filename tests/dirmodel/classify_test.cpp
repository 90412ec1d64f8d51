// Extended types: the name-pattern tables and the defaults by type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dirmodel/direntry.h"
#include "foundation/strutil.h"
#include "foundation/wildcard.h"

namespace vantor {
namespace {

// An entry with the given name and type, without touching the disk.
int extendedTypeOf(const char* name, mode_t fileType, mode_t perms = 0644)
{
    // The node is built in memory from a name and a made-up status, so device, socket and fifo
    // types can be tested without creating such files. dirAdd gets no list to join, and dirDelete
    // releases the node again.
    Udch* n = dirAdd(nullptr, name);
    struct stat st {};
    st.st_mode = fileType | perms;
    // The cleared status would otherwise name user 0 as the owner.
    st.st_uid = UserId;
    dirSetStatus(n, &st);
    int x = dirExtendedType(n);
    // The result must also be stored in the entry, where later calls find it.
    EXPECT_EQ(DirEntryOf(n)->extType, x);
    dirDelete(n);
    return x;
}

TEST(ExtendedType, RowsAndDefaults)
{
    // Slots 67 and 1 are also what a directory or a plain file gets when no row matches, so
    // "plain" shows the default. "proc" and "process" differ, which shows that the exact name is
    // told apart from the longer one.
    struct Case {
        const char* name;
        mode_t type;
        int slot;
    } cases[] = {
        {".profile", S_IFREG, 48},    // ".*" is the first row
        {".xyz", S_IFDIR, 67},        // directories use their own table
        {"proc", S_IFDIR, 81},        {"process", S_IFDIR, 80},
        {"Nfs", S_IFDIR, 76},         {"nfs_local", S_IFDIR, 77},
        {"nfs_mount", S_IFDIR, 78},   {"dev", S_IFDIR, 71},
        {"Games", S_IFDIR, 74},       {"mygames", S_IFDIR, 74},
        {"Windows", S_IFDIR, 62},     {"plain", S_IFDIR, 67},
        {"notes.c", S_IFLNK, 9},      // links go through the file table
        {"x", S_IFLNK, 36},
        {"libX11.so.6", S_IFREG, 53}, {"libm.a", S_IFREG, 2},
        {"Packages", S_IFREG, 41},    {"|ackage", S_IFREG, 41},  // "[P|p]" holds a bar
        {"report.doc", S_IFREG, 17},  {"a.c", S_IFREG, 9},
        {"a.cc", S_IFREG, 1},         {"Makefile", S_IFREG, 38},
        {"xterm", S_IFREG, 58},       {"aaterm", S_IFREG, 58},
        {"core", S_IFREG, 8},         {"core.1234", S_IFREG, 8},
        {"fd0", S_IFCHR, 14},         {"tty", S_IFCHR, 13},
        {"sda", S_IFBLK, 11},         {"fifo", S_IFIFO, 45},
        {"socket", S_IFSOCK, 61},     {"Schedule", S_IFREG, 50},
        {"main.c", S_IFDIR, 67},      // a directory is never matched as a file
    };
    for (const Case& c : cases)
        EXPECT_EQ(extendedTypeOf(c.name, c.type), c.slot) << c.name;
}

// No row matches "run", so the execute bits decide and give 25. "run.c" has the same bits but gets
// 9, like a.c without them: a matching name comes before the default.
TEST(ExtendedType, ExecutableDefault)
{
    EXPECT_EQ(extendedTypeOf("run", S_IFREG, 0755), 25);
    EXPECT_EQ(extendedTypeOf("run.c", S_IFREG, 0755), 9);
}

TEST(ExtendedType, CachedOnceComputed)
{
    Udch* n = dirAdd(nullptr, "a.c");
    struct stat st {};
    st.st_mode = S_IFREG | 0644;
    dirSetStatus(n, &st);
    EXPECT_EQ(dirExtendedType(n), 9);
    // A value the name would not give. Getting 5 back instead of 9 proves that the second call
    // read the stored type and did not match again.
    DirEntryOf(n)->extType = 5;
    EXPECT_EQ(dirExtendedType(n), 5);
    dirDelete(n);
}

// The compiled tables must classify exactly as matching each row anew would.
TEST(ExtendedType, SameAsMatchingEachRowAnew)
{
    std::set<std::string> names{"", "a", "README", "readme.txt", "Help_me", "helpme", "HELP",
                                "fd1_135ds9", "rfd0t", "Disk_A", "disk_b", "Mouse", "group",
                                "Group.x", "email", "Mailbox", "tape0", "myTape", "Info",
                                "x.tar", "x.Z", "x.z", "lib.so", "libc.so", "CDROM",
                                "cdrom", "CD-ROM", "Applications", "admin", "Keyboard_x"};
    // Makes a name out of each file pattern: ".*" gives ".q". Brackets stay as they are, so
    // "[S|s]chedul*" gives "[S|s]chedulq", which does not match its own row. That does no harm,
    // since the expected slot is worked out below and not assumed.
    for (int i = 0; i < dirFileExtCount; ++i) {
        std::string p = dirFileExt[i].pattern;
        for (char& ch : p)
            if (ch == '*' || ch == '?')
                ch = 'q';
        names.insert(p);
    }
    for (const std::string& name : names) {
        for (mode_t type : {S_IFREG, S_IFDIR}) {
            const DirExtRow* rows = type == S_IFDIR ? dirDirExt : dirFileExt;
            int count = type == S_IFDIR ? dirDirExtCount : dirFileExtCount;
            // The default when no row matches. The executable default plays no part, because
            // extendedTypeOf uses mode 0644 here.
            int expected = type == S_IFDIR ? 67 : 1;
            // The first matching row wins, so the order of the rows is part of the result.
            for (int r = 0; r < count; ++r)
                if (IsRegular(rows[r].pattern, name.c_str())) {
                    expected = rows[r].slot;
                    break;
                }
            EXPECT_EQ(extendedTypeOf(name.c_str(), type), expected) << name;
        }
    }
}

// Pins the ends of the tables. As the first match wins, a row put before ".*" could change the
// type of hidden files.
TEST(ExtendedType, TablesHaveTheirRows)
{
    EXPECT_STREQ(dirFileExt[0].pattern, ".*");
    EXPECT_STREQ(dirFileExt[dirFileExtCount - 1].pattern, "[S|s]chedul*");
    EXPECT_EQ(dirFileExt[dirFileExtCount - 1].slot, 50);
    EXPECT_STREQ(dirDirExt[dirDirExtCount - 1].image, "file_win32_pixm");
}

}  // namespace
}  // namespace vantor
