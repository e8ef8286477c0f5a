#pragma once
// The view inside a viewer that shows one video or still image: the current
// frame, the drawing canvas over it, the centred message and, while empty,
// the hint box. It fits and zooms the picture, pans it with the scroll wheel,
// shows it in black and white, and loads files, image data and library videos
// dropped onto it. Loading, unloading, play/pause and playhead changes are
// reported to the delegate (the player controller) and, where named, posted
// to the default notification centre.
//
// Layout and painting follow ViewerLayout: the container (the area the turned
// picture covers) is centred in the view and moved by the pan offset; the
// picture is painted turned by the video's layer transform; the drawing
// canvas covers the container. Nothing is animated.
//
// Threads: main thread only.

#include "HintBox.h"
#include "KLVMovieViewDelegate.h"
#include "VideoRef.h"
#include "ViewerLayout.h"
#include "ViewerPlayer.h"
#include "drawing/DrawingCanvas.h"
#include "drawing/DrawingGesture.h"
#include "platform/AppServices.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QWidget>
#include <memory>

class QMimeData;

namespace movara {

class KLVDrawnItemStack;

class KLVMovieView : public QWidget
{
    Q_OBJECT
public:
    explicit KLVMovieView(const AppServices &services, QWidget *parent = nullptr);
    ~KLVMovieView() override;

    void setDelegate(KLVMovieViewDelegate *delegate) { m_delegate = delegate; }
    void setDrawnItemStack(KLVDrawnItemStack *stack) { m_stack = stack; }
    // The localised letter of the empty viewer's hint box.
    void setHintLetter(const QString &letter);
    QString hintLetter() const { return m_hintLetter; }

    const VideoRef &videoMO() const { return m_video; }
    void setVideoMO(const VideoRef &video);

    // 0 when loading started, 1 when the file cannot be played (nothing changes then).
    int loadMovieAtURL(const QUrl &url, bool clearStack);
    void clearMovie();
    void playPauseMovie();
    void stepMovieForwards();
    void stepMovieBackwards();
    void setPlayheadToMilliseconds(qint64 ms);
    void setPlayheadTo(double fraction);
    bool hasContent() const { return m_player != nullptr; }
    bool contentIsImage() const;
    bool movieIsPlaying() const;
    bool viewHasVideo() const { return m_viewHasVideo; }
    void updateMovieCurrentTime();

    void setBlackAndWhiteModeEnabled(bool enabled);
    bool blackAndWhiteModeIsEnabled() const { return m_blackAndWhite; }

    QPoint originPointInWindow() const;
    // The visible part of the picture and its bounds (before turning), in the
    // container's coordinates.
    QRectF visibleMovieRect() const;
    // The area the turned picture covers, in the view's coordinates (the
    // drawing canvas lies on it).
    QRectF containerRect() const;
    QRectF movieBounds() const;

    void createCenteredTextDisplayOverlayLayerwithString(const QString &text);
    void removeCenteredTextDisplayOverlayLayer();
    QString centeredText() const { return m_centeredText; }
    bool hintIsShown() const { return m_hintShown; }

    ViewerPlayer *player() const { return m_player.get(); }
    QUrl movieURL() const { return m_movieURL; }

    int zoomLevelIndex() const { return m_zoomLevelIndex; }
    void setZoomLevelIndex(int index);
    // Pan offset relative to the centred picture (see ViewerLayout).
    QPointF scrollOffset() const { return m_scrollOffset; }
    void scrollToPoint(QPointF offset);
    // Lays the picture out again (zoom, size or transform changed).
    void setNeedsLayout();
    ViewerLayout::Result currentLayout() const { return m_layout; }
    // The rotation and flips the picture is painted with (the video's layer transform).
    void setPlayerLayerTransform(const QTransform &transform);
    QTransform playerLayerTransform() const { return m_transform; }

    DrawingCanvas &drawingCanvas() { return m_canvas; }
    const DrawingCanvas &drawingCanvas() const { return m_canvas; }
    // Whether removing shapes also takes their names off the drawn-item
    // stack, or leaves that to the caller (who holds the stack itself).
    enum class StackNames { Remove, Keep };
    // Removes every shape, last to first. Answers the names removed.
    QStringList removeAllShapes(StackNames names);

