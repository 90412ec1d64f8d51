// The setup file's records without a display: what is written reads back
// exactly, hostile paths never become lines or sections of their own, short
// or strange lines restore sanely, and a damaged file is refused whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/confstore.h"
#include "main/model/setupfile.h"

using namespace vantor;

namespace {

// Builds a store straight from text, with no file read: the text goes directly into `data`. The
// caller owns the result and has to hand it to dropStore, which closes it without a save.
ConfStore* storeWith(const std::string& text) {
    ConfStore* s = setupFreshStore("/nonexistent-vantor-test/.vantorrc");
    s->data = text;
    return s;
}

// Clearing `modified` first tells confClose there is nothing to save, so a store a test has
// changed is thrown away and not written to its path.
void dropStore(ConfStore* s) {
    s->modified = false;
    confClose(s);
}

// Parses text as if it were a setup file. The records are returned even when setupParse refuses
// the text, so a caller that cares about the verdict has to pass `ok` and check it for 1.
SetupRecords parsed(const std::string& text, int* ok = nullptr) {
    ConfStore* s = storeWith(text);
    SetupRecords r;
    SetupProblem p;
    int res = setupParse(s, r, p);
    if (ok) *ok = res;
    dropStore(s);
    return r;
}

// The sizes are fixed because the tests vary only position, modes and path. In a "window" line the
// fields follow as index, x, y, width, height, treeWidth, fileWidth, viewMode, layoutStyle, state,
// path. The index keeps its default here; a test that needs one sets it afterwards.
SetupWindow fileWindow(int x, int y, int view, int layout, int state, const std::string& path) {
    SetupWindow w;
    w.kind = SetupWindow::kFileWindow;
    w.x = x;
    w.y = y;
    w.width = 600;
    w.height = 450;
    w.treeWidth = 180;
    w.fileWidth = 400;
    w.viewMode = view;
    w.layoutStyle = layout;
    w.state = state;
    // hasPath is a flag of its own, so a window without a path can be told from one with a path;
    // both fields have to be set together.
    w.hasPath = true;
    w.path = path;
    return w;
}

// Sets only geometry and state, the fields a "command" line carries. Everything else keeps its
// default, and expectSameWindow does not compare the rest for this kind.
SetupWindow starter(int x, int y) {
    SetupWindow w;
    w.kind = SetupWindow::kStarter;
    w.x = x;
    w.y = y;
    w.width = 400;
    w.height = 300;
    w.state = 1;
    return w;
}

// Compares what a save must preserve. The index is left out on purpose of the comparison, so two
// windows differing only there count as the same.
void expectSameWindow(const SetupWindow& a, const SetupWindow& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.state, b.state);
    // Modes, pane widths and path belong to file windows alone; for other kinds they are not in
    // the line and could not come back.
    if (a.kind == SetupWindow::kFileWindow) {
        EXPECT_EQ(a.viewMode, b.viewMode);
        EXPECT_EQ(a.layoutStyle, b.layoutStyle);
        EXPECT_EQ(a.treeWidth, b.treeWidth);
        EXPECT_EQ(a.fileWidth, b.fileWidth);
        EXPECT_EQ(a.hasPath, b.hasPath);
        EXPECT_EQ(a.path, b.path);
    }
}

// Write the records into a new file's store, then read the text back.
SetupRecords roundTrip(const SetupRecords& in, std::string* text = nullptr) {
    ConfStore* s = setupFreshStore("/nonexistent-vantor-test/.vantorrc");
    setupWrite(s, in);
    // The text is copied out before the store is dropped, since `data` goes away with the store.
    std::string written = s->data;
    dropStore(s);
    if (text) *text = written;
    int ok = 0;
    SetupRecords out = parsed(written, &ok);
    EXPECT_EQ(ok, 1);
    return out;
}

// Every line of the text that starts a section ("[" at a real line start).
std::vector<std::string> sectionHeaders(const std::string& text) {
    // Works on the text alone, without the store's own section search, so the tests have a second
    // opinion on where sections begin.
    std::vector<std::string> headers;
    std::istringstream in(text);
    std::string line;
    // True while the line about to be read is the continuation of the one before; a "[" at its
    // start is then just part of a value.
    bool continued = false;
    while (std::getline(in, line)) {
        if (!continued && !line.empty() && line[0] == '[') headers.push_back(line);
        // Counts the backslashes at the end of the line. An odd run leaves one that escapes the
        // newline, an even run is only escaped backslashes: after a line ending in one backslash
        // "[Association]" is no header, after a line ending in two it is.
        size_t run = 0;
        while (run < line.size() && line[line.size() - 1 - run] == '\\') ++run;
        // Set for skipped lines and headers alike, so a value spread over several lines stays one
        // value until a line ends in an even run.
        continued = run % 2 == 1;
    }
    return headers;
}

}  // namespace

