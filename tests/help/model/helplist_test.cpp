/*
 * Checks how help texts are read, kept in a list and saved, with no window involved. Each test
 * gets a temporary directory that also serves as HOME, and a fresh list whose head holds no entry.
 * Texts enter through hlpReadFile, hlpLoad or hlpListAdd and leave through hlpWriteFile or
 * hlpStore; the saving tests then look at the file itself or read it into a second list, so that
 * they judge what reached the disk. Messages on standard error are caught and compared, as they
 * are part of the expected behaviour.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help/model/helpfile.h"
#include "help/model/helplist.h"

#if __has_include("foundation/datadir.h")
#include "foundation/datadir.h"
#else
namespace vantor {
// Used when the header is not there to include; the signature and namespace must match the
// definition, or the program does not link.
std::string dataFile(const char* name);
}  // namespace vantor
#endif

namespace vantor {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so the text is complete on disk before
// the next call reads it.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array,
        // not a pointer to a literal.
        char tmpl[] = "/tmp/vantor-help-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        list = UdchMake("TOP", hlpListMake);
        const char* home = std::getenv("HOME");
        oldHome = home ? home : "";
        // Set after the old value is kept, because the user's help file is looked up below HOME.
        setenv("HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        UdchEmptyAndDel(list, hlpListDest);
        setenv("HOME", oldHome.c_str(), 1);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string file(const std::string& name) { return dir + "/" + name; }
    // Returns the keys in list order, starting after the head, so comparing with a vector checks
    // the sorting as well as the contents.
    std::vector<std::string> keys() {
        std::vector<std::string> k;
        for (Udch* n = list->next; n; n = n->next) k.push_back(hlpListSection(n));
        return k;
    }

    std::string dir, oldHome;
    Udch* list = nullptr;
};

TEST_F(HelpFileTest, ReadsSectionsWithEscapesAndIgnoresWhatIsOutsideThem) {
    // Covers both sides of escaping: \= and \# become plain characters, while a bare # starts a
    // comment. "Opens another window\=tab # a comment" is thus read as "Opens another window=tab",
    // without the blank before the #.
    writeAll(file("h.hlp"),
             "## a help file\n"
             "MesgArea=before any section\n"
             "[MWIN_NEW]\n"
             "Thema=New window\n"
             "Help=Opens\\na new window\n"
             "MesgArea=Opens another window\\=tab # a comment\n"
             "Other=ignored\n"
             "[CMD_OK]\n"
             "Help=Runs \\# the command\n");
    EXPECT_EQ(hlpReadFile(list, file("h.hlp").c_str()), 2);
    // The file names MWIN_NEW first, but the list is kept sorted by key.
    EXPECT_EQ(keys(), (std::vector<std::string>{"CMD_OK", "MWIN_NEW"}));
    Udch* n = hlpListFind(list, "MWIN_NEW");
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(hlpListThema(n), "New window");
    EXPECT_STREQ(hlpListHelp(n), "Opens\na new window");
    EXPECT_STREQ(hlpListMesgArea(n), "Opens another window=tab");
    Udch* ok = hlpListFind(list, "CMD_OK");
    EXPECT_STREQ(hlpListHelp(ok), "Runs # the command");
    // what the file does not give keeps the new entry's text
    EXPECT_STREQ(hlpListThema(ok), "title not availiable");
    EXPECT_STREQ(hlpListMesgArea(ok), "no status availiable");
}

TEST_F(HelpFileTest, DuplicateSectionIsReportedOnceAndChangesNothing) {
    writeAll(file("h.hlp"),
             "[A]\nThema=first\nMesgArea=first line\n"
             "[B]\nThema=b\n"
             "[A]\nThema=second\nMesgArea=second line\nHelp=second help\n");
    testing::internal::CaptureStderr();
    // The result counts section lines, three here, although the list ends up with two entries.
    EXPECT_EQ(hlpReadFile(list, file("h.hlp").c_str()), 3);
    std::string err = testing::internal::GetCapturedStderr();
    // Comparing the whole output shows that the fields below the repeated section cause no
    // messages of their own.
    EXPECT_EQ(err, "hlpListAdd: Name [A] already available\n");
    Udch* a = hlpListFind(list, "A");
    EXPECT_STREQ(hlpListThema(a), "first");
    EXPECT_STREQ(hlpListMesgArea(a), "first line");
    // The first [A] gave no Help, and even so the second one's text is not used to fill the gap.
    EXPECT_STREQ(hlpListHelp(a), "no help availaible");
    EXPECT_EQ(keys(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HelpFileTest, SectionsOutOfOrderAreSorted) {
    writeAll(file("h.hlp"), "[M]\n[Z]\n[A]\n[N]\n[Z2]\n[B]\n");
    EXPECT_EQ(hlpReadFile(list, file("h.hlp").c_str()), 6);
    // A key that is the beginning of another comes before it, so Z stands ahead of Z2.
    EXPECT_EQ(keys(), (std::vector<std::string>{"A", "B", "M", "N", "Z", "Z2"}));
}

TEST_F(HelpFileTest, SavingKeepsTheFirstOfTwoCommentLinesAndStaysStable) {
    writeAll(file("h.hlp"), "# first comment\n# second comment\n[A]\nThema=a\n");
    ASSERT_EQ(hlpReadFile(list, file("h.hlp").c_str()), 1);
    // Writes over the file just read; the comment kept at the top comes from that old file, not
    // from the list.
    ASSERT_EQ(hlpWriteFile(list, file("h.hlp").c_str()), 1);
    std::string once = readAll(file("h.hlp"));
    EXPECT_EQ(once.rfind("# first comment\n", 0), 0u) << once;
    EXPECT_EQ(once.find("# second comment"), std::string::npos) << once;
    // Texts the file never gave are written out with their placeholder wording, so a saved section
    // has all three fields.
    EXPECT_NE(once.find("[A]\nThema=a\nHelp=no help availaible\nMesgArea=no status availiable\n"), std::string::npos)
        << once;
    // saved again and again, the comment block does not wear away
    ASSERT_EQ(hlpWriteFile(list, file("h.hlp").c_str()), 1);
    ASSERT_EQ(hlpWriteFile(list, file("h.hlp").c_str()), 1);
    EXPECT_EQ(readAll(file("h.hlp")), once);
}

TEST_F(HelpFileTest, NewFileStartsWithTheHeaderAndEveryTextReadsBack) {
    // Each text strains a different point: characters with a meaning in the format, blanks at both
    // ends, a line that looks like a section, a break at the very end, a long line, and no text at
    // all.
    const std::string awkward[] = {
        "a = b \\ c # d",  " leading and trailing blanks ", "[not a section]",
        "two\nlines\n",    std::string(250, 'x') + "=end", "",
    };
    int i = 0;
    for (const std::string& text : awkward) {
        Udch* n = hlpListAdd(list, ("K" + std::to_string(i++)).c_str());
        ASSERT_NE(n, nullptr);
        hlpListSaveHelp(n, text.c_str());
        hlpListSaveThema(n, text.c_str());
        hlpListSaveMesgArea(n, text.c_str());
    }
    ASSERT_EQ(hlpWriteFile(list, file("new.hlp").c_str()), 1);
    std::string saved = readAll(file("new.hlp"));
    EXPECT_EQ(saved.rfind("## Filename: " + file("new.hlp") + "\n## Helpfile with existing help text vantor Version 1.0\n",
                          0),
              0u)
        << saved;

    Udch* back = UdchMake("TOP", hlpListMake);
    // i has counted the texts up to six, for keys K0 to K5, and is then reset to walk the same
    // keys again.
    EXPECT_EQ(hlpReadFile(back, file("new.hlp").c_str()), i);
    i = 0;
    for (const std::string& text : awkward) {
        Udch* n = hlpListFind(back, ("K" + std::to_string(i++)).c_str());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(hlpListHelp(n), text);
        EXPECT_EQ(hlpListThema(n), text);
        EXPECT_EQ(hlpListMesgArea(n), text);
    }
    UdchEmptyAndDel(back, hlpListDest);
}

TEST_F(HelpFileTest, KeysThatCannotStandAsSectionsAreRefused) {
    Udch* n = hlpListAdd(list, "GOOD");
    ASSERT_NE(n, nullptr);
    // An empty key, or one with a bracket, #, backslash or line break, could not be read back from
    // a [key] line as it was written.
    for (const char* bad : {"", "a]b", "[x", "a#b", "a\\b", "two\nlines"}) {
        EXPECT_EQ(hlpListChng(n, bad), 0) << bad;
        testing::internal::CaptureStderr();
        EXPECT_EQ(hlpListAdd(list, bad), nullptr) << bad;
        // Ends the capture and drops the text; what counts here is the null result.
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(hlpListChng(n, nullptr), 0);
    EXPECT_EQ(hlpListChng(n, "BETTER"), 1);
    EXPECT_STREQ(hlpListSection(n), "BETTER");
    // Renaming changes the entry in place, so one entry remains and none of the refused keys got
    // in.
    EXPECT_EQ(keys(), (std::vector<std::string>{"BETTER"}));
}

// The user's copy wins; edits always go to it, in a private directory.
TEST_F(HelpFileTest, UserCopyIsReadFirstAndEditsAreSavedThere) {
    EXPECT_EQ(hlpUserFile(), dir + "/.vantor/mirren.hlp");
    EXPECT_EQ(hlpReadPath(), dataFile("mirren.hlp"));  // no copy of the user's yet: the shipped one

    Udch* n = hlpListAdd(list, "MWIN_NEW");
    hlpListSaveHelp(n, "my own text");
    std::string saved;
    // Nothing has made .vantor yet, so this call must create the directory as well as the file.
    ASSERT_EQ(hlpStore(list, &saved), 1);
    EXPECT_EQ(saved, hlpUserFile());
    struct stat st;
    ASSERT_EQ(stat((dir + "/.vantor").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same question had the shipped file as its answer above; the user's copy existing is what
    // changes it.
    EXPECT_EQ(hlpReadPath(), hlpUserFile());

    Udch* back = UdchMake("TOP", hlpListMake);
    std::string from;
    EXPECT_EQ(hlpLoad(back, &from), 1);
    EXPECT_EQ(from, hlpUserFile());
    EXPECT_STREQ(hlpListHelp(hlpListFind(back, "MWIN_NEW")), "my own text");
    UdchEmptyAndDel(back, hlpListDest);
}

// A help file that cannot serve leaves one line on standard error and no
// entries; the program goes on with placeholder texts.
TEST_F(HelpFileTest, BrokenUserCopyGivesOneLineAndNoEntries) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0700); }},
        {"no sections", [](const std::string& p) { writeAll(p, "garbage\n\x01\x02 = ]]\n"); }},
        {"empty", [](const std::string& p) { writeAll(p, ""); }},
    };
    mkdir((dir + "/.vantor").c_str(), 0700);
    for (const Case& c : cases) {
        // The first case leaves a directory behind, which writeAll could not open as a file, so
        // the path is cleared before each case.
        std::system(("rm -rf '" + hlpUserFile() + "'").c_str());
        c.make(hlpUserFile());
        testing::internal::CaptureStderr();
        std::string from;
        EXPECT_EQ(hlpLoad(list, &from), 0) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("hlpOpen: ", 0), 0u) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        // The three cases share one list, so each load must leave it empty for the next check to
        // mean anything.
        EXPECT_EQ(list->next, nullptr) << c.what;
    }
}

TEST_F(HelpFileTest, SaveWithoutAPlaceForTheUsersCopySaysSo) {
    // /dev/null is not a directory, so nothing can be created below it, whatever rights the user
    // has. TearDown sets HOME back.
    setenv("HOME", "/dev/null", 1);
    hlpListAdd(list, "A");
    testing::internal::CaptureStderr();
    EXPECT_EQ(hlpStore(list, nullptr), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("hlpSave: ", 0), 0u) << err;
}

}  // namespace
}  // namespace vantor
