// Faults that lost data: a link copied or moved onto the file it points to,
// and selecting patterns that do not compile.
#include <climits>

#include "copy_testutil.h"
#include "dirmodel/direntry.h"
#include "foundation/wildcard.h"

namespace vantor {
namespace copytest {
namespace {

// ---- a link onto what it points to ---------------------------------------------

class LinkOntoTarget : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeDir(at("docs"));
        makeDir(at("Desktop"));
        writeFile(at("docs/report"), "the only copy of the report");
        // The text of a relative link is resolved from the directory that holds the link:
        // Desktop/../docs/report is docs/report.
        makeLink("../docs/report", at("Desktop/report"));
    }
    // Had the link taken the place of its target, docs/report would be a link to "../docs/report",
    // that is to itself, and the text would be gone. lstat is needed to see this, as it reports
    // the link and does not follow it.
    void expectUntouched()
    {
        struct stat st;
        ASSERT_EQ(lstat(at("docs/report").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "docs/report was replaced";
        EXPECT_EQ(readFile(at("docs/report")), "the only copy of the report");
        EXPECT_EQ(linkOf(at("Desktop/report")), "../docs/report");
    }
};

// The cases share one tree without rebuilding it. That works because expectUntouched() has shown
// after each case that the file and the link are still as SetUp made them.
TEST_F(LinkOntoTarget, RefusedWhateverTheOptionsAndAnswers)
{
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t answer;
        bool otherFs;  // a move that cannot rename
    };
    const Case cases[] = {
        {"move", copyMove, copyYes, false},
        {"move answered All", copyMove, copyOverwrite, false},
        {"move across file systems", copyMove, copyYes, true},
        {"move with Overwrite Existing", copyMove | copyOverwrite, copyYes, false},
        {"copy answered Overwrite", 0, copyYes, false},
        {"copy with Overwrite Existing", copyOverwrite, copyYes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back the rename fault of the previous case, so that the plain moves can rename
        // again.
        sysFaultClear();
        // EXDEV is what a rename across file systems gives. It forces the move onto its other
        // path, copying and then removing the source, which has to refuse as well.
        if (c.otherFs)
            sysFaultSet(SysCall::RenameNoReplace, 1, EXDEV, LONG_MAX);
        Recorder r;
        r.overwriteDefault = c.answer;
        CopyParams p = r.params(c.flags);
        uint32_t flags = copyTree(at("Desktop/report"), at("docs/report"), p);
        EXPECT_TRUE(flags & copyFailed);
        // One report, naming the destination, with EINVAL: the refusal is an error and not a
        // silent skip.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].first, at("docs/report"));
        EXPECT_EQ(r.errors[0].second, EINVAL);
        expectUntouched();
    }
}

// A link whose target is the destination by another way (an absolute path,
// a link to a link) is refused the same way; a link pointing elsewhere
// still replaces the destination as asked.
TEST_F(LinkOntoTarget, ResolvedTargetDecidesNotTheText)
{
    // The first argument is the text of the link, the second the place where it is created.
    makeLink(at("docs/report"), at("Desktop/absolute"));
    makeLink("report", at("Desktop/chain"));  // -> Desktop/report -> docs/report
    makeDir(at("elsewhere"));
    makeLink("report", at("elsewhere/dangling"));  // at docs/report: a link to itself
    for (const char* name : {"Desktop/absolute", "Desktop/chain", "elsewhere/dangling"}) {
        SCOPED_TRACE(name);
        Recorder r;
        // With copyOverwrite set, existing files are to be replaced, so it is the check of the
        // target that protects docs/report here.
        CopyParams p = r.params(copyOverwrite);
        copyTree(at(name), at("docs/report"), p);
        EXPECT_EQ(r.errors.size(), 1u);
        expectUntouched();
    }
    // The counterpart: this link leads to another file, so replacing docs/report is what was asked
    // for. It must come last, because it destroys the file that expectUntouched() looks for.
    writeFile(at("docs/other"), "other");
    makeLink("../docs/other", at("Desktop/other"));
    Recorder r;
    CopyParams p = r.params(copyOverwrite);
    copyTree(at("Desktop/other"), at("docs/report"), p);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(linkOf(at("docs/report")), "../docs/other");
}

// ---- patterns that do not compile -------------------------------------------------

// Patterns a user can type that the matcher refuses. Only those the
// wildcard translation of the day still cannot compile are used; "[z-a]"
// is an empty range for any translation.
std::vector<const char*> badPatterns()
{
    std::vector<const char*> out;
    // Asking the matcher itself keeps the list right when its translation learns to accept one of
    // these patterns.
    for (const char* p : {"*.o[", "[z-a]*.o", "*.bak\\1", "core\\{"})
        if (!wildcardCompiles(p))
            out.push_back(p);
    return out;
}

class BadPattern : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeDir(at("proj"));
        writeFile(at("proj/thesis.tex"), "years of work");
        writeFile(at("proj/main.o"), "object");
        makeDir(at("proj/sub"));
        writeFile(at("proj/sub/notes"), "notes");
    }
};

TEST_F(BadPattern, RemoveRefusesAndTouchesNothing)
{
    // With an empty list the loops below would not run once and the test would pass without
    // checking anything.
    ASSERT_FALSE(badPatterns().empty());
    Snapshot before = snapshot(at("proj"));
    for (const char* bad : badPatterns()) {
        // As keep pattern the broken one is paired with "*" for removal. Ignoring it would then
        // take everything, thesis.tex included, so it must stop the run and not count as matching
        // nothing.
        for (bool asKeep : {false, true}) {
            SCOPED_TRACE(std::string(bad) + (asKeep ? " as keep pattern" : " as remove pattern"));
            RemoveRecorder r;
            uint32_t flags = r.run(at("proj"), rmRecursive | rmEmptyDirs, asKeep ? "*" : bad,
                                   asKeep ? bad : "");
            EXPECT_TRUE(flags & rmFailed);
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_EQ(r.errors[0].second, EINVAL);
            // In this report the first part carries the pattern, so the user can see which one was
            // refused.
            EXPECT_NE(r.errors[0].first.find(bad), std::string::npos) << r.errors[0].first;
            // The refusal comes before the walk starts, so no entry has been visited.
            EXPECT_TRUE(r.visited.empty());
            EXPECT_EQ(describe(snapshot(at("proj"))), describe(before));
        }
    }
}

TEST_F(BadPattern, CopyAndMoveRefuseAndTouchNothing)
{
    Snapshot before = snapshot(at("proj"));
    for (const char* bad : badPatterns()) {
        // which selects the include, ignore or list pattern; the other two keep the values that
        // params() gave them.
        for (int which = 0; which < 3; ++which) {
            for (uint32_t move : {0u, copyMove}) {
                SCOPED_TRACE(std::string(bad) + " in pattern " + std::to_string(which) +
                             (move ? " (move)" : " (copy)"));
                Recorder r;
                CopyParams p = r.params(copyRecursive | move);
                (which == 0 ? p.includePattern : which == 1 ? p.ignorePattern : p.listPattern) = bad;
                uint32_t flags = copyTree(at("proj"), at("out"), p);
                EXPECT_TRUE(flags & copyFailed);
                ASSERT_EQ(r.errors.size(), 1u);
                EXPECT_EQ(r.errors[0].second, EINVAL);
                EXPECT_NE(r.errors[0].first.find(bad), std::string::npos);
                EXPECT_TRUE(r.shown.empty());
                // Not even the destination directory may have been created by the time the pattern
                // is refused.
                EXPECT_FALSE(exists(at("out")));
                EXPECT_EQ(describe(snapshot(at("proj"))), describe(before));

                // CopyFile is called directly here, past copyTree, so it has to refuse a broken
                // pattern by itself. copyRecursive is left out, as a single file is copied.
                Recorder one;
                CopyParams q = one.params(move);
                (which == 0 ? q.includePattern : which == 1 ? q.ignorePattern : q.listPattern) = bad;
                Entry s(at("proj/thesis.tex")), d(at("thesis.copy"));
                EXPECT_TRUE(CopyFile(s, d, &q) & copyFailed);
                EXPECT_FALSE(exists(at("thesis.copy")));
                // Matters most for the move, where a wrong step would take away the source.
                EXPECT_TRUE(exists(at("proj/thesis.tex")));
            }
        }
    }
}

// Find and Properties act on what the walk's include and ignore patterns
// select: a broken one stops the walk before anything is visited.
TEST_F(BadPattern, WalkRefusesRatherThanWidens)
{
    // The callbacks capture nothing; they reach these counters through the userData pointer, so
    // seen has to live until the walk has returned.
    struct Seen {
        int visits = 0;
        int errors = 0;
        int err = 0;
    };
    for (const char* bad : badPatterns()) {
        for (bool asIgnore : {false, true}) {
            SCOPED_TRACE(bad);
            Seen seen;
            DirWalk w;
            (asIgnore ? w.ignorePattern : w.includePattern) = bad;
            w.visit = [](Udch*, Udch*, void* u) -> uint32_t {
                ++static_cast<Seen*>(u)->visits;
                return 0;
            };
            w.act = [](Udch*, Udch*, DirWalk*) -> uint32_t { return 0; };
            w.onError = [](Udch*, void* u) -> uint32_t {
                auto* s = static_cast<Seen*>(u);
                ++s->errors;
                // errno is saved inside the callback, before later library calls can overwrite it.
                s->err = errno;
                // The callback returns 0 and sets no stop flag of its own, so the walkStop
                // expected below comes from the walk itself.
                return 0;
            };
            w.userData = &seen;
            w.flags = walkRecursive;
            Entry top(at("proj"));
            // The same entry is passed for both arguments, since this walk has no separate
            // destination.
            uint32_t flags = dirRecursive(top, top, &w);
            EXPECT_TRUE(flags & walkStop);
            EXPECT_EQ(seen.visits, 0);
            EXPECT_EQ(seen.errors, 1);
            EXPECT_EQ(seen.err, EINVAL);
        }
    }
}

}  // namespace
}  // namespace copytest
}  // namespace vantor