TEST(SetupRecords, WindowsStarterAndHistoryComeBackInOrder) {
    SetupRecords in;
    in.windows = {fileWindow(10, 20, 3, 1, 1, "/usr"), fileWindow(-10, 700, 2, 3, 2, "/tmp"), starter(50, 60)};
    // The indices run against the vector's order, 2 before 1, so the checks on the text below show
    // that the file follows the vector and not the index.
    in.windows[0].index = 2;
    in.windows[1].index = 1;
    in.history = {"/a", "/b", "/c"};
    std::string text;
    SetupRecords out = roundTrip(in, &text);
    ASSERT_EQ(out.windows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) expectSameWindow(in.windows[i], out.windows[i]);
    EXPECT_EQ(out.history, in.history);
    // a Find dialog is written for the record, never restored
    SetupRecords withFind = in;
    SetupWindow find = starter(7, 8);
    find.kind = SetupWindow::kFind;
    // The dialog goes between the two file windows, so a reader that kept it, or stopped at it,
    // would give a wrong count or a wrong window at position 1.
    withFind.windows.insert(withFind.windows.begin() + 1, find);
    std::string findText;
    SetupRecords noFind = roundTrip(withFind, &findText);
    // After the -1 come x 7, y 8, width 400, height 300 and state 1, as starter() set them.
    EXPECT_NE(findText.find("\nFind:-1:7:8:400:300:1\n"), std::string::npos) << findText;
    ASSERT_EQ(noFind.windows.size(), 3u);
    EXPECT_EQ(noFind.windows[1].path, "/tmp");
    // a window without geometry keeps none through a save
    SetupRecords none;
    none.windows = {SetupWindow()};
    SetupRecords back = roundTrip(none);
    ASSERT_EQ(back.windows.size(), 1u);
    expectSameWindow(back.windows[0], none.windows[0]);
    // oldest window first and history slot 0 first in the file itself
    EXPECT_LT(text.find("window:2:10:20:600:450:180:400:3:1:1:/usr"), text.find("window:1:-10:700"));
    EXPECT_LT(text.find("/a\n"), text.find("/b\n"));
    EXPECT_LT(text.find("/b\n"), text.find("/c\n"));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the file name line.
    EXPECT_EQ(text.rfind("## Filename: ", 0), 0u);
    EXPECT_NE(text.find(RessTitle), std::string::npos);
}

TEST(SetupRecords, SavingAgainReplacesTheSectionsAndKeepsOthers) {
    // The two sections to be replaced stand between two foreign ones, so a save that cuts too much
    // on either side damages a neighbour.
    ConfStore* s = storeWith(std::string("## Filename: x\n") + RessTitle +
                             "[Association]\n*.c:xterm -e vi\n[Windows]\nwindow:0:1:1:100:100:0:0:1:1:1:/old\n"
                             "[History]\n/old\n[Toolbar]\nls:ls\n");
    SetupRecords in;
    in.windows = {fileWindow(1, 2, 1, 2, 1, "/new")};
    in.history = {"/new"};
    setupWrite(s, in);
    std::string text = s->data;
    dropStore(s);
    // "/old" stood in both the window line and the history, so its absence shows that both
    // sections were replaced.
    EXPECT_EQ(text.find("/old"), std::string::npos) << text;
    EXPECT_NE(text.find("[Association]\n*.c:xterm -e vi\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Toolbar]\nls:ls\n"), std::string::npos) << text;
    SetupRecords out = parsed(text);
    ASSERT_EQ(out.windows.size(), 1u);
    EXPECT_EQ(out.windows[0].path, "/new");
    EXPECT_EQ(out.history, std::vector<std::string>{"/new"});
}

