#pragma once
// A live preview of one viewer's player in the movie export sheet: the
// player's current frame, turned and mirrored as the viewer shows it, fitted
// into the widget on black, repainted whenever the player shows another frame
// (so it plays along with the viewer). A file with sound only shows its cover
// picture, or "Audio only" without one, as its viewer does.
//
// The player belongs to the viewer; the preview only watches it and shows
// black once it is gone.
//
// Threads: main thread.

#include "playback/ViewerPlayer.h"

#include <QPointer>
#include <QTransform>
#include <QWidget>

namespace movara {

class ExportMoviePreview : public QWidget
{
    Q_OBJECT
public:
    explicit ExportMoviePreview(QWidget *parent = nullptr);

    // `transform` is the viewer's rotation and mirroring of the picture
    // (ViewerCapture::Viewer::transform); only its turn and mirror count.
    void setPlayer(ViewerPlayer *player, const QTransform &transform = QTransform());
    ViewerPlayer *player() const { return m_player; }
    QTransform pictureTransform() const { return m_transform; }

    // The rectangle the frame is painted in: the picture's display size
    // fitted inside `bounds`, centred. Empty without a picture size.
    static QRectF pictureRect(const QSizeF &pictureSize, const QRectF &bounds);
    // The area the turned picture covers: the picture's display size turned
    // by `transform`, fitted inside `bounds`, centred.
    static QRectF pictureRect(const QSizeF &pictureSize, const QTransform &transform,
                              const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ViewerPlayer> m_player;
    QTransform m_transform;
    QMetaObject::Connection m_connection;
};

} // namespace movara
