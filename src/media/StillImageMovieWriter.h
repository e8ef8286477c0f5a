#pragma once
// Writes a still picture as a one-frame motion-JPEG QuickTime movie: one video
// track, one frame presented at 0 in a 1/30 s time base, the track lasting
// 1/30 s. This is what lets players, poster grabbers and previews treat a
// still image exactly like a movie.
//
// Threads: any; every call is self-contained (no shared state). The image is
// only read. Errors come back as text; nothing is thrown.
//
// Console messages (standard output, not the application log) go through
// consoleMessage() so that tests can watch them.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

namespace movara {

class StillImageMovieWriter
{
public:
    // The frame rate of the time base the one frame is written in.
    static constexpr int kTimeBase = 30;

    // Loads an image for conversion: only the first frame of an animation,
    // the file's own orientation (EXIF) applied, and whatever part of a
    // damaged file decodes. A null image (and *error set) when nothing does.
    static QImage loadImage(const QString &path, QString *error = nullptr);

    // The movie's pixel size for an image whose size in device-independent
    // units is `size`: each side truncated toward zero (640.6 x 480.4 gives
    // 640 x 480). An empty size means no movie can be made.
    static QSize frameSizeFor(const QSizeF &size);
    static QSize frameSizeFor(const QImage &image);

    // Writes the movie to `path`: a new name or a regular file, which is
    // replaced only once the movie is complete (anything else at `path` is
    // refused before any work, see RegularFile). On any failure `path` is left
    // as it was, no partial file remains, false is answered and *error tells
    // why; the console messages for the failing step have been printed (a
    // refused destination as "Writer failed to start writing: ").
    static bool write(const QImage &image, const QString &path, QString *error = nullptr);

    // Prints one console line to standard output (and to the sink, if set).
    static void consoleMessage(const QString &line);
    // Test hook: receives every console line as well. Main thread only.
    static void setConsoleSink(std::function<void(const QString &)> sink);
};

} // namespace movara
