/*
 * Rotation and flip steps for a viewer's picture, computed only from the angle and flip state the
 * caller passes in.
 */
#include "PlaybackTransformRules.h"

#include "ViewerLayout.h"

namespace movara {

int PlaybackTransformRules::rotationStep(bool shiftHeld)
{
    return shiftHeld ? 90 : -90;
}

int PlaybackTransformRules::rotationStepForGesture(double gestureRotation)
{
    return gestureRotation < 0 ? -90 : 90;
}

long long PlaybackTransformRules::nextRotationAngle(long long angle, int step)
{
    long long n = angle + step;
    // Reaching a full turn either way resets to 0: 270 + 90 gives 0, and -270 - 90 gives 0.
    if (n > 359 || n < -359)
        n = 0;
    return n;
}

FlipState PlaybackTransformRules::nextFlip(long long angle, FlipState current)
{
    if (current.horizontal)
        return {false, false};
    if (ViewerLayout::isQuarterTurn(angle))
        return {false, !current.vertical};
    return {!current.horizontal, false};
}

} // namespace movara
