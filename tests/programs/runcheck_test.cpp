// Commands whose program is not installed: which first words are plain
// program names worth looking up, the lookup in PATH, and a run that starts
// nothing (not even the terminal's script) when the program is missing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "programs/model/cmdline.h"
#include "programs/model/run.h"

using namespace vantor;

namespace {

// A name is expected only where the lookup can settle the matter. Leading blanks and tabs are
// skipped and the name ends at a blank, a pipe or a semicolon: "  tar -tvf x|less" gives "tar" and
// "gv;rm x" gives "gv". A slash, a quote, $, a backquote, an assignment, % or a parenthesis in the
// first word gives "", and so do echo, cd and exec, which a shell handles by itself.
TEST(PlainProgram, OnlyPlainFirstWordsAreLookedUp) {
    const struct {
        const char* line;
        const char* program;  // "" : left to the shell
    } cases[] = {
        {"gv", "gv"},
        {"  tar -tvf x|less", "tar"},
        {"cat %f|gzip -d", "cat"},
        {"gv;rm x", "gv"},
        {"sensible-browser 'a b' &", "sensible-browser"},
        {"g++ -c x.cc", "g++"},
        {"\tmake -f 'Makefile'", "make"},
        {"/usr/bin/gv x", ""},
        {"./run", ""},
        {"bin/run", ""},
        {"'my prog' x", ""},
        {"\"gv\" x", ""},
        {"$EDITOR x", ""},
        {"`which gv` x", ""},
        {"FOO=1 cmd", ""},
        {"echo no program assocciated with this pattern", ""},
        {"cd /tmp && gv", ""},
        {"exec gv", ""},
        {"%f", ""},
        {"", ""},
        {"   ", ""},
        {"(gv)", ""},
    };
    // The quotes around the line in the message make the empty and the all-blank row tell apart
    // when they fail.
    for (const auto& c : cases) EXPECT_EQ(cmdPlainProgram(c.line), c.program) << "'" << c.line << "'";
}

// Each test gets its own tree under /tmp: bin holds an executable file, a file without execute
// permission and a directory, so a lookup can meet each kind, and tmp takes the scripts a run
// would write.
class PathTest : public ::testing::Test {
protected:
    std::string dir, oldCwd;
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable array, and the name is
        // copied to dir only afterwards.
        char t[] = "/tmp/vantor-path-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        // The order matters: mkdir makes no parents, so /bin has to come before /bin/subdir.
        for (const char* d : {"/bin", "/tmp", "/bin/subdir"})
            ASSERT_EQ(mkdir((dir + d).c_str(), 0755), 0);
        make("/bin/prog", 0755);
        make("/bin/plain", 0644);
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
    }
    void TearDown() override {
        // Leave the tree before it is removed; otherwise later tests in this process would run
        // from a deleted directory.
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The temporary stream is closed at the end of its statement, so the text is on file before
    // the mode changes. chmod sets the mode exactly, whatever the umask is.
    void make(const std::string& rel, mode_t mode) {
        std::ofstream(dir + rel) << "#!/bin/sh\n";
        chmod((dir + rel).c_str(), mode);
    }
    // Counts the files in tmp whose name starts with Xzq. rfind with position 0 can match only at
    // the very start, so a name with Xzq further on does not count.
    int scripts() {
        int n = 0;
        DIR* d = opendir((dir + "/tmp").c_str());
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("Xzq", 0) == 0) n++;
        closedir(d);
        return n;
    }
};

