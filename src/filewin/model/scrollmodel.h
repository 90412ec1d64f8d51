// The arithmetic of the panes' scroll bars, apart from the widgets: how a
// bar's range is fitted to the content and how a move is clamped. The bar
// counts in steps (10 pixels for the file pane, one tree line for the tree
// pane); the pane's offset is minus the bar's value times the step.
#pragma once

namespace vantor {

struct ScrollFit {
    int page;       // page increment in steps, at least 1
    int positions;  // bar maximum; values run from 0 to positions - 1
    int value;      // the bar's value after fitting
    int offset;     // the pane's offset after fitting (0 or negative)
};

// Fits a bar to content size c shown in a view of size v with step s, given
// the pane's current offset and the bar's current value. The offset is kept
// where the bar can show it: an offset past the last position moves back to
// the last position, so view and bar never disagree.
ScrollFit scrFit(int offset, int currentValue, int content, int view, int step);

// Value after a move: flag 1 subtracts the amount, 2 adds it, 4 sets it (the
// first present applies); the result is clamped to 0 .. maximum - slider.
constexpr int kScrSub = 1;
constexpr int kScrAdd = 2;
constexpr int kScrSet = 4;
constexpr int kScrNotify = 8;
int scrMove(int value, int amount, int flags, int maximum, int sliderSize);

}  // namespace vantor
