// What needs repainting: marks add up until the pass takes them, and
// clearing or laying out a pane implies painting it.
#include <gtest/gtest.h>

#include "filewin/model/repaint.h"

namespace vantor {
namespace {

TEST(RepaintMask, MarksAddUpUntilTakenOnce) {
    RepaintMask m;
    EXPECT_TRUE(m.empty());
    m.mark(kPaintTree);
    m.mark(kPaintTree);
    m.mark(kPaintStatus);
    EXPECT_TRUE(m.marked(kPaintTree));
    EXPECT_FALSE(m.marked(kPaintFiles));
    EXPECT_EQ(m.take(), kPaintTree | kPaintStatus);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.take(), 0u);
}

TEST(RepaintMask, ClearingOrLayingOutImpliesPainting) {
    const struct {
        unsigned marked, expect;
    } cases[] = {
        {kClearFiles, kClearFiles | kPaintFiles},
        {kClearTree, kClearTree | kPaintTree},
        {kLayoutFiles, kLayoutFiles | kClearFiles | kPaintFiles},
        {kPaintTitle, kPaintTitle},
    };
    for (const auto& c : cases) {
        RepaintMask m;
        m.mark(c.marked);
        EXPECT_EQ(m.take(), c.expect) << c.marked;
    }
}

}  // namespace
}  // namespace vantor
