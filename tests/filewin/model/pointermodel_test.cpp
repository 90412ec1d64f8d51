// The decisions behind the pointer and the keyboard, without a display:
// where a drop of dragged names goes (file pane and tree pane), how a click,
// shift-click or band changes the selection, which entry a key moves to,
// how dragged names are quoted for a command line, and the clipboard's
// summary that the drag asks at every motion.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dirmodel/direntry.h"
#include "dirmodel/dirtree.h"
#include "filewin/model/clipboard.h"
#include "filewin/model/dropmodel.h"
#include "filewin/model/selectmodel.h"
#include "filewin/model/shellquote.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

std::string tempDir() {
    char tmpl[] = "/tmp/vantorpmXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

void writeFile(const std::string& path, mode_t mode) {
    std::ofstream(path) << "x";
    chmod(path.c_str(), mode);
}

// A directory of real entries of every kind the drop tells apart, read as
// a window reads it and laid out in the details view (one row per entry,
// 20 pixels apart, names 8 pixels a byte), so that each entry has a box.
class Pane : public ::testing::Test {
protected:
    std::string dir;
    Udch* list = nullptr;
    std::vector<FileIcon> store;
    std::vector<FileIcon*> icons;
    FilePaneLayout pane;
    std::map<std::string, int> index;

    static int width(void*, const char*, int len) { return 8 * len; }
    static const char* name(void*, Udch* e) { return DirEntryOf(e)->name; }
    // one column: the name
    static const char* details(void*, Udch* e) {
        static std::string text;
        text = std::string(DirEntryOf(e)->name) + "\n";
        return text.c_str();
    }

    void SetUp() override {
        dir = tempDir();
        ASSERT_FALSE(dir.empty());
        mkdir((dir + "/sub").c_str(), 0755);
        writeFile(dir + "/plain", 0644);
        writeFile(dir + "/prog", 0755);
        ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
        ASSERT_EQ(symlink("sub", (dir + "/tosub").c_str()), 0);
        ASSERT_EQ(symlink("plain", (dir + "/toplain").c_str()), 0);
        writeFile(dir + "/chosen", 0644);
        // what is dragged from elsewhere
        mkdir((dir + "/src").c_str(), 0755);
        writeFile(dir + "/src/a file", 0644);
        writeFile(dir + "/src/tool", 0755);
        read();
    }
    void TearDown() override {
        if (list) dirDelete(list);
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
    }
    void read() {
        list = UdchMake("TOP", dirMake);
        dirReadDir(list, dir.c_str(), "*", 0);
        for (Udch* n = list->next; n; n = n->next) store.push_back(FileIcon{});
        int i = 0;
        for (Udch* n = list->next; n; n = n->next, ++i) {
            store[i].entry = n;
            icons.push_back(&store[i]);
            index[DirEntryOf(n)->name] = i;
        }
        LayoutText t;
        t.ascent = 10;
        t.descent = 3;
        t.width = width;
        t.name = name;
        t.details = details;
        pane.viewMode = kViewDetails;
        pane.nameHeight = 13;
        pane.paneWidth = 400;
        pane.paneHeight = 400;
        fileLayout(pane, icons.data(), count(), t, 32, 32);
        select("chosen", true);
    }
    int count() const { return static_cast<int>(icons.size()); }
    void select(const std::string& n, bool on) {
        DirEntry* e = DirEntryOf(icons[index.at(n)]->entry);
        if (on)
            e->flags |= dirFlagSelected;
        else
            e->flags &= ~dirFlagSelected;
    }
    // The middle of an entry's name box.
    std::pair<int, int> at(const std::string& n) const {
        const FileIcon& ic = *icons[index.at(n)];
        return {ic.nameX + ic.nameW / 2, ic.nameY + ic.nameH / 2};
    }
    // Below every entry: the background.
    std::pair<int, int> background() const { return {20, pane.contentHeight + 30}; }
    FileDrop drop(const std::vector<std::string>& names, std::pair<int, int> p,
                  const std::string& in = "") {
        DragNames d;
        d.count = names.size();
        if (!names.empty()) d.first = names[0];
        return fileDropDecision(pane, icons.data(), count(), in.empty() ? dir : in, d, p.first,
                                p.second);
    }
};

TEST_F(Pane, DropDecisionsOnTheFilePane) {
    const std::string a = dir + "/src/a file", tool = dir + "/src/tool";
    const std::string other = dir + "/src/other";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* onto;  // entry name, or "" for the background
        bool accept;
        std::string destination;
    } cases[] = {
        {"one name on the background", {a}, "", true, dir + "/a file"},
        {"two names on the background", {a, other}, "", false, ""},
        {"one name on a directory", {a}, "sub", true, dir + "/sub/a file"},
        {"two names on a directory", {a, other}, "sub", true, dir + "/sub"},
        {"two names on a link to a directory", {a, other}, "tosub", true, dir + "/tosub"},
        {"two names on a file", {a, other}, "plain", false, ""},
        {"a plain file on a plain file", {a}, "plain", true, dir + "/plain"},
        {"a plain file on a program", {a}, "prog", true, dir + "/prog"},
        {"a program on a plain file", {tool}, "plain", false, ""},
        {"a program on a program", {tool}, "prog", true, dir + "/prog"},
        {"a plain file on a pipe", {a}, "pipe", false, ""},
        {"a plain file on a link to a file", {a}, "toplain", false, ""},
        {"anything on a selected entry", {a}, "chosen", false, ""},
        {"nothing dragged", {}, "sub", false, ""},
    };
    for (const Case& c : cases) {
        FileDrop d = drop(c.names, *c.onto ? at(c.onto) : background());
        EXPECT_EQ(d.accept, c.accept) << c.what;
        EXPECT_EQ(d.destination, c.destination) << c.what;
        if (!c.names.empty()) {
            EXPECT_TRUE(d.tested) << c.what;
            // the drop-target mark goes to the entry under the pointer, even
            // where the drop is refused
            EXPECT_EQ(d.entry, *c.onto ? index.at(c.onto) : -1) << c.what;
        } else {
            EXPECT_FALSE(d.tested) << c.what << ": nothing to look up";
        }
    }
}

