// Tree pane geometry: lines from the tree model, their boxes, connectors,
// hit tests, scrolling and the keyboard's choice of line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include "dirmodel/dirtree.h"
#include "filewin/model/treelayout.h"

namespace vantor {
namespace {

// Builds a tree without touching the file system: "/" with children a, b, c;
// b expanded with b1, b2.
class TreeFixture : public ::testing::Test {
protected:
    Udch* top = nullptr;
    Udch* root = nullptr;
    Udch* b = nullptr;
    TreePaneLayout pane;
    TreeText text;

    static int width(void*, const char*, int len) { return 7 * len; }

    Udch* add(Udch* list, const char* name) {
        Udch* n = dirTreeAdd(list, name);
        DirTreeNodeOf(n)->parent = list->item ? DirTreeNodeOf(list)->parent : nullptr;
        return n;
    }
    void SetUp() override {
        top = UdchMake("TOP", dirTreeMake);
        root = dirTreeAdd(top, "/");
        Udch* sub = dirTreeAddSubTree(root);
        add(sub, "a");
        b = add(sub, "b");
        add(sub, "c");
        Udch* bs = dirTreeAddSubTree(b);
        add(bs, "b1");
        add(bs, "b2");
        text.ascent = 10;
        text.descent = 2;
        text.width = width;
    }
    void TearDown() override { UdchEmptyAndDel(top, dirTreeDest); }
    void build() {
        pane.treeLines.assign(dirTreeCount(top), TreeLine{});
        pane.treeLineCount = treeSetLines(pane.treeLines, top, 0);
        treeLayout(pane, 16, 16, text);
    }
    const char* nameAt(int i) { return DirTreeNodeOf(pane.treeLines[i].node)->name; }
};

TEST_F(TreeFixture, LinesAreThePreOrderOfTheExpandedNodes) {
    build();
    ASSERT_EQ(pane.treeLineCount, 6);
    const char* expect[] = {"/", "a", "b", "b1", "b2", "c"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(nameAt(i), expect[i]);
}

TEST_F(TreeFixture, LevelsIndentByOneIconAndLinesStackEvenly) {
    build();
    EXPECT_EQ(pane.treeLines[0].iconRect.x, 5);
    EXPECT_EQ(pane.treeLines[1].iconRect.x, 5 + 16);
    EXPECT_EQ(pane.treeLines[3].iconRect.x, 5 + 32);
    EXPECT_EQ(pane.treeLines[3].nameRect.x, 5 + 32 + 16 + 2);
    EXPECT_EQ(pane.treeLines[3].nameRect.width, 14);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(pane.treeLines[i].iconRect.y - pane.treeLines[i - 1].iconRect.y, 18);
    EXPECT_EQ(pane.treeLinePitch, 18);
    EXPECT_EQ(pane.treeContentHeight, 5 + 6 * 18);
}

TEST_F(TreeFixture, LineHeightIsTheTallerOfIconAndFont) {
    text.ascent = 14;
    text.descent = 4;
    build();
    EXPECT_EQ(pane.treeLineHeight, 18);
    EXPECT_EQ(pane.treeLines[0].iconRect.y, 5 + 1);  // icon centred in 18
    text.ascent = 9;
    text.descent = 3;
    build();
    EXPECT_EQ(pane.treeLineHeight, 16);
}

TEST_F(TreeFixture, ConnectorsFollowLevelSubdirectoriesAndSiblings) {
    build();
    auto none = [](void*, int) { return false; };
    auto all = [](void*, int) { return true; };
    const TreeLine& l0 = pane.treeLines[0];
    EXPECT_TRUE(treeConnectors(l0, 0, true, true, false, all, nullptr, 2).empty());

    // level 1 without subdirectories, not last: two vertical halves and the
    // horizontal stub from the icon's middle column
    const TreeLine& a = pane.treeLines[1];
    auto segs = treeConnectors(a, 1, false, false, false, none, nullptr, 2);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].x1, a.iconRect.x - 8);
    EXPECT_EQ(segs[2].x1, a.iconRect.x - 8);  // starts at its own column
    // the last one ends its vertical at the middle of the icon
    EXPECT_EQ(treeConnectors(a, 1, false, false, true, none, nullptr, 2).size(), 2u);

    // with subdirectories: a box, a minus, and a plus while collapsed
    auto collapsed = treeConnectors(a, 1, true, false, false, none, nullptr, 2);
    auto expanded = treeConnectors(a, 1, true, true, false, none, nullptr, 2);
    EXPECT_EQ(collapsed.size(), expanded.size() + 1);
    auto box = std::find_if(collapsed.begin(), collapsed.end(),
                            [](const TreeSegment& s) { return s.kind == TreeSegment::kBox; });
    ASSERT_NE(box, collapsed.end());
    EXPECT_EQ(box->x1, a.iconRect.x - 12);
    EXPECT_EQ(box->x2, 8);
    EXPECT_EQ(collapsed[2].x1, a.iconRect.x - 4);  // stub starts at the box

