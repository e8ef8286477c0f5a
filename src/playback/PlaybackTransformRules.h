#pragma once
// The per-video rotation and flip rules of a viewer, as plain functions so
// every sequence can be checked without a player.
//
// Angles are degrees, positive counter-clockwise on screen, one of -270,
// -180, -90, 0, 90, 180, 270.

namespace movara {

struct FlipState
{
    bool horizontal = false;
    bool vertical = false;
    bool operator==(const FlipState &) const = default;
};

class PlaybackTransformRules
{
public:
    // The step of one rotate command: -90 (clockwise) normally, +90 with
    // Shift held. A rotate gesture turns by the sign of its rotation instead.
    static int rotationStep(bool shiftHeld);
    static int rotationStepForGesture(double gestureRotation);

    // angle + step, wrapping to 0 once a full turn is reached either way.
    static long long nextRotationAngle(long long angle, int step);

    // One flip command: a flipped picture is restored; otherwise a picture on
    // its side toggles the vertical flag (which mirrors it left-right as
    // seen), any other angle sets the horizontal one.
    static FlipState nextFlip(long long angle, FlipState current);

    // Whether the picture shows mirrored either way.
    static bool isFlipped(FlipState s) { return s.horizontal || s.vertical; }
};

} // namespace movara