TEST_F(Pane, DropEdges) {
    const std::string a = dir + "/src/a file";
    // a negative point is no point of the pane
    EXPECT_FALSE(drop({a}, {-1, 5}).accept);
    EXPECT_FALSE(drop({a}, {5, -1}).tested);
    // the window on "/" gives "/name", not "//name"
    EXPECT_EQ(drop({a}, background(), "/").destination, "/a file");
    // a name with blanks stays one name: one name on the background works
    EXPECT_TRUE(drop({dir + "/src/two words here"}, background()).accept);
    // a destination that no path buffer holds is refused, not cut
    const std::string longName(kPathMax, 'n');
    FileDrop d = drop({"/x/" + longName}, background());
    EXPECT_FALSE(d.accept);
    EXPECT_TRUE(d.destination.empty());
    // the dragged root names itself as the directory
    EXPECT_EQ(drop({"/"}, at("sub")).destination, dir + "/sub");
}

TEST_F(Pane, HitTestIsInclusiveAndTakesCornersInAnyOrder) {
    const FileIcon& ic = *icons[index.at("plain")];
    const int right = ic.nameX + ic.nameW, bottom = ic.nameY + ic.nameH;
    EXPECT_TRUE(filePointsTo(ic, right, bottom, right, bottom)) << "the corner itself";
    EXPECT_FALSE(filePointsTo(ic, right + 1, bottom + 1, right + 9, bottom + 9));
    EXPECT_TRUE(filePointsTo(ic, right + 9, bottom + 9, right, bottom)) << "corners swapped";
    // a rectangle round the whole entry meets it, one inside it too
    EXPECT_TRUE(filePointsTo(ic, 0, 0, 1000, 1000));
    EXPECT_TRUE(filePointsTo(ic, ic.nameX + 2, ic.nameY + 2, ic.nameX + 3, ic.nameY + 3));
    // lookup from a visible point and from one outside the visible area
    EXPECT_EQ(fileEntryAt(pane, icons.data(), count(), at("pipe").first, at("pipe").second),
              index.at("pipe"));
    pane.paneHeight = 20;  // only the first row is visible now
    EXPECT_EQ(fileEntryAt(pane, icons.data(), count(), at("sub").first, at("sub").second),
              index.at("sub"));
    EXPECT_EQ(fileEntryAt(pane, icons.data(), count(), background().first, background().second),
              -1);
}

// ---- selection ------------------------------------------------------------------

struct Redrawn {
    std::vector<int> indices;
    static void note(void* ctx, int i) { static_cast<Redrawn*>(ctx)->indices.push_back(i); }
};