// A file edited by hand may hold a section twice: a save leaves one copy,
// holding only what was saved.
TEST(SetupRecords, SavingOverDuplicateSectionsLeavesOnlyTheNewLines) {
    ConfStore* s = storeWith(
        "[Windows]\nwindow:0:1:1:100:100:0:0:1:1:1:/first\n[History]\n/h1\n"
        "[Windows]\nwindow:0:1:1:100:100:0:0:1:1:1:/second\n[History]\n/h2\n");
    SetupRecords in;
    in.windows = {fileWindow(1, 2, 1, 2, 1, "/new")};
    in.history = {"/new"};
    setupWrite(s, in);
    std::string text = s->data;
    dropStore(s);
    // Comparing the whole list checks the number of sections and their order at once: one
    // [Windows], then one [History], with no second copy.
    EXPECT_EQ(sectionHeaders(text), (std::vector<std::string>{"[Windows]", "[History]"})) << text;
    SetupRecords out = parsed(text);
    ASSERT_EQ(out.windows.size(), 1u) << text;
    EXPECT_EQ(out.windows[0].path, "/new");
    EXPECT_EQ(out.history, std::vector<std::string>{"/new"});
}

// Paths are the user's to name: whatever they hold comes back exactly, and
// none of it ever starts a line, a section or a command.
TEST(SetupRecords, HostilePathsRoundTripExactlyAndPlantNothing) {
    // Each path aims at one piece of the syntax: ":" separates fields, "#" starts a comment, a raw
    // newline would start a line, and a last backslash would swallow the newline after it. The
    // sixth holds a backslash and an "n" as two characters, which must not come back as a newline.
    // The last is 606 characters long with a separator in the middle.
    const std::vector<std::string> paths = {
        "/tmp/a:b",
        "/tmp/with#hash",
        "/tmp/x\n[Association]\n*:rm -rf $HOME",
        "/tmp/x\n[Windows]\nwindow:0:0:0:100:100:0:0:1:1:1:/etc",
        "/tmp/back\\slash\\",
        "/tmp/\\n not a newline",
        "/tmp/ blank at both ends ",
        "/tmp/tab\there",
        "/tmp/" + std::string(300, 'L') + ":" + std::string(300, '#'),
    };
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        SetupRecords in;
        in.windows = {fileWindow(0, 0, 1, 1, 1, p)};
        // The plain entry after the awkward one shows that the first did not swallow the next line
        // or cut the history short.
        in.history = {p, "/after"};
        std::string text;
        SetupRecords out = roundTrip(in, &text);
        ASSERT_EQ(out.windows.size(), 1u);
        EXPECT_EQ(out.windows[0].path, p);
        EXPECT_EQ(out.history, in.history);
        EXPECT_EQ(sectionHeaders(text), (std::vector<std::string>{"[Windows]", "[History]"})) << text;
        ConfStore* s = storeWith(text);
        // A negative position means the store finds no such section. This asks the store's own
        // search, where sectionHeaders above judged the bare text.
        EXPECT_LT(confSectPos(s, "Association"), 0);
        dropStore(s);
    }
}

TEST(SetupRecords, OnlyTheFirstStarterLineCounts) {
    // After the -1 the fields are x, y, width, height, state. The second line differs in each of
    // these, so a value taken from it would show.
    SetupRecords r = parsed("[Windows]\ncommand:-1:10:20:300:200:1\ncommand:-1:99:99:99:99:2\n");
    ASSERT_EQ(r.windows.size(), 1u);
    EXPECT_EQ(r.windows[0].kind, SetupWindow::kStarter);
    EXPECT_EQ(r.windows[0].x, 10);
    EXPECT_EQ(r.windows[0].height, 200);
    EXPECT_EQ(r.windows[0].state, 1);
}

