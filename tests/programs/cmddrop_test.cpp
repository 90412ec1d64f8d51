// Names dropped into a command line, run for real: at every cursor
// position of lines full of quoting, each dropped name reaches the command
// as exactly one argument of its own, the typed arguments stay as they
// were, and nothing in a name ever runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filewin/model/shellquote.h"
#include "programs/model/cmddrop.h"

using namespace vantor;

namespace {

std::string readFile(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

// A piece of a command line as the shell reads it: its text and how many
// arguments it gives the command (0 for a redirection with its file).
struct Unit {
    std::string text;
    int args;
};

struct Line {
    std::string text;
    std::vector<std::pair<size_t, size_t>> spans;  // of the units
    std::vector<int> args;
    size_t comment = std::string::npos;
};

// The units joined by the separators (one fewer than units, then what
// follows the last one).
Line build(const std::vector<Unit>& units, const std::vector<std::string>& seps,
           const std::string& comment = "") {
    Line l;
    for (size_t i = 0; i < units.size(); ++i) {
        l.spans.emplace_back(l.text.size(), l.text.size() + units[i].text.size());
        l.args.push_back(units[i].args);
        l.text += units[i].text;
        if (i < seps.size()) l.text += seps[i];
    }
    if (!comment.empty()) {
        l.comment = l.text.size();
        l.text += comment;
    }
    return l;
}

// Where the dropped name must arrive for the cursor at `c`: the index in
// the command's argument vector ($0 first), told from the units alone.
size_t expectedIndex(const Line& l, size_t c) {
    size_t units = 0;
    if (l.comment != std::string::npos && c >= l.comment) {
        units = l.spans.size();
    } else {
        for (const auto& s : l.spans)
            if (s.first < c) ++units;  // inside a unit: past its end
    }
    size_t index = 0;
    for (size_t u = 0; u < units; ++u) index += static_cast<size_t>(l.args[u]);
    return index;
}

class DropFixture : public ::testing::Test {
protected:
    std::string root, dir, rec, out, here;
    void SetUp() override {
        char t[] = "/tmp/vantor-drop-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        dir = root + "/dir";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        rec = root + "/argrec";
        out = root + "/argv";
        // Its own name and every argument, each ended by a NUL.
        std::ofstream(rec) << "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$REC_OUT\"\n";
        ASSERT_EQ(chmod(rec.c_str(), 0755), 0);
        char buf[4096];
        here = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(chdir(root.c_str()), 0);
        setenv("REC_OUT", out.c_str(), 1);
        unsetenv("NOPE");
    }
    void TearDown() override {
        if (chdir(here.c_str()) != 0) ADD_FAILURE() << "back to " << here;
        std::string cmd = "rm -rf " + StrShellQuote(root);
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
    }
    // A dropped file that records like the recorder, wherever it lands
    // (in front of everything it is the command).
    std::string droppable(const std::string& name) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << readFile(rec);
        chmod(path.c_str(), 0755);
        return path;
    }
    // The line run by the shell: the vector the command got, or
    // {"(nothing ran)"}.
    std::vector<std::string> run(const std::string& line) {
        unlink(out.c_str());
        int status = std::system(line.c_str());
        (void)status;
        if (!exists(out)) return {"(nothing ran)"};
        std::string raw = readFile(out);
        std::vector<std::string> argv;
        size_t from = 0;
        for (size_t nul; (nul = raw.find('\0', from)) != std::string::npos; from = nul + 1)
            argv.push_back(raw.substr(from, nul - from));
        return argv;
    }
    bool injected() {
        for (const std::string& d : {root, dir})
            for (const char* n : {"pwn", "pwn2", "pwn3"})
                if (exists(d + "/" + n)) return true;
        return false;
    }
    // Drops at every cursor position of `l`, one name and then a second
    // one at once, and checks each line the shell runs.
    void everyPosition(const Line& l) {
        const std::string first = droppable("$(touch pwn)x");
        const std::string second = droppable("it's \"q\" `touch pwn3` \\");
        const std::vector<std::string> typed = run(l.text);
        ASSERT_NE(typed, std::vector<std::string>{"(nothing ran)"}) << l.text;
        ASSERT_FALSE(injected());
        for (size_t c = 0; c <= l.text.size(); ++c) {
            SCOPED_TRACE("cursor " + std::to_string(c) + " in [" + l.text + "]");
            size_t after = 0;
            const std::string once = cmdDropNames(l.text, c, {first}, &after);
            const std::string twice = cmdDropNames(once, after, {second});
            std::vector<std::string> want = typed;
            const size_t k = expectedIndex(l, c);
            want.insert(want.begin() + static_cast<long>(k), first);
            EXPECT_EQ(run(once), want) << once;
            want.insert(want.begin() + static_cast<long>(k) + 1, second);
            EXPECT_EQ(run(twice), want) << twice;
            EXPECT_FALSE(injected()) << twice;
        }
    }
};

}  // namespace