TEST_F(Pane, ClickShiftClickAndBand) {
    auto selected = [&](const std::string& n) {
        return (DirEntryOf(icons[index.at(n)]->entry)->flags & dirFlagSelected) != 0;
    };
    auto pass = [&](std::pair<int, int> p, std::pair<int, int> q, bool shift, Redrawn* r) {
        return fileSelectPass(icons.data(), count(), p.first, p.second, q.first, q.second, shift,
                              -1, r ? Redrawn::note : nullptr, r);
    };
    // a click selects the entry alone and redraws only what changed
    Redrawn r1;
    SelectPass s = pass(at("plain"), at("plain"), false, &r1);
    EXPECT_EQ(s.selectedCount, 1);
    EXPECT_EQ(s.lastSelected, index.at("plain"));
    EXPECT_TRUE(selected("plain"));
    EXPECT_FALSE(selected("chosen"));
    EXPECT_EQ(r1.indices.size(), 2u);
    // a shift-click adds, a second one takes away again
    s = pass(at("pipe"), at("pipe"), true, nullptr);
    EXPECT_EQ(s.selectedCount, 2);
    s = pass(at("plain"), at("plain"), true, nullptr);
    EXPECT_EQ(s.selectedCount, 1);
    EXPECT_FALSE(selected("plain"));
    EXPECT_TRUE(selected("pipe"));
    // a click 4 pixels wide with shift still toggles; 5 wide is a band
    auto p = at("pipe");
    s = pass(p, {p.first + 4, p.second}, true, nullptr);
    EXPECT_FALSE(selected("pipe"));
    s = pass(p, {p.first + 5, p.second}, true, nullptr);
    EXPECT_TRUE(selected("pipe")) << "a shift-band selects, it does not toggle";
    // a click on the background clears everything; with shift it keeps all
    s = pass(background(), background(), true, nullptr);
    EXPECT_EQ(s.selectedCount, 1);
    s = pass(background(), background(), false, nullptr);
    EXPECT_EQ(s.selectedCount, 0);
    // a band over the first three rows selects exactly those
    const FileIcon& third = *icons[2];
    s = pass({0, 0}, {5, third.nameY + 1}, false, nullptr);
    EXPECT_EQ(s.selectedCount, 3);
    for (int i = 0; i < count(); ++i)
        EXPECT_EQ((DirEntryOf(icons[i]->entry)->flags & dirFlagSelected) != 0, i < 3) << i;
    EXPECT_EQ(s.lastSelected, 2);
}

// ---- keys ---------------------------------------------------------------------

class Keys : public Pane {
protected:
    void clearAll() {
        for (FileIcon* ic : icons) DirEntryOf(ic->entry)->flags &= ~dirFlagSelected;
    }
    void only(std::vector<int> which) {
        clearAll();
        for (int i : which) DirEntryOf(icons[i]->entry)->flags |= dirFlagSelected;
    }
    FileKey key(unsigned long k, unsigned state = 0) {
        return fileKeyChoice(pane, icons.data(), count(), k, state);
    }
};

TEST_F(Keys, ReferencesSkipEntryZeroOnlyWhenMoreIsSelected) {
    int f = -1, l = -1;
    only({});
    fileKeyRefs(icons.data(), count(), &f, &l);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 0);
    only({0, 3, 5});
    fileKeyRefs(icons.data(), count(), &f, &l);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(l, 5);
    only({0});
    fileKeyRefs(icons.data(), count(), &f, &l);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 0);
}

