// The association and icon-extension lists without a display: the records,
// the matching order, the built-in rows, and the setup file's sections
// written and read back through a real file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/confstore.h"
#include "programs/model/assoc.h"
#include "programs/model/cmdline.h"

using namespace vantor;

namespace {

// A list record copied into strings, so rows can be compared by value and outlive the list they
// came from; the read-back tests rely on this when they release the lists.
struct Row {
    std::string pattern, exec, mode, description;
    bool operator==(const Row& o) const {
        return pattern == o.pattern && exec == o.exec && mode == o.mode &&
               description == o.description;
    }
};

// gtest finds this operator and prints rows readably when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.pattern << " | " << r.exec << " | " << r.mode << " | " << r.description
              << "}";
}

std::vector<Row> rowsOf(Udch* list) {
    std::vector<Row> v;
    // The list pointer is a head without a record, so the walk starts at its successor. The rows
    // come out in list order, which is pattern order.
    for (Udch* n = list->next; n; n = n->next)
        v.push_back({assListPattern(n), assListExec(n), assListMode(n), assListDescr(n)});
    return v;
}

// The lists are global, so every test gets them newly made, along with a directory of its own, and
// gives both up at the end.
class AssocTest : public ::testing::Test {
protected:
    std::string dir;
    std::string path;

