// The history list and its file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "programs/model/history.h"

using namespace vantor;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file exists.
std::string readFile(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Gives each test its own directory. Only the name in file is set; the file itself does not exist
// until a test or a save creates it.
struct HistFixture : ::testing::Test {
    std::string dir, file;
    void SetUp() override {
        char t[] = "/tmp/vantor-hist-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        file = dir + "/.zqhistory";
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE();
    }
};

}  // namespace

// The return value tells whether the command was entered. Only the directly preceding command
// counts as a repeat: the second "ls" is dropped, but the one after "make" is entered, giving
// three entries.
TEST(CmdHistory, RepeatsInARowEnterOnceAndTopNeverFirst) {
    CmdHistory h;
    EXPECT_FALSE(cmdHistoryAdd(h, "TOP"));
    EXPECT_FALSE(cmdHistoryAdd(h, ""));
    EXPECT_TRUE(cmdHistoryAdd(h, "ls"));
    EXPECT_FALSE(cmdHistoryAdd(h, "ls"));
    EXPECT_TRUE(cmdHistoryAdd(h, "make"));
    EXPECT_TRUE(cmdHistoryAdd(h, "ls"));
    EXPECT_EQ(h.commands, (std::vector<std::string>{"ls", "make", "ls"}));
}

TEST(CmdHistory, PathIsInHome) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string old = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(cmdHistoryPath(), "/home/someone/.zqhistory");
    setenv("HOME", old.c_str(), 1);
}

TEST_F(HistFixture, SaveAndLoadGiveBackEveryCommandExactly) {
    CmdHistory h;
    // The file holds one command per line, so the newline in "two\nlines" must not split it and
    // the final backslash of "trail\\" must not swallow the line end.
    const std::vector<std::string> cmds = {"ls -l",   "echo a\\b",  "grep '#x' f",
                                           "[Section]", "tab\there", "two\nlines",
                                           "trail\\"};
    for (const auto& c : cmds) cmdHistoryAdd(h, c);
    ASSERT_EQ(cmdHistorySave(h, file), 1);
    CmdHistory back;
    EXPECT_EQ(cmdHistoryLoad(back, file), static_cast<int>(cmds.size()));
    EXPECT_EQ(back.commands, cmds);
    EXPECT_EQ(back.last, cmds.back());
}

TEST_F(HistFixture, LoadSkipsEmptyLinesAndMissingFiles) {
    std::ofstream(file) << "one\n\n\ntwo\none\n";
    CmdHistory h;
    // Five lines, two of them empty, give three commands. The second "one" stays because "two"
    // stands between.
    EXPECT_EQ(cmdHistoryLoad(h, file), 3);
    EXPECT_EQ(h.commands, (std::vector<std::string>{"one", "two", "one"}));
    CmdHistory none;
    EXPECT_EQ(cmdHistoryLoad(none, dir + "/missing"), 0);
    EXPECT_TRUE(none.commands.empty());
}

TEST_F(HistFixture, EmptyHistoryLeavesTheFileUntouched) {
    std::ofstream(file) << "kept\n";
    CmdHistory h;
    EXPECT_EQ(cmdHistorySave(h, file), 0);
    EXPECT_EQ(readFile(file), "kept\n");
}

TEST_F(HistFixture, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    std::ofstream(file) << "old one\nold two\n";
    // Set explicitly so that the check below shows the replacement is no more widely readable than
    // the old file.
    chmod(file.c_str(), 0600);
    CmdHistory h;
    cmdHistoryAdd(h, "new");
    ASSERT_EQ(cmdHistorySave(h, file), 1);
    EXPECT_EQ(readFile(file), "new\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // ls -A counts dot files but not "." and "..", so the history file alone gives 1 and a
    // leftover temporary would give 2.
    std::string cmd = "test $(ls -A '" + dir + "' | wc -l) -eq 1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(HistFixture, ANonRegularFileInItsPlaceIsNotReadNorReplaced) {
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    CmdHistory h;
    EXPECT_EQ(cmdHistoryLoad(h, file), 0);  // returns at once: nobody writes the pipe
    cmdHistoryAdd(h, "x");
    // The history is not empty here, so this 0 comes from the pipe and not from having nothing to
    // save.
    EXPECT_EQ(cmdHistorySave(h, file), 0);
    struct stat st;
    // lstat looks at the entry itself and would not follow a link put in the pipe's place.
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
