/*
 * Checks a text configuration store that is read into memory, edited there by section and key, and
 * written back on close only if it was modified. Most tests build a store over a given text, edit
 * it and compare the whole text, or read lines and fields back through the escaping rules. The
 * save tests cover links, file modes, failures half-way and leftover temporary files, some of them
 * in a child process with fewer rights or a file size limit. Tests that edit only in memory clear
 * the modified flag before closing, so that nothing is saved. Reading functions move the store's
 * cursor, so finding a section and then reading lines is an order the tests depend on.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "asuser.h"
#include "foundation/confstore.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

// Goes into the text of a store whose file does not exist yet, behind a line naming the file; an
// existing file is taken as it is.
const char* kHeader = "##\n## test file\n\n";

// Each test gets a directory of its own, which is why a test can count the entries in it to prove
// that no temporary file was left.
class ConfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vantor-conf-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/setup";
    }
    void TearDown() override
    {
        // Some tests take away the rights to the directory or file; they are given back first,
        // since rm could not empty the directory without them.
        std::string cmd = "chmod -R u+rwx '" + dir + "' && rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void spit(const std::string& p, const std::string& text)
    {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A store over the given text, as if read from a file.
    ConfStore* storeWith(const std::string& text)
    {
        // The text goes through a real file, so the store starts unmodified and closing it without
        // an edit writes nothing.
        spit(file, text);
        ConfStore* s = confOpen(file.c_str(), kHeader);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Reads from `from` to the end of the text and leaves the cursor there. Each line is copied as
    // it comes, so the result does not depend on how long a returned pointer stays valid.
    static std::vector<std::string> lines(ConfStore* s, int decode, long from = 0)
    {
        std::vector<std::string> out;
        s->cursor = from;
        while (const char* l = confReLine(s, decode))
            out.push_back(l);
        return out;
    }
    // Fields count from 0 and come back with their escapes resolved; a missing field fails the
    // test but still returns an empty string.
    static std::string field(const char* line, int index, char sep)
    {
        std::string f;
        EXPECT_TRUE(Ureadarg(line, f, index, sep)) << (line ? line : "(null)") << " #" << index;
        return f;
    }
    std::string dir, file;
};

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(ConfTest, UntouchedNewFileIsNeverCreated)
{
    ConfStore* s = confOpen(file.c_str(), kHeader);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data, "## Filename: " + file + "\n" + kHeader);
    EXPECT_FALSE(s->modified);
    // Closing succeeds although there is nothing to save; the generated header alone does not
    // count as a change.
    EXPECT_EQ(confClose(s), 1);
    EXPECT_NE(::access(file.c_str(), F_OK), 0);
}

TEST_F(ConfTest, NewFileWithOneLine)
{
    ConfStore* s = confOpen(file.c_str(), kHeader);
    const char* f[] = {"line", nullptr};
    // A count of -1 means that the fields run up to the null pointer.
    EXPECT_EQ(confAppend(s, ':', "A", -1, f), 1);
    EXPECT_EQ(confClose(s), 1);
    EXPECT_EQ(slurp(file), "## Filename: " + file + "\n" + kHeader + "[A]\nline\n");
}

TEST_F(ConfTest, OpenRefusesWhatItCannotRead)
{
    EXPECT_EQ(confOpen(dir.c_str(), kHeader), nullptr) << "a directory";
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and none will come here.
    EXPECT_EQ(confOpen(fifo.c_str(), kHeader), nullptr) << "a pipe must not hang the open";
    // One character longer than kPathMax, counting the leading slash.
    std::string longPath = "/" + std::string(kPathMax, 'x');
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(confOpen(longPath.c_str(), kHeader), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("confOpen: ", 0), 0u);
    EXPECT_EQ(confOpen(nullptr, kHeader), nullptr);
    EXPECT_EQ(confClose(nullptr), 0);
}

TEST_F(ConfTest, ReadsThroughLinkAndSavesThroughItKeepingTheLink)
{
    std::string target = dir + "/real";
    spit(target, "## old\n[A]\nk=v\n");
    // The target is relative to the link's directory and not to the working directory, so the save
    // has to resolve it from there.
    ASSERT_EQ(::symlink("real", file.c_str()), 0);  // relative link
    ConfStore* s = confOpen(file.c_str(), kHeader);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data, "## old\n[A]\nk=v\n");
    const char* f[] = {"k", "new"};
    confWrite(s, '=', "A", 2, f);
    EXPECT_EQ(confClose(s), 1);
    struct stat st;
    // lstat is needed to see the link itself; stat would report the target and could not tell
    // whether the link was replaced.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(slurp(target), "## old\n[A]\nk=new\n");
}

TEST_F(ConfTest, SavingThroughChainOfLinksAndDanglingLink)
{
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    spit(dir + "/sub/real", "x\n");
    ASSERT_EQ(::symlink((dir + "/sub/real").c_str(), (dir + "/hop").c_str()), 0);
    // Two hops of different kinds: `setup` points to "hop" by a relative name, and "hop" points to
    // sub/real by an absolute one.
    ASSERT_EQ(::symlink("hop", file.c_str()), 0);
    ConfStore* s = confOpen(file.c_str(), kHeader);
    ASSERT_NE(s, nullptr);
    confAddStr(s, "y\n", 0, 0);
    EXPECT_EQ(confClose(s), 1);
    EXPECT_EQ(slurp(dir + "/sub/real"), "y\nx\n");

    std::string dangling = dir + "/dangling";
    ASSERT_EQ(::symlink("created", dangling.c_str()), 0);
    s = confOpen(dangling.c_str(), "");
    ASSERT_NE(s, nullptr);
    confAddStr(s, "z\n", 0, 0);
    EXPECT_EQ(confClose(s), 1);
    // The save creates the missing target, while the header line still names the path that was
    // opened.
    EXPECT_EQ(slurp(dir + "/created"), "z\n## Filename: " + dangling + "\n");

    std::string loop = dir + "/loop";
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    s = new ConfStore;  // a loop cannot be opened; give it a store to save
    // A path and the modified flag are enough to make confClose attempt a save, which then has to
    // fail on the loop.
    s->path = loop;
    s->modified = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(confClose(s), 0);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(ConfTest, SaveKeepsModeAndNewFileFollowsUmask)
{
    spit(file, "a\n");
    // An unusual mode, so that finding it again shows it was carried over and not just the result
    // of creating a file.
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    ConfStore* s = confOpen(file.c_str(), kHeader);
    confAddStr(s, "b\n", 0, 0);
    EXPECT_EQ(confClose(s), 1);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    // A new file is created with 0666 less the umask: with 027 that gives the 0640 expected below.
    mode_t saved = ::umask(027);
    std::string fresh = dir + "/fresh";
    s = confOpen(fresh.c_str(), kHeader);
    confAddSect(s, "A");
    EXPECT_EQ(confClose(s), 1);
    ::umask(saved);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // No temporary file is left behind.
    std::string listing;
    // Two entries are right here, `setup` and `fresh`; -A makes hidden names count too.
    ASSERT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 2").c_str()), 0);
}

// The save runs as nobody in a child: root would write into the read-only
// directory. The child inherits the captured stderr.
TEST_F(ConfTest, FailedSaveLeavesOldFileAndReports)
{
    spit(file, "old\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // The directory can be listed and entered but takes no new entries, so a temporary file cannot
    // be created beside the old one.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    ::testing::internal::CaptureStderr();
    auto child = testutil::runAsNobody([&] {
        // Failures inside the child come back as its exit code: 1 when the file could not be
        // opened, 2 when the save succeeded unexpectedly.
        ConfStore* s = confOpen(file.c_str(), kHeader);
        if (!s)
            return 1;
        confAddStr(s, "new\n", 0, 0);
        return confClose(s) == 0 ? 0 : 2;  // 0 is the failed save
    });
    // The capture ends before the possible skip, or stderr would stay redirected for the tests
    // after this one.
    std::string err = ::testing::internal::GetCapturedStderr();
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
    EXPECT_EQ(err, "confOpen: Datei (" + file + ") kann nicht geoeffnet werden\n");
    EXPECT_EQ(slurp(file), "old\n");
    ASSERT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 1").c_str()), 0)
        << "no temporary file is left";
}

// A write that fails half-way (here: the file size limit, which binds root
// too) must not touch the old file.
TEST_F(ConfTest, WriteFailingMidwayLeavesOldFileIntact)
{
    spit(file, "old content\n");
    ConfStore* s = confOpen(file.c_str(), kHeader);
    // Far more than the 4096 bytes allowed below, so the limit is met while the data is being
    // written.
    confAddStr(s, std::string(100000, 'n').c_str(), 0, 0);

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {}, old {};
    // By default this signal kills the process; ignored, it lets the write fail with an error that
    // confClose can handle.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process can raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();
    int result = confClose(s);
    std::string err = ::testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(err, "confOpen: Datei (" + file + ") kann nicht geoeffnet werden\n");
    EXPECT_EQ(slurp(file), "old content\n");
    ASSERT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 1").c_str()), 0)
        << "the temporary file is removed";
}

// A file its owner made read-only stays as it is, although the directory
// would allow replacing it; the save reports failure. Runs as nobody in a
// child, who owns both the directory and the file: root may write anything.
TEST_F(ConfTest, ReadOnlyFileInWritableDirectoryIsLeftAlone)
{
    spit(file, "old\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // When run as root, both are handed over, so that the child owns them and only the mode of the
    // file stands in the way. Any other user owns them already.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.c_str(), testutil::kNobodyId, testutil::kNobodyId), 0);
        ASSERT_EQ(::chown(file.c_str(), testutil::kNobodyId, testutil::kNobodyId), 0);
    }
    ::testing::internal::CaptureStderr();
    auto child = testutil::runAsNobody([&] {
        ConfStore* s = confOpen(file.c_str(), kHeader);
        if (!s)
            return 1;
        confAddStr(s, "new\n", 0, 0);
        // Owner and directory would both allow a replacement, so the refusal has to come from
        // looking at the file's own mode.
        return confClose(s) == 0 ? 0 : 2;  // 0 is the refused save
    });
    std::string err = ::testing::internal::GetCapturedStderr();
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
    EXPECT_EQ(err, "confOpen: Datei (" + file + ") kann nicht geoeffnet werden\n");
    EXPECT_EQ(slurp(file), "old\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ASSERT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 1").c_str()), 0)
        << "no temporary file is left";
}

// A directory that may be written and searched but not listed still takes
// a save (as nobody in a child: root lists any directory).
TEST_F(ConfTest, SavesIntoDirectoryThatCannotBeListed)
{
    spit(file, "old\n");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.c_str(), testutil::kNobodyId, testutil::kNobodyId), 0);
        ASSERT_EQ(::chown(file.c_str(), testutil::kNobodyId, testutil::kNobodyId), 0);
    }
    // Write and search rights without the read right: names can be created and opened, but the
    // directory cannot be listed.
    ASSERT_EQ(::chmod(dir.c_str(), 0333), 0);
    auto child = testutil::runAsNobody([&] {
        ConfStore* s = confOpen(file.c_str(), kHeader);
        if (!s)
            return 1;
        confAddStr(s, "new\n", 0, 0);
        // The reverse of the tests above: here 0 stands for a save that worked and 2 for one that
        // failed.
        return confClose(s) == 1 ? 0 : 2;
    });
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    if (child.dropFailed)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.code, 0) << child.why;
    EXPECT_EQ(slurp(file), "new\nold\n");
}

// A save killed half-way leaves its temporary file; the next save of the
// same file removes it, and nothing that might belong to a live save,
// another file or another user.
TEST_F(ConfTest, NextSaveRemovesTemporaryOfKilledSave)
{
    spit(file, "old\n");
    // The child is killed by the file size limit in the middle of writing.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        // Death by this signal would otherwise leave a core dump.
        struct rlimit none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ConfStore* s = confOpen(file.c_str(), kHeader);
        if (!s)
            _exit(1);
        confAddStr(s, std::string(100000, 'n').c_str(), 0, 0);
        struct rlimit small = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        confClose(s);
        // Reached only if the limit did not kill the child; the parent then sees a normal exit and
        // fails. _exit keeps the child from running the test program's own cleanup.
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(slurp(file), "old\n");

    // Returns the sorted names without "." and "..", hidden ones included; a directory that cannot
    // be opened gives an empty list.
    auto listing = [&] {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (struct dirent* e = d ? ::readdir(d) : nullptr)
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        if (d)
            ::closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> left = listing();
    ASSERT_EQ(left.size(), 2u) << "the killed save left its temporary file";
    // Of the two names one is "setup", so the other is the temporary file, whichever way they
    // sort.
    std::string leftover = dir + "/" + (left[0] == "setup" ? left[1] : left[0]);

    // Back-dated: a save in progress writes its file within moments.
    auto backdate = [](const std::string& p) {
        // Sets both times ten minutes back. The flag makes it act on a link itself, which the link
        // decoy below needs.
        struct timespec t[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
        return ::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW);
    };
    ASSERT_EQ(backdate(leftover), 0);
    const std::string dead = std::to_string(pid);  // reaped: no such process
    // Each decoy differs from a removable leftover in one respect: its age, a running process (1
    // exists on every system), the base name, or the form of the name. Suffixes such as Fresh1
    // have six characters, while Long123 has seven and Short has five.
    struct Decoy {
        std::string name;
        bool old;
        const char* why;
    } decoys[] = {
        {".setup.vantor-save." + dead + ".Fresh1", false, "written just now"},
        {".setup.vantor-save.1.Alive1", true, "its process is alive"},
        {".other.vantor-save." + dead + ".Other1", true, "another file's"},
        {".setup.vantor-save." + dead + ".Long123", true, "not a name the save makes"},
        {".setup.vantor-save." + dead + ".Short", true, "not a name the save makes"},
        {".setup.vantor-save.x" + dead + ".Nopid1", true, "not a name the save makes"},
    };
    for (const Decoy& d : decoys) {
        spit(dir + "/" + d.name, "keep\n");
        if (d.old) {
            ASSERT_EQ(backdate(dir + "/" + d.name), 0);
        }
    }
    // Name, age and process number all fit a leftover; only the kind of entry speaks for keeping
    // it.
    const std::string link = ".setup.vantor-save." + dead + ".Link12";
    ASSERT_EQ(::symlink("setup", (dir + "/" + link).c_str()), 0);
    ASSERT_EQ(backdate(dir + "/" + link), 0);
    const std::string foreign = ".setup.vantor-save." + dead + ".Other2";
    spit(dir + "/" + foreign, "keep\n");
    ASSERT_EQ(backdate(dir + "/" + foreign), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir + "/" + foreign).c_str(), testutil::kNobodyId, testutil::kNobodyId), 0);
    }

    ConfStore* s = confOpen(file.c_str(), kHeader);
    ASSERT_NE(s, nullptr);
    confAddStr(s, "new\n", 0, 0);
    EXPECT_EQ(confClose(s), 1);
    EXPECT_EQ(slurp(file), "new\nold\n");
    // Shows that the cleanup did take place, without which the surviving decoys would prove
    // nothing.
    EXPECT_NE(::access(leftover.c_str(), F_OK), 0) << "the killed save's file is removed";
    for (const Decoy& d : decoys)
        EXPECT_EQ(slurp(dir + "/" + d.name), "keep\n") << d.name << ": " << d.why;
    struct stat st;
    EXPECT_EQ(::lstat((dir + "/" + link).c_str(), &st), 0) << "a link is not a temporary file";
    if (root) {
        EXPECT_EQ(slurp(dir + "/" + foreign), "keep\n") << "another user's";
    }
    EXPECT_EQ(listing().size(), 1u + std::size(decoys) + 1 + 1);
}

// ---------------------------------------------------------------------------
// Reading lines

TEST_F(ConfTest, ReLineJoinsContinuationsAndDropsComments)
{
    // In the last line the first hash is escaped and stays. The two backslashes after "not" form
    // one escaped backslash, so the hash behind them is bare and starts a comment.
    ConfStore* s = storeWith("a=1 # note\nb=x\\\ny\n# whole comment\nc=\\#not\\\\#cut\n");
    // Without decoding the escapes stay in the line. A line that is only a comment still comes
    // back, as an empty string, and the blank before a cut comment is kept.
    EXPECT_EQ(lines(s, 0), (std::vector<std::string>{"a=1 ", "b=xy", "", "c=\\#not\\\\"}));
    EXPECT_EQ(lines(s, 1), (std::vector<std::string>{"a=1 ", "b=xy", "", "c=#not\\"}));
    confClose(s);
}

TEST_F(ConfTest, ReLineDecodesEscapesWhenAsked)
{
    // One logical line: the backslash pair before "e" is an escaped backslash, while the single
    // one at the end of the first physical line joins "f" to it in both modes.
    ConfStore* s = storeWith("a\\nb\\tc\\:d\\\\e\\\nf\n");
    EXPECT_EQ(lines(s, 1), (std::vector<std::string>{"a\nb\tc:d\\ef"}));
    EXPECT_EQ(lines(s, 0), (std::vector<std::string>{"a\\nb\\tc\\:d\\\\ef"}));
    confClose(s);
}

// An escaped backslash before the newline does not continue the line.
TEST_F(ConfTest, EscapedBackslashBeforeNewlineEndsLine)
{
    ConfStore* s = storeWith("k=v\\\\\nnext=1\n");
    EXPECT_EQ(lines(s, 0), (std::vector<std::string>{"k=v\\\\", "next=1"}));
    // Splitting into fields resolves the pair, so the value ends in a single backslash.
    EXPECT_EQ(field(lines(s, 0)[0].c_str(), 1, '='), "v\\");
    confClose(s);
}

TEST_F(ConfTest, ReLineReturnsWholeLongLineAndStaysValid)
{
    std::string big(20000, 'z');
    ConfStore* s = storeWith("k=" + big + "\nshort\n");
    const char* first = confReLine(s, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), "k=" + big);
    EXPECT_STREQ(confReLine(s, 0), "short");
    EXPECT_EQ(confReLine(s, 0), nullptr);
    confClose(s);
}

TEST_F(ConfTest, LastLineWithoutNewline)
{
    ConfStore* s = storeWith("a\nb");
    EXPECT_EQ(lines(s, 0), (std::vector<std::string>{"a", "b"}));
    confClose(s);
}

// ---------------------------------------------------------------------------
// Sections

TEST_F(ConfTest, SectPosFindsHeadersAtLineStartsOnly)
{
    ConfStore* s = storeWith("[Top]\n## c\nk=v\\\n[A]\n[AB]\nx\n[A]\ny\n");
    EXPECT_EQ(confSectPos(s, "Top"), 0) << "a header on the first line is found too";
    // "[AB]" stands before the real "[A]", so this also shows that the whole name has to match and
    // not just its beginning.
    long pos = confSectPos(s, "A");
    EXPECT_EQ(s->data.substr(static_cast<size_t>(pos), 6), "[A]\ny\n")
        << "the [A] after a continuation is part of the k line";
    EXPECT_EQ(s->cursor, pos);
    EXPECT_EQ(s->data.substr(static_cast<size_t>(confSectPos(s, "AB")), 4), "[AB]");
    s->cursor = 3;
    EXPECT_EQ(confSectPos(s, "missing"), -1);
    EXPECT_EQ(s->cursor, 3) << "cursor unchanged when not found";
    confClose(s);
}

TEST_F(ConfTest, SectPosWithoutNameFindsLastLeadingComment)
{
    ConfStore* s = storeWith("## one\n## two\\\ncontinued\n# three\n[A]\n");
    // Gives the start of the last leading comment, "# three". The second comment is continued over
    // two physical lines and counts as one, so "continued" does not end the search.
    EXPECT_EQ(confSectPos(s, nullptr), static_cast<long>(std::string("## one\n## two\\\ncontinued\n").size()));
    confClose(s);
    s = storeWith("[A]\n# c\n");
    // An empty name is handled like null, and without leading comments the answer is the start of
    // the text.
    EXPECT_EQ(confSectPos(s, ""), 0);
    confClose(s);
}

TEST_F(ConfTest, AddSect)
{
    ConfStore* s = storeWith("## c\n[A]\nx\n");
    long pos = confAddSect(s, "A");
    // For a section that exists, the result is the place just behind its header, where its first
    // line begins, and nothing is changed.
    EXPECT_EQ(pos, static_cast<long>(std::string("## c\n[A]\n").size()));
    EXPECT_FALSE(s->modified);
    confClose(s);

    s = storeWith("## c\nno newline");
    long end = confAddSect(s, "B");
    EXPECT_EQ(end, static_cast<long>(s->data.size()));
    // The last line lacked its newline; one is put in first, or the header would become part of
    // that line.
    EXPECT_EQ(s->data, "## c\nno newline\n[B]\n");
    EXPECT_TRUE(s->modified);
    s->modified = false;
    confClose(s);

    s = storeWith("## c\nends in continuation\\\n");
    confAddSect(s, "B");
    // "[B]\n" has four characters, so the new header is the last thing in the text. That it can be
    // found shows that it was not swallowed by the continued comment.
    EXPECT_EQ(confSectPos(s, "B"), static_cast<long>(s->data.size() - 4));
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, DelSectStopsAtNextRealHeaderOnly)
{
    // "[not a header" continues the line before it, so the section runs on over m=1 until "[B]".
    ConfStore* s = storeWith("## c\n[A]\nk=v\\\n[not a header\nm=1\n[B]\nb=2\n");
    EXPECT_EQ(confDelSect(s, "A"), 1);
    EXPECT_EQ(s->data, "## c\n[B]\nb=2\n");
    EXPECT_TRUE(s->modified);
    s->modified = false;
    // Deleting a section that is not there counts as success and must not mark the store as
    // modified.
    EXPECT_EQ(confDelSect(s, "missing"), 1);
    EXPECT_FALSE(s->modified);
    EXPECT_EQ(confDelSect(s, "B"), 1);
    EXPECT_EQ(s->data, "## c\n");
    s->modified = false;
    confClose(s);
}

// ---------------------------------------------------------------------------
// Editing

TEST_F(ConfTest, AddStrDelLineDelToEnd)
{
    ConfStore* s = storeWith("a\nb\\\nc\nd\n");
    // The result is the position behind the inserted text: 2 plus 5 characters gives 7. The text
    // goes in exactly as given, without a newline, so it joins the line that follows.
    EXPECT_EQ(confAddStr(s, "x=y:z", 2, 0), 7);
    EXPECT_EQ(s->data, "a\nx=y:zb\\\nc\nd\n");
    EXPECT_EQ(confDelLine(s, 2), 1);
    EXPECT_EQ(s->data, "a\nd\n") << "the continued line goes whole";
    EXPECT_EQ(s->cursor, 2);
    // The text is now four characters long, so position 4 is its end and there is no line to
    // delete.
    EXPECT_EQ(confDelLine(s, 4), 0);
    EXPECT_EQ(confDelLine(s, -1), 0);
    s->separator = ':';
    // With the last argument set, the text is escaped for the store's separator: three characters
    // become four, and the result counts the escape.
    EXPECT_EQ(confAddStr(s, "p:q", 0, 1), 4);
    EXPECT_EQ(s->data.substr(0, 4), "p\\:q");
    EXPECT_EQ(confAddStr(s, "x", 999, 0), -1);
    // Keeps the first character and drops the rest; position 2 then lies behind the end of a text
    // of length 1 and is refused.
    EXPECT_EQ(confDelToEnd(s, 1), 1);
    EXPECT_EQ(s->data, "p");
    EXPECT_EQ(confDelToEnd(s, 2), 0);
    EXPECT_EQ(confDelToEnd(s, -1), 0);
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, FormatEscapes)
{
    ConfStore* s = storeWith("");
    // The character that confFormat has to escape in addition to its fixed ones.
    s->separator = '=';
    // Brackets and blanks need an escape only where they could be misread: a bracket at the start,
    // blanks at either end. Inside the text, as in "mid [ok]", they stay. A newline becomes a
    // backslash and an n, so that a value cannot break its line.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a=b", "a\\=b"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"hash#tag", "hash\\#tag"},
        {"[bracket]", "\\[bracket]"},
        {" padded ", "\\ padded\\ "},
        {"\tx\t", "\\\tx\\\t"},
        {"mid [ok]", "mid [ok]"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The caller owns the returned string and releases it with free.
        char* f = confFormat(s, c.in);
        EXPECT_STREQ(f, c.out) << c.in;
        std::free(f);
    }
    EXPECT_EQ(confFormat(s, nullptr), nullptr);
    confClose(s);
}

TEST_F(ConfTest, LongValueBreaksEvery101AfterFirst102)
{
    ConfStore* s = storeWith("");
    std::string v(250, 'v');
    char* f = confFormat(s, v.c_str());
    std::string out = f;
    std::free(f);
    // 250 characters split into 102, 101 and 47; the backslash and newline between the pieces are
    // not part of the value.
    EXPECT_EQ(out, v.substr(0, 102) + "\\\n" + v.substr(102, 101) + "\\\n" + v.substr(203));

    // Exactly 102: no continuation after the last character.
    f = confFormat(s, std::string(102, 'w').c_str());
    EXPECT_EQ(std::string(f), std::string(102, 'w'));
    std::free(f);

    // An escape pair at the break point is never split.
    std::string withEsc = std::string(101, 'a') + "=" + "bb";
    s->separator = '=';
    f = confFormat(s, withEsc.c_str());
    // The 102nd character written is the backslash of the pair, so the break waits until the
    // equals sign is out as well.
    EXPECT_EQ(std::string(f), std::string(101, 'a') + "\\=\\\nbb");
    std::free(f);
    confClose(s);
}

TEST_F(ConfTest, TwoHundredFiftyCharValueIsThreePhysicalLines)
{
    ConfStore* s = storeWith("## c\n");
    std::string v(250, 'q');
    const char* f[] = {"key", v.c_str()};
    confWrite(s, '=', "A", 2, f);
    size_t header = s->data.find("[A]\n") + 4;
    std::string body = s->data.substr(header);
    // Two newlines come from the continuations and one ends the line.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 3);
    const char* line = confRead(s, '=', "A", "key");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(field(line, 1, '='), v);
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, AppendPutsNewLineFirstInSection)
{
    ConfStore* s = storeWith("## c\n[A]\nold\n[B]\nb\n");
    const char* x[] = {"x"};
    const char* y[] = {"y"};
    confAppend(s, ':', "A", 1, x);
    confAppend(s, ':', "A", 1, y);
    // Each append goes directly behind the header, so the later "y" stands before "x" and both
    // before the old line.
    EXPECT_EQ(s->data, "## c\n[A]\ny\nx\nold\n[B]\nb\n");
    EXPECT_EQ(s->separator, ':');
    const char* many[] = {"f0", "f:1", "f2", nullptr, "ignored"};
    confAppend(s, ':', "C", -1, many);
    // The separator inside "f:1" is escaped, so that it does not split the field, and the null
    // pointer ends the list before "ignored".
    EXPECT_EQ(s->data.substr(s->data.find("[C]")), "[C]\nf0:f\\:1:f2\n");
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, AppendToHeaderWithoutNewline)
{
    ConfStore* s = storeWith("## c\n[A]");
    const char* x[] = {"x"};
    confAppend(s, ':', "A", 1, x);
    // The header gets its missing newline first, or the appended field would stand on the header's
    // own line.
    EXPECT_EQ(s->data, "## c\n[A]\nx\n");
    s->modified = false;
    confClose(s);
}

// A section added to an empty file starts the text; it must be found
// again, or every save would add another copy.
TEST_F(ConfTest, SectionAddedToEmptyTextIsFoundAgain)
{
    ConfStore* s = storeWith("");
    const char* f[] = {"k", "1"};
    confWrite(s, '=', "A", 2, f);
    f[1] = "2";
    confWrite(s, '=', "A", 2, f);
    // The second write finds the section and the key and replaces the value, so there is one
    // header and one line.
    EXPECT_EQ(s->data, "[A]\nk=2\n");
    EXPECT_STREQ(confRead(s, '=', "A", "k"), "k=2");
    EXPECT_EQ(confDelSect(s, "A"), 1);
    EXPECT_EQ(s->data, "");
    s->modified = false;
    confClose(s);
}

// A text ending in a lone escape: one newline would only continue that
// line and swallow the new header.
TEST_F(ConfTest, AppendAfterDanglingEscapeAtEnd)
{
    ConfStore* s = storeWith("## c\nx\\");
    const char* f[] = {"k", "v"};
    confAppend(s, '=', "A", 2, f);
    ASSERT_GE(confSectPos(s, "A"), 0);
    // confSectPos left the cursor on the header, so the first read takes the header and the second
    // the appended line.
    confReLine(s, 0);
    EXPECT_STREQ(confReLine(s, 0), "k=v");
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, WriteReplacesInPlaceOrAddsBeforeNextSection)
{
    ConfStore* s = storeWith("## c\n[A]\na=1\n# comment\nb=2\n\n[B]\nz=9\n");
    const char* b[] = {"b", "20"};
    confWrite(s, '=', "A", 2, b);
    // Only the matching line changes; the comment and the blank line around it stay where they
    // are.
    EXPECT_EQ(s->data, "## c\n[A]\na=1\n# comment\nb=20\n\n[B]\nz=9\n");
    const char* c[] = {"c", "3"};
    confWrite(s, '=', "A", 2, c);
    // A new key goes in right before the next header, behind the blank line that was there.
    EXPECT_EQ(s->data, "## c\n[A]\na=1\n# comment\nb=20\n\nc=3\n[B]\nz=9\n");
    const char* n[] = {"n", "1"};
    confWrite(s, '=', "New", 2, n);
    EXPECT_EQ(s->data.substr(s->data.size() - 10), "[New]\nn=1\n");
    const char* hashSep[] = {"k", "v"};
    confWrite(s, '#', "H", 2, hashSep);
    // A bare hash starts a comment when read, and this separator is written with a tab before it
    // and a blank behind it.
    EXPECT_NE(s->data.find("[H]\nk\t# v\n"), std::string::npos);
    s->modified = false;
    confClose(s);
}

// The end-of-section test looks at logical line starts: a value whose
// continuation line begins with '[' is no section header.
TEST_F(ConfTest, WriteIgnoresBracketOnContinuationLine)
{
    // "[B]" continues the value of x, so y still belongs to section A and is replaced there
    // instead of being added a second time.
    ConfStore* s = storeWith("## c\n[A]\nx=1\\\n[B]\ny=2\n");
    const char* y[] = {"y", "3"};
    confWrite(s, '=', "A", 2, y);
    EXPECT_EQ(s->data, "## c\n[A]\nx=1\\\n[B]\ny=3\n");
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, ReadFindsFirstLineOfSection)
{
    ConfStore* s = storeWith("## c\n[A]\nk=1\\\n2\nk=second\n[B]\nm=3\n");
    // Both lines have the key k; the first one wins, and its continued value comes back joined.
    EXPECT_STREQ(confRead(s, '=', "A", "k"), "k=12");
    EXPECT_EQ(confRead(s, '=', "A", "m"), nullptr) << "not past the next section";
    EXPECT_STREQ(confRead(s, '=', "B", "m"), "m=3");
    EXPECT_EQ(confRead(s, '=', "Z", "m"), nullptr);
    EXPECT_EQ(confRead(s, '=', "A", nullptr), nullptr);
    confClose(s);
}

// The empty key is a key: it is replaced like any other, and never
// matches a blank or comment line.
TEST_F(ConfTest, EmptyKeyIsReplacedAndNeverMatchesBlankLines)
{
    ConfStore* s = storeWith("## c\n[A]\n   # note\n\n");
    // The comment line and the blank line both lack a separator, so neither has an empty key.
    EXPECT_EQ(confRead(s, '=', "A", ""), nullptr);
    const char* f[] = {"", "1"};
    confWrite(s, '=', "A", 2, f);
    f[1] = "2";
    confWrite(s, '=', "A", 2, f);
    EXPECT_EQ(s->data, "## c\n[A]\n   # note\n\n=2\n");
    confClose(s);

    s = storeWith("## c\n[A]\n");
    const char* t[] = {"", "", ""};
    confWrite(s, '\t', "A", 3, t);
    confWrite(s, '\t', "A", 3, t);
    // Three empty fields leave just the two separators. Writing them again replaces the line,
    // since the empty key is found before the first tab.
    EXPECT_EQ(s->data, "## c\n[A]\n\t\t\n");
    EXPECT_STREQ(confRead(s, '\t', "A", ""), "\t\t");
    s->modified = false;
    confClose(s);
}

TEST_F(ConfTest, UnescapedHashCutsLine)
{
    ConfStore* s = storeWith("## c\n[A]\nk=v#rest\n");
    EXPECT_EQ(field(confRead(s, '=', "A", "k"), 1, '='), "v");
    confClose(s);
}

// ---------------------------------------------------------------------------
// Round trip: whatever is written reads back identical.

std::string randomValue(std::mt19937& rng)
{
    // Characters with a meaning in the format, and also 'n' and 't', which would turn into a
    // newline or a tab if a backslash before them were left unescaped.
    static const char specials[] = {'#', '\\', '=', ':', ';', ' ', '\t', '\n', '[', ']', 'n', 't', '\r'};
    size_t len;
    // One value in ten is empty, one has 100 to 419 characters, one has 2000 to 10999, and the
    // rest stay below 24.
    switch (rng() % 10) {
    case 0: len = 0; break;
    case 1: len = 100 + rng() % 320; break;  // around the line breaks
    case 2: len = 2000 + rng() % 9000; break;
    default: len = rng() % 24; break;
    }
    std::string v(len, 'x');
    for (char& c : v) {
        // Of a hundred, 45 are special characters, 15 are bytes from 0x80 up, 3 are control
        // characters from 1 to 31, and the rest are letters. Zero is left out, because the values
        // are passed on as C strings.
        unsigned r = rng() % 100;
        if (r < 45)
            c = specials[rng() % sizeof specials];
        else if (r < 60)
            c = static_cast<char>(0x80 + rng() % 0x80);
        else if (r < 63)
            c = static_cast<char>(1 + rng() % 31);
        else
            c = static_cast<char>('a' + rng() % 26);
    }
    return v;
}

TEST_F(ConfTest, RandomValuesRoundTrip)
{
    // A fixed seed makes the values the same on every run with the same library, so a failure can
    // be repeated.
    std::mt19937 rng(20240613);
    const char seps[] = {'=', ':', ';', ' ', '\t', ','};
    for (int batch = 0; batch < 60; ++batch) {
        ConfStore* s = confOpen(file.c_str(), kHeader);
        ASSERT_NE(s, nullptr);
        // Sixty batches over six separators use each of them ten times.
        char sep = seps[batch % sizeof seps];
        std::map<std::string, std::vector<std::string>> written;  // confWrite: key -> fields
        std::vector<std::vector<std::string>> appended;            // confAppend, newest first
        for (int i = 0; i < 50; ++i) {
            const bool write = rng() % 2;
            // confWrite needs a second field to tell an empty key from an
            // empty line; confAppend also writes lone values.
            std::vector<std::string> fields((write ? 2 : 1) + rng() % 3);
            for (std::string& f : fields)
                f = randomValue(rng);
            // The pointers lead into `fields`, so they are collected only after all its strings
            // have their final content.
            std::vector<const char*> ptrs;
            for (const std::string& f : fields)
                ptrs.push_back(f.c_str());
            if (write) {
                confWrite(s, sep, "W", static_cast<int>(ptrs.size()), ptrs.data());
                // Writing a key again replaces its line, so only the last fields count. This does
                // happen, since empty keys are common among the values.
                written[fields[0]] = fields;
            } else {
                confAppend(s, sep, "P", static_cast<int>(ptrs.size()), ptrs.data());
                // confAppend puts the new line first in its section, and the list is kept in that
                // same order to be compared from the top.
                appended.insert(appended.begin(), fields);
            }
        }
        // A failed ASSERT inside returns from this lambda only. It takes the store as an argument,
        // because it also runs on a second one opened from the saved file.
        auto check = [&](ConfStore* st) {
            for (const auto& [key, fields] : written) {
                const char* line = confRead(st, sep, "W", key.c_str());
                ASSERT_NE(line, nullptr) << "batch " << batch;
                for (size_t k = 0; k < fields.size(); ++k) {
                    std::string got;
                    Ureadarg(line, got, static_cast<int>(k), sep);
                    ASSERT_EQ(got, fields[k]) << "batch " << batch << " field " << k;
                }
            }
            long pos = confSectPos(st, "P");
            // Without an append there is no section P to look for.
            if (appended.empty())
                return;
            ASSERT_GE(pos, 0);
            confReLine(st, 0);  // the header
            for (const auto& fields : appended) {
                // Read without decoding, so that escaped separators can still be told from real
                // ones when the fields are split.
                const char* line = confReLine(st, 0);
                ASSERT_NE(line, nullptr);
                for (size_t k = 0; k < fields.size(); ++k) {
                    std::string got;
                    Ureadarg(line, got, static_cast<int>(k), sep);
                    ASSERT_EQ(got, fields[k]) << "batch " << batch << " field " << k;
                }
            }
        };
        check(s);
        // Every tenth batch is saved and read back. Its file is removed afterwards, so the next
        // batch starts from a file that does not exist again.
        if (batch % 10 == 0) {  // through the file as well
            ASSERT_EQ(confClose(s), 1);
            s = confOpen(file.c_str(), kHeader);
            ASSERT_NE(s, nullptr);
            check(s);
            ::unlink(file.c_str());
        }
        s->modified = false;
        confClose(s);
    }
}

// Read with decoding, what confFormat wrote is the value itself: the
// setup file's own readers rely on that.
TEST_F(ConfTest, DecodedReadReturnsValueAsWritten)
{
    std::mt19937 rng(99);
    ConfStore* s = storeWith("## c\n");
    for (int i = 0; i < 2000; ++i) {
        std::string v = randomValue(rng);
        if (v.empty())
            continue;
        const char* f[] = {v.c_str()};
        confAppend(s, ':', "H", 1, f);
        // The newest line stands directly behind the header, so although the section grows with
        // each round, two reads are enough to reach it.
        confSectPos(s, "H");
        confReLine(s, 1);
        const char* line = confReLine(s, 1);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(std::string(line), v) << i;
    }
    s->modified = false;
    confClose(s);
}

}  // namespace
}  // namespace vantor
