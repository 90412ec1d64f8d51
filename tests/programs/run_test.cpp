// Commands started for real, with hostile names: each name reaches the
// command as exactly one word and nothing injected ever runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "filewin/model/shellquote.h"
#include "programs/model/cmdline.h"
#include "programs/model/run.h"
#include "programs/model/spawn.h"

using namespace vantor;

namespace {

// Names that would run "touch INJ…" if any of them reached the shell as
// more than one word or unquoted.
const std::vector<std::string> kHostile = {
    "a b",
    "it's",
    "$(touch INJ1)",
    "`touch INJ2`",
    "x; touch INJ3",
    "-rf",
    "line\n touch INJ4",
    "q\"$(touch INJ5)\"",
    "back\\slash & touch INJ6 &",
    "'; touch INJ7; '",
};

std::string readFile(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

bool waitFor(const std::function<bool()>& cond, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        cmdReapChildren();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

std::vector<std::string> injected(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("INJ", 0) == 0) out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

struct RunFixture : ::testing::Test {
    std::string root, work, tmp, other;
    CmdSettings settings;
    static std::string recordedFile;

    void SetUp() override {
        char t[] = "/tmp/vantor-run-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        work = root + "/work dir";
        tmp = root + "/tmp";
        other = root + "/other";
        mkdir(work.c_str(), 0755);
        mkdir(tmp.c_str(), 0700);
        mkdir(other.c_str(), 0755);
        // The program itself sits elsewhere: commands must not run there.
        ASSERT_EQ(chdir(other.c_str()), 0);
        // A recorder in the editor's and the terminal's place: one line per
        // argument it got, and the directory it ran in.
        std::string rec = root + "/rec";
        std::ofstream(rec) << "#!/bin/sh\nout=\"$REC_OUT\"\n"
                              "{ printf 'cwd=%s\\n' \"$PWD\"; printf 'argc=%s\\n' \"$#\";"
                              " for a; do printf 'arg=%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                              "mv \"$out.tmp\" \"$out\"\n";
        chmod(rec.c_str(), 0755);
        // A terminal that runs its -e script with sh after noting its title.
        std::string term = root + "/term";
        std::ofstream(term) << "#!/bin/sh\n[ \"$1\" = -title ] || exit 2\n"
                               "printf '%s' \"$2\" > \"$REC_OUT.title\"\n"
                               "[ \"$3\" = -e ] || exit 2\nexec sh \"$4\" < /dev/null\n";
        chmod(term.c_str(), 0755);
        settings.editCommand = StrShellQuote(rec);
        settings.xtermCommand = StrShellQuote(term);
        settings.tmpDir = tmp;
    }
    void TearDown() override {
        waitFor([] { return cmdChildrenRunning() == 0; });
        chdir("/");
        std::string cmd = "rm -rf " + StrShellQuote(root);
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
    }
    void setOut(const std::string& p) { setenv("REC_OUT", p.c_str(), 1); }
};
std::string RunFixture::recordedFile;

}  // namespace

TEST_F(RunFixture, EditorGetsEachHostileNameAsOneArgumentInTheWindowsDirectory) {
    for (size_t i = 0; i < kHostile.size(); ++i) {
        std::string out = root + "/ed" + std::to_string(i);
        setOut(out);
        std::string path = work + "/" + kHostile[i];
        ASSERT_EQ(cmdRun(work, path, kCmdEditor, settings, nullptr), 1);
        ASSERT_TRUE(waitFor([&] { return exists(out); })) << kHostile[i];
        EXPECT_EQ(readFile(out), "cwd=" + work + "\nargc=1\narg=" + path + "\n") << kHostile[i];
    }
    EXPECT_TRUE(injected(work).empty());
    EXPECT_TRUE(injected(other).empty());
}

TEST_F(RunFixture, AssociationCommandsGetTheNameAsOneWordInTheirDirectory) {
    cmdAssocLookup = [](const char*, CmdAssociation* a) {
        // The recorder as an association's command with both placeholders.
        *a = {std::string(std::getenv("REC_CMD")) + " %f -- %p", "bg"};
        return true;
    };
    setenv("REC_CMD", StrShellQuote(root + "/rec").c_str(), 1);
    for (size_t i = 0; i < kHostile.size(); ++i) {
        std::string out = root + "/as" + std::to_string(i);
        setOut(out);
        std::string path = work + "/" + kHostile[i];
        ASSERT_EQ(cmdRun(work, path, kCmdAssociation, settings, nullptr), 1);
        ASSERT_TRUE(waitFor([&] { return exists(out); })) << kHostile[i];
        EXPECT_EQ(readFile(out),
                  "cwd=" + work + "\nargc=3\narg=" + path + "\narg=--\narg=" + path + "\n");
    }
    cmdAssocLookup = cmdBuiltinAssociation;
    EXPECT_TRUE(injected(work).empty());
    EXPECT_TRUE(injected(other).empty());
}

TEST_F(RunFixture, TerminalRunsItsScriptInTheDirectoryAndTheScriptRemovesItself) {
    for (size_t i = 0; i < kHostile.size(); ++i) {
        std::string out = root + "/te" + std::to_string(i);
        setOut(out);
        // As an executable's activation asks: its quoted path as the command.
        std::string path = work + "/" + kHostile[i];
        std::string commandFile;
        std::string line = StrShellQuote(root + "/rec") + " " + StrShellQuote(path);
        ASSERT_EQ(cmdRun(work, line, kCmdTerminal, settings, &commandFile), 1);
        EXPECT_EQ(commandFile.rfind(tmp + "/Xzq", 0), 0u) << commandFile;
        ASSERT_TRUE(waitFor([&] { return exists(out); })) << kHostile[i];
        EXPECT_EQ(readFile(out), "cwd=" + work + "\nargc=1\narg=" + path + "\n");
        EXPECT_TRUE(waitFor([&] { return !exists(commandFile); })) << "script left behind";
    }
    EXPECT_TRUE(injected(work).empty());
    EXPECT_TRUE(injected(other).empty());
}

// The toolbar passes the process's directory as "." until a window has
// changed it: the terminal, which starts elsewhere, must still run there,
// as a background command does.
TEST_F(RunFixture, RelativeDirectoriesMeanTheProcesssDirectoryInEveryMode) {
    struct Row {
        std::string dir;
        int mode;
        std::string cwd;
    };
    const Row rows[] = {
        {".", kCmdBackground, other},       {".", kCmdTerminal, other},
        {"", kCmdBackground, other},        {"", kCmdTerminal, other},
        {"../work dir", kCmdBackground, work}, {"../work dir", kCmdTerminal, work},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        std::string out = root + "/rel" + std::to_string(i);
        setOut(out);
        ASSERT_EQ(cmdRun(r.dir, StrShellQuote(root + "/rec") + " x", r.mode, settings, nullptr), 1)
            << i;
        ASSERT_TRUE(waitFor([&] { return exists(out); })) << i;
        EXPECT_EQ(readFile(out), "cwd=" + r.cwd + "\nargc=1\narg=x\n")
            << "dir '" << r.dir << "' mode " << r.mode;
    }
}

TEST_F(RunFixture, ASecondTerminalCommandLeavesTheFirstScriptAlone) {
    // The first terminal is slow to start: its script must still be there
    // when it gets to it, whatever was started meanwhile.
    std::string slow = root + "/slowterm";
    std::ofstream(slow) << "#!/bin/sh\nwhile [ ! -e \"$GO\" ]; do sleep 0.01; done\n"
                           "exec sh \"$4\" < /dev/null\n";
    chmod(slow.c_str(), 0755);
    setenv("GO", (root + "/go").c_str(), 1);
    CmdSettings s1 = settings;
    s1.xtermCommand = StrShellQuote(slow);
    std::string first, second;
    std::string out1 = root + "/first", out2 = root + "/second";
    ASSERT_EQ(cmdRun(work, "touch " + StrShellQuote(out1), kCmdTerminal, s1, &first), 1);
    ASSERT_EQ(cmdRun(work, "touch " + StrShellQuote(out2), kCmdTerminal, settings, &second), 1);
    EXPECT_NE(first, second);
    ASSERT_TRUE(waitFor([&] { return exists(out2); }));
    EXPECT_TRUE(exists(first));
    std::ofstream(root + "/go") << "";
    EXPECT_TRUE(waitFor([&] { return exists(out1); }));
    EXPECT_TRUE(waitFor([&] { return !exists(first) && !exists(second); }));
}

TEST_F(RunFixture, ScriptIsPrivateAndRefusesAMissingDirectory) {
    std::string path;
    ASSERT_EQ(cmdWriteTerminalScript(tmp, work, "true", &path), 1);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    unlink(path.c_str());

    // The directory vanished: the command does not run anywhere else.
    std::string gone = root + "/gone";
    std::string out = root + "/ran";
    setOut(root + "/unused");
    std::string commandFile;
    ASSERT_EQ(cmdRun(gone, "touch " + StrShellQuote(out) + " INJ8", kCmdTerminal, settings,
                     &commandFile), 1);
    ASSERT_EQ(cmdRun(gone, "touch " + StrShellQuote(out) + " INJ9", kCmdBackground, settings,
                     nullptr), 1);
    EXPECT_TRUE(waitFor([&] { return cmdChildrenRunning() == 0 && !exists(commandFile); }));
    EXPECT_FALSE(exists(out));
    EXPECT_TRUE(injected(other).empty());
}

TEST_F(RunFixture, NothingStartsForEmptyArgumentsUnknownModesOrAnUnwritableTmp) {
    EXPECT_EQ(cmdRun(work, "", kCmdBackground, settings, nullptr), 0);
    EXPECT_EQ(cmdRun(work, "touch INJ10", 0, settings, nullptr), 0);
    EXPECT_EQ(cmdRun(work, "touch INJ11", 16, settings, nullptr), 0);
    CmdSettings bad = settings;
    bad.tmpDir = root + "/no such dir";
    std::string commandFile = "unchanged";
    EXPECT_EQ(cmdRun(work, "touch INJ12", kCmdTerminal, bad, &commandFile), 0);
    EXPECT_EQ(commandFile, "unchanged");
    EXPECT_EQ(cmdChildrenRunning(), 0);
    EXPECT_TRUE(injected(work).empty());
}

TEST_F(RunFixture, ACommandThatWaitsNeitherBlocksNorReadsOurInput) {
    // The command waits for a file that appears only once cmdRun has come
    // back: had cmdRun waited for it, it would still be waiting.
    std::string go = root + "/go", out = root + "/read";
    // Our own standard input holds a line the command must not get.
    int saved = dup(0), p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "ours\n", 5), 5);
    close(p[1]);
    dup2(p[0], 0);
    close(p[0]);
    ASSERT_EQ(cmdRun(work,
                     "while [ ! -e " + StrShellQuote(go) + " ]; do sleep 0.01; done; read x; echo \"got[$x]\" > " +
                         StrShellQuote(out),
                     kCmdBackground, settings, nullptr),
              1);
    dup2(saved, 0);
    close(saved);
    EXPECT_FALSE(exists(out));
    std::ofstream(go) << "";
    // With our standard input it would wait again (or eat what is typed at
    // the program); it reads /dev/null.
    ASSERT_TRUE(waitFor([&] { return exists(out) && readFile(out) == "got[]\n"; }));
}

TEST_F(RunFixture, ChildrenAreCollectedWithoutWaiting) {
    int fd = cmdChildSignalFd();
    ASSERT_GE(fd, 0);
    pid_t pid = cmdSpawn(work, "exit 3");
    ASSERT_GT(pid, 0);
    pid_t slow = cmdSpawn(work, "exec sleep 30");
    ASSERT_GT(slow, 0);
    EXPECT_TRUE(waitFor([&] { return cmdChildStatus(pid) != -1; }));
    EXPECT_EQ(WEXITSTATUS(cmdChildStatus(pid)), 3);
    EXPECT_EQ(cmdChildStatus(slow), -1);
    EXPECT_GE(cmdChildrenRunning(), 1);
    char b;
    EXPECT_EQ(read(fd, &b, 1), 1);  // the signal left its byte
    cmdDrainSignalFd();
    kill(slow, SIGKILL);
    EXPECT_TRUE(waitFor([&] { return cmdChildStatus(slow) != -1; }));
}
