#pragma once
// The viewer's button images, drawn in code by name ("movie_play",
// "movie_pause_background", "overlay_rotate_cw", ...). Names ending in
// "_background" give the look for a window in the background, "_alternate"
// the pressed look. Colours follow the palette passed in.
//
// Threads: main thread (uses QPixmap).

#include <QIcon>
#include <QPalette>
#include <QString>

namespace movara {

class ViewerIcons
{
public:
    static QIcon icon(const QString &name, const QPalette &palette, bool onDarkPanel = false);
};

} // namespace movara