TEST_F(Keys, MovementKeys) {
    const int last = count() - 1;
    struct Case {
        const char* what;
        std::vector<int> selected;
        unsigned long key;
        FileKey::Action action;
        int target;
        int result;
    } cases[] = {
        {"Home", {3}, kKeyHome, FileKey::kTarget, 0, 1},
        {"End", {3}, kKeyEnd, FileKey::kTarget, last, 1},
        {"Up from 3", {3}, kKeyUp, FileKey::kTarget, 2, 1},
        {"Up from 0 alone", {0}, kKeyUp, FileKey::kNothing, -1, 0},
        {"Up with nothing selected", {}, kKeyUp, FileKey::kNothing, -1, 0},
        {"Down from 3", {3}, kKeyDown, FileKey::kTarget, 4, 1},
        {"Down from the last alone", {last}, kKeyDown, FileKey::kNothing, -1, 0},
        {"Down with the last among several", {1, last}, kKeyDown, FileKey::kTarget, last, 1},
        {"Down with several goes after the last", {1, 4}, kKeyDown, FileKey::kTarget, 5, 1},
        {"Up with several goes before the first", {2, 4}, kKeyUp, FileKey::kTarget, 1, 1},
        // details rows are a whole row apart: no other entry is in the row
        {"Left in a column", {3}, kKeyLeft, FileKey::kNothing, -1, 1},
        {"Right in a column", {3}, kKeyRight, FileKey::kNothing, -1, 1},
        {"Page Up", {3}, kKeyPrior, FileKey::kPage, -1, 1},
        {"Page Down", {3}, kKeyNext, FileKey::kPage, -1, 1},
        {"Return", {3}, kKeyReturn, FileKey::kExec, -1, 1},
        {"Shift alone", {3}, 0xffe1, FileKey::kNothing, -1, 1},
    };
    for (const Case& c : cases) {
        only(c.selected);
        FileKey k = key(c.key);
        EXPECT_EQ(k.action, c.action) << c.what;
        if (c.action == FileKey::kTarget) {
            EXPECT_EQ(k.target, c.target) << c.what;
        }
        EXPECT_EQ(k.result, c.result) << c.what;
    }
    only({3});
    EXPECT_EQ(key(kKeyPrior).page, -1);
    EXPECT_EQ(key(kKeyNext).page, 1);
    // in an empty pane Home and End have no entry to go to
    FileKey k = fileKeyChoice(pane, icons.data(), 0, kKeyHome, 0);
    EXPECT_EQ(k.action, FileKey::kNothing);
    EXPECT_EQ(k.result, 0);
    EXPECT_EQ(fileKeyChoice(pane, icons.data(), 0, kKeyEnd, 0).action, FileKey::kNothing);
}

TEST_F(Keys, LeftAndRightStayInTheRowOfTheSmallView) {
    // the small view fills columns: neighbours in a row are a column apart
    pane.viewMode = kViewSmall;
    pane.paneHeight = 3 * 23 + 5;  // three rows of 23 pixels
    LayoutText t;
    t.ascent = 10;
    t.descent = 3;
    t.width = width;
    t.name = name;
    fileLayout(pane, icons.data(), count(), t, 32, 32);
    const int rows = pane.paneHeight / pane.cellHeight;
    ASSERT_EQ(rows, 3);
    only({1});
    EXPECT_EQ(key(kKeyRight).target, 1 + rows) << "right, not down into the same column";
    only({1 + rows});
    EXPECT_EQ(key(kKeyLeft).target, 1);
    EXPECT_EQ(key(kKeyDown).target, 2 + rows);
    EXPECT_EQ(key(kKeyUp).target, rows);
    only({rows});
    EXPECT_EQ(key(kKeyUp).action, FileKey::kNothing) << "the top of a column goes nowhere";
}

TEST_F(Keys, TypeAheadWrapsRingsAndIgnoresControl) {
    // names in display order: chosen, pipe, plain, prog, src, sub, toplain, tosub
    auto target = [&](char c, unsigned state = 0) {
        FileKey k = key(static_cast<unsigned char>(c), state);
        if (k.action == FileKey::kTarget) return std::string(DirEntryOf(icons[k.target]->entry)->name);
        return std::string(k.action == FileKey::kBell ? "bell" : "-");
    };
    only({index.at("prog")});
    EXPECT_EQ(target('p'), "pipe") << "after the selection there is no p: wrap round";
    only({index.at("pipe")});
    EXPECT_EQ(target('p'), "plain");
    EXPECT_EQ(target('t'), "toplain");
    EXPECT_EQ(target('q'), "bell");
    EXPECT_EQ(target('t', kKeyControlMask), "-") << "Control+t is no type-ahead";
    // with nothing selected the first entry is found too
    only({});
    EXPECT_EQ(target('c'), "chosen");
}

// ---- the Program Starter's command line and the drag's names ------------------------

TEST(ShellQuote, EveryNameIsOneWordOfItsOwnCharacters) {
    const std::vector<std::string> names = {
        "/tmp/plain",
        "/tmp/two words",
        "/tmp/it's",
        "/tmp/$(touch /tmp/pwned) `id` \"q\" \\ ; & | > <",
        "/tmp/line\nbreak",
        "-dash",
        "",
    };
    EXPECT_EQ(StrShellQuote("it's"), "'it'\\''s'");
    EXPECT_EQ(StrShellQuote(""), "''");
    // the shell gives back exactly the names, one argument each
    std::string cmd = "for a in " + StrShellQuoteList(names) + "; do printf '%s\\0' \"$a\"; done";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    std::vector<std::string> back;
    size_t start = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\0') {
            back.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    EXPECT_EQ(back, names);
    EXPECT_EQ(StrShellQuoteList({"/a b", "/c"}), "'/a b' '/c'");
}

