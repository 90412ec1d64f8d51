// Layout of the file pane in the three views, visibility and scrolling
// arithmetic, checked against the geometry a user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "filewin/model/filelayout.h"
#include "filewin/model/scrollmodel.h"

namespace vantor {
namespace {

// A fake font: every byte is 8 pixels wide, 13 pixels high. Entries are
// stand-in nodes whose item is the name; the details text is built from it.
struct Fixture {
    std::vector<std::string> names;
    std::vector<std::string> details;  // per entry, fields separated by '\n'
    std::vector<Udch> nodes;
    std::vector<FileIcon> storage;
    std::vector<FileIcon*> icons;
    FilePaneLayout pane;
    LayoutText text;

    static int width(void*, const char*, int len) { return 8 * len; }
    static const char* name(void*, Udch* e) { return static_cast<const char*>(e->item); }
    static const char* det(void* ctx, Udch* e) {
        Fixture* f = static_cast<Fixture*>(ctx);
        return f->details[e - f->nodes.data()].c_str();
    }

    explicit Fixture(std::vector<std::string> n) : names(std::move(n)) {
        nodes.resize(names.size());
        storage.resize(names.size());
        details.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            nodes[i].item = const_cast<char*>(names[i].c_str());
            storage[i] = FileIcon{};
            storage[i].entry = &nodes[i];
            details[i] = names[i] + "\n 100\n rw-r--r--\n";
        }
        for (auto& s : storage) icons.push_back(&s);
        text.ctx = this;
        text.ascent = 10;
        text.descent = 3;
        text.width = width;
        text.name = name;
        text.details = det;
        pane.nameHeight = 13;
    }
    void layout(int view, int w, int h) {
        pane.viewMode = static_cast<uint16_t>(view);
        pane.paneWidth = w;
        pane.paneHeight = h;
        fileLayout(pane, icons.data(), static_cast<int>(icons.size()), text, 32, 32);
    }
    const FileIcon& at(int i) const { return *icons[i]; }
};

std::vector<std::string> namesOf(int n, int len) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) {
        std::string s = std::to_string(i);
        v.push_back(std::string(len > static_cast<int>(s.size()) ? len - s.size() : 0, 'n') + s);
    }
    return v;
}

TEST(FileLayout, CellSizeFollowsTheView) {
    Fixture f(namesOf(3, 2));
    f.pane.nameHeight = 20;
    f.layout(kViewLarge, 300, 200);
    EXPECT_EQ(f.pane.cellWidth, 64);
    EXPECT_EQ(f.pane.cellHeight, 32 + 20 + 15);
    f.layout(kViewSmall, 300, 200);
    EXPECT_EQ(f.pane.cellWidth, 100);
    EXPECT_EQ(f.pane.cellHeight, 27);
    f.layout(kViewDetails, 300, 200);
    EXPECT_EQ(f.pane.cellWidth, 80);
    EXPECT_EQ(f.pane.cellHeight, 27);
}

TEST(FileLayout, LargeCellsAdvanceByNameWidthAndWrapAtThePaneWidth) {
    // 4-byte names are 32 pixels: each next cell 95 pixels further; a
    // 1-byte name (8 pixels) pushes the next one 8 pixels more.
    Fixture f({"aaaa", "bbbb", "c", "dddd", "eeee"});
    f.layout(kViewLarge, 300, 400);
    // the cell starts at 5; a 32-pixel icon is centred in the 64-pixel cell
    EXPECT_EQ(fileBox(f.at(0)).left, 5 + 16);
    EXPECT_EQ(fileBox(f.at(1)).left - fileBox(f.at(0)).left, 95);
    EXPECT_EQ(fileBox(f.at(2)).left - fileBox(f.at(1)).left, 95);
    // x of the cell after "c" is 5 + 95 + 95 + 103 = 298: 298 + 64 > 300
    EXPECT_GT(f.at(3).iconY, f.at(2).iconY);
    EXPECT_EQ(fileBox(f.at(3)).left, 5 + 16);
    EXPECT_EQ(f.at(3).iconY, f.at(0).nameY + 13 + 1 + 15);
    EXPECT_EQ(f.at(0).nameY, f.at(0).iconY + 32 + 5);
    ASSERT_EQ(f.pane.rows.size(), 2u);
    EXPECT_EQ(f.pane.rows[1].first, 3);
}

