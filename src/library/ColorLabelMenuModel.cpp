/*
 * Holds the swatch row's hover and click state in coordinates with y rising from the row's bottom.
 * Pointer moves become per-swatch enter and exit steps. A release on a swatch starts a blink whose
 * steps run through m_scheduler until the last one emits labelChosen and clears the state. changed
 * follows every visible change.
 */
#include "library/ColorLabelMenuModel.h"

#include "library/ColorLabels.h"

#include <QPointer>
#include <QTimer>

#include <array>

namespace movara {

namespace {
// Left edges: the first two are 24 apart, the rest 19.
constexpr std::array<qreal, ColorLabels::kSwatchCount> kSwatchX = {20,  44,  63,  82,
                                                                   101, 120, 139, 158};
}

ColorLabelMenuModel::ColorLabelMenuModel(QObject *parent) : QObject(parent)
{
    // The model is the timer's context, so pending blink steps are dropped if it is destroyed.
    m_scheduler = [this](int delayMs, std::function<void()> step) {
        QTimer::singleShot(delayMs, Qt::PreciseTimer, this, std::move(step));
    };
}

QRectF ColorLabelMenuModel::rectForColorViewAtIndex(int index)
{
    if (index < 0 || index >= ColorLabels::kSwatchCount)
        return QRectF();
    return QRectF(kSwatchX[static_cast<size_t>(index)], kSwatchY, kSwatchSide, kSwatchSide);
}

int ColorLabelMenuModel::swatchAtPoint(const QPointF &p)
{
    for (int i = 0; i < ColorLabels::kSwatchCount; ++i) {
        const QRectF r = rectForColorViewAtIndex(i);
        // Half-open: a point on a swatch's left or lower edge is inside, one on its right or upper
        // edge is not.
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return i;
    }
    return -1;
}

QPointF ColorLabelMenuModel::toDisplay(const QPointF &widgetPoint)
{
    return QPointF(widgetPoint.x(), kHeight - widgetPoint.y());
}

QPointF ColorLabelMenuModel::toWidget(const QPointF &displayPoint)
{
    return QPointF(displayPoint.x(), kHeight - displayPoint.y());
}

QRectF ColorLabelMenuModel::toWidget(const QRectF &r)
{
    if (r.isNull())
        return r;
    // With the row's height of 50, a display rect at y 20 and 16 high becomes widget y 14; a null
    // rect passes unchanged.
    return QRectF(r.x(), kHeight - r.y() - r.height(), r.width(), r.height());
}

void ColorLabelMenuModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void ColorLabelMenuModel::swatchEntered(int index)
{
    if (!m_enabled)
        return;
    m_selectedLabel = index;
    m_trackEntered = true;
    emit changed();
}

void ColorLabelMenuModel::swatchExited(int index)
{
    if (!m_enabled)
        return;
    m_selectedLabel = index;
    m_trackEntered = false;
    emit changed();
}

void ColorLabelMenuModel::pointerMoved(const QPointF &displayPoint)
{
    const int swatch = swatchAtPoint(displayPoint);
    if (swatch == m_pointerSwatch)
        return;
    if (m_pointerSwatch >= 0)
        swatchExited(m_pointerSwatch);
    m_pointerSwatch = swatch;
    if (swatch >= 0)
        swatchEntered(swatch);
}

void ColorLabelMenuModel::pointerLeft()
{
    if (m_pointerSwatch >= 0)
        swatchExited(m_pointerSwatch);
    m_pointerSwatch = -1;
}

void ColorLabelMenuModel::mouseUp(const QPointF &displayPoint)
{
    // A release during a running blink is ignored, so a second click cannot restart it.
    if (!m_enabled || m_blink != 0)
        return;
    const int swatch = swatchAtPoint(displayPoint);
    if (swatch < 0)
        return;
    m_selectedLabel = swatch;
    m_blink = 1;
    emit changed();
    scheduleBlink();
}

void ColorLabelMenuModel::blinkSelection()
{
    if (m_blink == 0)
        return;
    // Starting from 1, the blink takes kBlinkSteps scheduled steps, so labelChosen comes
    // kBlinkSteps × kBlinkIntervalMs after the release.
    if (m_blink < kBlinkSteps) {
        ++m_blink;
        emit changed();
        scheduleBlink();
        return;
    }
    // Reset before the signal so the model is idle while receivers run; the label is cleared only
    // after it, so they can still read it.
    m_blink = 0;
    const qint64 label = m_selectedLabel;
    // The receiver may close the menu and delete this model's widget.
    QPointer<ColorLabelMenuModel> self(this);
    emit labelChosen(label);
    if (!self)
        return;
    m_selectedLabel = kNoLabel;
    m_trackEntered = false;
    m_pointerSwatch = -1;
    emit changed();
}

void ColorLabelMenuModel::scheduleBlink()
{
    m_scheduler(kBlinkIntervalMs, [this] { blinkSelection(); });
}

} // namespace movara