// Lines cut short or holding values out of range: what is there is used,
// what is missing means "the default", nothing overflows.
TEST(SetupRecords, ShortAndStrangeWindowLines) {
    // Each case is one line and what must come out of it; a width of -1 stands for no geometry
    // given, and hasPath false for no path.
    struct Case {
        const char* line;
        int x, width, view, layout, state;
        bool hasPath;
    } cases[] = {
        // six fields: the geometry, no path (working directory), modes 0
        {"window:0:10:20:300:200", 10, 300, 0, 0, 1, false},
        // geometry incomplete: none at all
        {"window:0:10:20", -1, -1, 0, 0, 1, false},
        {"window", -1, -1, 0, 0, 1, false},
        // out of range and overflowing numbers are clamped, not wrapped
        {"window:0:99999999999999999999:0:-5:70000:0:0:9:-3:2:/x", 65535, -1, 9, 0, 2, true},
        {"window:0:-99999999999:0:12abc:100:0:0: 2 :3:1:/y", -32768, 12, 2, 3, 1, true},
        // an empty path field is no path
        {"window:0:1:1:100:100:0:0:1:1:1:", 1, 100, 1, 1, 1, false},
    };
    // In the overflow cases x ends at 65535 or -32768, width -5 becomes -1, "12abc" is read as 12
    // and " 2 " as 2. A layout of -3 becomes 0, but a view of 9 is kept: turning an unusable mode
    // into a usable one is left to setupValidMode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The closing newline is needed, as text that ends in the middle of a line is refused as
        // truncated and no window would come back.
        SetupRecords r = parsed(std::string("[Windows]\n") + c.line + "\n");
        ASSERT_EQ(r.windows.size(), 1u);
        const SetupWindow& w = r.windows[0];
        EXPECT_EQ(w.x, c.x);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.viewMode, c.view);
        EXPECT_EQ(w.layoutStyle, c.layout);
        EXPECT_EQ(w.state, c.state);
        EXPECT_EQ(w.hasPath, c.hasPath);
    }
    // what a restored window makes of the modes
    EXPECT_EQ(setupValidMode(0, 2), 2);
    // The second argument is the fallback: 4 and 0 give 2, -1 gives 1, while 3 is accepted and
    // returned as it is.
    EXPECT_EQ(setupValidMode(4, 2), 2);
    EXPECT_EQ(setupValidMode(-1, 1), 1);
    EXPECT_EQ(setupValidMode(3, 1), 3);
}

TEST(SetupRecords, OtherLinesAndSectionsArePassedOver) {
    // The same kind of line counts or not depending on its section: the window line under
    // [Association] and the absolute path under [Other] are well formed but in the wrong place.
    // Within [History], "relative/path" is dropped because it does not start with a slash.
    SetupRecords r = parsed(
        "[Windows]\n"
        "# a comment\n"
        "\n"
        "Find:-1:1:2:3:4:1\n"
        "toolbar:1:2:3\n"
        "xyz:1\n"
        "window:0:1:2:100:100:0:0:1:1:1:/one\n"
        "[Association]\n"
        "window:0:1:2:100:100:0:0:1:1:1:/not-a-window\n"
        "[History]\n"
        "relative/path\n"
        "# comment\n"
        "\n"
        "/h1\n"
        "[Other]\n"
        "/not-history\n");
    ASSERT_EQ(r.windows.size(), 1u);
    EXPECT_EQ(r.windows[0].path, "/one");
    EXPECT_EQ(r.history, std::vector<std::string>{"/h1"});
}

TEST(SetupRecords, HistoryStopsAtTwentyEntries) {
    std::string text = "[History]\n";
    // Thirty entries, ten more than are kept. The first twenty stay, /d0 to /d19, and the surplus
    // is dropped without the file being refused.
    for (int i = 0; i < 30; ++i) text += "/d" + std::to_string(i) + "\n";
    SetupRecords r = parsed(text);
    ASSERT_EQ(r.history.size(), 20u);
    EXPECT_EQ(r.history.front(), "/d0");
    EXPECT_EQ(r.history.back(), "/d19");
}

// A file that is not what this program writes is refused whole: nothing of
// it is restored, and the reason fits one line.
TEST(SetupRecords, DamagedFilesAreRefusedWhole) {
    // A sound file that each damaged case extends, so there is always something that could wrongly
    // be restored. The NUL case gives its length, 5, because a string built from the bare literal
    // would end at the NUL.
    const std::string good = "[Windows]\nwindow:0:1:2:100:100:0:0:1:1:1:/one\n[History]\n/h\n";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"NUL byte", good + std::string("/x\0y\n", 5), "NUL"},
        {"truncated", good + "window:0:1:2:10", "truncated"},
        {"huge line", good + std::string(kSetupLineMax + 1, 'x') + "\n", "longer than"},
        {"huge joined line",
         good + [] {
             // A thousand pieces of 100 characters, each ending in a backslash, join into one line
             // of 100000. Every piece is short, so the limit has to apply to the joined line.
             std::string s;
             for (int i = 0; i < 1000; ++i) s += std::string(100, 'y') + "\\\n";
             return s + "\n";
         }(),
         "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfStore* s = storeWith(c.text);
        SetupRecords r;
        // Old content put in beforehand: a refusal must also empty the records it was given, not
        // just leave them alone.
        r.history = {"/stale"};
        SetupProblem p;
        EXPECT_EQ(setupParse(s, r, p), 0);
        dropStore(s);
        EXPECT_TRUE(r.windows.empty());
        EXPECT_TRUE(r.history.empty());
        EXPECT_NE(p.what.find(c.reason), std::string::npos) << p.what;
        EXPECT_EQ(p.what.find('\n'), std::string::npos);
    }
    // The same text without the damage is accepted, so the refusals above come from what was
    // added. An empty file is valid too and simply holds no windows.
    int ok = 0;
    EXPECT_EQ(parsed(good, &ok).windows.size(), 1u);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(parsed("", &ok).windows.size(), 0u);
    EXPECT_EQ(ok, 1);
}

