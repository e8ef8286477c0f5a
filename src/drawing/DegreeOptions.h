#pragma once
// The three preferences that decide what a line's degree label shows and
// whether a finished line keeps it.

#include <functional>

namespace movara {

class UserDefaults;

struct DegreeOptions
{
    // Finished lines keep their label ("ShowLineDegreesUserDefault").
    bool showLineDegrees = false;
    // A line's number is its angle to the nearer axis
    // ("ShowDegreesToNearestAxisUserDefault").
    bool toNearestAxis = false;
    // A line's number keeps its sign ("ShowDegreeNegativeAmountsUserDefault").
    bool negativeAmounts = false;

    // Main thread only.
    static DegreeOptions fromDefaults(const UserDefaults &defaults);
};

// Where a shape reads the preferences each time it builds a label.
using DegreeOptionsSource = std::function<DegreeOptions()>;

} // namespace movara
