// Behaviour of the remove engine: options, patterns, answers, and that it
// never leaves the tree it was given.
#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

// The tree made here has eleven nodes counting its top: four directories and seven files. Tests
// below compare against that 11, so an entry added to makeTree has to be carried into those counts
// and into the rows that list what is left.
class RemoveTest : public EngineTest {
protected:
    // src/ { a.c, b.o, keep.h, sub/ { c.c, d.o, deep/ { e.o } }, only/ { f.o } }
    void makeTree()
    {
        // Parents come before their children because makeDir is a plain mkdir. It also fails on a
        // directory that exists, so t must be gone before makeTree is called again.
        makeDir(at("t"));
        writeFile(at("t/a.c"), "a");
        writeFile(at("t/b.o"), "b");
        writeFile(at("t/keep.h"), "h");
        makeDir(at("t/sub"));
        writeFile(at("t/sub/c.c"), "c");
        writeFile(at("t/sub/d.o"), "d");
        makeDir(at("t/sub/deep"));
        writeFile(at("t/sub/deep/e.o"), "e");
        makeDir(at("t/only"));
        writeFile(at("t/only/f.o"), "f");
    }
};

// Each row runs on a fresh tree and checks three things apart from each other: what is left, how
// many errors were called back, and whether rmFailed came back. They do not go together: with
// "*.o" the files a.c, keep.h and c.c stay, which sets rmFailed though onError was never called.
TEST_F(RemoveTest, OptionsAndPatterns)
{
    struct Row {
        const char* what;
        uint32_t flags;
        const char* remove;
        // The keep pattern wins over the remove pattern. With "*.c" and "a*" the file a.c matches
        // both and stays, while sub/c.c matches the first alone and goes.
        const char* keep;
        std::vector<std::string> left;  // what stays of t, sorted like a snapshot
        size_t errors;
        bool failed;
    } rows[] = {
        {"recursive, everything", rmRecursive | rmEmptyDirs, "*", "", {}, 0, false},
        {"recursive without empty dirs", rmRecursive, "*", "",
         {"", "only", "sub", "sub/deep"}, 0, false},
        {"not recursive: a full directory is an error", rmEmptyDirs, "*", "",
         {"", "a.c", "b.o", "keep.h", "only", "only/f.o", "sub", "sub/c.c", "sub/d.o",
          "sub/deep", "sub/deep/e.o"},
         1, true},
        {"remove pattern *.o", rmRecursive | rmEmptyDirs, "*.o", "",
         {"", "a.c", "keep.h", "sub", "sub/c.c"}, 0, true},
        {"keep pattern *.h", rmRecursive | rmEmptyDirs, "*", "*.h", {"", "keep.h"}, 0, true},
        {"both patterns", rmRecursive | rmEmptyDirs, "*.c", "a*",
         {"", "a.c", "b.o", "keep.h", "only", "only/f.o", "sub", "sub/d.o", "sub/deep",
          "sub/deep/e.o"},
         0, true},
        {"empty remove pattern removes all", rmRecursive | rmEmptyDirs, "", "", {}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The row before may have left part of its tree, on which makeDir would fail. In the first
        // row t does not exist yet and removeTree returns at once.
        removeTree(at("t"));
        makeTree();
        RemoveRecorder rec;
        uint32_t flags = rec.run(at("t"), row.flags, row.remove, row.keep);
        std::vector<std::string> left;
        // A snapshot is a map, so its keys come out in byte order and the expected lists have to
        // be written in that order. A tree that is gone gives an empty snapshot, which is what the
        // rows with {} expect.
        for (const auto& [rel, node] : snapshot(at("t")))
            left.push_back(rel);
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(rec.errors.size(), row.errors);
        EXPECT_EQ((flags & rmFailed) != 0, row.failed) << std::hex << flags;
        EXPECT_FALSE(flags & rmAbort);
    }
}

// One recorder serves the first three runs, so the single error found at the end also shows that
// removing the file and the empty directory reported nothing.
TEST_F(RemoveTest, SingleEntries)
{
    writeFile(at("f"), "x");
    makeDir(at("empty"));
    makeDir(at("full"));
    writeFile(at("full/x"), "x");
    RemoveRecorder rec;
    EXPECT_EQ(rec.run(at("f"), rmEmptyDirs) & rmFailed, 0u);
    EXPECT_FALSE(exists(at("f")));
    EXPECT_EQ(rec.run(at("empty"), rmEmptyDirs) & rmFailed, 0u);
    EXPECT_FALSE(exists(at("empty")));
    // Without rmRecursive the engine does not go into the directory; the refusal comes as
    // ENOTEMPTY for the directory, and the file in it is untouched.
    EXPECT_TRUE(rec.run(at("full"), rmEmptyDirs) & rmFailed);
    EXPECT_TRUE(exists(at("full/x")));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].second, ENOTEMPTY);
    // A directory without "Remove empty Directories" simply stays.
    RemoveRecorder rec2;
    EXPECT_EQ(rec2.run(at("full"), 0), 0u);
    EXPECT_TRUE(rec2.errors.empty());
    // A path that does not exist is an error of that path.
    RemoveRecorder rec3;
    EXPECT_TRUE(rec3.run(at("nothing"), rmEmptyDirs | rmRecursive) & rmFailed);
    ASSERT_EQ(rec3.errors.size(), 1u);
    EXPECT_EQ(rec3.errors[0], std::make_pair(at("nothing"), ENOENT));
}

