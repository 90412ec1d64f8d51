// The shipped help file has a real text for every help key the program
// names, and reads back through the store exactly as written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "helpkeys.h"

using namespace vantor::helpcheck;

namespace {

const std::string kSourceDir = VANTOR_SOURCE_DIR;
// Built from kSourceDir, which must stay above it: objects in one source file are initialised from
// top to bottom.
const std::string kHelpFile = kSourceDir + "/data/mirren.hlp";

// Keys the help window opens or binds itself, whatever the sources look
// like today: the main window's page, the help window's own page and its
// controls.
const char* const kHelpSystemKeys[] = {
    "MWIN_HELP", "HLP_FOR_HELP", "HLP_txtHelp", "HLP_SECTION", "HLP_THEMA", "HLP_MESGAREA",
};

// Drops positions and repeats, so that tests can compare which keys were found without regard to
// how often.
std::set<std::string> keysOf(const std::vector<KeyUse>& uses) {
    std::set<std::string> s;
    for (const auto& u : uses) s.insert(u.key);
    return s;
}

// Holds a file for the length of a scope. An empty path means it could not be created, and then
// the destructor has nothing to remove.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/helpfile_testXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            // mkstemp has replaced the X characters by now, so the array holds the real name.
            path = name;
            ssize_t w = write(fd, text.data(), text.size());
            (void)w;
            close(fd);
        }
    }
    ~TempFile() {
        if (!path.empty()) unlink(path.c_str());
    }
};

}  // namespace

TEST(HelpKeyScan, FindsKeysOnEveryRouteAndNothingElse) {
    // In a raw string the backslashes and quotes reach the scanner as they would stand in a source
    // file. The lone quote character and the 1'000 could throw off a scanner that pairs quotes
    // naively; the HLP_txtHelp call after them shows that it is still in step.
    const std::string src = R"SRC(
#include "kit/WM_INCLUDED.h"
#define KEY_IN_MACRO "MACRO_KEY"
// defMesgArea(w, "COMMENT_KEY", 4);
/* txtCreate(form, "Find", 0, nullptr, "BLOCK_KEY"); */
static const FileButtonRow rows[] = {
    {"parent", 106, "MWIN_PARENT", btnParentCB},
};
void build(Widget form, Desc& d, int c, const char* help) {
    defMesgArea(b, "Close", kMesgButton);
    defMesgArea(b, help, kMesgButton);
    txtCreate(form, "Find", 0, nullptr, "FND_INCLUSE");
    comCreate(form, "Owner", nullptr, "HLP_PROP_OWNER", r, kComCaptionLeft);
    radCreate(form, mnuFlags, "CPY_FLAGGS", r, kRadCheck);
    dlgMakeButtons(form, startCB, closeCB, r, "PROP_OK", "PROP_CLOSE");
    mwinHooks.help(w, "MWIN_HELP");
    hlpView(HelpWindow, "HLP_FOR_HELP");
    d.helpKey[2] = "ASS_MODE";
    d.helpKey[c] = help;
    row.helpKey = "plainkey";
    const char* keys[] = {"TBAR_EXEC", "TBAR_LABEL"};
    column("Pattern", 512, "ASS_PATTERN", assListPattern, nullptr);
    if (x == "NOT_ASSIGNED_AS_KEY" || y != 'c') return;
    const char* m = getenv("VANTOR_TRACE");
    Atom del = XmInternAtom(d, const_cast<char*>("WM_DELETE_WINDOW"), False);
    char q = '"'; long n = 1'000; printf("%s\n", "a \"QUOTED_KEY\" inside");
    hlpView(HelpWindow, "HLP_txtHelp");
}
)SRC";
    auto uses = scanHelpKeys(src, "fixture.cpp");
    // "NOT_ASSIGNED_AS_KEY" is key-shaped, so it counts: a text without a
    // control costs a report, a control without a text costs a user.
    std::set<std::string> want = {"MACRO_KEY", "MWIN_PARENT", "Close", "FND_INCLUSE", "HLP_PROP_OWNER",
                                  "CPY_FLAGGS", "PROP_OK", "PROP_CLOSE", "MWIN_HELP",
                                  "HLP_FOR_HELP", "ASS_MODE", "plainkey", "TBAR_EXEC",
                                  "TBAR_LABEL", "ASS_PATTERN", "NOT_ASSIGNED_AS_KEY",
                                  "HLP_txtHelp"};
    // Equality also fails on extras: the include name, the keys in comments, labels such as
    // "Find", the getenv and XInternAtom names and the quoted word inside the printf text must all
    // stay out. "Close" and "plainkey" are not shaped like keys and count because of where they
    // stand.
    EXPECT_EQ(keysOf(uses), want);
    for (const auto& u : uses)
        if (u.key == "FND_INCLUSE") {
            EXPECT_EQ(u.line, 12);
        }
}

