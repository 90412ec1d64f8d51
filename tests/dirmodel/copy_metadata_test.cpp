// What a copy keeps beside the data: holes of sparse files, and the
// access and modification times.
#include <climits>
#include <cstring>
#include <ctime>
#include <sys/time.h>

#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

using CopyMetadata = EngineTest;

// Writes `data` at each offset of a file of `size` bytes that is a hole
// everywhere else.
void writeSparse(const std::string& path, off_t size, const std::vector<off_t>& offsets,
                 const std::string& data)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (off_t at : offsets)
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), at), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

std::string readAt(const std::string& path, off_t at, size_t n)
{
    std::string out(n, '\0');
    int fd = open(path.c_str(), O_RDONLY);
    ssize_t got = fd >= 0 ? pread(fd, out.data(), n, at) : -1;
    if (fd >= 0)
        close(fd);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

TEST_F(CopyMetadata, SparseFileKeepsItsHoles)
{
    const off_t gib = off_t(1) << 30;
    const std::string block(4096, 'x');
    struct Case {
        const char* what;
        std::vector<off_t> offsets;  // 12 KiB of data in all
        bool readWrite;
    };
    const Case cases[] = {
        {"data at both ends", {0, gib / 2, gib - 4096}, false},
        {"trailing hole", {4096, 8192, 65536}, false},
        {"leading hole, by read/write", {gib / 4, gib / 2, gib - 4096}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysFaultClear();
        if (c.readWrite)
            sysFaultSet(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
        std::string src = at("sparse"), dst = at("copy");
        removeTree(dst);
        writeSparse(src, gib, c.offsets, block);
        struct stat sst;
        ASSERT_EQ(stat(src.c_str(), &sst), 0);
        if (sst.st_blocks * 512 >= gib)
            GTEST_SKIP() << "this file system keeps no holes";
        Recorder r;
        CopyParams p = r.params(0);
        uint32_t flags = copyTree(src, dst, p);
        EXPECT_FALSE(flags & (copyFailed | copyAbort));
        struct stat dst_st;
        ASSERT_EQ(stat(dst.c_str(), &dst_st), 0);
        EXPECT_EQ(dst_st.st_size, gib);
        EXPECT_LT(dst_st.st_blocks * 512, 4 << 20) << "holes were filled";
        for (off_t o : c.offsets)
            EXPECT_EQ(readAt(dst, o, block.size()), block) << o;
        EXPECT_EQ(readAt(dst, gib / 3, 8), std::string(8, '\0'));
    }
}

// A move that cannot rename (another file system) keeps every time, as mv
// does: files, links themselves, and directories after they were filled.
TEST_F(CopyMetadata, MoveAcrossFileSystemsKeepsModificationTimes)
{
    makeDir(at("src"));
    makeDir(at("src/sub"));
    writeFile(at("src/sub/f"), "data");
    writeFile(at("src/g"), "more");
    makeLink("g", at("src/link"));
    const char* names[] = {"sub/f", "g", "link", "sub", ""};
    time_t when = 1000000000;  // 2001
    for (const char* n : names) {
        struct timespec t[2] = {{when, 0}, {when + 17, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, at(std::string("src/") + n).c_str(), t, AT_SYMLINK_NOFOLLOW), 0);
        when += 100;
    }
    sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
    Recorder r;
    CopyParams p = r.params(copyRecursive | copyMove);
    uint32_t flags = copyTree(at("src"), at("dst"), p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_FALSE(exists(at("src")));
    when = 1000000000;
    for (const char* n : names) {
        struct stat st;
        ASSERT_EQ(lstat(at(std::string("dst/") + n).c_str(), &st), 0) << n;
        EXPECT_EQ(st.st_mtime, when + 17) << n;
        when += 100;
    }
}

// A copy keeps its source's access and modification times to the
// nanosecond: a file whichever way it is written (a new name, one that
// replaces an old file, one kept beside it), a link itself, and a directory
// once it is filled. With cpyKeepTimes off a copy is as new as the moment
// it is made, except in a move.
TEST_F(CopyMetadata, CopiesKeepTheirSourcesTimes)
{
    struct Case {
        const char* what;
        bool keep;
        uint32_t flags;
        uint32_t answer;   // to the overwrite question
        bool old;          // old entries wait at the destination
        bool otherFs;      // a move that copies
        bool named;        // no unnamed files: named temporary files
    };
    const Case cases[] = {
        {"copy", true, copyRecursive, copyYes, false, false, false},
        {"copy, named temporary files", true, copyRecursive, copyYes, false, false, true},
        {"copy replacing old files", true, copyRecursive, copyYes, true, false, false},
        {"copy kept beside old files", true, copyRecursive, copyRename, true, false, false},
        {"copy with Same Rights, Owner, Group", true,
         copyRecursive | copySameRights | copySameOwner | copySameGroup, copyYes, false, false,
         false},
        {"copy by read/write", true, copyRecursive, copyYes, false, false, false},
        {"move across file systems, times off", false, copyRecursive | copyMove, copyYes, false,
         true, false},
        {"copy, times off", false, copyRecursive, copyYes, false, false, false},
    };
    // Names and the times given to them: atime, mtime (with nanoseconds).
    const char* names[] = {"sub/f", "g", "link", "sub", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(at("src"));
        removeTree(at("dst"));
        makeDir(at("src"));
        makeDir(at("src/sub"));
        writeFile(at("src/sub/f"), std::string(70000, 'f'));
        writeFile(at("src/g"), "more");
        makeLink("g", at("src/link"));
        if (c.old) {
            makeDir(at("dst"));
            writeFile(at("dst/g"), "old g");
            makeLink("elsewhere", at("dst/link"));
        }
        time_t when = 1000000000;  // 2001
        for (const char* n : names) {
            struct timespec t[2] = {{when, 123456789}, {when + 17, 987654321}};
            ASSERT_EQ(utimensat(AT_FDCWD, at(std::string("src/") + n).c_str(), t,
                                AT_SYMLINK_NOFOLLOW), 0);
            when += 100;
        }
        sysFaultClear();
        if (c.otherFs)
            sysFaultAdd(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
        if (c.named)
            sysFaultAdd(SysCall::OpenUnnamed, 1, EOPNOTSUPP, LONG_MAX);
        if (std::strstr(c.what, "read/write"))
            sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
        cpyKeepTimes = c.keep;
        Recorder r;
        r.overwriteDefault = c.answer;
        CopyParams p = r.params(c.flags);
        time_t before = time(nullptr);
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        cpyKeepTimes = true;
        EXPECT_FALSE(flags & copyFailed);
        bool kept = c.keep || (c.flags & copyMove);
        when = 1000000000;
        for (const char* n : names) {
            SCOPED_TRACE(*n ? n : "the top");
            std::string rel = n;
            if (rel.empty() && c.old) {
                when += 100;
                continue;  // merged into: the user's directory, not a copy
            }
            // "Rename" puts the copy of a file that existed beside it.
            if (c.answer == copyRename && (rel == "g" || rel == "link"))
                rel += " (2)";
            struct stat st;
            ASSERT_EQ(lstat(at("dst/" + rel).c_str(), &st), 0) << rel;
            if (kept) {
                EXPECT_EQ(st.st_mtim.tv_sec, when + 17);
                EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
                EXPECT_EQ(st.st_atim.tv_sec, when);
                EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
            } else {
                EXPECT_GE(st.st_mtime, before);
            }
            when += 100;
        }
        if (c.answer == copyRename) {
            EXPECT_EQ(readFile(at("dst/g")), "old g");
        }
        EXPECT_EQ(readFile(at("dst/sub/f")), std::string(70000, 'f'));
    }
}

// Sources of a move by copying are removed only after the destination file
// system was synced, once per batch: a failing sync removes nothing.
TEST_F(CopyMetadata, MovedSourcesGoOnlyAfterTheCopiesAreOnDisk)
{
    makeDir(at("src"));
    for (int d = 0; d < 3; ++d) {
        makeDir(at("src/d" + std::to_string(d)));
        for (int f = 0; f < 100; ++f)
            writeFile(at("src/d" + std::to_string(d) + "/f" + std::to_string(f)), "x");
    }
    Snapshot before = snapshot(at("src"));
    for (bool syncFails : {true, false}) {
        SCOPED_TRACE(syncFails ? "sync fails" : "sync works");
        sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
        if (syncFails)
            sysFaultAdd(SysCall::Sync, 1, EIO, LONG_MAX);
        removeTree(at("dst"));
        Recorder r;
        CopyParams p = r.params(copyRecursive | copyMove);
        uint32_t flags = copyTree(at("src"), at("dst"), p);
        EXPECT_EQ(describe(snapshot(at("dst"))), describe(before));
        if (syncFails) {
            EXPECT_TRUE(flags & copyFailed);
            ASSERT_FALSE(r.errors.empty());
            EXPECT_EQ(r.errors.size(), 1u);
            EXPECT_EQ(r.errors[0].second, EIO);
            EXPECT_EQ(describe(snapshot(at("src"))), describe(before));
            EXPECT_EQ(sysCallCount(SysCall::Unlink), 0);
        } else {
            EXPECT_FALSE(flags & copyFailed);
            EXPECT_FALSE(exists(at("src")));
            EXPECT_GE(sysCallCount(SysCall::Sync), 1);
            EXPECT_LE(sysCallCount(SysCall::Sync), 2);  // batched, not per file
        }
    }
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
