/*
 * Builds a DegreeOptions by reading each of the three flags as a boolean from the given defaults
 * under its own key, replacing the false initialisers.
 */
#include "DegreeOptions.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace movara {

DegreeOptions DegreeOptions::fromDefaults(const UserDefaults &defaults)
{
    DegreeOptions options;
    options.showLineDegrees = defaults.boolForKey(defaults::kShowLineDegrees);
    options.toNearestAxis = defaults.boolForKey(defaults::kShowDegreesToNearestAxis);
    options.negativeAmounts = defaults.boolForKey(defaults::kShowDegreeNegativeAmounts);
    return options;
}

} // namespace movara
