#pragma once
// The behaviour of the label swatch row shown in the library's context menu,
// without a widget: swatch geometry, which swatch the pointer is in, the
// click feedback (four redraws 0.065 s apart) and the choice that follows it.
//
// Coordinates are the row's own display coordinates: 178 x 50 points, origin
// at the bottom left, y up. The widget converts where mouse events and
// painting meet Qt's y-down coordinates (toDisplay/toWidget).
//
// Time: the feedback steps are scheduled through a Scheduler, by default a
// single-shot QTimer on the calling thread's event loop (which also runs
// while a QMenu is open). Tests may install their own and call the pending
// steps by hand. Main thread only.

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <limits>

namespace movara {

class ColorLabelMenuModel : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kWidth = 178.0;
    static constexpr qreal kHeight = 50.0;
    static constexpr qreal kSwatchSide = 16.0;
    static constexpr qreal kSwatchY = 10.0;
    static constexpr qreal kTextLineY = 32.0;
    static constexpr qreal kTitleX = 20.0;
    static constexpr int kBlinkIntervalMs = 65;
    static constexpr int kBlinkSteps = 4;
    // selectedLabel() when no swatch is under the pointer or just clicked.
    static constexpr qint64 kNoLabel = std::numeric_limits<qint64>::max();

    // Calls the function once after the delay, on the main thread.
    using Scheduler = std::function<void(int delayMs, std::function<void()> step)>;

    explicit ColorLabelMenuModel(QObject *parent = nullptr);

    // The square of swatch 0 to 7; the empty rectangle for other indexes.
    static QRectF rectForColorViewAtIndex(int index);
    // The swatch whose square holds the point (edges at x + side and y + side
    // excluded), or -1.
    static int swatchAtPoint(const QPointF &displayPoint);
    // Between Qt's y-down widget coordinates and display coordinates.
    static QPointF toDisplay(const QPointF &widgetPoint);
    static QRectF toWidget(const QRectF &displayRect);
    static QPointF toWidget(const QPointF &displayPoint);

    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    qint64 selectedLabel() const { return m_selectedLabel; }
    // Whether the pointer is inside selectedLabel()'s swatch.
    bool trackEntered() const { return m_trackEntered; }
    // 0 when idle; 1 to 4 during the click feedback.
    int blink() const { return m_blink; }
    // Whether the feedback currently shows the clicked swatch highlighted
    // (on at odd steps, off at even ones).
    bool blinkShowsHighlight() const { return m_blink == 0 || m_blink % 2 == 1; }

    // Pointer entering or leaving a swatch's region; ignored while disabled.
    void swatchEntered(int index);
    void swatchExited(int index);
    // Follows the pointer: leaves the swatch it was in and enters the one now
    // under it, if they differ. A point outside every swatch only leaves.
    void pointerMoved(const QPointF &displayPoint);
    void pointerLeft();
    // A button going up at the point: starts the feedback for the swatch
    // under it. Ignored while disabled, off every swatch, or while a
    // feedback is already running.
    void mouseUp(const QPointF &displayPoint);
    // One feedback step; the scheduler calls it. After the fourth, emits
    // labelChosen and returns selectedLabel() to none.
    void blinkSelection();

signals:
    // Something drawn changed.
    void changed();
    // The click took effect, about 0.26 s after the button went up.
    void labelChosen(qint64 label);

private:
    void scheduleBlink();

    Scheduler m_scheduler;
    qint64 m_selectedLabel = kNoLabel;
    bool m_trackEntered = false;
    int m_blink = 0;
    bool m_enabled = true;
    int m_pointerSwatch = -1;
};

} // namespace movara