TEST_F(DropFixture, EveryCursorPositionOfAQuotedLineGivesOneArgument) {
    const Line l = build(
        {
            {rec, 1},
            {"'hello world'", 1},
            {"\"a \\\"b\\\" \\$c $(printf %s 'x  y')\"", 1},
            {"back\\ slash\\\\", 1},
            {"pre$(printf '%s' \"in'q\")post", 1},
            {"it\\'s\"$(echo \"q  r\")\"", 1},
            {"`printf %s bq  `", 1},
            {"${NOPE:-de}y", 1},
            {"a#b", 1},
            {"'mixed'\"quo\"ted\\ x", 1},
        },
        {" ", "  ", "\t", " ", " ", "  ", " ", " ", " ", "  "},
        "#note 'x $(touch pwn2)");
    everyPosition(l);
}

TEST_F(DropFixture, EveryCursorPositionAroundRedirectionsKeepsTheNameAnArgument) {
    const Line l = build({{rec, 1}, {"x", 1}, {"> f", 0}, {"'y z'", 1}, {"2>&1", 0}, {"w", 1}},
                         {" ", " ", " ", " ", " "});
    everyPosition(l);
    EXPECT_EQ(readFile(root + "/f"), "");
}

TEST_F(DropFixture, LinesThatNeverEndGetTheNameInFrontOfTheOpenWord) {
    const std::string name = dir + "/$(touch pwn)x";
    struct Row {
        std::string line;
        size_t cursor;
        std::string want;
    };
    const std::string q = StrShellQuote(name);
    const Row rows[] = {
        {"echo 'open", 8, "echo " + q + " 'open"},
        {"echo \"open $(x", 13, "echo " + q + " \"open $(x"},
        {"echo a\\", 7, "echo " + q + " a\\"},
        {"echo $(printf x", 15, "echo " + q + " $(printf x"},
        {"echo `date", 9, "echo " + q + " `date"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(cmdDropNames(r.line, r.cursor, {name}), r.want) << r.line;
        // The shell refuses such a line whole: nothing runs, least of all
        // the name.
        run(cmdDropNames(r.line, r.cursor, {name}) + " 2>/dev/null");
        EXPECT_FALSE(injected()) << r.line;
    }
}

TEST(CmdDropPlace, WhereTheNameGoesAndWhichBlanksItGets) {
    struct Row {
        const char* line;
        size_t cursor;
        size_t at;
        bool before, after;
    };
    const Row rows[] = {
        {"", 0, 0, false, false},
        {"ls  -l", 3, 3, false, false},  // between two blanks: as it is
        {"ls -l", 3, 3, false, true},    // at a word's start
        {"ls -l", 2, 2, true, false},    // at a word's end
        {"ls -l", 4, 5, true, false},    // inside a word: past it
        {"ls -l", 99, 5, true, false},   // beyond the end: the end
        {"argrec 'hello world'", 13, 20, true, false},
        {"a 'b c' d", 4, 7, true, false},
        {"a \"b $(c 'd)' e)\" f", 10, 17, true, false},
        {"a b\\ c d", 4, 6, true, false},
        {"a # b 'c", 6, 2, false, true},  // in a comment: in front of it
        {"a # b", 2, 2, false, true},
        {"a#b c", 2, 3, true, false},     // "#" inside a word is no comment
        {"cmd > out x", 5, 9, true, false},
        {"cmd >out x", 8, 8, true, false},
        {"cmd >", 5, 4, false, true},     // nothing to take: in front of it
        {"cmd 2>&1 x", 8, 8, true, false},
        {"echo 'open", 10, 5, false, true},  // at the end of an open quote
        {"echo a\\", 7, 5, false, true},
    };
    for (const Row& r : rows) {
        CmdDropPlace p = cmdDropPlace(r.line, r.cursor);
        EXPECT_EQ(p.at, r.at) << "[" << r.line << "] at " << r.cursor;
        EXPECT_EQ(p.blankBefore, r.before) << "[" << r.line << "] at " << r.cursor;
        EXPECT_EQ(p.blankAfter, r.after) << "[" << r.line << "] at " << r.cursor;
    }
}

TEST(CmdDropNames, TwoDropsInARowAreTwoWordsAfterTheWordTheCursorWasIn) {
    const std::string name = "/dir/$(touch pwn)x";
    size_t cursor = 0;
    std::string line = cmdDropNames("argrec 'hello world'", 13, {name}, &cursor);
    EXPECT_EQ(line, "argrec 'hello world' '/dir/$(touch pwn)x'");
    EXPECT_EQ(cursor, line.size());
    line = cmdDropNames(line, cursor, {name}, &cursor);
    EXPECT_EQ(line, "argrec 'hello world' '/dir/$(touch pwn)x' '/dir/$(touch pwn)x'");
    EXPECT_EQ(cursor, line.size());
    // In front of a word the cursor stays before the blank put after it.
    line = cmdDropNames("ls -l", 3, {"a b", "c"}, &cursor);
    EXPECT_EQ(line, "ls 'a b' 'c' -l");
    EXPECT_EQ(cursor, 12u);
    EXPECT_EQ(cmdDropNames("ls", 1, {}, &cursor), "ls");
    EXPECT_EQ(cursor, 1u);
}
