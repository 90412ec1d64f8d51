// The toolbar's program list and its setup-file lines, without a display:
// the hooks the toolbar window fills are recorded instead.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/chain.h"
#include "foundation/confstore.h"
#include "foundation/strutil.h"
#include "programs/model/toolbarlist.h"

namespace vantor {
namespace {

// A copy of one list entry's five fields, so that whole lists can be compared by value with ==.
struct Entry {
    std::string exec, label, icon, mode, descr;
    bool operator==(const Entry& o) const
    {
        return exec == o.exec && label == o.label && icon == o.icon && mode == o.mode &&
               descr == o.descr;
    }
};

// Lets a failed comparison print the fields as text instead of raw bytes. It has to be in Entry's
// namespace for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.exec << " | " << e.label << " | " << e.icon << " | " << e.mode << " | "
              << e.descr << "}";
}

// The list's own node is a head without a program, so the walk starts at its successor; an empty
// list gives an empty vector. The order is kept, so comparing two results also compares sorting.
std::vector<Entry> entries(Udch* list)
{
    std::vector<Entry> out;
    for (Udch* n = list->next; n; n = n->next)
        out.push_back({tbarListExec(n), tbarListLabel(n), tbarListIcon(n), tbarListMode(n),
                       tbarListDescr(n)});
    return out;
}

// The first three members count hook calls; shown, x and y go the other way and are what the
// windowPosition hook answers.
struct Recorded {
    int shows = 0;
    int iconLoads = 0;
    int released = 0;
    bool shown = false;
    int x = 0, y = 0;
};
// At namespace scope because the hooks are lambdas that capture nothing.
Recorded rec;

// Every test starts with fresh counters, recording hooks, a vertical style and an empty list, so
// nothing set by an earlier test can make a later one pass.
class ToolbarListTest : public ::testing::Test {
protected:
    Udch* list = nullptr;
    void SetUp() override
    {
        rec = Recorded{};
        tbarListHooks.show = [] { return ++rec.shows; };
        tbarListHooks.loadIcon = [](Udch*) { return ++rec.iconLoads; };
        tbarListHooks.releaseEntry = [](TbarEntry*) { ++rec.released; };
        tbarListHooks.windowPosition = [](int* x, int* y) {
            *x = rec.x;
            *y = rec.y;
            return rec.shown ? 1 : 0;
        };
        xTbarV = yTbarV = -1;
        toolbarViewStyle = kTbarVertical;
        tbarListInit();
        list = UdchMake("TOP", tbarListMake);
    }
    void TearDown() override
    {
        // The entries go first, while the hooks are still in place, because deleting an entry
        // calls releaseEntry.
        UdchEmptyAndDel(list, tbarListDest);
        tbarListRelease();
        tbarListHooks = TbarListHooks{};
    }
    // A setup file held in memory: the tests read from and save to its data string, and no file is
    // touched.
    static ConfStore store(const std::string& text)
    {
        ConfStore s;
        s.data = text;
        return s;
    }
};

TEST_F(ToolbarListTest, NoToolbarSectionGivesTheBuiltinsAndDefaults)
{
    ConfStore s = store("## Filename: x\n\n[Windows]\nwindow:0:1:2:3:4:5:6:1:1:1:/tmp\n");
    ASSERT_EQ(tbarRead(list, &s), 1);
    std::vector<Entry> got = entries(list);
    ASSERT_EQ(got.size(), 6u);
    // Sorted by command, every one in the background with an icon.
    for (size_t i = 0; i < got.size(); ++i) {
        if (i) {
            // Strictly less, so this rules out duplicates as well as a wrong order.
            EXPECT_LT(got[i - 1].exec, got[i].exec);
        }
        EXPECT_EQ(got[i].mode, "bg");
        EXPECT_NE(got[i].icon.find(".xpm"), std::string::npos);
        EXPECT_FALSE(got[i].label.empty());
    }
    for (const char* kept : {"emacs", "xkill", "xterm"})
        EXPECT_NE(UdchFind(list, kept, tbarListComp), nullptr) << kept;
    EXPECT_EQ(toolbarViewStyle, kTbarVertical);
    // Only the start is compared, since the rest depends on where the program's data lies. The
    // closing colon shows that another directory follows.
    EXPECT_EQ(std::string(toolbarIconPath).rfind("/usr/include/X11/pixmaps:/usr/include/X11/bitmaps:", 0),
              0u);
    EXPECT_NE(std::string(toolbarIconPath).find("data/pixmaps"), std::string::npos);
    EXPECT_EQ(rec.shows, 0);  // no toolbar line: stays hidden
}

TEST_F(ToolbarListTest, ViewStyleIsHorizontalOnlyForThatWord)
{
    // The word must match completely and in lower case, while blanks around the equals sign and at
    // the end are ignored. An empty value or no line at all gives vertical.
    struct Case {
        const char* line;
        int style;
    } cases[] = {
        {"ToolbarViewStyle=horizontal\n", kTbarHorizontal},
        {"ToolbarViewStyle = horizontal  \n", kTbarHorizontal},
        {"ToolbarViewStyle=vertical\n", kTbarVertical},
        {"ToolbarViewStyle=Horizontal\n", kTbarVertical},
        {"ToolbarViewStyle=horizontally\n", kTbarVertical},
        {"ToolbarViewStyle=\n", kTbarVertical},
        {"", kTbarVertical},
    };
    for (const Case& c : cases) {
        // Set beforehand so that the result must come from tbarRead, also in the row without a
        // style line, and is not just left over from the round before.
        toolbarViewStyle = 99;
        ConfStore s = store(std::string("[Options]\n") + c.line + "[Toolbar]\n0=a\n");
        tbarRead(list, &s);
        EXPECT_EQ(toolbarViewStyle, c.style) << c.line;
        // Each round reads the program "a" again, which would be a duplicate if the list were
        // kept.
        UdchEmpty(list, tbarListDest);
    }
}

TEST_F(ToolbarListTest, IconPathComesFromOptions)
{
    ConfStore s = store("[Options]\nIconPath=/a/b:/c\n");
    tbarRead(list, &s);
    EXPECT_STREQ(toolbarIconPath, "/a/b:/c");
}

// The values hold what the line format itself uses: the equals sign between fields, the comment
// sign, brackets, backslashes, a line break, and blanks at either end that trimming would lose.
// What is read back must equal what was saved.
TEST_F(ToolbarListTest, SpecialCharactersSurviveSaveAndRead)
{
    const std::vector<Entry> want = {
        {"cmd # not a comment", "a=b", "/p/x=y.xpm", "xterm", "hash # and = and \\ back"},
        {"echo a=b:c", "", "", "bg", "colon: and [bracket"},
        {"printf '%s\\n' x", " lead and trail ", "i#.xpm", "xterm", "line1\nline2"},
    };
    for (const Entry& e : want) {
        Udch* n = tbarListAdd(list, e.exec.c_str());
        ASSERT_NE(n, nullptr);
        tbarListSaveLabel(n, e.label.c_str());
        tbarListSaveIcon(n, e.icon.c_str());
        tbarListSaveMode(n, e.mode.c_str());
        tbarListSaveDescr(n, e.descr.c_str());
    }
    toolbarIconPath = StrReplace(toolbarIconPath, "/x=y#z:/q");
    toolbarViewStyle = kTbarHorizontal;
    ConfStore s = store("## Filename: x\n\n[Windows]\nwindow:0:1:2:3:4:5:6:1:1:1:/tmp\n");
    ASSERT_EQ(tbarSave(list, &s), 1);

    Udch* again = UdchMake("TOP", tbarListMake);
    // Switched away from the saved style, so that finding horizontal again proves it was read from
    // the text.
    toolbarViewStyle = kTbarVertical;
    // Only the saved text is passed on, so nothing else left in the first store can help the
    // reading.
    ConfStore back = store(s.data);
    ASSERT_EQ(tbarRead(again, &back), 1);
    EXPECT_EQ(entries(again), entries(list)) << s.data;
    EXPECT_STREQ(toolbarIconPath, "/x=y#z:/q");
    EXPECT_EQ(toolbarViewStyle, kTbarHorizontal);
    UdchEmptyAndDel(again, tbarListDest);

    // Each line went directly under the header: the highest index first.
    size_t sect = s.data.find("[Toolbar]\n");
    ASSERT_NE(sect, std::string::npos);
    // "[Toolbar]\n" is 10 characters long, so this looks at the first line of the section. Three
    // entries are numbered 0 to 2, hence "2=" on top.
    EXPECT_EQ(s.data.compare(sect + 10, 2, "2="), 0) << s.data;
    // The window line was left alone and no toolbar line was written.
    EXPECT_NE(s.data.find("window:0:1:2"), std::string::npos);
    // rec.shown is still false here, and a hidden toolbar is saved by leaving its line out.
    EXPECT_EQ(s.data.find("toolbar:"), std::string::npos);
}

TEST_F(ToolbarListTest, SavingTwiceRewritesTheSectionAndOptions)
{
    // short enough to stay on one line of the file (where the program's
    // data lies makes the default long)
    toolbarIconPath = StrReplace(toolbarIconPath, "/a:/b");
    tbarListAdd(list, "a");
    ConfStore s = store("");
    tbarSave(list, &s);
    tbarListAdd(list, "b");
    tbarSave(list, &s);
    // The fields are command, label, icon, mode and description, so an entry with only a command
    // and the default mode is "b", three equals signs, "xterm" and one more. Comparing the whole
    // text proves that the second save left no line of the first behind.
    EXPECT_EQ(s.data, "[Options]\nIconPath=" + std::string(toolbarIconPath) +
                          "\nToolbarViewStyle=vertical\n[Toolbar]\n1=b===xterm=\n0=a===xterm=\n")
        << s.data;
}

// The line read first wins, whatever its number: index 1 stands above index 0 here, so "Second"
// stays. Reading goes on after the duplicate, as xeyes shows.
TEST_F(ToolbarListTest, DuplicateCommandIsReportedAndSkipped)
{
    ConfStore s = store("[Toolbar]\n1=xclock=Second=c.xpm=xterm=two\n0=xclock=First=a.xpm=bg=one\n"
                        "2=xeyes\n");
    testing::internal::CaptureStderr();
    tbarRead(list, &s);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tbarListAdd: Program [xclock] already available\n");
    std::vector<Entry> want = {{"xclock", "Second", "c.xpm", "xterm", "two"},
                               {"xeyes", "", "", "xterm", ""}};
    EXPECT_EQ(entries(list), want);
}

// The last two numbers are x and y, and a negative x is kept as it is: -1:-12:340 gives -12 and
// 340.
TEST_F(ToolbarListTest, ToolbarLineShowsTheToolbarAtItsPlace)
{
    ConfStore s = store("[Windows]\nwindow:0:1:2:3:4:5:6:1:1:1:/tmp\ntoolbar:-1:-12:340\n");
    tbarRead(list, &s);
    EXPECT_EQ(rec.shows, 1);
    EXPECT_EQ(xTbarV, -12);
    EXPECT_EQ(yTbarV, 340);
}

TEST_F(ToolbarListTest, ShownToolbarWritesOneWindowsLine)
{
    tbarListAdd(list, "a");
    rec.shown = true;
    rec.x = -10;
    rec.y = 20;
    ConfStore s = store("[Windows]\ncommand:-1:1:2:3:4:1\ntoolbar:-1:5:5\n[History]\n/tmp\n");
    tbarSave(list, &s);
    // The second save follows a move, so both the line from the file (5:5) and the one from the
    // first save (-10:20) must be gone.
    rec.x = 7;
    tbarSave(list, &s);
    size_t first = s.data.find("toolbar:");
    EXPECT_EQ(s.data.substr(first, s.data.find('\n', first) - first), "toolbar:-1:7:20") << s.data;
    EXPECT_EQ(s.data.find("toolbar:", first + 1), std::string::npos) << s.data;
    // The rewritten line has to stay inside [Windows], before the section that follows.
    EXPECT_LT(first, s.data.find("[History]"));
    EXPECT_NE(s.data.find("command:-1:1:2:3:4:1"), std::string::npos);
}

TEST_F(ToolbarListTest, MissingFieldsKeepTheDefaults)
{
    // A blank command ("2=  ") and a line without an equals sign ("3") add no entry; fields left
    // out at the end are empty, except the mode, which is xterm.
    ConfStore s = store("[Toolbar]\n0=only\n1=two=Two\n2=  \n3\n");
    tbarRead(list, &s);
    std::vector<Entry> want = {{"only", "", "", "xterm", ""}, {"two", "Two", "", "xterm", ""}};
    EXPECT_EQ(entries(list), want);
    EXPECT_EQ(tbarExecMode(list->next), kTbarTerminal);
}

TEST_F(ToolbarListTest, ModeTextAndWriters)
{
    Udch* n = tbarListAdd(list, "prog");
    // Only "bg" and "Bg" mean background. Any other text tried here, null included, is accepted
    // and becomes the terminal mode, so reading the mode back gives "xterm" and not what was
    // written.
    struct Case {
        const char* text;
        int mode;
        const char* shown;
    } cases[] = {{"bg", 1, "bg"},     {"Bg", 1, "bg"},     {"BG", 2, "xterm"},
                 {"xterm", 2, "xterm"}, {"", 2, "xterm"}, {nullptr, 2, "xterm"}};
    for (const Case& c : cases) {
        EXPECT_EQ(tbarListSaveMode(n, c.text), 1);
        EXPECT_EQ(tbarExecMode(n), c.mode) << (c.text ? c.text : "null");
        EXPECT_STREQ(tbarListMode(n), c.shown);
    }
    // Null is refused for label and icon, and a command can become neither null nor empty, so the
    // entry keeps its name. The description differs: null is accepted and clears it.
    EXPECT_EQ(tbarListSaveLabel(n, nullptr), 0);
    EXPECT_EQ(tbarListSaveIcon(n, nullptr), 0);
    EXPECT_EQ(tbarListChng(n, nullptr), 0);
    EXPECT_EQ(tbarListChng(n, ""), 0);
    EXPECT_STREQ(tbarListExec(n), "prog");
    EXPECT_EQ(tbarListSaveDescr(n, "x"), 1);
    EXPECT_EQ(tbarListSaveDescr(n, nullptr), 1);
    EXPECT_STREQ(tbarListDescr(n), "");
    // A label handed back from the entry itself.
    tbarListSaveLabel(n, "lab");
    // The new value may be the very text being replaced, so this fails if the old one is given up
    // before it is copied.
    EXPECT_EQ(tbarListSaveLabel(n, tbarListLabel(n)), 1);
    EXPECT_STREQ(tbarListLabel(n), "lab");

    // The picture is reloaded only when the icon name changes.
    tbarListSaveIcon(n, "a.xpm");
    tbarListSaveIcon(n, "a.xpm");
    tbarListSaveIcon(n, "b.xpm");
    // Three saves but two loads: the first "a.xpm" and "b.xpm". The null icon refused earlier did
    // not count either.
    EXPECT_EQ(rec.iconLoads, 2);

    EXPECT_EQ(tbarListAdd(list, "prog"), nullptr);
    EXPECT_TRUE(tbarListHas(list, n));
    UdchDelete(n, tbarListDest);
    EXPECT_EQ(rec.released, 1);
    EXPECT_FALSE(tbarListHas(list, n));
}

TEST(ToolbarIconFilter, FirstDirectoryOfThePath)
{
    struct Case {
        const char* path;
        const char* filter;
    } cases[] = {
        {"/usr/include/X11/pixmaps:/usr/include/X11/bitmaps", "/usr/include/X11/pixmaps/*"},
        {"/icons/", "/icons/*"},
        {"/icons/:/more", "/icons/*"},
        {"", "*"},
        {":/second", "*"},
        {nullptr, "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbarIconFilter(c.path), c.filter) << (c.path ? c.path : "null");
}

}  // namespace
}  // namespace vantor
