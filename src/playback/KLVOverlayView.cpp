/*
 * Paints the viewer's overlay panels as a translucent grey fill. The bottom panel re-places its
 * controls each time they are set and each time it is resized.
 */
#include "KLVOverlayView.h"

#include "ViewerLayout.h"

#include <QPainter>

namespace movara {

KLVOverlayView::KLVOverlayView(QWidget *parent) : QWidget(parent)
{
    // Without a translucent background, the 0.8-alpha fill would sit on an opaque widget
    // background instead of the picture beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void KLVOverlayView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.8f));
}

KLVOverlayViewBottom::KLVOverlayViewBottom(QWidget *parent) : KLVOverlayView(parent)
{
}

void KLVOverlayViewBottom::setControls(const std::vector<QWidget *> &controls)
{
    m_controls = controls;
    layoutControls();
}

void KLVOverlayViewBottom::resizeEvent(QResizeEvent *event)
{
    KLVOverlayView::resizeEvent(event);
    layoutControls();
}

void KLVOverlayViewBottom::layoutControls()
{
    // With any count other than eight, the controls stay where they are. Only the widths at
    // indexes 0, 2, 3, 4, 5 and 7 are passed in, and each control is centred vertically at its own
    // height.
    if (m_controls.size() != 8)
        return;
    const std::array<double, 6> fixed{
        double(m_controls[0]->width()), double(m_controls[2]->width()),
        double(m_controls[3]->width()), double(m_controls[4]->width()),
        double(m_controls[5]->width()), double(m_controls[7]->width())};
    const auto row = ViewerLayout::bottomOverlayRow(width(), fixed);
    for (size_t i = 0; i < row.size(); ++i) {
        QWidget *w = m_controls[i];
        const int h = w->height();
        w->setGeometry(int(row[i].x), (height() - h) / 2, int(row[i].width), h);
    }
}

} // namespace movara