TEST_F(PathTest, LookupFindsOnlyExecutableRegularFiles) {
    const std::string bin = dir + "/bin";
    // The directory that does not exist comes first, so a hit also proves that the search goes on
    // past a bad entry.
    const std::string path = "/nonexistent:" + bin;
    EXPECT_TRUE(cmdFindInPath("prog", path.c_str()));
    EXPECT_FALSE(cmdFindInPath("plain", path.c_str())) << "not executable";
    EXPECT_FALSE(cmdFindInPath("subdir", path.c_str())) << "a directory";
    EXPECT_FALSE(cmdFindInPath("absent", path.c_str()));
    // dir + "/bin/prog" exists and is executable, so simply joining the two parts would find it;
    // the slash alone has to rule it out.
    EXPECT_FALSE(cmdFindInPath("bin/prog", dir.c_str())) << "a name with a slash";
    EXPECT_FALSE(cmdFindInPath("", path.c_str()));
    // an empty entry stands for the working directory
    ASSERT_EQ(chdir(bin.c_str()), 0);
    EXPECT_TRUE(cmdFindInPath("prog", "/nonexistent::/other"));
    // The same search without the empty entry: prog is still in the working directory but must no
    // longer be found.
    EXPECT_FALSE(cmdFindInPath("prog", "/nonexistent:/other"));
    EXPECT_TRUE(cmdFindInPath("sh", nullptr)) << "no PATH: the shell's default";
}

// A Direct plan depends on its command alone, so an absent terminal does not matter there, while a
// Terminal plan needs both programs. A first word that is not a plain name is not reported: with
// "'/some/term'" as terminal, the absent command is the one named. A None plan reports nothing.
TEST_F(PathTest, MissingProgramOfEachKindOfPlan) {
    const std::string path = dir + "/bin";
    const struct {
        CmdPlan::Kind kind;
        const char* line;
        const char* terminal;
        const char* missing;
    } cases[] = {
        {CmdPlan::Direct, "prog 'x' &", "absentterm", ""},
        {CmdPlan::Direct, "absent 'x' &", "prog", "absent"},
        {CmdPlan::Terminal, "prog 'x'", "prog", ""},
        {CmdPlan::Terminal, "prog 'x'", "absentterm -fn x", "absentterm"},
        {CmdPlan::Terminal, "absent 'x'", "prog", "absent"},
        {CmdPlan::Terminal, "absent 'x'", "'/some/term'", "absent"},
        {CmdPlan::Direct, "/bin/absent &", "prog", ""},
        {CmdPlan::None, "absent", "absent", ""},
    };
    for (const auto& c : cases) {
        CmdPlan plan;
        plan.kind = c.kind;
        plan.line = c.line;
        EXPECT_EQ(cmdMissingProgram(plan, c.terminal, path.c_str()), c.missing) << c.line;
    }
}

TEST_F(PathTest, RunWithAMissingProgramStartsNothing) {
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string keep = oldPath ? oldPath : "";
    // The test's bin goes in front so that prog is found; the system directories stay for the run
    // of "true" at the end.
    setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
    CmdSettings settings;
    settings.tmpDir = dir + "/tmp";
    settings.xtermCommand = "prog";
    std::string file, missing;
    struct {
        const char* argument;
        int mode;
        const char* missing;
    } cases[] = {
        {"absent-vtest one", kCmdTerminal, "absent-vtest"},
        {"absent-vtest; touch marker", kCmdBackground, "absent-vtest"},
    };
    // The line with a semicolon is refused as a whole, although its second half could run: the
    // first word decides.
    for (const auto& c : cases) {
        EXPECT_EQ(cmdRun(dir, c.argument, c.mode, settings, &file, &missing), 0) << c.argument;
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(scripts(), 0) << "no terminal script for a command that cannot start";
    }
    // an absent terminal is as missing as an absent command
    settings.xtermCommand = "absent-term";
    EXPECT_EQ(cmdRun(dir, "prog", kCmdTerminal, settings, &file, &missing), 0);
    EXPECT_EQ(missing, "absent-term");
    EXPECT_EQ(scripts(), 0);
    // without asking, the run goes ahead as before
    settings.xtermCommand = "prog";
    missing = "untouched";
    EXPECT_EQ(cmdRun(dir, "true", kCmdBackground, settings, &file), 1);
    EXPECT_EQ(missing, "untouched");
    // The environment is shared by the whole process. Every check above is an EXPECT, so this line
    // is reached even after a failed one.
    setenv("PATH", keep.c_str(), 1);
}

}  // namespace