    // level 2: the parent's column shows only when the parent has a
    // following sibling
    const TreeLine& b1 = pane.treeLines[3];
    EXPECT_EQ(treeConnectors(b1, 2, false, false, false, all, nullptr, 2).size(), 4u);
    EXPECT_EQ(treeConnectors(b1, 2, false, false, false, none, nullptr, 2).size(), 3u);
}

TEST_F(TreeFixture, HitTestsOfLineAndExpander) {
    build();
    const TreeLine& b = pane.treeLines[2];
    int cx = b.nameRect.x + 2, cy = b.iconRect.y + 8;
    EXPECT_TRUE(treePointsInLine(b, cx, cy, cx, cy));
    EXPECT_FALSE(treePointsInLine(b, cx, cy, cx + 200, cy));
    int ex = b.iconRect.x - 8, ey = b.iconRect.y + 8;
    EXPECT_TRUE(treePointsInExpander(b, ex, ey, ex, ey));
    EXPECT_TRUE(treePointsInExpander(b, ex - 6, ey, ex - 6, ey));  // grown by 3
    EXPECT_FALSE(treePointsInExpander(b, ex - 8, ey, ex - 8, ey));
    EXPECT_FALSE(treePointsInLine(b, ex, ey, ex, ey));
}

TEST_F(TreeFixture, VisibleRangeCoversExactlyTheVisibleLines) {
    Udch* sub = DirTreeNodeOf(b)->subtree;
    for (int i = 0; i < 500; ++i) add(sub, ("x" + std::to_string(i)).c_str());
    build();
    pane.treeWidth = 200;
    pane.treeHeight = 150;
    for (int s = 0; s < pane.treeContentHeight; s += 37) {
        pane.treeScrollY = -s;
        int first, last;
        treeVisibleRange(pane, &first, &last);
        for (int i = 0; i < pane.treeLineCount; ++i) {
            if (treeLineVisible(pane, pane.treeLines[i])) {
                EXPECT_TRUE(i >= first && i < last) << "line " << i << " scroll " << s;
            }
        }
        EXPECT_LE(last - first, 150 / 18 + 4);
    }
}

TEST_F(TreeFixture, ScrollingALineIntoView) {
    Udch* sub = DirTreeNodeOf(b)->subtree;
    for (int i = 0; i < 50; ++i) add(sub, ("x" + std::to_string(i)).c_str());
    build();
    pane.treeWidth = 100;
    pane.treeHeight = 100;
    EXPECT_EQ(treeShowVertical(pane, pane.treeLines[1]), 0);
    // the amount is in the scroll bar's steps, a line and its gap: moved by
    // it, the line shows, whether it lay below or above and however far
    const int step = pane.treeLineHeight + 2;
    for (int from : {0, 5, 20}) {
        for (int line : {0, 1, 12, 30, 40, 52}) {
            pane.treeScrollY = -step * from;
            const TreeLine& l = pane.treeLines[line];
            pane.treeScrollY -= step * treeShowVertical(pane, l);
            EXPECT_GE(l.iconRect.y + pane.treeScrollY, 0) << "line " << line << " from " << from;
            EXPECT_LE(l.iconRect.y + l.iconRect.height + pane.treeScrollY, pane.treeHeight)
                << "line " << line << " from " << from;
            EXPECT_EQ(treeShowVertical(pane, l), 0) << "line " << line << " from " << from;
        }
    }
    pane.treeScrollY = 0;
    const TreeLine& far = pane.treeLines[40];
    pane.treeWidth = 60;  // the name ends right of the pane
    EXPECT_EQ(treeShowHorizontal(pane, far), far.nameRect.x + far.nameRect.width - 60);
}

TEST(TreeKeys, MovementTargets) {
    struct Case {
        unsigned long key;
        int cur, count, page, expect;
    } cases[] = {
        {kTreeKeyHome, 3, 10, 5, 0},  {kTreeKeyHome, 0, 10, 5, -1},
        {kTreeKeyUp, 3, 10, 5, 2},    {kTreeKeyUp, 0, 10, 5, -1},
        {kTreeKeyDown, 3, 10, 5, 4},  {kTreeKeyDown, 9, 10, 5, -1},
        {kTreeKeyPrior, 10, 20, 5, 4}, {kTreeKeyPrior, 2, 20, 5, 0},
        {kTreeKeyPrior, 0, 20, 5, -1}, {kTreeKeyNext, 0, 20, 5, 4},
        {kTreeKeyNext, 18, 20, 5, 19}, {kTreeKeyNext, 19, 20, 5, -1},
        {kTreeKeyEnd, 3, 10, 5, 9},   {kTreeKeyEnd, 9, 10, 5, -1},
        {'a', 3, 10, 5, -1},          {kTreeKeyDown, 0, 0, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(treeKeyTarget(c.key, c.cur, c.count, c.page), c.expect)
            << std::hex << c.key << std::dec << " cur " << c.cur;
}

}  // namespace
}  // namespace vantor
