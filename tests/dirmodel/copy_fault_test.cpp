// Fault injection: every system call a copy, a move or a removal of a small
// tree makes is failed in turn (once, and from there on, as a full disk
// stays full), with each errno of a real failure. Whatever fails, nothing is
// lost: the source stays as it was (or, in a move, each entry is whole in
// one of the two places), the destination holds no partial or temporary
// file and keeps what it held, and a run that did not complete says so.
#include <algorithm>
#include <climits>

#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

struct Config {
    const char* name;
    bool move;
    bool existing;   // the destination exists, with files to replace
    bool readWrite;  // copy_file_range refused: the buffer path
    bool copying;    // a move that cannot rename (another file system)
};

const Config kConfigs[] = {
    {"copy", false, false, false, false},
    {"copy over existing", false, true, false, false},
    {"copy by read/write", false, false, true, false},
    {"copy over existing by read/write", false, true, true, false},
    {"move by rename", true, false, false, false},
    {"move by copying", true, false, false, true},
    {"move over existing by copying", true, true, false, true},
    {"move by copying, read/write", true, true, true, true},
};

const int kErrors[] = {ENOSPC, EIO, EACCES, EXDEV};

class FaultSweep : public EngineTest {
protected:
    // Thousands of trees are built and thrown away: on a memory file system
    // when there is one, as a disk mounted with online discard makes every
    // removal slow.
    std::string base() const { return shm_.ok() ? shm_.path() : tmp.path(); }
    std::string src() const { return base() + "/src"; }
    std::string dst() const { return base() + "/dst"; }
    TempDir shm_{"/dev/shm"};

