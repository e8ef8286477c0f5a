#pragma once
// Divider rules of the two split views, as plain functions (display points,
// the divider position being the first pane's right edge).

namespace movara {

class SplitConstraints
{
public:
    // Movie area: the first viewer keeps at least max(300, width ÷ 3) and at
    // most min(width − 300 − divider, 2 × width ÷ 3 − divider); a position
    // within 10 points of the middle lands on it.
    static double movieAreaMinimum(double width);
    static double movieAreaMaximum(double width, double dividerThickness);
    static double constrainMovieAreaPosition(double proposed, double width,
                                             double dividerThickness);

    // Main window: the library pane is 150 to min(width − 150, 350) wide;
    // dragged below half its minimum it collapses (position 0). While
    // resizing is not allowed the divider stays at `current`.
    static double constrainLibraryPosition(double proposed, double width, double current,
                                           bool resizingAllowed);
    static constexpr double kLibraryMinimum = 150;
    static constexpr double kLibraryMaximum = 350;
};

} // namespace movara
