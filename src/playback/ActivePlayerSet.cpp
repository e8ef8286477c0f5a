/*
 * Keeps which viewer or viewers are active as a small state machine over m_activePlayer,
 * m_preLockPlayer and m_assigned, and derives the member list and the menu titles from that state.
 */
#include "ActivePlayerSet.h"

namespace movara {

void ActivePlayerSet::setActivePlayer(int n)
{
    // An invalid n returns before m_assigned is set, so it cannot make the set non-empty.
    if (n != kBoth && n != kLeft && n != kRight)
        return;
    // Making both active from a single one remembers that one for unsyncing.
    if (n == kBoth && m_assigned && m_activePlayer != kBoth)
        m_preLockPlayer = m_activePlayer;
    m_activePlayer = n;
    m_assigned = true;
}

QList<int> ActivePlayerSet::members() const
{
    if (!m_assigned)
        return {};
    switch (m_activePlayer) {
    case kLeft:
        return {kLeft};
    case kRight:
        return {kRight};
    // The default case covers kBoth, the only other value setActivePlayer lets through.
    default:
        return {kLeft, kRight};
    }
}

void ActivePlayerSet::makeBothPlayersActive()
{
    // While unassigned, m_activePlayer already holds kBoth, so the first call syncs and
    // preLockPlayer keeps kLeft.
    if (m_assigned && m_activePlayer == kBoth) {
        setActivePlayer(m_preLockPlayer);
        return;
    }
    setActivePlayer(kBoth);
}

void ActivePlayerSet::toggleActivePlayer()
{
    // While unassigned, this picks preLockPlayer, which is kLeft until a sync records another.
    if (!m_assigned || m_activePlayer == kBoth)
        setActivePlayer(m_preLockPlayer);
    else
        setActivePlayer(m_activePlayer == kLeft ? kRight : kLeft);
}

QString ActivePlayerSet::syncTitle() const
{
    // Before any viewer is active, syncing is what the command offers.
    return m_assigned && m_activePlayer == kBoth ? tr("Unsync Viewers") : tr("Sync Viewers");
}

QString ActivePlayerSet::controlTitle() const
{
    if (m_activePlayer == kLeft)
        return tr("Control Video A");
    if (m_activePlayer == kRight)
        return tr("Control Video B");
    return m_preLockPlayer == kLeft ? tr("Control Video B") : tr("Control Video A");
}

std::optional<QString> ActivePlayerSet::playTitle(bool activeViewerIsPlaying) const
{
    if (m_activePlayer == kBoth)
        return std::nullopt;
    return activeViewerIsPlaying ? tr("Pause") : tr("Play");
}

} // namespace movara