TEST(HelpFileReader, ReportsWhatTheProgramWouldReadWrongly) {
    struct Case {
        const char* text;
        const char* problem;  // expected in the problems; "" for none
    } cases[] = {
        {"## header\n[A_KEY]\nThema=Title\nHelp=one\\ntwo \\= three \\# four\n", ""},
        {"[A_KEY]\nHelp=a = b\n", "unescaped '='"},
        {"[A_KEY]\nHelp=a # b\n", "unescaped '#'"},
        {"[A_KEY]\nMesgarea=typo\n", "not a field the program reads"},
        {"[A_KEY]\nThema=x\n[A_KEY]\nThema=y\n", "section repeated"},
        {"[A_KEY]\nThema=x\nThema=y\n", "given twice"},
        {"MesgArea=stray\n[A_KEY]\n", "outside any section"},
    };
    for (const auto& c : cases) {
        // Lives until the end of the loop body, so the file is there while it is read and gone
        // before the next case.
        TempFile f(c.text);
        HelpFile hf = readHelpFile(f.path);
        ASSERT_TRUE(hf.readable);
        std::string all;
        // The problems are joined so that the expected words may turn up in any of them; their
        // order and number do not matter.
        for (const auto& p : hf.problems) all += p + "\n";
        if (!*c.problem)
            EXPECT_TRUE(hf.problems.empty()) << c.text << "\n" << all;
        else
            EXPECT_NE(all.find(c.problem), std::string::npos) << c.text << "\n" << all;
    }
    // The backslash at the end of a line joins it to the next one, so "four", the break and "
    // five" are read as "four five".
    TempFile good("[A_KEY]\nThema=Title\nHelp=one\\ntwo \\= three \\# four\\\n five\n");
    HelpFile hf = readHelpFile(good.path);
    // Checked before the lookup below, because operator[] would quietly add an empty entry for a
    // missing key.
    ASSERT_EQ(hf.entries.count("A_KEY"), 1u);
    EXPECT_EQ(hf.entries["A_KEY"].help, "one\ntwo = three # four five");
    EXPECT_FALSE(readHelpFile("/nonexistent/mirren.hlp").readable);
}

TEST(HelpFileEntry, TellsRealTextsFromPlaceholders) {
    // Long enough not to be called too thin, so that each faulty case below fails for the one
    // thing it changes.
    const std::string help(130, 'h');
    // Marks all three fields as given, even when a text is blank. That keeps an empty field apart
    // from a missing one, which the bare HelpEntry{} at the end of the table stands for.
    auto entry = [&](std::string t, std::string s, std::string h) {
        HelpEntry e;
        e.title = t, e.status = s, e.help = h;
        e.hasTitle = e.hasStatus = e.hasHelp = true;
        return e;
    };
    struct Case {
        HelpEntry e;
        const char* fault;  // "" for a good entry
    } cases[] = {
        {entry("New", "Opens a new file", help), ""},
        {entry("title not availiable", "s", help), "placeholder"},
        {entry("t", "no status availiable", help), "placeholder"},
        {entry("t", "s", "no help availaible"), "placeholder"},
        {entry("t", "TODO write this", help), "placeholder"},
        {entry("t", "s", help + "..."), "placeholder"},
        {entry("t", " ", help), "empty"},
        {entry("t", std::string(81, 's'), help), "80 characters"},
        {entry("t", "two\nlines", help), "one line"},
        {entry("t", "s", "Too short."), "too thin"},
        {entry("Same", "Same", help), "repeats"},
        {HelpEntry{}, "no Thema"},
    };
    for (const auto& c : cases) {
        // The status of 81 characters is one over the limit of 80 named in its fault. Faults are
        // matched by a part of their wording, a good entry by an empty string.
        std::string f = entryFault(c.e);
        if (!*c.fault)
            EXPECT_EQ(f, "") << c.e.title;
        else
            EXPECT_NE(f.find(c.fault), std::string::npos) << c.e.title << ": " << f;
    }
}

TEST(ShippedHelpFile, ReadsBackAsWritten) {
    HelpFile hf = readHelpFile(kHelpFile);
    ASSERT_TRUE(hf.readable) << kHelpFile;
    // Adds a failure per problem and goes on, so one run lists them all.
    for (const auto& p : hf.problems) ADD_FAILURE() << kHelpFile << ": " << p;
    // A file cut short could be free of problems and still have lost its texts; the lower bound
    // catches that.
    EXPECT_GT(hf.entries.size(), 50u);
}

TEST(ShippedHelpFile, EveryKeyTheProgramNamesHasARealText) {
    HelpFile hf = readHelpFile(kHelpFile);
    ASSERT_TRUE(hf.readable) << kHelpFile;
    auto used = scanSourceTree(kSourceDir + "/src");
    // Indexing is enough to add the key with an empty list of uses; a key the scan has already
    // found keeps its uses.
    for (const char* k : kHelpSystemKeys) used[k];
    // Without this a wrong source path would leave little more than the six keys just added, and
    // the loop could pass having checked almost nothing.
    ASSERT_GT(used.size(), 40u) << "the scan of " << kSourceDir << "/src found almost nothing";

    for (const auto& [key, uses] : used) {
        // No uses means the key came from kHelpSystemKeys alone; otherwise the first place found
        // is named.
        std::string where = uses.empty() ? "the help window"
                                         : uses[0].file + ":" + std::to_string(uses[0].line);
        auto it = hf.entries.find(key);
        if (it == hf.entries.end()) {
            ADD_FAILURE() << "help key \"" << key << "\" (" << where
                          << ") has no entry in data/mirren.hlp (a literal shaped like a key that "
                             "is no help key goes into kNotHelpKeys in tests/helpfile/helpkeys.cpp)";
            // There is no entry to judge, but the remaining keys are still checked.
            continue;
        }
        std::string fault = entryFault(it->second);
        EXPECT_EQ(fault, "") << "[" << key << "] (" << where << ")";
    }
    // Entries nothing names are allowed (a control may come back, a user may
    // keep notes), but worth knowing about.
    for (const auto& [key, e] : hf.entries)
        if (!used.count(key)) {
            std::printf("helpfile: [%s] is named by no control\n", key.c_str());
            RecordProperty("unused_" + key, "named by no control");
        }
}
