// Command lines as the shell gets them: every name one word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filewin/model/shellquote.h"
#include "programs/model/cmdline.h"

using namespace vantor;

namespace {

// Checks how a name and a mode number become a shell command line, and what surrounds that line
// when it runs in a terminal. The fixture points the global cmdAssocLookup at a small suffix
// table, so the plans do not depend on the built-in patterns. TearDown puts cmdBuiltinAssociation
// back, because the pointer is shared by the whole process. The tests without the fixture call the
// lookup, expansion, title and script functions directly.
struct AssocFixture : ::testing::Test {
    static bool lookup(const char* name, CmdAssociation* a) {
        std::string n = name;
        auto ends = [&](const char* s) {
            std::string e = s;
            // The size test comes first because the subtraction is unsigned: "ls" against ".gif"
            // would wrap to a huge offset and compare would throw.
            return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
        };
        if (ends(".gif")) { *a = {"xv %f", "bg"}; return true; }
        if (ends(".plain")) { *a = {"show", "bg"}; return true; }
        // The shell text is \%f, an escaped placeholder, so it does not count as one and the name
        // is still appended at the end.
        if (ends(".esc")) { *a = {"show \\%f", "bg"}; return true; }
        if (ends(".term")) { *a = {"less %p", "xterm"}; return true; }
        if (ends(".termnp")) { *a = {"vi", "xterm"}; return true; }
        return false;
    }
    void SetUp() override { cmdAssocLookup = lookup; }
    void TearDown() override { cmdAssocLookup = cmdBuiltinAssociation; }
};

}  // namespace

TEST_F(AssocFixture, PlansPerMode) {
    struct Case {
        std::string arg;
        int mode;
        CmdPlan::Kind kind;
        std::string line;
    };
    // Direct lines end in "&", terminal lines do not. A quote inside a name closes the quoting,
    // adds \' and opens it again, so it's becomes 'it'\''s'.
    const std::vector<Case> cases = {
        {"", 1, CmdPlan::None, ""},
        {"ls", 0, CmdPlan::None, ""},
        {"ls", 16, CmdPlan::None, ""},
        {"ls -l", 1, CmdPlan::Direct, "ls -l &"},
        {"ls -l", 3, CmdPlan::Direct, "ls -l &"},  // the lowest bit decides
        {"ls -l", 2, CmdPlan::Terminal, "ls -l"},
        {"ls -l", 6, CmdPlan::Terminal, "ls -l"},
        {"/d/a b", 4, CmdPlan::Direct, "ed -x '/d/a b' &"},
        {"   ", 4, CmdPlan::Direct, "ed -x &"},
        {"/d/photo.gif", 8, CmdPlan::Direct, "xv '/d/photo.gif' &"},
        {"/d/x.plain", 8, CmdPlan::Direct, "show '/d/x.plain' &"},
        {"/d/x.esc", 8, CmdPlan::Direct, "show \\%f '/d/x.esc' &"},
        {"/d/it's.term", 8, CmdPlan::Terminal, "less '/d/it'\\''s.term'"},
        {"/d/x.termnp", 8, CmdPlan::Terminal, "vi '/d/x.termnp'"},
        {"/d/none.zz", 8, CmdPlan::Direct, "ed -x '/d/none.zz' &"},
        {"/d/none.zz", 9, CmdPlan::Direct, "ed -x '/d/none.zz' &"},
    };
    for (const Case& c : cases) {
        // "ed -x" is the editor command: mode 4 uses it, and mode 8 falls back to it when no
        // association matches.
        CmdPlan p = cmdPlan(c.arg, c.mode, "ed -x");
        EXPECT_EQ(p.kind, c.kind) << c.arg << " mode " << c.mode;
        EXPECT_EQ(p.line, c.line) << c.arg << " mode " << c.mode;
    }
}

TEST(CmdLine, BuiltinAssociationsFirstMatchInPatternOrder) {
    CmdAssociation a;
    ASSERT_TRUE(cmdBuiltinAssociation("notes.txt", &a));
    EXPECT_EQ(a.exec, "vi");
    EXPECT_EQ(a.mode, "xterm");
    ASSERT_TRUE(cmdBuiltinAssociation("x.tar.gz", &a));
    EXPECT_EQ(a.exec, "cat %f|gzip -d|tar -tvf -|less");
    ASSERT_TRUE(cmdBuiltinAssociation("p.gif", &a));
    EXPECT_EQ(a.mode, "bg");
    EXPECT_FALSE(cmdBuiltinAssociation("plain.dat", &a));
}

TEST(CmdLine, ExpansionReplacesBothPlaceholdersAndKeepsEscapedOnes) {
    bool expanded = false;
    EXPECT_EQ(cmdExpandAssociation("cat %f|diff - %p", "'q'", &expanded), "cat 'q'|diff - 'q'");
    EXPECT_TRUE(expanded);
    // expanded is still true from the call before, so this also shows that the function resets it.
    EXPECT_EQ(cmdExpandAssociation("a \\%f %", "'q'", &expanded), "a \\%f %");
    EXPECT_FALSE(expanded);
    EXPECT_EQ(cmdExpandAssociation("%x%f", "'q'", &expanded), "%x'q'");
    EXPECT_TRUE(expanded);
}

TEST(CmdLine, TerminalTitleEscapesAndStopsAtNinety) {
    EXPECT_EQ(cmdTerminalTitle("a$b`c\"d'e\\f&g"), "a\\$b\\`c\\\"d\\'e\\\\f\\&g");
    std::string longLine(200, 'x');
    EXPECT_EQ(cmdTerminalTitle(longLine).size(), 90u);
    // An escape and its character are never parted by the cut.
    std::string dollars(100, '$');
    std::string t = cmdTerminalTitle(dollars);
    EXPECT_EQ(t.size(), 90u);
    EXPECT_EQ(t.substr(88), "\\$");
    // The limit is tested before a character is added: after 89 letters there is still room, so
    // the pair \$ goes in whole and gives 91. The second dollar is dropped.
    std::string odd = std::string(89, 'x') + "$$";
    EXPECT_EQ(cmdTerminalTitle(odd).size(), 91u);
}

TEST(CmdLine, TerminalScriptChangesDirectoryFirstRemovesItselfAndWaits) {
    std::string s = cmdTerminalScript("/d/it's", "make", "/tmp/XzqAB");
    // rfind with position 0 can match only at the start, so this is a "begins with" test.
    EXPECT_EQ(s.rfind("cd -- '/d/it'\\''s' || ", 0), 0u) << s;
    size_t rm = s.find("\nrm -f -- '/tmp/XzqAB'\n");
    size_t cmd = s.find("\nmake\n");
    ASSERT_NE(rm, std::string::npos);
    ASSERT_NE(cmd, std::string::npos);
    // With the removal first, the script file is gone even if the command never returns.
    EXPECT_LT(rm, cmd);
    EXPECT_EQ(s.substr(cmd), "\nmake\necho [press return to close window]\nread abc\n");
}
