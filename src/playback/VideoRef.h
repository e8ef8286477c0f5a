#pragma once
// A viewer's reference to the video it shows. Library records belong to the
// store's context and are only borrowed (a QPointer notices if one goes
// away); a detached video, made for a file from outside the library, is owned
// jointly by every viewer that shows it and freed with the last reference.
//
// Threads: main thread only.

#include "store/KLVCDVideo.h"

#include <QPointer>
#include <memory>

namespace movara {

class VideoRef
{
public:
    VideoRef() = default;
    static VideoRef borrowed(KLVCDVideo *video)
    {
        VideoRef r;
        r.m_ptr = video;
        return r;
    }
    static VideoRef owned(std::unique_ptr<KLVCDVideo> video)
    {
        VideoRef r;
        r.m_owner = std::shared_ptr<KLVCDVideo>(std::move(video));
        r.m_ptr = r.m_owner.get();
        return r;
    }

    KLVCDVideo *get() const { return m_ptr.data(); }
    KLVCDVideo *operator->() const { return m_ptr.data(); }
    explicit operator bool() const { return !m_ptr.isNull(); }
    bool isDetached() const { return m_owner != nullptr; }
    friend bool operator==(const VideoRef &a, const VideoRef &b) { return a.get() == b.get(); }

private:
    std::shared_ptr<KLVCDVideo> m_owner;
    QPointer<KLVCDVideo> m_ptr;
};

} // namespace movara
