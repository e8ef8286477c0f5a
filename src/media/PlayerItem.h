#pragma once
// What a player plays: an asset and the frame source that decodes it. Its
// status starts Unknown and becomes ReadyToPlay once the first frame has been
// decoded, or Failed with a reason (an asset that cannot be played, a first
// frame that cannot be decoded). The status always changes asynchronously,
// after the constructor has returned, so a caller can connect first.
//
// Threads: main thread (construct, use, destroy). The frame source does its
// decoding on its own worker and reports back queued. Frames are owned by
// DecodedFramePtr holders (see FrameSource); the painter reads the newest one
// through frameSource()->currentFrame() or imageForDisplay().

#include "media/FrameSource.h"
#include "media/MediaAsset.h"

#include <QObject>
#include <QString>

namespace movara {

class FrameCache;

class PlayerItem : public QObject
{
    Q_OBJECT
public:
    enum class Status { Unknown, ReadyToPlay, Failed };
    Q_ENUM(Status)

    // The item's frames are kept in `cache`, which must outlive it.
    PlayerItem(MediaAssetPtr asset, FrameCache &cache, QObject *parent = nullptr);
    ~PlayerItem() override;

    Status status() const { return m_status; }
    // Why the item failed; empty otherwise.
    QString errorString() const { return m_error; }

    MediaAssetPtr asset() const { return m_asset; }
    // The asset's duration; zero while the asset has none.
    MediaTime duration() const;
    // Exact seeks and single steps go through the frame source; nullptr when
    // the asset cannot be played.
    FrameSource *frameSource() const { return m_source; }

    bool canStepForward() const;
    bool canStepBackward() const;

signals:
    void statusChanged(movara::PlayerItem::Status status);

private:
    void fail(const QString &reason);

    MediaAssetPtr m_asset;
    FrameSource *m_source = nullptr;
    Status m_status = Status::Unknown;
    QString m_error;
};

} // namespace movara