TEST(ClipboardSummary, CountsNamesAndGivesTheFirstWithoutCopyingTheRest) {
    std::string first;
    OpenClipboard();
    EXPECT_EQ(ClipboardNameCount(&first), 0u);
    EXPECT_EQ(first, "");
    ClipHandle h = OpenClipboard();
    AddNameToClipboard(h, "/a b");
    AddNameToClipboard(h, "/c");
    CloseClipboard(h);
    EXPECT_EQ(ClipboardNameCount(&first), 2u);
    EXPECT_EQ(first, "/a b");
    // bytes added in pieces, an empty name and a last name without its NUL
    h = OpenClipboard();
    AddToClipboard(h, "", 1);
    AddToClipboard(h, "/x", 2);
    AddToClipboard(h, "y", 2);
    AddToClipboard(h, "/z", 2);
    EXPECT_EQ(ClipboardNameCount(&first), 2u);
    EXPECT_EQ(first, "/xy");
    EXPECT_EQ(ClipboardNameCount(nullptr), GetNamesFromClipboard().size());
    OpenClipboard();
}

// ---- the tree ---------------------------------------------------------------------

class TreeDrops : public ::testing::Test {
protected:
    Udch* top = nullptr;
    TreePaneLayout pane;
    static int width(void*, const char*, int len) { return 7 * len; }
    Udch* add(Udch* list, const char* name, const char* path) {
        Udch* n = dirTreeAdd(list, name);
        DirTreeNode* t = DirTreeNodeOf(n);
        t->path = StrReplace(t->path, path);
        return n;
    }
    void SetUp() override {
        top = UdchMake("TOP", dirTreeMake);
        Udch* root = add(top, "/", "/");
        Udch* sub = dirTreeAddSubTree(root);
        add(sub, "tmp", "/tmp");
        add(sub, "usr", "/usr");
        pane.treeLines.assign(dirTreeCount(top), TreeLine{});
        pane.treeLineCount = treeSetLines(pane.treeLines, top, 0);
        TreeText t;
        t.ascent = 10;
        t.descent = 2;
        t.width = width;
        treeLayout(pane, 16, 16, t);
        pane.treeWidth = 300;
        pane.treeHeight = 300;
    }
    void TearDown() override { UdchEmptyAndDel(top, dirTreeDest); }
    std::pair<int, int> line(int i) const {
        const TreeRect& r = pane.treeLines[i].nameRect;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    TreeDrop drop(std::vector<std::string> names, std::pair<int, int> p) {
        DragNames d;
        d.count = names.size();
        if (!names.empty()) d.first = names[0];
        return treeDropDecision(pane, d, p.first, p.second);
    }
};

TEST_F(TreeDrops, OneNameKeepsItsNameSeveralGoIntoTheDirectory) {
    EXPECT_EQ(drop({"/a/b.txt"}, line(1)).destination, "/tmp/b.txt");
    EXPECT_EQ(drop({"/a/b.txt", "/a/c"}, line(1)).destination, "/tmp");
    EXPECT_EQ(drop({"/a/b.txt"}, line(0)).destination, "/b.txt") << "no double slash under /";
    TreeDrop nowhere = drop({"/a/b.txt"}, {line(2).first, line(2).second + 200});
    EXPECT_FALSE(nowhere.accept);
    EXPECT_TRUE(nowhere.tested);
    EXPECT_EQ(nowhere.line, -1);
    EXPECT_FALSE(drop({}, line(1)).tested);
    EXPECT_FALSE(drop({"/a"}, {-3, 4}).accept);
}

TEST_F(TreeDrops, TheLineTheDragStartedOnRefuses) {
    DirTreeNodeOf(pane.treeLines[2].node)->flags |= treeCopy;
    TreeDrop d = drop({"/usr"}, line(2));
    EXPECT_FALSE(d.accept);
    EXPECT_EQ(d.line, 2) << "it still shows as the line under the pointer";
    EXPECT_TRUE(drop({"/usr"}, line(1)).accept);
}

}  // namespace
}  // namespace vantor
