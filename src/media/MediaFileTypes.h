#pragma once
// Which files the application accepts as media. A file's type is its MIME
// type read from its content (the name is used only when the content says
// nothing), so an image named like a movie is an image and the other way
// round. Image types are those Qt's image reader reads; audiovisual types are
// the video/* and audio/* types.
//
// Threads: any (QMimeDatabase and QImageReader are thread-safe for reading).

#include <QString>
#include <QStringList>
#include <QUrl>

namespace movara {

class MediaFileTypes
{
public:
    // The MIME type name of a local file, or an empty string when the URL is
    // not a file URL or the file cannot be read.
    static QString fileUTI(const QUrl &url);
    static bool isImageFile(const QUrl &url);
    static bool isAudioVisualFile(const QUrl &url);

    static QStringList acceptedImageTypes();
    // Exact names accepted besides every video/* and audio/* type.
    static QStringList acceptedAudioVisualTypes();
    static bool isAcceptedImageType(const QString &mime);
    static bool isAcceptedAudioVisualType(const QString &mime);
};

} // namespace movara
