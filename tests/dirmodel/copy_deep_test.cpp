// Deep trees: down to the path limit and past it, and with too few
// descriptors. Fixtures are built and removed with *at() calls, one level
// at a time, so they work whatever the limit is.
#include <sys/resource.h>
#include <climits>

#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

// Makes `depth` nested directories named "a" under `top`, with a file "f"
// at the bottom; returns the bottom file's path.
std::string makeChain(const std::string& top, size_t depth)
{
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    std::string path = top;
    for (size_t i = 0; i < depth && fd >= 0; ++i) {
        EXPECT_EQ(mkdirat(fd, "a", 0755), 0);
        int sub = openat(fd, "a", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = sub;
        path += "/a";
    }
    if (fd >= 0) {
        int f = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(write(f, "bottom", 6), 6);
        close(f);
        close(fd);
    }
    return path + "/f";
}

// Levels of "a" below `top`, and whether the bottom holds the file.
size_t chainDepth(const std::string& top, bool* hasFile = nullptr)
{
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    size_t depth = 0;
    while (fd >= 0) {
        int sub = openat(fd, "a", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (sub < 0)
            break;
        close(fd);
        fd = sub;
        ++depth;
    }
    if (hasFile)
        *hasFile = fd >= 0 && faccessat(fd, "f", F_OK, AT_SYMLINK_NOFOLLOW) == 0;
    if (fd >= 0)
        close(fd);
    return depth;
}

// Removes a chain bottom-up without ever forming a long path.
void removeChain(int parentFd, const char* name)
{
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        removeChain(fd, "a");
        unlinkat(fd, "f", 0);
        close(fd);
    }
    unlinkat(parentFd, name, AT_REMOVEDIR);
}

class DeepTree : public EngineTest {
protected:
    void TearDown() override
    {
        for (const char* n : {"s", "d"})
            removeChain(AT_FDCWD, at(n).c_str());
        EngineTest::TearDown();
    }
};

// A chain whose bottom file's path is exactly the limit is copied and
// removed whole; one level more is refused with ENAMETOOLONG for that
// entry alone, and nothing shallower is lost.
TEST_F(DeepTree, ToThePathLimitAndPastIt)
{
    makeDir(at("s"));
    // path of the file: at("s") + 2 * depth + 2 bytes
    size_t depth = (kPathMax - at("s").size() - 2) / 2;
    std::string bottom = makeChain(at("s"), depth);
    ASSERT_LE(bottom.size(), kPathMax);
    Recorder r;
    CopyParams p = r.params(copyRecursive);
    uint32_t flags = copyTree(at("s"), at("d"), p);
    EXPECT_FALSE(flags & copyFailed) << (r.errors.empty() ? "" : r.errors[0].first);
    bool hasFile = false;
    EXPECT_EQ(chainDepth(at("d"), &hasFile), depth);
    EXPECT_TRUE(hasFile);

    RemoveRecorder rr;
    EXPECT_FALSE(rr.run(at("d"), rmRecursive | rmEmptyDirs) & rmFailed);
    EXPECT_FALSE(exists(at("d")));

    // Two levels more: the bottom file's path passes the limit.
    removeChain(AT_FDCWD, at("s").c_str());
    makeDir(at("s"));
    makeChain(at("s"), depth + 2);
    Recorder r2;
    CopyParams p2 = r2.params(copyRecursive);
    flags = copyTree(at("s"), at("d"), p2);
    EXPECT_TRUE(flags & copyFailed);
    ASSERT_FALSE(r2.errors.empty());
    for (const auto& [path, err] : r2.errors)
        EXPECT_EQ(err, ENAMETOOLONG) << path;
    EXPECT_GE(chainDepth(at("d")), depth);
    bool srcHasFile = false;
    EXPECT_EQ(chainDepth(at("s"), &srcHasFile), depth + 2);
    EXPECT_TRUE(srcHasFile);

    RemoveRecorder rr2;
    flags = rr2.run(at("s"), rmRecursive | rmEmptyDirs);
    EXPECT_TRUE(flags & rmFailed);
    ASSERT_FALSE(rr2.errors.empty());
    EXPECT_EQ(rr2.errors[0].second, ENAMETOOLONG);
}

// Out of descriptors, the run says why (EMFILE) and loses nothing.
TEST_F(DeepTree, TooFewDescriptorsIsReportedAsSuch)
{
    makeDir(at("s"));
    makeChain(at("s"), 120);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(openFds() + 60);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    Recorder r;
    CopyParams p = r.params(copyRecursive | copyMove);
    sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
    uint32_t flags = copyTree(at("s"), at("d"), p);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(flags & copyFailed);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].second, EMFILE) << r.errors[0].first;
    bool hasFile = false;
    EXPECT_EQ(chainDepth(at("s"), &hasFile), 120u);
    EXPECT_TRUE(hasFile);
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
