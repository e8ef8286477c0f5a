#pragma once
// What a player controller tells its owner (the movie area). Every operation
// is optional; each receives a notification named after it whose object is
// the sending controller (a QObject*). They are handed over directly, never
// posted to the notification centre.

#include "platform/NotificationCenter.h"

namespace movara {

class KLVMoviePlayerViewControllerDelegate
{
public:
    virtual ~KLVMoviePlayerViewControllerDelegate() = default;
    virtual void moviePlayerViewControllerDidChangeVolumeSettings(const Notification &) {}
    virtual void moviePlayerViewControllerDidChangeLoopingSettings(const Notification &) {}
    virtual void moviePlayerViewControllerDidChangeTransformSettings(const Notification &) {}
    virtual void moviePlayerViewControllerDidClearDrawings(const Notification &) {}
    virtual void moviePlayerViewControllerDidLoadVideo(const Notification &) {}
};

} // namespace movara
