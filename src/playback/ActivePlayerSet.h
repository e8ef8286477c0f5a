#pragma once
// Which viewers receive the active-player commands (play/pause, steps and
// the marker commands): the left one (1, labelled "B"), the right one (2,
// "A") or both (0). The set is empty until a value is first assigned, so
// commands reach no viewer before the user has picked one.
//
// Syncing makes both active and remembers the single viewer active before
// (preLockPlayer); unsyncing returns to it.
//
// Threads: main thread only.

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace movara {

class ActivePlayerSet
{
    Q_DECLARE_TR_FUNCTIONS(ActivePlayerSet)
public:
    static constexpr int kBoth = 0;
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;

    // 0 both, 1 left, 2 right; any other value changes nothing. Going from
    // one viewer to both remembers that one as preLockPlayer.
    void setActivePlayer(int n);
    int activePlayer() const { return m_activePlayer; }
    int preLockPlayer() const { return m_preLockPlayer; }
    bool isAssigned() const { return m_assigned; }

    // The active sides (kLeft, kRight) in that order; empty until assigned.
    QList<int> members() const;
    bool contains(int side) const { return members().contains(side); }

    // Sync (both active, remembering the single one) or, when synced,
    // unsync back to the one remembered.
    void makeBothPlayersActive();
    // Switch to the other single viewer; when synced, back to the one
    // remembered.
    void toggleActivePlayer();

    // Menu titles: "Sync Viewers" / "Unsync Viewers"; "Control Video A/B"
    // naming the viewer the toggle goes to; "Play" / "Pause" for a single
    // active viewer (none when both are active: the title stays).
    QString syncTitle() const;
    QString controlTitle() const;
    std::optional<QString> playTitle(bool activeViewerIsPlaying) const;

private:
    int m_activePlayer = kBoth;
    int m_preLockPlayer = kLeft;
    bool m_assigned = false;
};

} // namespace movara
