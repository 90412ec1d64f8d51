// "Rename", the answer that keeps both: the free names offered, and the
// copy that takes one instead of replacing the entry in its way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "copy_testutil.h"
#include "dirmodel/freename.h"

namespace vantor {
namespace {

using namespace copytest;

// Exclusive creations in a directory, as the engine makes them.
int createFile(const std::string& dir, const char* name)
{
    return open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

TEST(FreeName, FirstFreeNameOfEachKind)
{
    struct Row {
        const char* name;
        bool isDir;
        const char* expected;
    } rows[] = {
        {"report.txt", false, "report (2).txt"},
        {"archive.tar.gz", false, "archive.tar (2).gz"},  // after the last dot
        {"README", false, "README (2)"},
        {".bashrc", false, ".bashrc (2)"},              // a leading dot is no extension
        {".config.old", false, ".config.old (2)"},
        {"photos.d", true, "photos.d (2)"},             // directories have none
        {"plain", true, "plain (2)"},
        {"a (2).txt", false, "a (3).txt"},              // counts on from its number
        {"a (9)", true, "a (10)"},
        {"a (1).txt", false, "a (1) (2).txt"},          // "(1)" is no copy's number
        {"a (07).txt", false, "a (07) (2).txt"},
        {"(4)", false, "(4) (2)"},
        {"name.", false, "name (2)."},
        {"with blank.c", false, "with blank (2).c"},
    };
    for (const Row& row : rows) {
        TempDir tmp;
        ASSERT_TRUE(tmp.ok());
        std::string taken;
        int rc = dirTakeFreeName(row.name, row.isDir, [&](const char* n) {
            return row.isDir ? mkdir((tmp.path() + "/" + n).c_str(), 0755)
                             : createFile(tmp.path(), n);
        }, taken);
        ASSERT_GE(rc, 0) << row.name << ": " << std::strerror(errno);
        if (!row.isDir)
            close(rc);
        EXPECT_EQ(taken, row.expected) << row.name;
        EXPECT_TRUE(exists(tmp / row.expected)) << row.name;
        EXPECT_EQ(dirNumberedName(row.name, row.isDir, dirFirstFreeNumber(row.name, row.isDir)),
                  row.expected);
    }
}

TEST(FreeName, TakenNumbersAreSkippedAndAnotherFailureStops)
{
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    writeFile(tmp / "x (2).c", "two");
    makeDir(tmp / "x (3).c");
    std::string taken;
    int fd = dirTakeFreeName("x.c", false, [&](const char* n) { return createFile(tmp.path(), n); },
                             taken);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(taken, "x (4).c");
    EXPECT_EQ(readFile(tmp / "x (2).c"), "two");

    // A failure other than "exists" is not retried under another number.
    int calls = 0;
    taken.clear();
    EXPECT_EQ(dirTakeFreeName("y", false, [&](const char*) {
                  ++calls;
                  errno = EACCES;
                  return -1;
              }, taken),
              -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(taken.empty());
}

// The engine's side: a destination answered "Rename" is left as it was.
struct RenameCase : ::testing::Test {
    TempDir tmp;
    Recorder rec;
    void SetUp() override
    {
        ASSERT_TRUE(tmp.ok());
        makeDir(tmp / "src");
        makeDir(tmp / "dst");
    }
};

TEST_F(RenameCase, FileAndLinkKeepBothAndTheNewOneTakesTheFreeName)
{
    writeFile(tmp / "src/notes.txt", "new");
    writeFile(tmp / "dst/notes.txt", "old");
    makeLink("notes.txt", tmp / "src/ln");
    makeLink("elsewhere", tmp / "dst/ln");
    rec.overwriteDefault = copyRename;
    CopyParams p = rec.params(copyRecursive);
    uint32_t flags = copyTree(tmp / "src/notes.txt", tmp / "dst/notes.txt", p);
    EXPECT_FALSE(flags & (copyFailed | copyAbort | copyRename));
    p = rec.params(copyRecursive);
    flags = copyTree(tmp / "src/ln", tmp / "dst/ln", p);
    EXPECT_FALSE(flags & (copyFailed | copyAbort | copyRename));

    Snapshot want{
        {"", {'d', 0755, ""}},
        {"notes.txt", {'f', modeOf(tmp / "dst/notes.txt"), "old"}},
        {"notes (2).txt", {'f', modeOf(tmp / "dst/notes (2).txt"), "new"}},
        {"ln", {'l', 0, "elsewhere"}},
        {"ln (2)", {'l', 0, "notes.txt"}},
    };
    EXPECT_EQ(snapshot(tmp / "dst"), want) << describe(snapshot(tmp / "dst"));
    EXPECT_EQ(rec.overwriteAsked.size(), 2u);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(RenameCase, AnswerHoldsForOneEntryOnly)
{
    // Unlike "All", the next conflict of the run asks again.
    makeDir(tmp / "src/t");
    makeDir(tmp / "dst/t");
    for (const char* n : {"a", "b"}) {
        writeFile(tmp / "src/t/" + n, std::string("new ") + n);
        writeFile(tmp / "dst/t/" + n, std::string("old ") + n);
    }
    rec.overwriteAnswers = {copyRename, copyYes};
    CopyParams p = rec.params(copyRecursive);
    copyTree(tmp / "src/t", tmp / "dst/t", p);
    EXPECT_EQ(rec.overwriteAsked.size(), 2u);
    EXPECT_EQ(readFile(tmp / "dst/t/a"), "old a");
    EXPECT_EQ(readFile(tmp / "dst/t/a (2)"), "new a");
    EXPECT_EQ(readFile(tmp / "dst/t/b"), "new b");
    EXPECT_FALSE(exists(tmp / "dst/t/b (2)"));
}

TEST_F(RenameCase, MoveKeepsTheOldDestinationAndRemovesTheSource)
{
    writeFile(tmp / "src/m.dat", "moved");
    writeFile(tmp / "dst/m.dat", "stays");
    rec.overwriteDefault = copyRename;
    CopyParams p = rec.params(copyRecursive | copyMove);
    uint32_t flags = copyTree(tmp / "src/m.dat", tmp / "dst/m.dat", p);
    EXPECT_FALSE(flags & (copyFailed | copyAbort));
    EXPECT_FALSE(exists(tmp / "src/m.dat"));
    EXPECT_EQ(readFile(tmp / "dst/m.dat"), "stays");
    EXPECT_EQ(readFile(tmp / "dst/m (2).dat"), "moved");
}

// Another program takes "(2)" between the answer and the creation: it is
// passed over, never overwritten.
TEST_F(RenameCase, NameTakenAfterTheAnswerIsSkipped)
{
    writeFile(tmp / "src/r.log", "mine");
    writeFile(tmp / "dst/r.log", "old");
    writeFile(tmp / "dst/r (3).log", "three");
    // The other callbacks read userData as the recorder: the racer's path
    // travels beside it.
    static std::string racerPath;
    racerPath = tmp / "dst/r (2).log";
    CopyParams p = rec.params(copyRecursive);
    p.confirmOverwrite = [](Udch*, Udch*, void*) -> uint32_t {
        writeFile(racerPath, "theirs");
        return copyRename;
    };
    uint32_t flags = copyTree(tmp / "src/r.log", tmp / "dst/r.log", p);
    EXPECT_FALSE(flags & (copyFailed | copyAbort));
    EXPECT_EQ(readFile(tmp / "dst/r.log"), "old");
    EXPECT_EQ(readFile(tmp / "dst/r (2).log"), "theirs");
    EXPECT_EQ(readFile(tmp / "dst/r (3).log"), "three");
    EXPECT_EQ(readFile(tmp / "dst/r (4).log"), "mine");
}

// A failed write under the free name takes back only what the run made.
TEST_F(RenameCase, FullDiskRemovesTheNumberedCopyOnly)
{
    writeFile(tmp / "src/big", std::string(200000, 'x'));
    writeFile(tmp / "dst/big", "old");
    rec.overwriteDefault = copyRename;
    CopyParams p = rec.params(copyRecursive);
    sysFaultClear();
    sysFaultSet(SysCall::Write, 1, ENOSPC, 1000);
    sysFaultSet(SysCall::CopyRange, 1, ENOSPC, 1000);
    uint32_t flags = copyTree(tmp / "src/big", tmp / "dst/big", p);
    sysFaultClear();
    EXPECT_TRUE(flags & copyWriteFailed);
    EXPECT_EQ(readFile(tmp / "dst/big"), "old");
    EXPECT_FALSE(exists(tmp / "dst/big (2)"));
}

}  // namespace
}  // namespace vantor
