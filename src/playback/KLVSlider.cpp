/*
 * Maps the slider's integer range 0..kSteps onto a fraction, turns clicks and drags into that
 * fraction, and paints the track and knob itself. A press sets the pressed state and jumps the
 * knob to the click point. Moves follow the pointer only while the button is pressed, and a
 * release clears the state. User changes are announced through doubleValueMoved, while
 * setDoubleValue does not emit that signal.
 */
#include "KLVSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace movara {

namespace {
constexpr double kKnob = KLVSlider::kKnobDiameter;
constexpr double kTrack = 5;
} // namespace

KLVSlider::KLVSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(60);
}

double KLVSlider::doubleValue() const
{
    return double(value()) / kSteps;
}

void KLVSlider::setDoubleValue(double fraction)
{
    // NaN or infinity is treated as 0. The value is clamped and then rounded: 0.123456 becomes
    // 12346 of 100000. setValue is called only when the step changes, so setting the same step
    // again emits nothing.
    if (!std::isfinite(fraction))
        fraction = 0;
    const int v = int(std::lround(std::clamp(fraction, 0.0, 1.0) * kSteps));
    if (v != value())
        setValue(v);
}

QSize KLVSlider::sizeHint() const
{
    return QSize(200, 22);
}

int KLVSlider::knobCentreX(int sliderValue) const
{
    // The travel leaves out the knob's diameter so the knob never overhangs either end. For
    // example, at width 214 with value 50000, the centre is 7 + 100 = 107.
    const int travel = std::max(0, width() - kKnobDiameter);
    return kKnobDiameter / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), sliderValue, travel);
}

double KLVSlider::fractionAt(double x) const
{
    const double left = kKnob / 2;
    // This is the inverse of knobCentreX, worked in doubles. A span of at least 1 avoids dividing
    // by zero on a very narrow slider, and clicks beyond either end clamp to 0 or 1.
    const double span = std::max(1.0, width() - kKnob);
    return std::clamp((x - left) / span, 0.0, 1.0);
}

void KLVSlider::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        // Ignoring the event lets it pass to the parent instead of being swallowed.
        event->ignore();
        return;
    }
    m_pressed = true;
    setDoubleValue(fractionAt(event->position().x()));
    emit doubleValueMoved(doubleValue());
    update();
}

void KLVSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    setDoubleValue(fractionAt(event->position().x()));
    emit doubleValueMoved(doubleValue());
}

void KLVSlider::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    update();
}

void KLVSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active =
        isEnabled() && (!window() || window()->isActiveWindow() || window()->isMinimized());
    const QPalette pal = palette();
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    const QColor track = dark ? QColor(70, 70, 72) : QColor(190, 190, 194);
    const QColor fill = active ? pal.color(QPalette::Active, QPalette::Highlight)
                               : (dark ? QColor(110, 110, 112) : QColor(150, 150, 154));
    const double cy = height() / 2.0;
    const double left = kKnob / 2;
    const double right = width() - kKnob / 2;
    const double x = knobCentreX(value());

    const QRectF whole(left - kTrack / 2, cy - kTrack / 2, right - left + kTrack, kTrack);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(whole, kTrack / 2, kTrack / 2);
    p.setBrush(fill);
    // The filled part runs from the track's left edge to the knob's centre.
    p.drawRoundedRect(QRectF(whole.left(), whole.top(), x - whole.left(), kTrack), kTrack / 2,
                      kTrack / 2);

    QColor knob = dark ? QColor(200, 200, 204) : Qt::white;
    if (m_pressed)
        knob = knob.darker(115);
    // The inactive colour replaces the pressed shade, so a disabled or background slider never
    // looks pressed.
    if (!active)
        knob = dark ? QColor(120, 120, 122) : QColor(235, 235, 237);
    p.setPen(QPen(dark ? QColor(20, 20, 20, 160) : QColor(0, 0, 0, 90), 1));
    p.setBrush(knob);
    p.drawEllipse(QPointF(x, cy), kKnob / 2 - 0.5, kKnob / 2 - 0.5);
}

} // namespace movara