TEST(FileLayout, LargeNameWiderThanThePaneIsBoundedAndWrapsNoOtherEntry) {
    Fixture f({"a", std::string(50, 'w'), "b"});
    f.layout(kViewLarge, 300, 400);
    EXPECT_EQ(f.at(1).nameW, kMinNameLimit);  // 400 pixels of name, shown in 120
    EXPECT_LE(f.pane.contentWidth, 300);
    // the icon sits over the bounded name, on the pane
    EXPECT_EQ(f.at(1).iconX + 16, f.at(1).nameX + kMinNameLimit / 2);
    // a row wraps only when the next entry does not fit
    f.layout(kViewLarge, 250, 400);
    EXPECT_GT(f.at(2).iconY, f.at(1).iconY);
    EXPECT_LE(f.pane.contentWidth, 250);
}

TEST(FileLayout, SmallViewFillsColumnsOfWholeRows) {
    Fixture f(namesOf(11, 3));
    f.pane.nameHeight = 20;  // row height 27
    f.text.ascent = 16;
    f.text.descent = 4;
    f.layout(kViewSmall, 400, 270);
    EXPECT_EQ(f.at(9).iconX, f.at(0).iconX);
    EXPECT_EQ(f.at(9).iconY, 9 * 27 + 5 + 2);
    EXPECT_EQ(f.at(10).iconX, 5 + 100);
    EXPECT_EQ(f.at(10).nameX, 5 + 100 + 21);
    EXPECT_EQ(f.at(10).iconY, f.at(0).iconY);
}

TEST(FileLayout, SmallCellWidensForTheWidestName) {
    Fixture f({"x", std::string(20, 'y')});
    f.layout(kViewSmall, 400, 270);
    EXPECT_EQ(f.pane.cellWidth, 16 + 160 + 15);
}

TEST(FileLayout, DetailsColumnsTakeTheWidestValueAndRowsSpanTheWidth) {
    Fixture f({"a", "bbbbbb", "cc"});
    f.details[0] = "a\n 1\n x\n";
    f.details[1] = "bbbbbb\n 22\n x\n";
    f.details[2] = "cc\n 33333\n xx\n";
    f.layout(kViewDetails, 400, 300);
    EXPECT_EQ(f.pane.columnWidths[0], 6 * 8 + 15);
    EXPECT_EQ(f.pane.columnWidths[1], 6 * 8 + 15);
    EXPECT_EQ(f.pane.columnWidths[2], 3 * 8 + 15);
    EXPECT_EQ(f.pane.detailsWidth, 63 + 63 + 39 - 15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.at(i).nameW, f.pane.detailsWidth);
        EXPECT_EQ(f.at(i).nameX, 5 + 16 + 5);
        EXPECT_EQ(f.at(i).iconY - f.at(0).iconY, i * f.pane.cellHeight);
    }
}

// Columns are measured as the entries' texts become known, in whatever
// order that is; a link's text has two fields more, and its row must hold
// them whether it was measured before or after wider plain rows.
TEST(FileLayout, MeasuredColumnsDoNotDependOnTheOrderAndLayoutsKeepThem) {
    const std::vector<std::string> texts = {"link\n 1\n x\n ->\n t\n", "bbbbbb\n 22\n x\n",
                                            "cc\n 33333\n xx\n"};
    Fixture f({"link", "bbbbbb", "cc"});
    FilePaneLayout forward, backward;
    for (size_t i = 0; i < texts.size(); ++i) {
        fileMeasureDetails(forward, texts[i].c_str(), f.text);
        EXPECT_FALSE(fileMeasureDetails(forward, texts[i].c_str(), f.text)) << "measured twice";
        fileMeasureDetails(backward, texts[texts.size() - 1 - i].c_str(), f.text);
    }
    // fields after the name begin with their blank
    const int expected[] = {6 * 8 + 15, 6 * 8 + 15, 3 * 8 + 15, 3 * 8 + 15, 2 * 8 + 15};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(forward.columnWidths[k], expected[k]) << k;
        EXPECT_EQ(backward.columnWidths[k], expected[k]) << k;
    }
    EXPECT_EQ(forward.detailsFields, 5);
    EXPECT_EQ(forward.detailsWidth, 63 + 63 + 39 + 39 + 31 - 15);
    EXPECT_EQ(backward.detailsWidth, forward.detailsWidth);

    // a layout with measured columns formats no text and keeps them
    std::copy(std::begin(forward.columnWidths), std::end(forward.columnWidths),
              std::begin(f.pane.columnWidths));
    f.pane.detailsWidth = forward.detailsWidth;
    f.pane.detailsFields = forward.detailsFields;
    f.text.details = [](void*, Udch*) -> const char* {
        ADD_FAILURE() << "a text was formatted";
        return nullptr;
    };
    f.text.columnsMeasured = true;
    f.layout(kViewDetails, 400, 300);
    EXPECT_EQ(f.pane.detailsWidth, forward.detailsWidth);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.at(i).nameW, forward.detailsWidth);
    EXPECT_EQ(f.pane.contentWidth, f.at(0).nameX + forward.detailsWidth + 1);
    // forgetting them starts from nothing
    fileClearDetails(f.pane);
    EXPECT_EQ(f.pane.detailsWidth, 0);
    EXPECT_EQ(f.pane.detailsFields, 0);
    EXPECT_EQ(f.pane.columnWidths[0], 0);
}

