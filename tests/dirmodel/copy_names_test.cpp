// Hostile names: every byte but '/' and NUL may be in a name, and the
// engines pass names to nothing that could read them as anything else.
#include "copy_testutil.h"

namespace vantor {
namespace copytest {
namespace {

class HostileNames : public EngineTest {
protected:
    const std::vector<std::string> names_ = {
        "with blank",   "new\nline",     "tab\there",   "quote's",  "double\"quote",
        "-leading",     "--",            "\xff\xfe\x80 not utf-8", "*",   "[a-z]?",
        ".hidden",      "..dots",        "back\\slash", "$(echo no)", "semi;colon",
        " leading blank", "trailing blank ", "%s%n",
    };

    void build(const std::string& top)
    {
        makeDir(top);
        for (const auto& n : names_) {
            writeFile(top + "/" + n, "file " + n, 0640);
            makeDir(top + "/dir " + n);
            writeFile(top + "/dir " + n + "/" + n, "inner " + n);
            makeLink(n, top + "/link " + n);
        }
    }
};

TEST_F(HostileNames, CopyMoveAndRemoveKeepEveryName)
{
    build(at("src"));
    Snapshot before = snapshot(at("src"));
    ASSERT_EQ(before.size(), 1 + 4 * names_.size());

    Recorder rec;
    CopyParams p = rec.params(copyRecursive | copySameRights);
    uint32_t flags = copyTree(at("src"), at("copy"), p);
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_EQ(snapshot(at("copy")), before);
    EXPECT_EQ(snapshot(at("src")), before);
    // The callbacks get the names exactly as they are.
    bool seen = false;
    for (const auto& s : rec.shown)
        seen |= s == at("src/new\nline") + " -> " + at("copy/new\nline");
    EXPECT_TRUE(seen);

    // A move that has to copy, entry by entry.
    sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, 1000000);
    Recorder rec2;
    CopyParams p2 = rec2.params(copyRecursive | copySameRights | copyMove);
    flags = copyTree(at("src"), at("moved"), p2);
    sysFaultClear();
    EXPECT_FALSE(flags & copyFailed);
    EXPECT_FALSE(exists(at("src")));
    EXPECT_EQ(snapshot(at("moved")), before);

    // Patterns that name exactly one of them.
    RemoveRecorder rm;
    flags = rm.run(at("moved"), rmRecursive | rmEmptyDirs, "*", "-leading");
    EXPECT_TRUE(flags & rmFailed);  // the kept file keeps its directory
    Snapshot left = snapshot(at("moved"));
    EXPECT_EQ(left.size(), 4u) << describe(left);
    EXPECT_TRUE(left.count("-leading"));
    EXPECT_TRUE(rm.errors.empty());

    RemoveRecorder rm2;
    flags = rm2.run(at("copy"), rmRecursive | rmEmptyDirs);
    EXPECT_EQ(flags, static_cast<uint32_t>(rmRecursive | rmEmptyDirs));
    EXPECT_FALSE(exists(at("copy")));
}

TEST_F(HostileNames, TopLevelPathsWithOddNames)
{
    for (const auto& n : names_) {
        writeFile(at(n), "x " + n);
        Recorder rec;
        CopyParams p = rec.params(0);
        copyTree(at(n), at("copy of " + n), p);
        EXPECT_EQ(readFile(at("copy of " + n)), "x " + n) << n;
        RemoveRecorder rm;
        EXPECT_EQ(rm.run(at("copy of " + n), 0) & rmFailed, 0u) << n;
        EXPECT_FALSE(exists(at("copy of " + n))) << n;
    }
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
