// A copy killed part way: whatever moment the process dies at, the name the
// copy is for holds nothing or what it held before, never a part of the
// copy; what is left is a temporary file of ours, which the next run into
// that directory removes. And a write the system refuses (a file size
// limit) keeps an old destination whole.
//
// Each copy runs in a child process that stops itself (SIGSTOP) at a chosen
// point: after a chosen number of bytes (its progress callback), or just
// before a chosen system call (the syscall layer's hook). The parent looks
// at the file system while the child is held there, kills it, and looks
// again; no timing is involved.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <climits>

#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

constexpr int64_t kSourceSize = 16 << 20;
constexpr int64_t kStopAtByte = 1 << 20;

std::string sourceData()
{
    std::string data(static_cast<size_t>(kSourceSize), '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return data;
}

// The names in a directory that the engine's temporary files have.
std::vector<std::string> tempsIn(const std::string& dir)
{
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            if (cpyIsTempName(e->d_name))
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

size_t entriesIn(const std::string& dir)
{
    size_t n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            n += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
        closedir(d);
    }
    return n;
}

off_t sizeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A pid that belonged to a process that has ended (and was reaped).
pid_t deadPid()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status;
    waitpid(pid, &status, 0);
    return pid;
}

uint32_t stopAtByte(int64_t done, int64_t, void*)
{
    if (done >= kStopAtByte)
        raise(SIGSTOP);
    return 0;
}

void stopHere()
{
    raise(SIGSTOP);
}

enum class StopAt { Data, BeforeTimes, BeforeName };