TEST(FileLayout, EmptyDirectoryHasNoContent) {
    Fixture f({});
    for (int view : {kViewLarge, kViewSmall, kViewDetails}) {
        f.layout(view, 300, 300);
        EXPECT_EQ(f.pane.contentWidth, 0);
        EXPECT_EQ(f.pane.contentHeight, 0);
        EXPECT_EQ(fileFirstCandidate(f.pane, f.icons.data(), 0), 0);
    }
}

// The entries met from the direct starting point are exactly the visible
// ones, for every view and many scroll positions.
TEST(FileLayout, VisibleWalkFromTheComputedStartMatchesAFullScan) {
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back(std::string(1 + rng() % 30, 'a' + i % 26));
    Fixture f(names);
    for (int view : {kViewLarge, kViewSmall, kViewDetails}) {
        f.layout(view, 517, 389);
        for (int trial = 0; trial < 200; ++trial) {
            f.pane.scrollX = -static_cast<int>(rng() % (f.pane.contentWidth + 1));
            f.pane.scrollY = -static_cast<int>(rng() % (f.pane.contentHeight + 1));
            if (trial % 3 == 0) f.pane.scrollX = 0;
            std::vector<int> walked, scanned;
            fileForEachVisible(f.pane, f.icons.data(), static_cast<int>(f.icons.size()),
                               [&](int i) { walked.push_back(i); });
            for (int i = 0; i < static_cast<int>(f.icons.size()); ++i)
                if (fileVisible(f.pane, f.at(i))) scanned.push_back(i);
            ASSERT_EQ(walked, scanned) << "view " << view << " scroll " << f.pane.scrollX << ","
                                       << f.pane.scrollY;
        }
    }
}

TEST(FileLayout, StartingPointDoesNotWalkFromTheFirstEntry) {
    Fixture f(namesOf(100000, 8));
    for (int view : {kViewLarge, kViewSmall, kViewDetails}) {
        f.layout(view, 600, 400);
        f.pane.scrollY = view == kViewSmall ? 0 : -(f.pane.contentHeight - 400);
        f.pane.scrollX = view == kViewSmall ? -(f.pane.contentWidth - 600) : 0;
        int first = fileFirstCandidate(f.pane, f.icons.data(), 100000);
        int met = 0;
        fileForEachVisible(f.pane, f.icons.data(), 100000, [&](int) { ++met; });
        EXPECT_GT(met, 0);
        EXPECT_GT(first, 99000) << "view " << view;
    }
}

TEST(FileLayout, ShowStepsBringAnEntryIntoView) {
    Fixture f(namesOf(200, 4));
    f.layout(kViewDetails, 300, 270);
    // already visible: no step
    for (auto s : {kShowUp, kShowDown, kShowRight, kShowLeft})
        EXPECT_EQ(fileShowStep(f.pane, f.at(1), s), 0);
    // entry 100 lies below: scroll down until its bottom shows
    FileBox b = fileBox(f.at(100));
    int down = fileShowStep(f.pane, f.at(100), kShowDown);
    EXPECT_EQ(down, (b.bottom - 270 + 9) / 10);
    f.pane.scrollY = -10 * down;
    EXPECT_TRUE(fileVisible(f.pane, f.at(100)));
    // and back up for entry 0
    int up = fileShowStep(f.pane, f.at(0), kShowUp);
    EXPECT_EQ(up, -((10 * down - fileBox(f.at(0)).top + 9) / 10));
}

TEST(FileLayout, WideEntryIsShownFromItsLeftEdge) {
    Fixture f({std::string(100, 'w')});
    f.layout(kViewLarge, 300, 300);
    f.pane.scrollX = -400;
    // its left edge is left of the view: scroll left, never right
    EXPECT_EQ(fileShowStep(f.pane, f.at(0), kShowRight), 0);
    EXPECT_EQ(fileShowStep(f.pane, f.at(0), kShowLeft), -40);
}

TEST(ScrollModel, FitsTheBarToTheContent) {
    ScrollFit f = scrFit(0, 0, 1000, 400, 10);
    EXPECT_EQ(f.page, 40);
    EXPECT_EQ(f.positions, 61);
    EXPECT_EQ(f.value, 0);
    f = scrFit(-50, 5, 300, 400, 10);
    EXPECT_EQ(f.positions, 1);
    EXPECT_EQ(f.offset, 0);
    EXPECT_EQ(f.value, 0);
    // content shrank under a scrolled view: offset and value move back to
    // the last position together
    f = scrFit(-900, 90, 1000, 400, 10);
    EXPECT_EQ(f.value, 60);
    EXPECT_EQ(f.offset, -600);
    // a 27-million-pixel content
    f = scrFit(0, 0, 27000000, 400, 10);
    EXPECT_EQ(f.positions, 2700000 - 40 + 1);
}

