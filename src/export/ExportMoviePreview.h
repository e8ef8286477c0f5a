#pragma once
// A live preview of one viewer's player in the movie export sheet: the
// player's current frame fitted into the widget on black, repainted whenever
// the player shows another frame (so it plays along with the viewer).
//
// The player belongs to the viewer; the preview only watches it and shows
// black once it is gone.
//
// Threads: main thread.

#include "playback/ViewerPlayer.h"

#include <QPointer>
#include <QWidget>

namespace movara {

class ExportMoviePreview : public QWidget
{
    Q_OBJECT
public:
    explicit ExportMoviePreview(QWidget *parent = nullptr);

    void setPlayer(ViewerPlayer *player);
    ViewerPlayer *player() const { return m_player; }

    // The rectangle the frame is painted in: the picture's display size
    // fitted inside `bounds`, centred. Empty without a picture size.
    static QRectF pictureRect(const QSizeF &pictureSize, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ViewerPlayer> m_player;
    QMetaObject::Connection m_connection;
};

} // namespace movara