// The answers are scripted by base name and a file not listed gets rmYes. A row names just the
// entries whose fate it fixes: after an abort at b.o it says nothing about a.c or sub.
TEST_F(RemoveTest, AskForEveryFile)
{
    struct Row {
        std::map<std::string, uint32_t> answers;  // the rest: rmYes
        std::vector<std::string> mustStay, mustGo;
        bool aborted, failed;
        // A skipped file costs one error for each directory above it that cannot go. Keeping b.o
        // blocks t alone, which makes 1; keeping sub/c.c blocks sub and then t, which makes 2.
        size_t errors;
    } rows[] = {
        {{}, {}, {"", "a.c", "b.o", "sub", "sub/c.c"}, false, false, 0},
        // Continue keeps the file; its directory then cannot go and is reported.
        {{{"b.o", rmSkip}}, {"", "b.o"}, {"a.c", "sub"}, false, true, 1},
        {{{"c.c", rmSkip}}, {"", "sub", "sub/c.c"}, {"a.c", "b.o"}, false, true, 2},
        {{{"b.o", rmAbort}}, {"", "b.o"}, {}, true, false, 0},
    };
    for (const Row& row : rows) {
        removeTree(at("t"));
        makeDir(at("t"));
        writeFile(at("t/a.c"), "a");
        writeFile(at("t/b.o"), "b");
        makeDir(at("t/sub"));
        writeFile(at("t/sub/c.c"), "c");
        RemoveRecorder rec;
        rec.answerFor = row.answers;
        uint32_t flags = rec.run(at("t"), rmAskEach | rmRecursive | rmEmptyDirs);
        Snapshot left = snapshot(at("t"));
        for (const auto& rel : row.mustStay)
            EXPECT_TRUE(left.count(rel)) << rel;
        for (const auto& rel : row.mustGo)
            EXPECT_FALSE(left.count(rel)) << rel;
        // Abort and failure are told apart: the row that aborts expects rmAbort without rmFailed
        // and with no error recorded.
        EXPECT_EQ((flags & rmAbort) != 0, row.aborted);
        EXPECT_EQ((flags & rmFailed) != 0, row.failed);
        EXPECT_EQ(rec.errors.size(), row.errors);
        EXPECT_FALSE(flags & rmSkip);  // never returned
        // The number of questions is left open, since a run that aborts may ask fewer; at least
        // one must have been asked in each row.
        EXPECT_EQ(rec.asked.size() >= 1, true);
    }
}

// The directory outside lies beside t, so no run is given it directly. It can be reached only
// through the links, and its file must survive each run.
TEST_F(RemoveTest, LinksAreRemovedAsLinks)
{
    makeDir(at("outside"));
    writeFile(at("outside/precious"), "p");
    makeDir(at("t"));
    makeLink(at("outside"), at("t/dirlink"));
    makeLink(at("outside/precious"), at("t/filelink"));
    // Here the link is itself the path given to the engine, where the other two are met while
    // walking t.
    makeLink(at("outside"), at("toplink"));
    RemoveRecorder rec;
    EXPECT_EQ(rec.run(at("toplink"), rmRecursive | rmEmptyDirs) & rmFailed, 0u);
    EXPECT_EQ(rec.run(at("t"), rmRecursive | rmEmptyDirs) & rmFailed, 0u);
    // exists uses lstat, so a link left behind would be seen whatever became of its target.
    EXPECT_FALSE(exists(at("toplink")));
    EXPECT_FALSE(exists(at("t")));
    EXPECT_EQ(readFile(at("outside/precious")), "p");
    // With a trailing slash the path names the link itself, not its target.
    makeLink(at("outside"), at("again"));
    rec.run(at("again/"), rmRecursive | rmEmptyDirs);
    EXPECT_EQ(readFile(at("outside/precious")), "p");
}

TEST_F(RemoveTest, ProgressSeesEveryPathAndStopEndsTheRun)
{
    makeTree();
    RemoveRecorder rec;
    rec.run(at("t"), rmRecursive | rmEmptyDirs);
    // Eleven visits mean one for each node of the tree. This count holds because EngineTest sets
    // the progress interval to 0; with pacing some paths would be passed over.
    EXPECT_EQ(rec.visited.size(), 11u);
    EXPECT_EQ(rec.visited[0], at("t"));

    removeTree(at("t"));
    makeTree();
    RemoveRecorder stop;
    // Visits count from 0, so 3 is the fourth one: rmAbort is answered there, and the list must
    // hold four paths and no fifth.
    stop.abortAtVisit = 3;
    uint32_t flags = stop.run(at("t"), rmRecursive | rmEmptyDirs);
    EXPECT_TRUE(flags & rmAbort);
    EXPECT_EQ(stop.visited.size(), 4u);
    EXPECT_TRUE(exists(at("t")));
}

