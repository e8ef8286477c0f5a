#pragma once
// The subject line of an e-mail that carries an exported movie: the
// localised prefix "Movara Export - " followed by the file's path components
// below the data bundle, each in capitalised form and joined by " | ".
// A file outside the bundle keeps its whole path:
//   <bundle>/students/jane doe/2019-05-02/swing.mov
//     -> "Movara Export - Students | Jane Doe | 2019-05-02 | Swing.mov"
//   /Users/me/Desktop/clip.mov -> "Movara Export - Users | Me | Desktop | Clip.mov"
//
// Pure functions; any thread once the translators are installed.

#include <QString>

namespace movara {

class KLVCDVideo;

class EmailSubject
{
public:
    // `path` is the movie's absolute path, `bundlePath` the data bundle's
    // full path (may be empty). Only a path inside the bundle loses the
    // bundle's part; empty components (doubled or trailing slashes) are skipped.
    static QString subjectForPath(const QString &path, const QString &bundlePath);

    // The subject for a library record, from its file location and the
    // bundle of its context (or the workspace's bundle when it has none).
    static QString subjectForVideo(const KLVCDVideo &video);

    // The first letter of every blank-separated word upper case, the rest
    // lower case ("jane doe" -> "Jane Doe", "SWING.MOV" -> "Swing.mov").
    static QString capitalized(const QString &text);
};

} // namespace movara