    void buildTree(const Config& cfg)
    {
        removeTree(src());
        removeTree(dst());
        makeDir(src());
        writeFile(src() + "/a.txt", std::string(5000, 'a'));
        std::string big;
        for (int i = 0; i < 300 * 1024; ++i)
            big.push_back(static_cast<char>('0' + i % 71));
        writeFile(src() + "/b.bin", big, 0600);
        makeDir(src() + "/sub", 0750);
        writeFile(src() + "/sub/c.txt", "c contents");
        makeDir(src() + "/sub/deeper");
        writeFile(src() + "/sub/deeper/d.txt", "d contents", 0755);
        makeLink("a.txt", src() + "/link");
        makeLink("sub", src() + "/dirlink");
        makeDir(src() + "/empty");
        // A file with holes, copied segment by segment.
        {
            std::string part(1000, 's');
            int fd = open((src() + "/holes").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(pwrite(fd, part.data(), part.size(), 16 << 10), 1000);
            ASSERT_EQ(pwrite(fd, part.data(), part.size(), 40 << 10), 1000);
            ASSERT_EQ(ftruncate(fd, 64 << 10), 0);
            close(fd);
        }
        if (cfg.existing) {
            makeDir(dst());
            writeFile(dst() + "/a.txt", "old a");
            makeDir(dst() + "/sub", 0750);
            writeFile(dst() + "/sub/c.txt", "old c");
            writeFile(dst() + "/mine", "not the copy's");
            makeLink("elsewhere", dst() + "/link");
        }
    }

    void armBase(const Config& cfg)
    {
        sysFaultClear();
        if (cfg.copying)
            sysFaultAdd(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
        if (cfg.readWrite)
            sysFaultAdd(SysCall::CopyRange, 1, ENOSYS, LONG_MAX);
    }

    uint32_t run(const Config& cfg, Recorder& rec)
    {
        CopyParams p = rec.params(copyRecursive | copyOverwrite | copySameRights |
                                  (cfg.move ? copyMove : 0));
        return copyTree(src(), dst(), p);
    }

    // Checks what a run left; `what` names the fault for the messages.
    void check(const Config& cfg, const std::string& what, uint32_t flags, const Recorder& rec,
               const Snapshot& srcBefore, const Snapshot& dstBefore)
    {
        SCOPED_TRACE(std::string(cfg.name) + ": " + what);
        Snapshot srcNow = snapshot(src());
        Snapshot dstNow = snapshot(dst());
        bool failed = (flags & (copyFailed | copyAbort)) != 0;

        // The source: untouched by a copy; in a move only ever shrinking.
        if (!cfg.move) {
            EXPECT_EQ(srcNow, srcBefore) << describe(srcNow);
        } else {
            for (const auto& [rel, node] : srcNow) {
                auto it = srcBefore.find(rel);
                ASSERT_NE(it, srcBefore.end()) << "new in source: " << rel;
                if (node.type != 'd') {
                    EXPECT_EQ(node, it->second) << "changed in source: " << rel;
                }
            }
        }
        // The destination: every entry is the source's, or what was there.
        for (const auto& [rel, node] : dstNow) {
            if (node.type == 'd')
                continue;
            auto s = srcBefore.find(rel);
            auto d = dstBefore.find(rel);
            bool isCopy = s != srcBefore.end() && s->second.type == node.type &&
                          s->second.data == node.data;
            bool isOld = d != dstBefore.end() && d->second.type == node.type &&
                         d->second.data == node.data;
            EXPECT_TRUE(isCopy || isOld) << "partial or stray: [" << rel << "] "
                                         << node.data.size() << " bytes";
        }
        // Nothing the destination held is lost unless the copy replaced it.
        for (const auto& [rel, node] : dstBefore)
            if (!srcBefore.count(rel)) {
                EXPECT_TRUE(dstNow.count(rel)) << "lost from destination: " << rel;
            }
        // Nothing of the source is lost: whole in one place or the other.
        for (const auto& [rel, node] : srcBefore) {
            if (node.type == 'd')
                continue;
            bool inSrc = srcNow.count(rel) != 0;
            auto d = dstNow.find(rel);
            bool inDst = d != dstNow.end() && d->second.type == node.type &&
                         d->second.data == node.data;
            EXPECT_TRUE(inSrc || inDst) << "lost: " << rel;
            if (!failed) {
                EXPECT_TRUE(inDst) << "run said it completed, but missing: " << rel;
            }
        }
        if (!failed && cfg.move) {
            EXPECT_TRUE(srcNow.empty()) << "run said it completed:\n" << describe(srcNow);
        }
        for (const auto& [path, err] : rec.errors) {
            EXPECT_NE(err, 0) << "reported without a reason: " << path;
        }
        if (flags & copyWriteFailed) {
            EXPECT_TRUE(flags & copyAbort);
        }
    }

    void sweep(const Config& cfg)
    {
        buildTree(cfg);
        Snapshot srcBefore = snapshot(src());
        Snapshot dstBefore = snapshot(dst());
        // A clean run first: it must complete, and it tells how many calls
        // of each kind there are to fail.
        armBase(cfg);
        long counts[kSysCallKinds];
        {
            Recorder rec;
            uint32_t flags = run(cfg, rec);
            for (int k = 0; k < kSysCallKinds; ++k)
                counts[k] = sysCallCount(static_cast<SysCall>(k));
            EXPECT_FALSE(flags & (copyFailed | copyAbort)) << cfg.name;
            check(cfg, "no fault", flags, rec, srcBefore, dstBefore);
        }
        int fds = openFds();
        long runs = 0;
        for (int k = 0; k < kSysCallKinds; ++k) {
            SysCall kind = static_cast<SysCall>(k);
            if ((cfg.copying && kind == SysCall::RenameNoReplace) ||
                (cfg.readWrite && kind == SysCall::CopyRange))
                continue;  // the base fault takes every call of these
            for (long n = 1; n <= counts[k]; ++n) {
                for (int err : kErrors) {
                    for (bool sticky : {false, true}) {
                        // A full disk or a failing device stays so; the other
                        // errors are met once.
                        if (sticky && err != ENOSPC && err != EIO)
                            continue;
                        buildTree(cfg);
                        armBase(cfg);
                        sysFaultAdd(kind, n, err, sticky ? LONG_MAX : 1);
                        Recorder rec;
                        uint32_t flags = run(cfg, rec);
                        bool hit = sysFaultsHit() > 0;
                        sysFaultClear();
                        std::string what = std::string(sysCallName(kind)) + " #" +
                                           std::to_string(n) + (sticky ? " on" : "") + " " +
                                           std::strerror(err);
                        EXPECT_TRUE(hit) << what;
                        check(cfg, what, flags, rec, srcBefore, dstBefore);
                        EXPECT_EQ(openFds(), fds) << "descriptor leaked: " << what;
                        ++runs;
                        if (HasFailure())
                            return;  // one clear failure beats a thousand echoes
                    }
                }
            }
        }
        EXPECT_GT(runs, 100);
        RecordProperty("runs", static_cast<int>(runs));
    }
};

TEST_F(FaultSweep, Copy) { sweep(kConfigs[0]); }
TEST_F(FaultSweep, CopyOverExisting) { sweep(kConfigs[1]); }
TEST_F(FaultSweep, CopyByReadWrite) { sweep(kConfigs[2]); }
TEST_F(FaultSweep, CopyOverExistingByReadWrite) { sweep(kConfigs[3]); }
TEST_F(FaultSweep, MoveByRename) { sweep(kConfigs[4]); }
TEST_F(FaultSweep, MoveByCopying) { sweep(kConfigs[5]); }
TEST_F(FaultSweep, MoveOverExistingByCopying) { sweep(kConfigs[6]); }
TEST_F(FaultSweep, MoveByCopyingReadWrite) { sweep(kConfigs[7]); }

// The remove engine under the same treatment: whatever stays is whole, and a
// run that says it completed removed everything.
TEST_F(FaultSweep, Remove)
{
    Config cfg = kConfigs[0];
    buildTree(cfg);
    Snapshot before = snapshot(src());
    sysFaultClear();
    RemoveRecorder clean;
    EXPECT_EQ(clean.run(src(), rmRecursive | rmEmptyDirs) & (rmFailed | rmAbort), 0u);
    EXPECT_FALSE(exists(src()));
    long counts[kSysCallKinds];
    for (int k = 0; k < kSysCallKinds; ++k)
        counts[k] = sysCallCount(static_cast<SysCall>(k));
    int fds = openFds();
    for (int k = 0; k < kSysCallKinds; ++k) {
        SysCall kind = static_cast<SysCall>(k);
        for (long n = 1; n <= counts[k]; ++n) {
            for (int err : kErrors) {
                for (bool sticky : {false, true}) {
                    buildTree(cfg);
                    sysFaultSet(kind, n, err, sticky ? LONG_MAX : 1);
                    RemoveRecorder rec;
                    uint32_t flags = rec.run(src(), rmRecursive | rmEmptyDirs);
                    sysFaultClear();
                    SCOPED_TRACE(std::string(sysCallName(kind)) + " #" + std::to_string(n));
                    Snapshot now = snapshot(src());
                    for (const auto& [rel, node] : now) {
                        auto it = before.find(rel);
                        ASSERT_NE(it, before.end()) << rel;
                        if (node.type != 'd') {
                            EXPECT_EQ(node, it->second) << rel;
                        }
                    }
                    if (!(flags & (rmFailed | rmAbort))) {
                        EXPECT_TRUE(now.empty()) << describe(now);
                    }
                    else
                        EXPECT_FALSE(rec.errors.empty());
                    EXPECT_EQ(openFds(), fds);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// The recursive walk of Find and Properties: whatever call fails, the walk
// ends, holds no descriptor afterwards, and never visits anything outside
// the tree or twice.
TEST_F(FaultSweep, Walk)
{
    Config cfg = kConfigs[0];
    buildTree(cfg);
    struct Seen {
        std::vector<std::string> names;
    };
    auto walk = [&](Seen& seen) {
        DirWalk w;
        w.visit = [](Udch* e, Udch*, void* u) -> uint32_t {
            static_cast<Seen*>(u)->names.push_back(DirEntryOf(e)->name);
            return 0;
        };
        w.act = [](Udch*, Udch*, DirWalk*) -> uint32_t { return 0; };
        w.userData = &seen;
        w.flags = walkRecursive;
        Entry top(src());
        return dirRecursive(top, top, &w);
    };
    sysFaultClear();
    Seen all;
    walk(all);
    std::sort(all.names.begin(), all.names.end());
    ASSERT_EQ(all.names.size(), 11u);  // the top, its 7 entries, 3 below "sub"
    long counts[kSysCallKinds];
    for (int k = 0; k < kSysCallKinds; ++k)
        counts[k] = sysCallCount(static_cast<SysCall>(k));
    int fds = openFds();
    for (int k = 0; k < kSysCallKinds; ++k) {
        SysCall kind = static_cast<SysCall>(k);
        for (long n = 1; n <= counts[k]; ++n) {
            for (bool sticky : {false, true}) {
                SCOPED_TRACE(std::string(sysCallName(kind)) + " #" + std::to_string(n));
                sysFaultSet(kind, n, EIO, sticky ? LONG_MAX : 1);
                Seen seen;
                walk(seen);
                sysFaultClear();
                std::sort(seen.names.begin(), seen.names.end());
                EXPECT_TRUE(std::includes(all.names.begin(), all.names.end(), seen.names.begin(),
                                          seen.names.end()));
                EXPECT_EQ(std::adjacent_find(seen.names.begin(), seen.names.end()), seen.names.end());
                EXPECT_EQ(openFds(), fds);
                if (HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