    void SetUp() override {
        char tmpl[] = "/tmp/assoc_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/.vantorrc";
        // This fills the lists with the built-in rows, which is why both are emptied right after;
        // otherwise they would mix with a test's own patterns.
        assListsInit();
        // each test starts from empty lists unless it reads them
        UdchEmpty(assList, assListDest);
        UdchEmpty(iconExtensionList, assListDest);
    }
    void TearDown() override {
        assListsRelease();
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anyone opens it.
    void writeFile(const std::string& text) { std::ofstream(path) << text; }
    std::string readFile() {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Reads both lists from the file as start-up does, into fresh lists.
    void readBack() {
        // The lists of SetUp are still there and have to be released before new ones are made.
        assListsRelease();
        assListsInit();
        ConfStore* s = confOpen(path.c_str(), "## test\n");
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with whatever the lists then hold.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(assReadAll(s), 1);
        confClose(s);
    }
    void saveAll() {
        // Opening loads what the file already holds, so sections other than the two lists' pass
        // through the save. The file itself is written by confClose, whose result is therefore
        // checked too.
        ConfStore* s = confOpen(path.c_str(), "## test\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(assSaveAll(s), 1);
        EXPECT_EQ(confClose(s), 1);
    }
    // Returns the new node, or null if the list refuses the pattern, for instance as a duplicate.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    Udch* add(Udch* list, const Row& r) {
        Udch* n = assListAdd(list, r.pattern.c_str());
        EXPECT_NE(n, nullptr) << r.pattern;
        if (!n) return nullptr;
        assListSaveExec(n, r.exec.c_str());
        assListSaveMode(n, r.mode.c_str());
        assListSaveDescr(n, r.description.c_str());
        return n;
    }
};

// ---- Records -----------------------------------------------------------

TEST_F(AssocTest, NewRecordDefaultsAndTheRefusalsOfItsWriters) {
    Udch* n = assListAdd(assList, "*.q");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Row({"*.q", "echo no program assocciated with this pattern", "xterm", ""}),
              rowsOf(assList)[0]);
    // Without a pattern the record gets "*.c". It is in no list, so no list will free it and the
    // test has to do so itself.
    auto* r = static_cast<AssRecord*>(assListMake(nullptr));
    EXPECT_EQ(r->pattern, "*.c");
    assListDest(r);

    // An empty or null command is refused with 0 and the old one stays; the same holds for the
    // pattern below. A null description is accepted instead and reads as empty.
    EXPECT_EQ(assListSaveExec(n, ""), 0);
    EXPECT_EQ(assListSaveExec(n, nullptr), 0);
    EXPECT_STREQ(assListExec(n), "echo no program assocciated with this pattern");
    EXPECT_EQ(assListChng(n, ""), 0);
    EXPECT_EQ(assListChng(n, nullptr), 0);
    EXPECT_STREQ(assListPattern(n), "*.q");
    EXPECT_EQ(assListSaveDescr(n, nullptr), 1);
    EXPECT_STREQ(assListDescr(n), "");
    EXPECT_EQ(assListComp(nullptr, "x"), 0);
}

TEST_F(AssocTest, ModeTextReadsBackgroundOnlyForBgAndBg) {
    const struct {
        const char* text;
        const char* reads;
    } cases[] = {{"bg", "bg"},          {"Bg", "bg"},    {"BG", "xterm"}, {"background", "xterm"},
                 {"xterm", "xterm"},    {"*", "xterm"},  {"", "xterm"},   {" bg", "xterm"}};
    // One record serves all cases, so the texts that read "xterm" after a "bg" show that the mode
    // is really set anew, not just left alone.
    Udch* n = assListAdd(assList, "*.m");
    for (const auto& c : cases) {
        // Unknown texts are not refused: the call returns 1 and the mode becomes "xterm".
        EXPECT_EQ(assListSaveMode(n, c.text), 1);
        EXPECT_STREQ(assListMode(n), c.reads) << "'" << c.text << "'";
    }
}

TEST_F(AssocTest, DuplicatePatternIsReportedAndRefused) {
    ASSERT_NE(assListAdd(assList, "*.c"), nullptr);
    // The message goes to stderr, so it is captured both to be checked and to keep it out of the
    // test's output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(assListAdd(assList, "*.c"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "assListAdd: Pattern [*.c] already available\n");
    // The count covers records only, not the head, so one pattern gives 1.
    EXPECT_EQ(UdchCount(assList), 1);
}

// ---- Matching ----------------------------------------------------------

TEST_F(AssocTest, FirstPatternInByteOrderWins) {
    ConfStore* s = confOpen(path.c_str(), "");  // no file: the built-in rows
    assReadAll(s);
    confClose(s);
    const struct {
        const char* name;
        const char* pattern;  // null: none
    } cases[] = {
        {"archive.tar.gz", "*.tar.gz"}, {"archive.tar", "*.tar"}, {"main.c", "*.[c|h]"},
        {"Makefile", "[M|m]akefile"},   {"readme", "[R|r]eadme"}, {"README", "README"},
        {"photo.jpg", "*.jpg"},         {"plain.dat", nullptr},  {"tar.gz.x", nullptr},
    };
    // A pattern has to cover the whole name, so "tar.gz.x" finds nothing although it contains
    // "tar.gz". Case counts as well: "README" is not caught by "[R|r]eadme", whose remaining
    // letters are lower case.
    for (const auto& c : cases) {
        Udch* n = assMatch(assList, c.name);
        if (!c.pattern) {
            EXPECT_EQ(n, nullptr) << c.name;
        } else {
            ASSERT_NE(n, nullptr) << c.name;
            EXPECT_STREQ(assListPattern(n), c.pattern) << c.name;
        }
    }
    // command execution asks the same list once it is installed
    CmdAssociation a;
    ASSERT_TRUE(cmdAssocLookup("archive.tar.gz", &a));
    // The lookup hands out the command as stored, with %f still in it; only cmdPlan below puts the
    // path in its place, in single quotes.
    EXPECT_EQ(a.exec, "cat %f|gzip -d|tar -tvf -|less");
    EXPECT_EQ(a.mode, "xterm");
    CmdPlan plan = cmdPlan("/d/archive.tar", kCmdAssociation, "ed");
    EXPECT_EQ(plan.kind, CmdPlan::Terminal);
    EXPECT_EQ(plan.line, "tar -tvf '/d/archive.tar'|less");
    plan = cmdPlan("/d/x.cpio", kCmdAssociation, "ed");
    EXPECT_EQ(plan.line, "cpio -itv -I '/d/x.cpio'|less");
}

TEST_F(AssocTest, EarlierPatternTakesPrecedenceAndReKeyingMatchesTheNewPattern) {
    // "*.gz" sorts before "*.tar.gz" because "g" comes before "t", so it wins for "a.tar.gz"
    // although the other pattern is more specific.
    add(assList, {"*.gz", "zcat", "bg", ""});
    Udch* tar = add(assList, {"*.tar.gz", "tar", "bg", ""});
    EXPECT_STREQ(assListPattern(assMatch(assList, "a.tar.gz")), "*.gz");
    // Asked before the change as well, so that the match further down can only come from the new
    // pattern.
    EXPECT_EQ(assMatch(assList, "a.tbz"), nullptr);
    // the matcher remembered "*.tar.gz": a new pattern must be matched anew
    ASSERT_EQ(assListChng(tar, "*.tbz"), 1);
    // The very same node is found, so changing the pattern keeps the record and pointers to it
    // stay usable.
    EXPECT_EQ(assMatch(assList, "a.tbz"), tar);
    EXPECT_STREQ(assListPattern(assMatch(assList, "a.tar.gz")), "*.gz");
}

TEST_F(AssocTest, IconExtensionMatchAsksOnlyItsOwnList) {
    // A pattern in the association list only: if the icon match also searched that list, "a.only"
    // would be found.
    add(assList, {"*.only", "x", "bg", ""});
    add(iconExtensionList, {"*.xpm", "*", "*", ""});
    EXPECT_EQ(assIconExtensionMatch("a.xpm"), 1);
    EXPECT_EQ(assIconExtensionMatch("a.only"), 0);
    EXPECT_EQ(assIconExtensionMatch(nullptr), 0);
}

// ---- The setup file ----------------------------------------------------

TEST_F(AssocTest, WithoutSectionsTheBuiltInRowsAreRead) {
    writeFile("## Filename: x\n[Windows]\nwindow:1\n");
    readBack();
    ASSERT_EQ(UdchCount(assList), 24);
    ASSERT_EQ(UdchCount(iconExtensionList), 7);
    // sorted by pattern, every row as the table gives it
    std::vector<Row> rows = rowsOf(assList);
    // Strictly smaller, so this checks the order and that no pattern occurs twice.
    for (size_t i = 1; i < rows.size(); i++) EXPECT_LT(rows[i - 1].pattern, rows[i].pattern);
    for (int i = 0; i < kAssBuiltinCount; i++) {
        // Looked up by pattern, since the table's order need not be the list's sorted order.
        Udch* n = UdchFind(assList, kAssBuiltins[i].pattern, assListComp);
        ASSERT_NE(n, nullptr) << kAssBuiltins[i].pattern;
        EXPECT_STREQ(assListExec(n), kAssBuiltins[i].exec);
        EXPECT_STREQ(assListMode(n), kAssBuiltins[i].mode);
        EXPECT_STREQ(assListDescr(n), kAssBuiltins[i].description);
    }
    Udch* xpm = UdchFind(iconExtensionList, "*.xpm", assListComp);
    ASSERT_NE(xpm, nullptr);
    EXPECT_EQ(Row({"*.xpm", "*", "xterm", "Xpm Bitmap"}), rowsOf(iconExtensionList)[5]);
}

TEST_F(AssocTest, StartHoldsTheBuiltInRowsAndTheFileReplacesThem) {
    assListsRelease();
    assListsInit();
    // The rows are there before any file has been read, so a later read has to replace them, not
    // add to them.
    EXPECT_EQ(UdchCount(assList), 24);
    EXPECT_EQ(UdchCount(iconExtensionList), 7);
    writeFile("[Association]\n0=*.mine=mine=bg=\n");
    ConfStore* s = confOpen(path.c_str(), "");
    testing::internal::CaptureStderr();
    // The file has no icon section, so that list is given its seven built-in rows while already
    // holding them. Without emptying it first, each would be reported as a duplicate on stderr.
    assReadAll(s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no duplicates reported";
    confClose(s);
    EXPECT_EQ(rowsOf(assList), (std::vector<Row>{{"*.mine", "mine", "bg", ""}}));
    EXPECT_EQ(UdchCount(iconExtensionList), 7);
}

TEST_F(AssocTest, SectionWithOneUsableLineGivesOnlyIt) {
    writeFile(
        "## Filename: x\n"
        "[Association]\n"
        "\n"
        "# a comment\n"
        "0==no pattern=bg=\n"
        "1\n"
        "2=*.keep=keep %f=Bg=kept one\n"
        "3=*.noexec==bg=empty command keeps the default\n"
        "[Other]\n"
        "0=*.not=not=bg=from another section\n");
    readBack();
    EXPECT_EQ(rowsOf(assList),
              (std::vector<Row>{
                  {"*.keep", "keep %f", "bg", "kept one"},
                  {"*.noexec", "echo no program assocciated with this pattern", "bg",
                   "empty command keeps the default"}}));
    EXPECT_EQ(UdchCount(iconExtensionList), 7) << "no IconExtension section: its built-ins";
}

TEST_F(AssocTest, SecondLineOfAPatternIsReportedAndSkipped) {
    // The first line of a pattern wins and the second is dropped with all its fields. Exactly one
    // message is expected, so the built-in rows must not cause any of their own.
    writeFile("[x]\n[Association]\n0=*.c=first=bg=\n1=*.c=second=xterm=\n");
    testing::internal::CaptureStderr();
    readBack();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "assListAdd: Pattern [*.c] already available\n");
    EXPECT_EQ(rowsOf(assList), (std::vector<Row>{{"*.c", "first", "bg", ""}}));
}

TEST_F(AssocTest, SavingWritesTheIndicesFromLastToFirstAndReadsBackTheSameList) {
    writeFile("## Filename: x\n[Association]\n0=*.old=old=bg=gone after the save\n[Toolbar]\nt\n");
    // Three rows get the indices 0 to 2 in list order but are written from 2 down to 0. Reading
    // sorts by pattern again, so the reversed lines still give the same list.
    add(assList, {"*.a", "cmd a", "bg", "A"});
    add(assList, {"*.b", "cmd b %f", "xterm", "B"});
    add(assList, {"*.c", "cmd c", "bg", ""});
    add(iconExtensionList, {"*.pic", "*", "*", "mine"});
    saveAll();
    std::string text = readFile();
    const std::string section =
        "[Association]\n2=*.c=cmd c=bg=\n1=*.b=cmd b %f=xterm=B\n0=*.a=cmd a=bg=A\n";
    EXPECT_NE(text.find(section), std::string::npos) << text;
    // The row that was only in the file is gone: a save replaces the section with the list and
    // does not merge the two.
    EXPECT_EQ(text.find("*.old"), std::string::npos) << text;
    EXPECT_NE(text.find("[Toolbar]\nt\n"), std::string::npos) << "other sections stay\n" << text;
    std::vector<Row> before = rowsOf(assList);
    std::vector<Row> icons = rowsOf(iconExtensionList);
    readBack();
    EXPECT_EQ(rowsOf(assList), before);
    EXPECT_EQ(rowsOf(iconExtensionList), icons);
}

TEST_F(AssocTest, NewIconExtensionKeepsItsDefaultCommandAndModeInTheFile) {
    // Added directly and not through add(), so that command and mode keep the defaults of a new
    // record; the file then spells them out instead of leaving the fields empty.
    assListAdd(iconExtensionList, "*.new");
    saveAll();
    EXPECT_NE(readFile().find(
                  "[IconExtension]\n0=*.new=echo no program assocciated with this pattern=xterm=\n"),
              std::string::npos)
        << readFile();
    readBack();
    EXPECT_EQ(rowsOf(iconExtensionList),
              (std::vector<Row>{
                  {"*.new", "echo no program assocciated with this pattern", "xterm", ""}}));
}

TEST_F(AssocTest, AwkwardTextsSurviveASaveAndARead) {
    // Each row tries one thing the format could trip over: "=" as the separator, "#" as a comment,
    // backslashes at the end, newlines, blanks at the ends, texts that look like a section header,
    // and very long fields.
    const std::vector<Row> rows = {
        {"*.eq", "a=b", "bg", "x = y == z"},
        {"*.hash", "grep '#x' %f # not a comment", "xterm", "# also kept"},
        {"*.bs", "printf 'a\\tb\\\\' %f", "bg", "back\\slash\\"},
        {"*.nl", "echo one\necho two", "xterm", "two\nlines"},
        {" *.blank ", " lead", "bg", "trail "},
        {"[Toolbar]", "echo [x]", "bg", "[Windows]"},
        {"*.long" + std::string(101, 'x') + "\n[Options]\n", std::string(300, 'c') + "[Toolbar]",
         "bg", std::string(150, 'd') + "\n[Windows]\nwindow:1:1"},
    };
    for (const Row& r : rows) add(assList, r);
    // Taken from the list and not from `rows`, which is in the order of adding while the list is
    // sorted.
    std::vector<Row> before = rowsOf(assList);
    saveAll();
    readBack();
    EXPECT_EQ(rowsOf(assList), before);
    // nothing a field holds can start a section of its own
    ConfStore* s = confOpen(path.c_str(), "");
    ASSERT_NE(s, nullptr);
    // The file was written from the two lists alone, so any of these sections could only come from
    // a field's text. A negative position means the section is not there.
    for (const char* name : {"Toolbar", "Options", "Windows"})
        EXPECT_LT(confSectPos(s, name), 0) << name << " planted by a field\n" << readFile();
    confClose(s);
}

TEST_F(AssocTest, NullListsAndStoresAreRefused) {
    // No file exists at this path yet, so the last check can tell whether any of the refused calls
    // led to one.
    ConfStore* s = confOpen(path.c_str(), "");
    EXPECT_EQ(assSave(nullptr, s), 0);
    EXPECT_EQ(assRead(nullptr, s), 0);
    EXPECT_EQ(assRead(assList, nullptr), 0);
    EXPECT_EQ(assSave(assList, nullptr), 0);
    // Closing a store that nothing has changed must not create the file.
    confClose(s);
    EXPECT_EQ(access(path.c_str(), F_OK), -1) << "nothing was written";
}

}  // namespace
