/*
 * Names each preference key once as a QString constant. UserDefaults looks these strings up first
 * in the settings file and then among the values RegisteredDefaults registers, so what is stored
 * on disk is the quoted string, not the constant's name.
 */
#pragma once
// Every user-default key the application reads, as stored in the settings file.

#include <QString>

namespace movara::defaults {

// Changing any quoted string below strands the value users already saved under the old one. The
// suffixes are not uniform (most end in "UserDefault", some do not), so each string must be copied
// exactly as it stands.
inline const QString kBundlePath = QStringLiteral("BundlePathUserDefault");
inline const QString kShowLineDegrees = QStringLiteral("ShowLineDegreesUserDefault");
inline const QString kShowDegreesToNearestAxis = QStringLiteral("ShowDegreesToNearestAxisUserDefault");
inline const QString kShowDegreeNegativeAmounts = QStringLiteral("ShowDegreeNegativeAmountsUserDefault");
inline const QString kSelectedToolboxTool = QStringLiteral("SelectedToolboxToolUserDefault");
inline const QString kSelectedLineWidth = QStringLiteral("SelectedLineWidthUserDefault");
inline const QString kSelectedLineColor = QStringLiteral("SelectedLineColorUserDefault");
inline const QString kSelectedSearchFilter = QStringLiteral("SelectedSearchFilterUserDefault");
// Unlike its neighbours, this string carries neither the "UserDefault" suffix nor the common
// naming pattern; it is still read and registered like the rest.
inline const QString kPrintingExpandedState = QStringLiteral("PMPrintingExpandedStateForPrint");
inline const QString kShowTimecodesOnVideos = QStringLiteral("ShowTimecodesOnVideosUserDefault");
inline const QString kShowVideosInBlackAndWhite = QStringLiteral("ShowVideosInBlackAndWhite");
inline const QString kShowTempoOnVideos = QStringLiteral("ShowTempoOnVideosUserDefault");
inline const QString kColorWellColor = QStringLiteral("ColorWellColorUserDefault");
inline const QString kShadowTriggerValue = QStringLiteral("ShadowTriggerValueUserDefault");
// registeredDefaultValues() has no entry for this key, so until the user sets it, objectForKey
// answers an invalid QVariant and boolForKey reads it as false.
inline const QString kShowWatermark = QStringLiteral("ShowWatermark");
inline const QString kWatermarkOpacity = QStringLiteral("WatermarkOpacity");
inline const QString kWatermarkScale = QStringLiteral("WatermarkScale");
inline const QString kWatermarkLocation = QStringLiteral("WatermarkLocation");
// Size of the shared decoded-frame cache, in megabytes.
inline const QString kFrameCacheMegabytes = QStringLiteral("FrameCacheMegabytesUserDefault");

} // namespace movara::defaults
