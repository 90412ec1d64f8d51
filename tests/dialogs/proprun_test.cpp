// The Properties run model over real scratch trees: merging, the size
// summary, and the change with its options, its questions and its faults.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "dialogs/model/proprun.h"
#include "dirmodel/direntry.h"
#include "dirmodel/syscalls.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

// Runs the properties code over small real directory trees and compares the modes, owners, counts
// and messages it leaves behind. A run starts with a PropRequest given to PropRunner::propStart,
// which calls back into a PropRecorder that logs what it is told and hands out scripted answers.
// The expected modes are written as differences from the tree as built, so an entry that should
// stay untouched is checked too. Faults set for system calls outlive a single call, so the fixture
// clears them before and after each test. Tables whose rows change the files rebuild the tree for
// every row. The functions that only compute masks or split text are tested without a tree.
mode_t modeOf(const std::string& path) {
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is never taken for its target. A path
    // that cannot be read gives 0xffff, which lies above 07777 and so cannot equal an expected
    // mode.
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xffff;
}

// Answers are taken from the front of two queues. An empty queue answers Yes to a question and
// Skip to an error, so a test that scripts nothing runs on past both. Nothing is reset between
// runs, so a test that reuses the view must clear what it compares.
struct PropRecorder : PropRunView {
    std::vector<std::string> asked, errors, shown;
    std::deque<RunAnswer> askAnswers, errorAnswers;
    // Called after the path is logged and before the answer is returned, which lets a test alter
    // the tree between the question and the change.
    std::function<void(const std::string&)> onAsk;
    int dispatches = 0;
    int stopAtDispatch = 0;  // 0: never

    RunAnswer propAsk(const std::string& path) override {
        asked.push_back(path);
        if (onAsk) onAsk(path);
        if (askAnswers.empty()) return RunAnswer::Yes;
        RunAnswer a = askAnswers.front();
        askAnswers.pop_front();
        return a;
    }
    RunAnswer propError(const std::string& path, const std::string& reason) override {
        errors.push_back(path + ": " + reason);
        if (errorAnswers.empty()) return RunAnswer::Skip;
        RunAnswer a = errorAnswers.front();
        errorAnswers.pop_front();
        return a;
    }
    void propViewFile(const std::string& path) override { shown.push_back(path); }
    // The counter is raised before the comparison, so the first call compares 1 and a
    // stopAtDispatch of 0 never matches. With 2, the first call returns false and the second true.
    bool propDispatch() override { return ++dispatches == stopAtDispatch; }
};

// t/            0755
//   a.sh        0644
//   b.txt       0644
//   sub/        0755
//     c.sh      0644
//   link     -> ../outside (0600, outside the tree)
//   dirlink  -> ../outdir  (holding in 0600)
class PropRunTest : public ::testing::Test {
protected:
    // Some tables call this by hand after emptying the scratch directory, so it must not rely on
    // running only once.
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        sysFaultClear();
        mkdir(tmp.at("t").c_str(), 0755);
        mkdir(tmp.at("t/sub").c_str(), 0755);
        mkdir(tmp.at("outdir").c_str(), 0755);
        for (const char* f : {"t/a.sh", "t/b.txt", "t/sub/c.sh"}) {
            writeFile(tmp.at(f), "x");
            chmod(tmp.at(f).c_str(), 0644);
        }
        writeFile(tmp.at("outside"), "o");
        chmod(tmp.at("outside").c_str(), 0600);
        writeFile(tmp.at("outdir/in"), "i");
        chmod(tmp.at("outdir/in").c_str(), 0600);
        // Link targets are resolved from the directory holding the link, so both lead out of t to
        // entries beside it. A run that followed them would show up as a changed mode there.
        symlink("../outside", tmp.at("t/link").c_str());
        symlink("../outdir", tmp.at("t/dirlink").c_str());
        // mkdir has its mode cut by the umask, so the directories are set again explicitly. Under
        // a umask of 077 they would otherwise start as 0700.
        chmod(tmp.at("t").c_str(), 0755);
        chmod(tmp.at("t/sub").c_str(), 0755);
        chmod(tmp.at("outdir").c_str(), 0755);
    }
    void TearDown() override { sysFaultClear(); }

    // The names stay relative and go with baseDir. The two masks together cover all nine ordinary
    // bits: a set of 0640 gives a clear of 0137, and a set of 0 clears everything. The set-id and
    // sticky bits are in neither mask.
    PropRequest request(std::vector<std::string> rels, uint32_t flags, uint16_t set) {
        PropRequest r;
        for (auto& rel : rels) r.paths.push_back(rel);
        r.baseDir = tmp.path();
        r.flags = flags;
        // Every box given a state: each entry gets exactly `set`.
        r.rights = {set, static_cast<uint16_t>(0777 & ~set)};
        return r;
    }
    // The entries outside t are included so that a change leaking through a link is noticed. The
    // links themselves are left out.
    std::map<std::string, mode_t> modes() {
        std::map<std::string, mode_t> m;
        for (const char* f : {"t", "t/a.sh", "t/b.txt", "t/sub", "t/sub/c.sh", "outside", "outdir",
                              "outdir/in"})
            m[f] = modeOf(tmp.at(f));
        return m;
    }
    TempDir tmp;
    StepClock clock;
    PropRecorder view;
};

