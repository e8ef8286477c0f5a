/*
 * Builds the viewers' keyboard table from one hand-written list. helpRows() holds one row per
 * command. bindings() expands that list into what the movie area binds, replacing the single
 * marker row with one entry per digit key. Because bindings() derives from helpRows(), a key added
 * there appears both on the help page and among the bindings.
 */
#include "PlaybackShortcuts.h"

namespace movara {

namespace {

// Key text in the platform's own notation, as listed on the help page.
QString native(const QKeySequence &k)
{
    return k.toString(QKeySequence::NativeText);
}

} // namespace

QList<PlaybackShortcuts::Entry> PlaybackShortcuts::helpRows()
{
    const QKeySequence space(Qt::Key_Space), left(Qt::Key_Left), right(Qt::Key_Right);
    const QKeySequence next(Qt::Key_BracketRight), previous(Qt::Key_BracketLeft);
    const QKeySequence clearAll(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    const QKeySequence sync(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    const QKeySequence other(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    // The marker row has an empty key sequence and a hand-written key text; bindings() replaces
    // it, so it is never bound as it stands.
    return {
        {QStringLiteral("playPauseActivePlayer"), space, native(space),
         tr("Play or pause the active viewers")},
        {QStringLiteral("stepBackwardsInActivePlayer"), left, native(left),
         tr("Step the active viewers back one frame")},
        {QStringLiteral("stepForwardsInActivePlayer"), right, native(right),
         tr("Step the active viewers forward one frame")},
        {QStringLiteral("addOrRemoveVideoMarker"), QKeySequence(), tr("1 – 9"),
         tr("Set marker 1 to 9 at the playhead, or clear it when it is there already")},
        {QStringLiteral("goToNextVideoMarker"), next, native(next), tr("Go to the next marker")},
        {QStringLiteral("goToPreviousVideoMarker"), previous, native(previous),
         tr("Go to the previous marker")},
        {QStringLiteral("clearAllVideoMarkers"), clearAll, native(clearAll),
         tr("Clear all markers of the active viewers' videos")},
        {QStringLiteral("makeBothPlayersActive"), sync, native(sync),
         tr("Sync viewers (both active), or unsync back to the one active before")},
        {QStringLiteral("toggleActivePlayer"), other, native(other),
         tr("Make the other viewer the active one")},
    };
}

QList<PlaybackShortcuts::Entry> PlaybackShortcuts::bindings()
{
    QList<Entry> result;
    for (const Entry &row : helpRows()) {
        // Every row other than the marker row passes through unchanged and in order.
        if (row.action != QLatin1String("addOrRemoveVideoMarker")) {
            result.append(row);
            continue;
        }
        // Marker n gets digit key n: Qt::Key_0 + 3 is Key_3, and its action becomes
        // "addOrRemoveVideoMarker:3", the form the menu validation reads. With kMarkerKeys at 9
        // this gives nine entries in place of the one row.
        for (int n = 1; n <= kMarkerKeys; ++n) {
            const QKeySequence key(Qt::Key(Qt::Key_0 + n));
            result.append({row.action + QLatin1Char(':') + QString::number(n), key, native(key),
                           tr("Set or clear marker %1").arg(n)});
        }
    }
    return result;
}

} // namespace movara
