/*
 * Fits a bar and its pane's offset to a content size, and clamps a move to the values the bar
 * allows.
 */
#include "filewin/model/scrollmodel.h"

#include <algorithm>

namespace vantor {

ScrollFit scrFit(int offset, int currentValue, int content, int view, int step) {
    ScrollFit f{};
    if (step < 1) step = 1;
    f.page = std::max(1, view / step);
    // in 64 bits: a content near INT_MAX plus a step must not wrap
    long long positions = (static_cast<long long>(content) + step - 1) / step - f.page + 1;
    f.positions = static_cast<int>(std::max(1LL, positions));
    if (f.positions == 1) {
        f.offset = 0;
    } else {
        // 95 pixels of content in a view of 50 with step 10 give page 5 and 6 positions, so an
        // offset of -80 moves back to -50.
        long long last = -static_cast<long long>(f.positions - 1) * step;
        f.offset = static_cast<int>(std::max<long long>(offset, last));
    }
    f.value = std::max(0, std::min(f.positions - 1, currentValue));
    return f;
}

int scrMove(int value, int amount, int flags, int maximum, int sliderSize) {
    long long v = value;
    if (flags & kScrSub)
        v -= amount;
    else if (flags & kScrAdd)
        v += amount;
    else if (flags & kScrSet)
        v = amount;
    // A slider larger than the maximum leaves 0 as the one value.
    long long hi = std::max(0, maximum - sliderSize);
    return static_cast<int>(std::max(0LL, std::min(v, hi)));
}

}  // namespace vantor
