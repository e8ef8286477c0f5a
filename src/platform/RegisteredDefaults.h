#pragma once
// The values answered for preferences the user never set, all in one place.

#include <QVariantMap>

namespace movara {

class UserDefaults;

// The launch-time registered defaults, including the drawing and movie-view
// values (custom colour red, shadow trigger 0.3).
QVariantMap registeredDefaultValues();

// Registers registeredDefaultValues() on the given defaults.
void registerApplicationDefaults(UserDefaults &defaults);

} // namespace movara
