/*
 * Builds the map of fallback preference values and hands it to a UserDefaults, which answers them
 * only for keys the settings file does not hold. The map is rebuilt on each call, so the bundle
 * path follows the platform's current Movies folder.
 */
#include "RegisteredDefaults.h"

#include "DefaultsKeys.h"
#include "UserDefaults.h"

#include <QColor>
#include <QStandardPaths>

namespace movara {

QVariantMap registeredDefaultValues()
{
    using namespace defaults;
    return {
        {kBundlePath, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)},
        {kShowLineDegrees, false},
        {kShowDegreesToNearestAxis, false},
        {kShowDegreeNegativeAmounts, false},
        {kSelectedToolboxTool, 2},
        {kSelectedLineWidth, 2},
        {kSelectedLineColor, 2},
        {kSelectedSearchFilter, QVariantList{true, true, true}},
        {kPrintingExpandedState, true},
        {kShowTimecodesOnVideos, false},
        {kShowVideosInBlackAndWhite, false},
        {kShowTempoOnVideos, false},
        {kColorWellColor, QColor(255, 0, 0)},
        {kShadowTriggerValue, 0.3},
        {kWatermarkOpacity, 80},
        {kWatermarkScale, 20},
        {kWatermarkLocation, 3},
        {kFrameCacheMegabytes, 1536},
    };
}

void registerApplicationDefaults(UserDefaults &defaults)
{
    // Merges into the registered map, so calling this again overwrites the same keys and keeps any
    // others.
    defaults.registerDefaults(registeredDefaultValues());
}

} // namespace movara
