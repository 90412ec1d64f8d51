// The type a directory records for each name, kept by directory reading so
// that a large directory can be told apart into directories and the rest
// without reading one status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <map>
#include <string>

#include "dirmodel/direntry.h"
#include "dirmodel/syscalls.h"
#include "dirtestutil.h"

namespace vantor {
namespace {

using testutil::EntryList;
using testutil::ScratchDir;

class TypeHint : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.file("a.c");
        s.file("plain");
        s.dir("sub");
        s.link("dirlink", "sub");  // a link to a directory is no directory
        ASSERT_EQ(mkfifo(s.path("pipe").c_str(), 0644), 0);
        sysFaultClear();
    }
    void TearDown() override { sysFaultClear(); }

    // name -> entry of a list
    static std::map<std::string, Udch*> byName(Udch* head)
    {
        std::map<std::string, Udch*> m;
        for (Udch* n = head->next; n; n = n->next)
            m[DirEntryOf(n)->name] = n;
        return m;
    }
    static long stats() { return sysCallCount(SysCall::Stat); }

    ScratchDir s;
};

TEST_F(TypeHint, ReadingKeepsEveryTypeAndReadsNoStatus)
{
    EntryList l;
    ASSERT_EQ(dirReadDir(l.head, s.root().c_str(), "*", dirReadDots), 7);
    EXPECT_GT(sysCallCount(SysCall::ReadDir), 0) << "the reading is not counted at all";
    EXPECT_EQ(stats(), 0);
    const struct {
        const char* name;
        unsigned char type;
        int isDir;
    } cases[] = {
        {".", DT_DIR, 1},      {"..", DT_DIR, 1},      {"a.c", DT_REG, 0},  {"plain", DT_REG, 0},
        {"sub", DT_DIR, 1},    {"dirlink", DT_LNK, 0}, {"pipe", DT_FIFO, 0},
    };
    auto entries = byName(l.head);
    for (const auto& c : cases) {
        ASSERT_EQ(entries.count(c.name), 1u) << c.name;
        Udch* n = entries[c.name];
        EXPECT_EQ(DirEntryOf(n)->typeHint, c.type) << c.name;
        EXPECT_EQ(dirIsDir(n), c.isDir) << c.name;
        EXPECT_EQ(DirEntryOf(n)->status, nullptr) << c.name << ": telling a directory read a status";
    }
    EXPECT_EQ(stats(), 0);
}

TEST_F(TypeHint, AFilterNeedsNoStatusWhereTheDirectoryRecordsTypes)
{
    EntryList l;
    ASSERT_EQ(dirReadDir(l.head, s.root().c_str(), "*.c", 0), 2);  // a.c and sub
    EXPECT_EQ(stats(), 0);
    EXPECT_EQ(DirEntryOf(byName(l.head)["sub"])->typeHint, DT_DIR);
}

// A file system that records no types: reading still reads no status, and
// each entry's own status answers when asked, for that entry only.
TEST_F(TypeHint, WithoutRecordedTypesEachEntryReadsItsOwnStatusWhenAsked)
{
    sysHideDirTypes(true);
    EntryList l;
    ASSERT_EQ(dirReadDir(l.head, s.root().c_str(), "*", 0), 5);
    EXPECT_EQ(stats(), 0);
    auto entries = byName(l.head);
    for (auto& [name, node] : entries) {
        EXPECT_EQ(DirEntryOf(node)->typeHint, DT_UNKNOWN) << name;
        EXPECT_EQ(DirEntryOf(node)->status, nullptr) << name;
    }
    EXPECT_EQ(dirIsDir(entries["sub"]), 1);
    EXPECT_EQ(dirIsDir(entries["dirlink"]), 0);
    EXPECT_NE(DirEntryOf(entries["sub"])->status, nullptr);
    EXPECT_NE(DirEntryOf(entries["dirlink"])->status, nullptr);
    for (const char* untouched : {"a.c", "plain", "pipe"})
        EXPECT_EQ(DirEntryOf(entries[untouched])->status, nullptr) << untouched;
}

// Names the filter refuses must be told by their status; the type found
// then stays with the names that are kept.
TEST_F(TypeHint, WithoutRecordedTypesAFilterStatsOnlyTheNamesItRefuses)
{
    sysHideDirTypes(true);
    EntryList l;
    ASSERT_EQ(dirReadDir(l.head, s.root().c_str(), "*.c", 0), 2);
    EXPECT_EQ(stats(), 4);  // plain, sub, dirlink, pipe
    auto entries = byName(l.head);
    EXPECT_EQ(DirEntryOf(entries["sub"])->typeHint, DT_DIR);
    EXPECT_EQ(DirEntryOf(entries["a.c"])->typeHint, DT_UNKNOWN);
    EXPECT_EQ(DirEntryOf(entries["sub"])->status, nullptr);
}

// A million entries are kept: the hint must live in what was padding.
TEST(TypeHintRecord, CostsNoMemory)
{
    struct WithoutHint {
        char* name;
        char* path;
        DirStatus* status;
        int16_t extType;
        uint32_t flags;
        DirStatus cache;
    };
    EXPECT_EQ(sizeof(DirEntry), sizeof(WithoutHint));
}

}  // namespace
}  // namespace vantor