    // Drawing tool identifier minus one (0 = hand). Setting it changes the
    // cursor; a drawing tool hides the overlay controls.
    int activeTool() const { return m_activeTool; }
    void setActiveTool(int tool);
    QColor drawingLineColor() const { return m_drawingLineColor; }
    QColor shadowColor() const { return m_shadowColor; }
    double drawingLineThickness() const { return m_drawingLineThickness; }
    // The shape being drawn with the mouse, or null.
    KLVShapeLayer *drawingLayer() const { return m_gesture.shapeInProgress(); }
    // A hand-tool drag is panning the picture.
    bool isPanning() const { return m_dragging; }
    // The drawing canvas's point (y up, whole numbers) under a view position.
    QPointF canvasPointForViewPoint(const QPointF &v) const;
    bool pointerInside() const { return m_pointerInside; }

    // Dragging and dropping, apart from the widget events so they can be tested.
    static bool canAcceptDrag(const QMimeData *mime, bool sourceAllowsCopy);
    bool performDrop(const QMimeData *mime, bool sourceAllowsCopy);

    // Observer callbacks.
    void removeMovieIfLoaded(const Notification &n);
    void updateTrimmedVideo(const Notification &n);

    // Painting counters (benchmarks and tests): the frame index last painted.
    int lastPaintedIndex() const { return m_lastPaintedIndex; }

signals:
    void pointerInsideChanged(bool inside);
    // The drawing tool changed (the overlay controls show only for the hand).
    void activeToolChanged(int tool);
    // The user pressed the mouse in the view.
    void activated();
    // A frame (by index) was painted for the first time since it changed.
    void framePainted(int index);
    // The scroll wheel with Ctrl asks for this many zoom levels in (negative: out).
    void zoomStepsRequested(int steps);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resetPlayerState();
    void handlePlayerItemStateChanged(int status);
    void startPlaybackTimer();
    void stopPlaybackTimer();
    void loadDetached(const QString &path, bool fromDrag);
    QString writeDroppedImage(const QByteArray &data, const QString &extension);
    void removeScratchFile();
    QImage pictureForPainting(QSize size);
    bool darkAppearance() const;
    // Drawing (KLVMovieViewDrawing.cpp).
    void observeDrawingSettings();
    void changeDrawingTool(const Notification &n);
    void changeLineColor(const Notification &n);
    void changeLineThickness(const Notification &n);
    // The colour of new shapes and the shadow that contrasts with it.
    void applyLineColor(const QColor &color);
    NewShapeSetup newShapeSetup() const;
    void endGesture();
    void panTo(const QPointF &v);

    KLVMovieViewDelegate *m_delegate = nullptr;
    KLVDrawnItemStack *m_stack = nullptr;
    VideoRef m_video;
    std::unique_ptr<ViewerPlayer> m_player;
    QUrl m_movieURL;
    QString m_scratchFile; // image data written for a drop; removed on the next load
    bool m_viewHasVideo = false;
    bool m_contentIsImage = false;
    QTimer m_playbackTimer;
    bool m_blackAndWhite = false;
    int m_zoomLevelIndex = ViewerLayout::kDefaultZoomIndex;
    QPointF m_scrollOffset;
    ViewerLayout::Result m_layout;
    QTransform m_transform;
    AppServices m_services;
    int m_wheelZoomRemainder = 0; // wheel units not yet a whole zoom step
    DrawingCanvas m_canvas;
    QString m_hintLetter;
    bool m_hintShown = true;
    QString m_centeredText;
    int m_activeTool = 0;
    bool m_pointerInside = false;
    DrawingGesture m_gesture{m_canvas};
    QColor m_drawingLineColor;
    QColor m_shadowColor;
    double m_drawingLineThickness = 0.0;
    bool m_dragging = false;
    QPointF m_dragStartPoint;

    // The last picture converted for painting, reused while nothing changed.
    QImage m_picture;
    int m_pictureIndex = -1;
    QSize m_pictureSize;
    bool m_pictureBlackAndWhite = false;
    int m_lastPaintedIndex = -1;
};

} // namespace movara
