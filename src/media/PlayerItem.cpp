/*
 * Builds an item whose status starts Unknown and changes once, to ReadyToPlay or Failed, driven by
 * the frame source's first frameReady or failed signal, or by a zero-delay timer when the asset
 * cannot be played; later signals leave the status alone.
 */
#include "media/PlayerItem.h"

#include <QCoreApplication>
#include <QTimer>

namespace movara {

PlayerItem::PlayerItem(MediaAssetPtr asset, FrameCache &cache, QObject *parent)
    : QObject(parent), m_asset(std::move(asset))
{
    if (!m_asset || !m_asset->isPlayable()) {
        const QString reason =
            m_asset && !m_asset->errorString().isEmpty()
                ? m_asset->errorString()
                : QCoreApplication::translate("PlayerItem", "The file cannot be played.");
        // Deferred through the event loop so statusChanged arrives after the constructor returns;
        // no frame source is made, so frameSource() stays null.
        QTimer::singleShot(0, this, [this, reason] { fail(reason); });
        return;
    }
    m_source = new FrameSource(m_asset, &cache, this);
    connect(m_source, &FrameSource::frameReady, this, [this] {
        // Only the first decoded frame changes the status; every later frame returns here.
        if (m_status != Status::Unknown)
            return;
        m_status = Status::ReadyToPlay;
        emit statusChanged(m_status);
    });
    connect(m_source, &FrameSource::failed, this, [this](const QString &reason) {
        if (m_status == Status::Unknown)
            fail(reason);
    });
}

PlayerItem::~PlayerItem() = default;

MediaTime PlayerItem::duration() const
{
    return m_asset && m_asset->duration().isValid() ? m_asset->duration() : MediaTime::zero();
}

bool PlayerItem::canStepForward() const
{
    return m_source && m_status == Status::ReadyToPlay && m_source->canStepForward();
}

bool PlayerItem::canStepBackward() const
{
    return m_source && m_status == Status::ReadyToPlay && m_source->canStepBackward();
}

void PlayerItem::fail(const QString &reason)
{
    m_status = Status::Failed;
    m_error = reason;
    emit statusChanged(m_status);
}

} // namespace movara