// Whether this file system has unnamed files (O_TMPFILE): a copy to a new
// name then leaves nothing at all when killed.
bool hasUnnamedFiles(const std::string& dir)
{
    int fd = open(dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Kills and reaps a child that a failed assertion left held.
struct Child {
    pid_t pid = 0;
    ~Child() { end(); }
    int end()
    {
        int status = 0;
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = 0;
        return status;
    }
};

// Runs one copy in a child that stops where asked; returns its pid once it
// is held there (0 when it ended or failed to stop).
pid_t copyUntilStopped(const std::string& src, const std::string& dst, uint32_t flags,
                       bool otherFs, bool named, StopAt at)
{
    pid_t pid = fork();
    if (pid == 0) {
        sysFaultClear();
        cpyProgressIntervalMs = 0;
        cpyKeepTimes = true;
        if (otherFs)
            sysFaultAdd(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
        if (named)
            sysFaultAdd(SysCall::OpenUnnamed, 1, EOPNOTSUPP, LONG_MAX);
        if (at == StopAt::BeforeTimes)
            sysCallHookSet(SysCall::Utimes, 1, stopHere);
        else if (at == StopAt::BeforeName)
            sysCallHookSet((flags & copyOverwrite) ? SysCall::Rename : SysCall::Place, 1, stopHere);
        CopyParams p;
        p.flags = flags;
        if (at == StopAt::Data)
            p.progress = stopAtByte;
        Entry s(src), d(dst);
        uint32_t result = RecursiveCopy(s, d, &p);
        _exit(result & (copyFailed | copyAbort) ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, WUNTRACED) != pid)
        return 0;
    if (!WIFSTOPPED(status)) {
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the copy ended without stopping, status " << status;
        return 0;
    }
    return pid;
}

class CopyInterrupt : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        savedStale_ = cpyStaleTempSeconds;
        savedKeep_ = cpyKeepTimes;
    }
    void TearDown() override
    {
        cpyStaleTempSeconds = savedStale_;
        cpyKeepTimes = savedKeep_;
        EngineTest::TearDown();
    }

private:
    int savedStale_ = 60;
    bool savedKeep_ = true;
};

TEST_F(CopyInterrupt, KilledCopyLeavesNothingPartialUnderTheName)
{
    const std::string data = sourceData();
    struct Case {
        const char* what;
        bool old;      // an older file waits at the destination ("Overwrite Existing")
        bool move;     // a move to another file system, which copies
    };
    const Case cases[] = {
        {"copy to a new name", false, false},
        {"copy over an old file", true, false},
        {"move to another file system", false, true},
        {"move over an old file on another file system", true, true},
    };
    const struct {
        const char* what;
        StopAt at;
    } stops[] = {
        {"in the data", StopAt::Data},
        {"data written, before its times", StopAt::BeforeTimes},
        {"complete, before it takes its name", StopAt::BeforeName},
    };
    makeDir(at("src"));
    makeDir(at("dst"));
    const bool unnamedHere = hasUnnamedFiles(at("dst"));
    for (const Case& c : cases) {
        for (bool named : {false, true}) {
            for (const auto& stop : stops) {
                SCOPED_TRACE(std::string(c.what) + (named ? ", named temporary file" : "") +
                             ", killed " + stop.what);
                removeTree(at("dst"));
                makeDir(at("dst"));
                writeFile(at("src/big.iso"), data);
                if (c.old)
                    writeFile(at("dst/big.iso"), "the old one");
                uint32_t flags = (c.old ? copyOverwrite : 0) | (c.move ? copyMove : 0);
                Child child;
                child.pid = copyUntilStopped(at("src/big.iso"), at("dst/big.iso"), flags, c.move,
                                             named, stop.at);
                ASSERT_GT(child.pid, 0);
                // A replacement is renamed over the old file, so it has a name
                // while it is written; so has any copy where there are no
                // unnamed files.
                const bool leavesTemp = c.old || named || !unnamedHere;
                // Held there, then killed: the same picture both times.
                for (bool killed : {false, true}) {
                    SCOPED_TRACE(killed ? "killed" : "held");
                    if (killed) {
                        int status = child.end();
                        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                    }
                    if (c.old) {
                        EXPECT_EQ(readFile(at("dst/big.iso")), "the old one");
                    } else {
                        EXPECT_FALSE(exists(at("dst/big.iso")))
                            << "a part under the real name: " << sizeOf(at("dst/big.iso")) << " bytes";
                    }
                    EXPECT_EQ(sizeOf(at("src/big.iso")), kSourceSize) << "the source was touched";
                    std::vector<std::string> temps = tempsIn(at("dst"));
                    ASSERT_EQ(temps.size(), leavesTemp ? 1u : 0u) << describe(snapshot(at("dst")));
                    if (leavesTemp) {
                        off_t part = sizeOf(at("dst/" + temps[0]));
                        if (stop.at == StopAt::Data) {
                            EXPECT_GE(part, kStopAtByte);
                            EXPECT_LT(part, kSourceSize);
                        } else {
                            EXPECT_EQ(part, kSourceSize);
                        }
                    }
                    EXPECT_EQ(entriesIn(at("dst")), (c.old ? 1u : 0u) + temps.size());
                }
                EXPECT_EQ(readFile(at("src/big.iso")), data);

                // The next run into the directory finds the leftover of a dead
                // process and removes it, and copies.
                cpyStaleTempSeconds = 0;
                sysFaultClear();
                Recorder rec;
                CopyParams p = rec.params(copyOverwrite);
                uint32_t after = copyTree(at("src/big.iso"), at("dst/big.iso"), p);
                EXPECT_FALSE(after & (copyFailed | copyAbort));
                EXPECT_EQ(tempsIn(at("dst")), std::vector<std::string>{});
                EXPECT_EQ(readFile(at("dst/big.iso")), data);
                EXPECT_EQ(entriesIn(at("dst")), 1u);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Only what is plainly a dead run's temporary file goes: a name of the
// exact shape, a plain file of the user's, whose process is gone, and
// whose status has not changed for cpyStaleTempSeconds.
TEST_F(CopyInterrupt, SweepRemovesOnlyTheLeftoversOfDeadRuns)
{
    const std::string dead = std::to_string(deadPid());
    const std::string alive = std::to_string(getppid());
    struct Row {
        std::string name;
        char kind;  // 'f' file, 'l' link, 'd' directory, 'p' pipe, 'o' someone else's file
        bool removed;
    };
    std::vector<Row> rows = {
        {".vantor-copy." + dead + ".Ab3xZ9", 'f', true},
        {".vantor-copy." + dead + ".zzzzzz", 'f', true},
        {".vantor-copy." + alive + ".Ab3xZ9", 'f', false},
        {".vantor-copy." + dead + ".Lnk000", 'l', false},
        {".vantor-copy." + dead + ".Dir000", 'd', false},
        {".vantor-copy." + dead + ".Pip000", 'p', false},
        {".vantor-copy." + dead + ".abc", 'f', false},
        {".vantor-copy." + dead + ".abcdefg", 'f', false},
        {".vantor-copy." + dead + ".ab-def", 'f', false},
        {".vantor-copy.x" + dead + ".abcdef", 'f', false},
        {".vantor-copy..abcdef", 'f', false},
        {"vantor-copy." + dead + ".abcdef", 'f', false},
        {".vantor-save." + dead + ".abcdef", 'f', false},
        {"big.iso.vantor-copy." + dead + ".abcdef", 'f', false},
    };
    if (geteuid() == 0)
        rows.push_back({".vantor-copy." + dead + ".Other0", 'o', false});
    writeFile(at("victim"), "precious");
    auto plant = [&](const std::string& dir) {
        for (const Row& r : rows) {
            std::string path = dir + "/" + r.name;
            switch (r.kind) {
            case 'f':
            case 'o':
                writeFile(path, "leftover");
                if (r.kind == 'o') {
                    ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
                }
                break;
            case 'l':
                makeLink(at("victim"), path);
                break;
            case 'd':
                makeDir(path);
                break;
            case 'p':
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                break;
            }
        }
    };
    writeFile(at("f"), "data");
    makeDir(at("tree"));
    writeFile(at("tree/g"), "more");
    for (int stale : {3600, 0}) {
        SCOPED_TRACE("stale after " + std::to_string(stale) + " s");
        removeTree(at("dst"));
        makeDir(at("dst"));
        makeDir(at("dst/tree"));
        plant(at("dst"));
        plant(at("dst/tree"));
        cpyStaleTempSeconds = stale;
        Recorder rec;
        CopyParams p = rec.params(copyRecursive);
        copyTree(at("f"), at("dst/f"), p);
        copyTree(at("tree"), at("dst/tree"), p);  // merged into: swept as well
        EXPECT_FALSE(p.flags & copyFailed);
        for (const char* dir : {"dst", "dst/tree"}) {
            for (const Row& r : rows) {
                bool gone = stale == 0 && r.removed;
                EXPECT_EQ(exists(at(std::string(dir) + "/" + r.name)), !gone) << dir << "/" << r.name;
            }
        }
        EXPECT_EQ(readFile(at("victim")), "precious");
        EXPECT_EQ(readFile(at("dst/f")), "data");
        EXPECT_EQ(readFile(at("dst/tree/g")), "more");
    }
}

// A write the system refuses part way (the file size limit, EFBIG) ends the
// run as a failed write and removes the part; an old destination stays
// whole and a moved source stays where it was.
TEST_F(CopyInterrupt, RefusedWriteKeepsTheOldDestination)
{
    const std::string data = sourceData();
    struct Case {
        const char* what;
        bool old;
        bool move;
        bool readWrite;  // copy_file_range refused: the buffer path
        bool named;      // no unnamed files: a named temporary file
    };
    const Case cases[] = {
        {"new name", false, false, false, false},
        {"new name, named temporary file", false, false, false, true},
        {"over an old file", true, false, false, false},
        {"over an old file, by read/write", true, false, true, false},
        {"move over an old file on another file system", true, true, false, false},
        {"move to another file system, named temporary file", false, true, false, true},
    };
    writeFile(at("big.iso"), data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(at("dst"));
        makeDir(at("dst"));
        if (c.old)
            writeFile(at("dst/big.iso"), "the old one");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim = {1 << 20, 1 << 20};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
                _exit(100);
            sysFaultClear();
            if (c.move)
                sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
            if (c.readWrite)
                sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
            if (c.named)
                sysFaultAdd(SysCall::OpenUnnamed, 1, EOPNOTSUPP, LONG_MAX);
            CopyParams p;
            p.flags = (c.old ? copyOverwrite : 0) | (c.move ? copyMove : 0);
            Entry s(at("big.iso")), d(at("dst/big.iso"));
            uint32_t flags = RecursiveCopy(s, d, &p);
            int err = errno;
            if ((flags & (copyWriteFailed | copyAbort)) != (copyWriteFailed | copyAbort))
                _exit(101);
            _exit(err == EFBIG ? 0 : 102);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "100: no limit, 101: not a failed write, 102: not EFBIG";
        if (c.old) {
            EXPECT_EQ(readFile(at("dst/big.iso")), "the old one");
        } else {
            EXPECT_FALSE(exists(at("dst/big.iso")));
        }
        EXPECT_EQ(entriesIn(at("dst")), c.old ? 1u : 0u) << describe(snapshot(at("dst")));
        EXPECT_EQ(readFile(at("big.iso")), data);
    }
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