TEST_F(RemoveTest, ProgressIsPacedButTheFirstPathIsShown)
{
    // SetUp has put this global to 0 and TearDown puts back the value from before the test, so it
    // can be changed here without a restore.
    cpyProgressIntervalMs = 50;
    makeDir(at("t"));
    for (int i = 0; i < 300; ++i)
        writeFile(at("t/f" + std::to_string(i)), "x");
    RemoveRecorder rec;
    rec.run(at("t"), rmRecursive | rmEmptyDirs);
    EXPECT_FALSE(exists(at("t")));
    ASSERT_GE(rec.visited.size(), 1u);
    EXPECT_EQ(rec.visited[0], at("t"));
    // There are 301 paths to visit, the top and 300 files. At one report in 50 ms, a hundred
    // reports would take about five seconds, far longer than removing these files should need.
    EXPECT_LT(rec.visited.size(), 100u);
}

// Two refusals with different codes: EPERM for a path that leads to the root, EINVAL for one whose
// last component is "." or "..".
TEST_F(RemoveTest, RootAndDotPathsAreNeverRemoved)
{
    // Flags that could not remove anything even if the refusal were missing.
    for (const char* root : {"/", "//", "/.."}) {
        RemoveRecorder rec;
        uint32_t flags = rec.run(root, 0);
        EXPECT_TRUE(flags & rmFailed) << root;
        ASSERT_EQ(rec.errors.size(), 1u) << root;
        EXPECT_EQ(rec.errors[0].second, EPERM) << root;
    }
    makeTree();
    for (const char* dot : {"t/.", "t/sub/..", "t/./"}) {
        RemoveRecorder rec;
        // Full flags are used here because the tree is a scratch one. If a refusal failed, the
        // node count below would drop from eleven.
        uint32_t flags = rec.run(at(dot), rmRecursive | rmEmptyDirs);
        EXPECT_TRUE(flags & rmFailed) << dot;
        ASSERT_EQ(rec.errors.size(), 1u) << dot;
        EXPECT_EQ(rec.errors[0].second, EINVAL) << dot;
        EXPECT_EQ(snapshot(at("t")).size(), 11u) << dot;
    }
}

TEST_F(RemoveTest, PathBeyondTheLimitIsReportedAndTheRunGoesOn)
{
    std::string deep = at("t");
    makeDir(deep);
    writeFile(deep + "/first", "x");
    // Each step adds 61 bytes and the last one starts at kPathMax - 101 at most, so deep ends
    // between kPathMax - 100 and kPathMax - 40. That leaves room for "/short" but not for a slash
    // and a name of 200 bytes.
    while (deep.size() + 100 < kPathMax) {
        deep += "/" + std::string(60, 'd');
        makeDir(deep);
    }
    // A full path past the system's limit can only be made relative to its
    // directory.
    std::string longName(200, 'n');
    {
        int dfd = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dfd, 0);
        // The 200 byte name is legal as a single component; what passes the limit is the full
        // path, and openat never sees that.
        int fd = openat(dfd, longName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "far", 3), 3);
        close(fd);
        close(dfd);
    }
    writeFile(deep + "/short", "near");
    RemoveRecorder rec;
    uint32_t flags = rec.run(at("t"), rmRecursive | rmEmptyDirs);
    EXPECT_TRUE(flags & rmFailed);
    EXPECT_FALSE(flags & rmAbort);
    ASSERT_GE(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].second, ENAMETOOLONG);
    EXPECT_GT(rec.errors[0].first.size(), kPathMax);
    // The neighbour of the long name is gone, which shows that the run went on in the same
    // directory after the error.
    EXPECT_FALSE(exists(deep + "/short"));
    EXPECT_FALSE(exists(at("t/first")));
    int dfd = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dfd, 0);
    struct stat st {};
    EXPECT_EQ(fstatat(dfd, longName.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);  // kept
    EXPECT_EQ(st.st_size, 3);
    close(dfd);
}

TEST_F(RemoveTest, UnreadableDirectoryIsReported)
{
    makeTree();
    sysFaultSet(SysCall::Open, 2, EACCES);  // the parent, then t itself
    RemoveRecorder rec;
    uint32_t flags = rec.run(at("t"), rmRecursive | rmEmptyDirs);
    EXPECT_TRUE(flags & rmFailed);
    ASSERT_GE(rec.errors.size(), 1u);
    // The error must name t itself with the injected code, and not some entry below it.
    EXPECT_EQ(rec.errors[0], std::make_pair(at("t"), EACCES));
    // The snapshot reads the directory with opendir directly. All eleven nodes remain, since a
    // directory that cannot be listed must not lose anything.
    EXPECT_EQ(snapshot(at("t")).size(), 11u);
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
