#pragma once
// What a movie view reports to its owner (the player controller). Every
// operation is optional: the default bodies do nothing.

#include "platform/NotificationCenter.h"

namespace movara {

class KLVMovieViewDelegate
{
public:
    virtual ~KLVMovieViewDelegate() = default;
    // object: the playhead fraction 0..1 (a double).
    virtual void playheadSliderDidChangeValue(const Notification &) {}
    virtual void movieDidLoadIntoPlayer(const Notification &) {}
    virtual void movieDidUnloadFromPlayer(const Notification &) {}
    virtual void movieDidPlayPause(bool /*isPlaying*/) {}
    virtual void overlayViewsDidBecomeVisible(bool /*visible*/) {}
    // The view took a video as its own (a drop); the owner follows.
    virtual void movieViewDidChangeVideo(const class VideoRef &) {}
};

} // namespace movara