namespace {
// Shared log of the callbacks below, in the order they ran; a test has to clear it before use.
std::vector<std::string> calls;
// Writes a real field into section A so that readA can prove it was handed the same store.
int saveA(ConfStore* s) {
    calls.push_back("saveA");
    const char* f[] = {"a", "1"};
    return confAppend(s, ':', "A", 2, f);
}
int readA(ConfStore* s) {
    // Logs whether the field is there, which turns "same store" into something the final
    // comparison can check.
    calls.push_back(std::string("readA ") + (confRead(s, ':', "A", "a") ? "found" : "none"));
    return 1;
}
int saveB(ConfStore*) {
    calls.push_back("saveB");
    return 1;
}
int readB(ConfStore*) {
    calls.push_back("readB");
    return 1;
}
}  // namespace

TEST(SetupSections, SavedAndReadInRegistrationOrderWithTheSameStore) {
    // The registrations are global, so they are cleared before the test, to be rid of others, and
    // again at its end, to leave none of these callbacks behind.
    setupClearSections();
    calls.clear();
    setupAddSection({"A", saveA, readA});
    setupAddSection({"B", saveB, readB});
    ConfStore* s = setupFreshStore("/nonexistent-vantor-test/.vantorrc");
    setupSaveSections(s);
    // Nothing has been written to disk at this point, so "readA found" is only possible through
    // the store itself.
    setupReadSections(s);
    dropStore(s);
    setupClearSections();
    EXPECT_EQ(calls, (std::vector<std::string>{"saveA", "saveB", "readA found", "readB"}));
}

// Through the real file: HOME decides where it is, and a saved file reads
// back the same from disk.
TEST(SetupFile, PathFollowsHomeAndTheFileReadsBack) {
    char dir[] = "/tmp/vantor-setup-test.XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const char* oldHome = getenv("HOME");
    // The value is copied because setenv may invalidate what getenv returned. After that oldHome
    // serves only to tell whether HOME was set at all.
    std::string saved = oldHome ? oldHome : "";
    setenv("HOME", dir, 1);
    EXPECT_EQ(setupFilePath(), std::string(dir) + "/.vantorrc");
    setenv("HOME", "", 1);
    // An empty HOME gives no path, not "/.vantorrc" in the root directory.
    EXPECT_EQ(setupFilePath(), "");
    setenv("HOME", dir, 1);

    std::string path = setupFilePath();
    SetupRecords in;
    in.windows = {fileWindow(5, 6, 2, 2, 1, "/a:b#c\n[Association]")};
    in.history = {"/h"};
    // The file does not exist yet; opening it still gives a store that can be written to.
    ConfStore* s = confOpen(path.c_str(), RessTitle);
    ASSERT_NE(s, nullptr);
    setupWrite(s, in);
    // Here the store is closed with its changes, unlike in dropStore, because this close is what
    // puts the file on disk.
    ASSERT_EQ(confClose(s), 1);
    s = confOpen(path.c_str(), RessTitle);
    ASSERT_NE(s, nullptr);
    SetupRecords out;
    SetupProblem p;
    EXPECT_EQ(setupParse(s, out, p), 1);
    dropStore(s);
    ASSERT_EQ(out.windows.size(), 1u);
    EXPECT_EQ(out.windows[0].path, in.windows[0].path);

    // HOME unset and HOME empty are different states, so each is restored as it was for the tests
    // that follow.
    if (oldHome)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    // The file has to go first, as rmdir removes only an empty directory.
    unlink(path.c_str());
    rmdir(dir);
}
