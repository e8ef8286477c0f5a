/*
 * Clamping rules for the two split-view dividers. Each takes a proposed divider position and the
 * window width and returns the position to use.
 */
#include "SplitConstraints.h"

#include <algorithm>
#include <cmath>

namespace movara {

double SplitConstraints::movieAreaMinimum(double width)
{
    return std::max(300.0, width / 3.0);
}

double SplitConstraints::movieAreaMaximum(double width, double dividerThickness)
{
    return std::min(width - 300.0 - dividerThickness, 2.0 * (width / 3.0) - dividerThickness);
}

double SplitConstraints::constrainMovieAreaPosition(double proposed, double width,
                                                    double dividerThickness)
{
    const double lo = movieAreaMinimum(width);
    const double hi = movieAreaMaximum(width, dividerThickness);
    double p = proposed;
    // A window too narrow for both minimums has lo > hi; the lower bound wins.
    p = std::max(std::min(p, hi), lo);
    const double middle = width * 0.5;
    // Snapping tests the unclamped proposal against the middle. At width 900 with a 1-point
    // divider, the bounds are 300 to 599, and a drag to 455 lands on 450.
    if (std::abs(proposed - middle) <= 10.0)
        p = middle;
    return p;
}

double SplitConstraints::constrainLibraryPosition(double proposed, double width, double current,
                                                  bool resizingAllowed)
{
    if (!resizingAllowed)
        return current;
    // Below 75 points the pane collapses to 0. From 75 up to 150 it is raised to the 150 minimum.
    if (proposed < kLibraryMinimum / 2.0)
        return 0.0;
    const double hi = std::min(width - kLibraryMinimum, kLibraryMaximum);
    return std::max(std::min(proposed, hi), kLibraryMinimum);
}

} // namespace movara