TEST(PropSplitFiles, QuotedNamesComeBackWhole) {
    struct Row {
        const char* text;
        std::vector<std::string> paths;
    };
    // Blanks in a row separate only once, and adjoining quoted pieces form one name, as in
    // 'it'\''s' giving it's. Empty text gives no path, while an empty pair of quotes gives one
    // empty path. Command substitutions are kept as plain text, and only the $'...' form turns \n,
    // \t or \x01 into the character.
    const Row rows[] = {
        {"", {}},
        {"a b  c", {"a", "b", "c"}},
        {"'x y' z", {"x y", "z"}},
        {"'it'\\''s' \"d q\"", {"it's", "d q"}},
        {"'$(touch pwned)' '-rf' 'a\nb'", {"$(touch pwned)", "-rf", "a\nb"}},
        {"back\\ slash \"a\\\"b\"", {"back slash", "a\"b"}},
        {"''", {""}},
        {"$'a\\nb' $'t\\tq\\'s\\\\' $'\\x01x' c$'\\n'd", {"a\nb", "t\tq's\\", "\x01x", "c\nd"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(propSplitFiles(r.text), r.paths);
    }
}

TEST_F(PropRunTest, MergedBitsShowWhatAnyHasAndSkipWhereTheyDiffer) {
    struct Row {
        std::vector<mode_t> modes;
        uint16_t set, keep;
    };
    // set is the union of the modes and keep holds the bits on which the files disagree. For 0644
    // and 0600 the union is 0644 and the difference 0044. Equal modes such as 0751 twice leave
    // keep at 0.
    const Row rows[] = {
        {{0644}, 0644, 0},
        {{0644, 0600}, 0644, 0044},
        {{0600, 0644, 0600}, 0644, 0044},
        // a first file without any bit must not hide the difference
        {{0000, 0644}, 0644, 0644},
        {{0751, 0751}, 0751, 0},
    };
    for (const Row& r : rows) {
        std::vector<std::string> paths;
        for (size_t i = 0; i < r.modes.size(); ++i) {
            std::string p = tmp.at("m" + std::to_string(i));
            writeFile(p, "m");
            chmod(p.c_str(), r.modes[i]);
            paths.push_back(p);
        }
        // With null for the last two arguments the owner and group texts are plain decimal ids,
        // which the checks below rely on.
        PropMerged m = propMergeFiles(paths, nullptr, nullptr);
        EXPECT_EQ(m.setMask, r.set) << std::oct << r.modes[0];
        EXPECT_EQ(m.keepMask, r.keep) << std::oct << r.modes[0];
        EXPECT_EQ(m.owners, std::to_string(getuid()));  // once, not once per file
        EXPECT_EQ(m.groups, std::to_string(getgid()));
    }
    // A listed link shows what it points to; a missing path is counted apart.
    PropMerged m = propMergeFiles({tmp.at("t/link"), tmp.at("nothing")}, nullptr, nullptr);
    // 0600 is the mode of the file outside; the link's own mode would read 0777 on Linux. The
    // missing path adds no bits to the union.
    EXPECT_EQ(m.setMask, 0600);
    EXPECT_EQ(m.unreadable, 1);
}

TEST(PropNewMode, SpecialBitsStayAndUntouchedBitsStay) {
    struct Row {
        mode_t cur;
        uint16_t set, clear;
        mode_t want;
    };
    // The result is the current mode with set added and clear removed. For 0640 with set 0600 and
    // clear 0133, the bits 0044 are in neither mask, so the group keeps its read bit and others
    // still have none.
    const Row rows[] = {
        {0644, 0700, 0077, 0700},
        {04755, 0700, 0077, 04700},  // set-user-id kept
        {02775, 0750, 0027, 02750},  // set-group-id of a shared directory kept
        {01777, 0755, 0022, 01755},  // sticky bit of /tmp-like directories kept
        {0640, 0600, 0133, 0640},    // bits in neither mask as they were
        {0600, 0600, 0133, 0600},
        {0777, 0, 0777, 0},
        {0644, 0002, 0, 0646},       // a file gets only the bit asked for
        {0755, 0, 0100, 0655},
        {04644, 0, 0, 04644},        // nothing asked: nothing changes
    };
    for (const Row& r : rows)
        EXPECT_EQ(propNewMode(r.cur, PropBits{r.set, r.clear}), r.want)
            << std::oct << r.cur << " +" << r.set << " -" << r.clear;
}

TEST(PropChangedBits, OnlyWhatTheUserChangedIsDone) {
    struct Row {
        const char* name;
        uint16_t shownSet, shownKeep, boxSet, boxKeep;
        uint16_t set, clear;
    };
    // A bit still under Skip in boxKeep is never done. Otherwise it is done when its box differs
    // from what was shown, or when its Skip was taken away. From 0755 to 0771 the difference is
    // 0024: 0020 is newly on and goes to set, 0004 is gone and goes to clear. Taking Skip off 0040
    // counts even with the box unmoved, and the box then decides between set and clear.
    const Row rows[] = {
        {"untouched", 0755, 0, 0755, 0, 0, 0},
        {"other write ticked on", 0755, 0, 0757, 0, 0002, 0},
        {"owner execute ticked off", 0755, 0, 0655, 0, 0, 0100},
        {"on and off at once", 0755, 0, 0771, 0, 0020, 0004},
        {"everything off", 0755, 0, 0, 0, 0, 0755},
        {"a bit the files differ in stays", 0644, 0044, 0644, 0044, 0, 0},
        {"its Skip cleared with the box on", 0644, 0044, 0644, 0004, 0040, 0},
        {"its Skip cleared with the box off", 0644, 0044, 0604, 0004, 0, 0040},
        {"Skip ticked on a changed box", 0644, 0, 0646, 0002, 0, 0},
        {"a differing bit changed under its Skip", 0644, 0044, 0600, 0044, 0, 0},
    };
    for (const Row& r : rows) {
        PropBits b = propChangedBits(r.shownSet, r.shownKeep, r.boxSet, r.boxKeep);
        EXPECT_EQ(b.set, r.set) << r.name;
        EXPECT_EQ(b.clear, r.clear) << r.name;
    }
}

// As the dialog does it: the boxes filled from the listed directory, some
// ticked on or off, Start with Recursive. Every entry below keeps the bits
// nobody touched, whatever mode the directory itself has.
TEST_F(PropRunTest, RecursiveChangeDoesOnlyWhatWasTickedToEveryEntrysOwnMode) {
    struct Tick {
        uint16_t on, off;
    };
    struct Row {
        const char* name;
        Tick tick;
        std::map<std::string, mode_t> want;  // the rest as made
    };
    // m/ 0755 holding files and directories of mixed modes.
    const std::map<std::string, mode_t> made = {
        {"m", 0755},         {"m/a.txt", 0644},    {"m/b", 0600},        {"m/run", 0755},
        {"m/suid", 04755},   {"m/ro", 0444},       {"m/sub", 0700},      {"m/sub/y.txt", 0644},
        {"m/sub/w", 0666},   {"m/open", 0777},     {"m/sticky", 01777},
    };
    // Each row lists only the entries whose mode really moves. With other write on, m/sub/w,
    // m/open and m/sticky already have 0002 and are absent. With group write on and other read
    // off, m/b goes from 0600 to 0620, since it had no other read to lose.
    const Row rows[] = {
        {"other write on", {0002, 0},
         {{"m", 0757}, {"m/a.txt", 0646}, {"m/b", 0602}, {"m/run", 0757}, {"m/suid", 04757},
          {"m/ro", 0446}, {"m/sub", 0702}, {"m/sub/y.txt", 0646}}},
        {"owner execute off", {0, 0100},
         {{"m", 0655}, {"m/run", 0655}, {"m/suid", 04655}, {"m/sub", 0600}, {"m/open", 0677},
          {"m/sticky", 01677}}},
        {"group write on, other read off", {0020, 0004},
         {{"m", 0771}, {"m/a.txt", 0660}, {"m/b", 0620}, {"m/run", 0771}, {"m/suid", 04771},
          {"m/ro", 0460}, {"m/sub", 0720}, {"m/sub/y.txt", 0660}, {"m/sub/w", 0662},
          {"m/open", 0773}, {"m/sticky", 01773}}},
        {"group and other read and execute off", {0, 0055},
         {{"m", 0700}, {"m/a.txt", 0600}, {"m/run", 0700}, {"m/suid", 04700}, {"m/ro", 0400},
          {"m/sub/y.txt", 0600}, {"m/sub/w", 0622}, {"m/open", 0722}, {"m/sticky", 01722}}},
        {"nothing ticked", {0, 0}, {}},
        // Other Write was off already: ticking it off again changes nothing.
        {"every box of others off", {0, 0007},
         {{"m", 0750}, {"m/a.txt", 0640}, {"m/run", 0750}, {"m/suid", 04750}, {"m/ro", 0440},
          {"m/sub/y.txt", 0640}, {"m/sub/w", 0662}, {"m/open", 0772}, {"m/sticky", 01772}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        runtest::removeTree(tmp.at("m"));
        // The directories are made with 0700 so that entries can be created in them, and the modes
        // from the table come afterwards. That map is sorted, so walking it backwards reaches
        // m/sub/y.txt before m/sub, and m last.
        mkdir(tmp.at("m").c_str(), 0700);
        mkdir(tmp.at("m/sub").c_str(), 0700);
        mkdir(tmp.at("m/sticky").c_str(), 0700);
        for (const char* f : {"m/a.txt", "m/b", "m/run", "m/suid", "m/ro", "m/sub/y.txt",
                              "m/sub/w", "m/open"})
            writeFile(tmp.at(f), "x");
        // Deepest first, so that no directory is closed before its entries.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ASSERT_EQ(chmod(tmp.at(it->first).c_str(), it->second), 0) << it->first;

        // Only the listed directory is merged, not what lies below it. That is why keepMask is 0
        // although the entries differ among themselves.
        PropMerged shown = propMergeFiles({tmp.at("m")}, nullptr, nullptr);
        ASSERT_EQ(shown.setMask, 0755);
        ASSERT_EQ(shown.keepMask, 0);
        // These are the boxes as they stand after ticking: 0755 with 0020 on and 0004 off gives
        // 0771. For every box of others off they give 0750, which differs from 0755 by 0005 only,
        // so 0002 is not cleared and m/sub/w ends as 0662 rather than 0660.
        const uint16_t boxes = static_cast<uint16_t>((shown.setMask | r.tick.on) & ~r.tick.off);
        // The rights built from this 0 would clear all nine bits, so the next line must replace
        // them before the run.
        PropRequest q = request({"m"}, propChangeRights | walkRecursive, 0);
        q.rights = propChangedBits(shown.setMask, shown.keepMask, boxes, 0);
        view.errors.clear();
        PropRunner runner(view, clock.fn());
        RunOutcome o = runner.propStart(q);
        EXPECT_EQ(o.end, RunEnd::Succeeded) << o.message;
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(view.errors.empty()) << view.errors.front();
        std::map<std::string, mode_t> want = made;
        for (const auto& w : r.want) want[w.first] = w.second;
        for (const auto& w : want)
            EXPECT_EQ(modeOf(tmp.at(w.first)), w.second) << w.first << " " << std::oct << w.second;
        if (r.want.empty()) {
            EXPECT_EQ(runner.tally().changed, 0);
        }
    }
}

TEST_F(PropRunTest, SizeSummaryCountsInSlicesAndStops) {
    mkdir(tmp.at("s").c_str(), 0755);
    writeFile(tmp.at("s/a"), std::string(1000, 'a'));
    writeFile(tmp.at("s/b"), std::string(2000, 'b'));
    writeFile(tmp.at("s/c"), std::string(500, 'c'));
    symlink("/etc/passwd", tmp.at("s/l").c_str());
    // The budget only slices the work, so all three must reach the same text. The size is 1000 +
    // 2000 + 500 = 3500 bytes, with a kByte of 1000 bytes. The link adds to the links and nothing
    // to the size.
    for (size_t budget : {size_t(1), size_t(2), size_t(1000)}) {
        PropSizeCount c;
        ASSERT_TRUE(c.start({"s"}, tmp.path()));
        int steps = 0;
        while (!c.step(budget)) ++steps;
        EXPECT_EQ(propSizeText(c.sizes()),
                  "Directories:   1, Files:    3, Links:   1, Size:  3.500 kBytes");
        // steps counts the calls that returned false, meaning not finished. The directory, three
        // files and the link make five entries, so one at a time needs at least four such calls
        // before the last.
        if (budget == 1) {
            EXPECT_GE(steps, 4);
        }
    }
    // Linked directories are counted as links, never entered.
    PropSizeCount c;
    ASSERT_TRUE(c.start({tmp.at("t")}, ""));
    while (!c.step(1)) {
    }
    EXPECT_EQ(c.sizes().dirs, 2);
    EXPECT_EQ(c.sizes().files, 3);
    EXPECT_EQ(c.sizes().links, 2);
    // Stopped half way, the figures reached so far stay and the count ends.
    ASSERT_TRUE(c.start({tmp.at("t")}, ""));
    // The tree holds seven entries: two directories, three files and two links. A budget of 2
    // therefore ends well before the end.
    c.step(2);
    c.stop();
    EXPECT_FALSE(c.running());
    // After stop the count reports itself finished even with budget to spare, and the sum below
    // stays under seven.
    EXPECT_TRUE(c.step(100));
    EXPECT_LT(c.sizes().dirs + c.sizes().files + c.sizes().links, 7);
    EXPECT_FALSE(c.start({}, ""));
}

TEST_F(PropRunTest, OptionsDecideWhatChanges) {
    const mode_t O = 0644, D = 0755;  // as made
    struct Row {
        const char* name;
        std::vector<std::string> paths;
        uint32_t flags;
        uint16_t set;
        const char* enclose;
        const char* ignore;
        const char* dirFilter;
        std::map<std::string, mode_t> want;  // the rest stays as made
    };
    const uint32_t R = propChangeRights;
    // The enclose pattern does not hold back directories: with *.sh both t and t/sub still change
    // while t/b.txt does not. The rows with walkNoDirAction still go down into t/sub unless a
    // pattern rules its file out. A link met inside the tree leaves its target alone, but a link
    // that was listed itself passes the change on.
    const Row rows[] = {
        {"whole tree", {"t"}, R | walkRecursive, 0700, "*", "", "",
         {{"t", 0700}, {"t/a.sh", 0700}, {"t/b.txt", 0700}, {"t/sub", 0700}, {"t/sub/c.sh", 0700}}},
        {"listed only", {"t"}, R, 0700, "*", "", "", {{"t", 0700}}},
        {"directories only", {"t"}, R | walkRecursive | walkDirsOnly, 0750, "*", "", "",
         {{"t", 0750}, {"t/sub", 0750}}},
        {"skip directories", {"t"}, R | walkRecursive | walkNoDirAction, 0600, "*", "", "",
         {{"t/a.sh", 0600}, {"t/b.txt", 0600}, {"t/sub/c.sh", 0600}}},
        {"enclose", {"t"}, R | walkRecursive, 0700, "*.sh", "", "",
         {{"t", 0700}, {"t/a.sh", 0700}, {"t/sub", 0700}, {"t/sub/c.sh", 0700}}},
        {"ignore", {"t"}, R | walkRecursive | walkNoDirAction, 0600, "*", "*.sh", "",
         {{"t/b.txt", 0600}}},
        {"directory filter", {"t"}, R | walkRecursive | walkNoDirAction, 0600, "*", "", "*.txt",
         {{"t/b.txt", 0600}}},
        {"listed link acts on its target", {"t/link"}, R, 0640, "*", "", "", {{"outside", 0640}}},
        {"listed link skipped", {"t/link"}, R | walkNoLinks, 0640, "*", "", "", {}},
        {"two listed", {"t/a.sh", "t/sub/c.sh"}, R, 0400, "*", "", "",
         {{"t/a.sh", 0400}, {"t/sub/c.sh", 0400}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The hooks are called by hand to give every row a fresh tree. removeTree takes away the
        // scratch directory itself, so it must exist again before SetUp can fill it.
        TearDown();
        runtest::removeTree(tmp.path());
        mkdir(tmp.path().c_str(), 0700);
        SetUp();
        view.errors.clear();
        PropRequest q = request(r.paths, r.flags, r.set);
        q.enclose = r.enclose;
        q.ignore = r.ignore;
        q.dirFilter = r.dirFilter;
        PropRunner runner(view, clock.fn());
        RunOutcome o = runner.propStart(q);
        EXPECT_EQ(o.end, RunEnd::Succeeded) << o.message;
        std::map<std::string, mode_t> want = {{"t", D},        {"t/a.sh", O}, {"t/b.txt", O},
                                              {"t/sub", D},    {"t/sub/c.sh", O},
                                              {"outside", 0600}, {"outdir", D}, {"outdir/in", 0600}};
        for (const auto& w : r.want) want[w.first] = w.second;
        std::map<std::string, mode_t> got = modes();
        for (const auto& w : want) EXPECT_EQ(got[w.first], w.second) << w.first << std::oct;
        EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    }
}

TEST_F(PropRunTest, RecursiveRunKeepsStickyAndSetIdBits) {
    chmod(tmp.at("t/sub").c_str(), 01777);
    chmod(tmp.at("t/a.sh").c_str(), 04755);
    chmod(tmp.at("t").c_str(), 02775);
    PropRunner runner(view, clock.fn());
    // 0750 becomes set 0750 and clear 0027, and neither touches the upper bits: 01777 turns into
    // 01750, 04755 into 04750 and 02775 into 02750.
    RunOutcome o = runner.propStart(request({"t"}, propChangeRights | walkRecursive, 0750));
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(modeOf(tmp.at("t/sub")), 01750u);
    EXPECT_EQ(modeOf(tmp.at("t/a.sh")), 04750u);
    EXPECT_EQ(modeOf(tmp.at("t")), 02750u);
}

TEST_F(PropRunTest, OwnerAndGroupInsideTheTreeNeverFollowLinks) {
    if (geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    struct stat before;
    // The owner of this one file serves as the expected value for outdir and outdir/in too, since
    // SetUp makes all three in the same process.
    ASSERT_EQ(stat(tmp.at("outside").c_str(), &before), 0);
    PropRequest q = request({"t"}, propChangeOwner | propChangeGroup | propChangeRights | walkRecursive,
                            0700);
    q.uid = 4321;
    q.gid = 4322;
    PropRunner runner(view, clock.fn());
    RunOutcome o = runner.propStart(q);
    EXPECT_EQ(o.end, RunEnd::Succeeded) << (view.errors.empty() ? "" : view.errors.front());
    // The links are in the list because they do get the new owner themselves. lstat is needed
    // here, as stat would report the untouched targets.
    for (const char* f : {"t", "t/a.sh", "t/sub/c.sh", "t/link", "t/dirlink"}) {
        struct stat st;
        ASSERT_EQ(lstat(tmp.at(f).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u) << f;
        EXPECT_EQ(st.st_gid, 4322u) << f;
    }
    for (const char* f : {"outside", "outdir", "outdir/in"}) {
        struct stat st;
        ASSERT_EQ(stat(tmp.at(f).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, before.st_uid) << f;
        EXPECT_EQ(st.st_gid, before.st_gid) << f;
    }
    EXPECT_EQ(modeOf(tmp.at("outside")), 0600u);
    EXPECT_EQ(modeOf(tmp.at("outdir/in")), 0600u);
    EXPECT_TRUE(view.errors.empty());
    // A set-user-id program given to another owner with its rights changed
    // keeps the bit, though the system takes it away on the change of owner.
    chmod(tmp.at("t/sub/c.sh").c_str(), 04755);
    q.paths = {"t/sub/c.sh"};
    q.uid = 4000;
    q.gid = -1;
    // The bit survives only if the new mode is worked out from the 04755 read before the owner
    // changes and is written after that change. In the other order the run would start from 0755
    // and end at 0750.
    q.rights = {0750, 0027};
    EXPECT_EQ(runner.propStart(q).end, RunEnd::Succeeded);
    EXPECT_EQ(modeOf(tmp.at("t/sub/c.sh")), 04750u);
    // A name that is not a known user leaves the owner (-1), the group still changes.
    q.paths = {"t/b.txt"};
    q.uid = -1;
    q.gid = 77;
    EXPECT_EQ(runner.propStart(q).end, RunEnd::Succeeded);
    struct stat st;
    ASSERT_EQ(lstat(tmp.at("t/b.txt").c_str(), &st), 0);
    // 4321 was given to this file by the first, recursive run, so finding it again shows that -1
    // left the owner alone.
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 77u);
}

TEST_F(PropRunTest, DirectorySwappedForALinkMidRunIsRefused) {
    // Asked about t/sub (after it was classified), the directory is
    // replaced by a link to outdir: the run must not go there.
    view.onAsk = [&](const std::string& path) {
        // The original directory lives on as moved with c.sh inside, so its mode can still be
        // checked. An ASSERT in here leaves only the lambda, not the test.
        if (path == tmp.at("t/sub")) {
            ASSERT_EQ(rename(tmp.at("t/sub").c_str(), tmp.at("moved").c_str()), 0);
            ASSERT_EQ(symlink("../outdir", tmp.at("t/sub").c_str()), 0);
        }
    };
    PropRunner runner(view, clock.fn());
    RunOutcome o = runner.propStart(
        request({"t"}, propChangeRights | walkRecursive | walkConfirm, 0700));
    // The recorder answers the error with Skip, so the refusal costs one entry and the run still
    // ends as succeeded.
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    ASSERT_EQ(view.errors.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason after the path is left open.
    EXPECT_EQ(view.errors[0].rfind(tmp.at("t/sub") + ": ", 0), 0u) << view.errors[0];
    EXPECT_EQ(modeOf(tmp.at("outdir")), 0755u);
    EXPECT_EQ(modeOf(tmp.at("outdir/in")), 0600u);
    EXPECT_EQ(modeOf(tmp.at("moved/c.sh")), 0644u);
    EXPECT_EQ(modeOf(tmp.at("t/a.sh")), 0700u);
}

TEST_F(PropRunTest, ConfirmSkipsASubtreeAndCancelAborts) {
    // Yes for t, Skip for t/a.sh, t/b.txt changed, Skip for t/sub (and all below).
    view.askAnswers = {RunAnswer::Yes, RunAnswer::Skip, RunAnswer::Yes, RunAnswer::Skip};
    // The four answers are used up in the order of the questions. walkNoLinks keeps link and
    // dirlink from being asked about, which would otherwise take answers meant for other entries.
    PropRunner runner(view, clock.fn());
    RunOutcome o = runner.propStart(
        request({"t"}, propChangeRights | walkRecursive | walkConfirm | walkNoLinks, 0700));
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    EXPECT_EQ(view.asked, (std::vector<std::string>{tmp.at("t"), tmp.at("t/a.sh"), tmp.at("t/b.txt"),
                                                    tmp.at("t/sub")}));
    EXPECT_EQ(modeOf(tmp.at("t")), 0700u);
    EXPECT_EQ(modeOf(tmp.at("t/a.sh")), 0644u);
    EXPECT_EQ(modeOf(tmp.at("t/b.txt")), 0700u);
    EXPECT_EQ(modeOf(tmp.at("t/sub")), 0755u);
    EXPECT_EQ(modeOf(tmp.at("t/sub/c.sh")), 0644u);

    for (RunAnswer stop : {RunAnswer::Cancel, RunAnswer::Closed}) {
        view.asked.clear();
        view.askAnswers = {RunAnswer::Yes, stop};
        o = runner.propStart(request({"t"}, propChangeRights | walkRecursive | walkConfirm, 0600));
        EXPECT_EQ(o.end, RunEnd::Aborted);
        EXPECT_EQ(o.message, "Changing the permissions of the selected files aborted");
        EXPECT_EQ(view.asked.size(), 2u);
        // 0700 is left from the run above. This run asks for 0600, so the old value shows that it
        // ended before reaching the file.
        EXPECT_EQ(modeOf(tmp.at("t/b.txt")), 0700u);
    }
}

TEST_F(PropRunTest, FailedChangesAreReportedAndTheAnswerDecides) {
    struct Row {
        RunAnswer answer;
        RunEnd end;
        mode_t lastFile;  // t/sub/c.sh, after the failure on t/a.sh
    };
    for (Row r : {Row{RunAnswer::Skip, RunEnd::Succeeded, 0600},
                  Row{RunAnswer::Cancel, RunEnd::Aborted, 0644},
                  Row{RunAnswer::Closed, RunEnd::Aborted, 0644}}) {
        TearDown();
        runtest::removeTree(tmp.path());
        mkdir(tmp.path().c_str(), 0700);
        SetUp();
        view.errors.clear();
        view.errorAnswers = {r.answer};
        // This must come after SetUp, which clears faults. With directories left unchanged, the
        // first change of mode in the run falls on t/a.sh.
        sysFaultSet(SysCall::Chmod, 1, EPERM);  // t/a.sh (directories are skipped)
        PropRunner runner(view, clock.fn());
        RunOutcome o = runner.propStart(
            request({"t"}, propChangeRights | walkRecursive | walkNoDirAction, 0600));
        // A skipped failure still ends as Succeeded, so a caller learns of it from the tally and
        // not from the end value.
        EXPECT_EQ(o.end, r.end);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_EQ(view.errors[0], tmp.at("t/a.sh") + ": " + std::strerror(EPERM));
        EXPECT_EQ(modeOf(tmp.at("t/a.sh")), 0644u);
        EXPECT_EQ(modeOf(tmp.at("t/sub/c.sh")), r.lastFile);
        EXPECT_EQ(runner.tally().failed, 1);
    }
}

TEST_F(PropRunTest, FailedDirectoryIsNotEntered) {
    sysFaultSet(SysCall::Chmod, 2, EACCES);  // t, then t/sub (files skipped)
    PropRunner runner(view, clock.fn());
    RunOutcome o = runner.propStart(
        request({"t"}, propChangeRights | walkRecursive | walkDirsOnly, 0700));
    EXPECT_EQ(o.end, RunEnd::Succeeded);
    // The failure on t/sub does not undo the 0700 already given to t.
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind(tmp.at("t/sub") + ": ", 0), 0u);
    EXPECT_EQ(modeOf(tmp.at("t")), 0700u);
}

TEST_F(PropRunTest, StopWhileDispatchingEndsTheRun) {
    // Each reading moves the clock on by a full second, so the limit on how often the view is
    // served never holds a dispatch back.
    clock.step = 1000;  // every entry may dispatch
    view.stopAtDispatch = 2;
    PropRunner runner(view, clock.fn());
    RunOutcome o = runner.propStart(request({"t"}, propChangeRights | walkRecursive, 0700));
    EXPECT_EQ(o.end, RunEnd::Aborted);
    // One path is shown per dispatch, so the stop at the second leaves two. By then t has its new
    // mode, and t/sub/c.sh has not been reached.
    EXPECT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(modeOf(tmp.at("t")), 0700u);
    EXPECT_EQ(modeOf(tmp.at("t/sub/c.sh")), 0644u);
    EXPECT_FALSE(runner.busy());
}

TEST_F(PropRunTest, PatternThatDoesNotCompileChangesNothing) {
    for (const char* bad : {"[", "a[b"}) {
        // A set of 0 would strip all nine bits from t, so finding 0755 afterwards shows that the
        // pattern is checked before the first change.
        PropRequest q = request({"t"}, propChangeRights | walkRecursive, 0);
        q.enclose = bad;
        PropRunner runner(view, clock.fn());
        testing::internal::CaptureStderr();
        RunOutcome o = runner.propStart(q);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.end, RunEnd::Failed);
        // refused tells a run turned down at the start from one that failed on its way.
        EXPECT_TRUE(o.refused);
        EXPECT_EQ(err.rfind("propStart: ", 0), 0u);
        EXPECT_EQ(modeOf(tmp.at("t")), 0755u);
    }
}

}  // namespace
}  // namespace vantor
