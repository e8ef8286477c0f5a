/*
 * Paints the swatch row from its ColorLabelMenuModel and feeds the model pointer events flipped
 * into its bottom-up coordinates. The current label from the optional provider gets a grey disc
 * behind its swatch. The hovered or blinking swatch gets a white ring, and every swatch is drawn
 * over its marks. The title follows, then the hovered swatch's name. Each model change repaints
 * the row.
 */
#include "library/ColorLabelMenuItemView.h"

#include "library/ColorLabels.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace movara {

namespace {

// Marks reach 1.5 past the swatch square on each side, and the disc is inset by 2, so a mark shows
// as a 3.5-wide ring.
constexpr qreal kMarkGrowth = 1.5;
constexpr qreal kSwatchInset = 2.0;
constexpr int kNameFontPixels = 13;
constexpr int kTitleFontPixels = 14;
constexpr qreal kNameGap = 6.0;

void paintSwatch(QPainter &p, const QRectF &square, int label, bool enabled)
{
    const QRectF circle = square.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
    p.save();
    if (!enabled)
        p.setOpacity(0.45);
    const QGradientStops stops = ColorLabels::swatchGradientForLabel(label);
    if (stops.isEmpty()) {
        // "None": a white disc crossed out.
        p.setPen(QPen(QColor(140, 140, 140), 1.0));
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        p.setPen(QPen(QColor(200, 60, 50), 1.5, Qt::SolidLine, Qt::RoundCap));
        // A diagonal meets the circle w/2 × 0.2929 in from the bounding corner on each axis
        // (0.2929 ≈ 1 − 1/√2); the extra 0.5 pulls the ends further inside. For a 16-wide disc d
        // is about 2.84.
        const qreal d = circle.width() * 0.2929 / 2.0 + 0.5;
        p.drawLine(circle.topRight() + QPointF(-d, d), circle.bottomLeft() + QPointF(d, -d));
    } else {
        QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
        gradient.setStops(stops);
        p.setPen(QPen(stops.last().second.darker(115), 0.75));
        p.setBrush(gradient);
        p.drawEllipse(circle);
        // White gloss over the upper half.
        QLinearGradient gloss(circle.topLeft(), QPointF(circle.left(), circle.center().y()));
        gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        const QRectF upper(circle.left() + 2.0, circle.top() + 0.75, circle.width() - 4.0,
                           circle.height() * 0.55);
        p.drawEllipse(upper);
    }
    p.restore();
}

} // namespace

ColorLabelMenuItemView::ColorLabelMenuItemView(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, which hover needs.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    connect(&m_model, &ColorLabelMenuModel::changed, this, qOverload<>(&QWidget::update));
}

QSize ColorLabelMenuItemView::sizeHint() const
{
    return QSize(int(ColorLabelMenuModel::kWidth), int(ColorLabelMenuModel::kHeight));
}

void ColorLabelMenuItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qint64 current = m_currentLabel ? m_currentLabel() : -1;
    const bool enabled = m_model.enabled();
    const qint64 selected = m_model.selectedLabel();
    const bool pointerIn = m_model.trackEntered();

    QString hoveredName;
    for (int i = 0; i < ColorLabels::kSwatchCount; ++i) {
        const QRectF square =
            ColorLabelMenuModel::toWidget(ColorLabelMenuModel::rectForColorViewAtIndex(i));
        const QRectF mark = square.adjusted(-kMarkGrowth, -kMarkGrowth, kMarkGrowth, kMarkGrowth);
        if (i == current) {
            p.setPen(QPen(QColor(110, 110, 110), 1.0));
            p.setBrush(QColor(225, 225, 225));
            p.drawEllipse(mark);
        }
        // During a blink the clicked swatch counts as hovered wherever the pointer is; otherwise
        // only the swatch under the pointer does. Whether the ring shows at a given blink step is
        // left to blinkShowsHighlight.
        const bool clicked = m_model.blink() > 0 && i == selected;
        const bool hovered = (pointerIn && i == selected && m_model.blink() == 0) || clicked;
        if (hovered && enabled && m_model.blinkShowsHighlight()) {
            p.setPen(QPen(QColor(60, 60, 60), 1.0));
            p.setBrush(QColor(255, 255, 255));
            p.drawEllipse(mark);
        }
        if (pointerIn && i == selected && enabled)
            hoveredName = ColorLabels::nameForLabel(i);
        // Swatches go over the marks, so marks show only around their edges.
        paintSwatch(p, square, i, enabled);
    }

    QFont titleFont = font();
    titleFont.setPixelSize(kTitleFontPixels);
    // The text line's bottom sits at y = 32 from the bottom; Qt draws from the baseline.
    const QFontMetricsF titleMetrics(titleFont);
    const qreal lineBottom =
        ColorLabelMenuModel::toWidget(QPointF(0.0, ColorLabelMenuModel::kTextLineY)).y();
    // drawText takes a baseline, so the descent is lifted off the line's bottom.
    const QPointF titleOrigin(ColorLabelMenuModel::kTitleX, lineBottom - titleMetrics.descent());
    p.setFont(titleFont);
    p.setPen(enabled ? QColor(Qt::black) : QColor(191, 191, 191));
    const QString title = tr("Label:");
    p.drawText(titleOrigin, title);

    if (!hoveredName.isEmpty()) {
        QFont nameFont = font();
        nameFont.setPixelSize(kNameFontPixels);
        p.setFont(nameFont);
        p.setPen(QColor(128, 128, 128));
        // The name goes after the title's advance plus a 6-point gap, on the same baseline, in a
        // smaller grey font and typographic quotes.
        const qreal x = titleOrigin.x() + titleMetrics.horizontalAdvance(title) + kNameGap;
        p.drawText(QPointF(x, titleOrigin.y()),
                   QString::fromUtf8("\u201c%1\u201d").arg(hoveredName));
    }
}

void ColorLabelMenuItemView::mouseMoveEvent(QMouseEvent *event)
{
    m_model.pointerMoved(ColorLabelMenuModel::toDisplay(event->position()));
    event->accept();
}

void ColorLabelMenuItemView::mousePressEvent(QMouseEvent *event)
{
    // Kept from the menu, which would otherwise treat the press as its own.
    event->accept();
}

void ColorLabelMenuItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // Left and right releases both choose a swatch; other buttons are consumed with no effect.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_model.mouseUp(ColorLabelMenuModel::toDisplay(event->position()));
    event->accept();
}

void ColorLabelMenuItemView::leaveEvent(QEvent *event)
{
    // Ends hover on the last swatch so its name and ring are cleared.
    m_model.pointerLeft();
    QWidget::leaveEvent(event);
}

void ColorLabelMenuItemView::changeEvent(QEvent *event)
{
    // Keeps the model's enabled flag in step, since the model drops pointer input while disabled.
    if (event->type() == QEvent::EnabledChange)
        m_model.setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

} // namespace movara