TEST(ScrollModel, MovesAreClampedToTheRange) {
    struct Case {
        int value, amount, flags, expect;
    } cases[] = {
        {5, 3, kScrAdd, 8},    {5, 3, kScrSub, 2},     {5, 9, kScrSub, 0},
        {5, 99, kScrAdd, 60},  {5, 42, kScrSet, 42},   {5, -4, kScrSet, 0},
        {5, 3, kScrAdd | kScrSub, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrMove(c.value, c.amount, c.flags, 61, 1), c.expect)
            << c.value << " " << c.amount << " " << c.flags;
}

// ---- one long name among short ones ---------------------------------------------

TEST(FileLayout, ALongNameKeepsToItsShareOfThePane) {
    std::vector<std::string> names = namesOf(4, 6);
    names.insert(names.begin() + 1, std::string(200, 'L'));  // 1600 pixels of name
    Fixture f(names);
    const int paneW = 600;
    const int limit = std::max(kMinNameLimit, paneW * 2 / 5);

    f.layout(kViewDetails, paneW, 400);
    for (size_t i = 0; i < f.names.size(); ++i) f.layout(kViewDetails, paneW, 400);
    // the size column starts within the pane, whatever the longest name
    EXPECT_EQ(fileColumnWidth(f.pane, kNameColumn), limit + kColumnGap);
    EXPECT_LT(f.at(0).nameX + fileColumnWidth(f.pane, kNameColumn), paneW);
    EXPECT_LE(f.pane.detailsWidth, limit + fileColumnWidth(f.pane, 1) + fileColumnWidth(f.pane, 2));
    EXPECT_LT(f.pane.contentWidth, paneW + 100);
    // a short column keeps its own width
    EXPECT_EQ(fileColumnWidth(f.pane, 1), f.pane.columnWidths[1]);

    for (int view : {kViewLarge, kViewSmall}) {
        f.layout(view, paneW, 400);
        const FileIcon& longOne = f.at(1);
        EXPECT_LE(longOne.nameW, limit) << view;
        // its icon and the next entry are within the pane
        EXPECT_LT(longOne.iconX + longOne.iconW, paneW) << view;
        EXPECT_LE(fileBox(longOne).right, paneW) << view;
        EXPECT_LT(f.pane.contentWidth, paneW + 100) << view;
    }
    // a narrow pane still leaves a readable share
    f.layout(kViewLarge, 100, 400);
    EXPECT_EQ(f.at(1).nameW, kMinNameLimit);
}

TEST(FileLayout, ElidingShortensInTheMiddleToTheWidth) {
    LayoutText t;
    t.width = [](void*, const char*, int len) { return 8 * len; };
    const struct {
        const char* name;
        int width;
        const char* expect;
    } cases[] = {
        {"short", 40, "short"},                  // fits exactly
        {"abcdefghij", 64, "abc...ij"},          // 8 bytes of room: 5 kept
        {"abcdefghij", 72, "abc...hij"},         // 9 bytes: 6 kept
        {"abcdefghij", 8, "a...j"},              // too narrow: one byte each side
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fileElide(c.name, c.width, t, "..."), c.expect) << c.name;
    // a multi-byte ellipsis is kept whole and counts as its width
    EXPECT_EQ(fileElide("abcdefghij", 64, t, "\xe2\x80\xa6"), "abc\xe2\x80\xa6ij");
}

TEST(ScrollModel, AViewChangeBringsTheOffsetBackIntoTheNewContent) {
    // scrolled right in a 2000-pixel details row, then an icon view of 500
    const struct {
        int offset, value, content, view;
        int expectOffset, expectValue;
    } cases[] = {
        {-1500, 150, 500, 600, 0, 0},        // the content fits: back to the start
        {-1500, 150, 1000, 600, -400, 40},  // narrower: the last position
        {-300, 30, 1000, 600, -300, 30},    // still within: kept
    };
    for (const auto& c : cases) {
        ScrollFit f = scrFit(c.offset, c.value, c.content, c.view, kFilesScrollStep);
        EXPECT_EQ(f.offset, c.expectOffset) << c.content;
        EXPECT_EQ(f.value, c.expectValue) << c.content;
        EXPECT_EQ(f.offset, -f.value * kFilesScrollStep) << "bar and view disagree";
    }
}

}  // namespace
}  // namespace vantor
