/*
 * Lays one screenshot on one printed page. print sets up a high-resolution landscape printer and
 * runs the dialog. renderTo scales the painter to points in paper coordinates. rectForPage narrows
 * the printer's imageable area, and drawRect paints the picture where imageRectOnPage places it.
 */
#include "ScreenshotPrintView.h"

#include "drawing/KLVGeometry.h"

#include "ExportDialogs.h"
#include <QPageLayout>
#include <QPainter>

#include <QPrinter>

namespace movara {

ScreenshotPrintView::ScreenshotPrintView(const QRectF &frame, const QImage &printImage)
    : m_frame(frame), m_image(printImage)
{
}

bool ScreenshotPrintView::knowsPageRange(int &first, int &last) const
{
    first = 1;
    last = 1;
    return true;
}

QRectF ScreenshotPrintView::rectForPage(const QRectF &imageableBounds, const QSizeF &paperSize)
{
    const double left = imageableBounds.x();
    // The right margin is the paper width minus the imageable width and its left offset; the width
    // then shrinks by the difference of the two margins. Example: paper 842, imageable x 18 and
    // width 800 give right 24, so the width becomes 794.
    const double right = paperSize.width() - imageableBounds.width() - imageableBounds.x();
    QRectF page = imageableBounds;
    if (left > right)
        page.setWidth(imageableBounds.width() - (left - right));
    else if (left < right)
        page.setWidth(imageableBounds.width() - (right - left));
    return page;
}

QRectF ScreenshotPrintView::imageRectOnPage(const QSizeF &imageSize, const QRectF &pageRect)
{
    const QRectF fitted = KLVGeometry::proportionallyFitBaseRect(
        QRectF(QPointF(0, 0), imageSize),
        QRectF(0, 0, pageRect.width(), pageRect.height() - kFreeBelowImage), KLVGeometry::FitInside,
        false);
    const double w = fitted.width();
    const double h = fitted.height();
    // Only the fitted size is used: the picture is centred across the page width and set against
    // the page top. E.g. width 600 on a page at x 18 that is 794 wide lands at x 115.
    return QRectF(pageRect.x() + (pageRect.width() - w) / 2.0, pageRect.y(), w, h);
}

void ScreenshotPrintView::drawRect(QPainter &painter, const QRectF &pageRect) const
{
    if (m_image.isNull())
        return;
    const QRectF target = imageRectOnPage(m_frame.size(), pageRect);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Fixed here so the picture is painted fully opaque whatever state the painter arrives in;
    // save/restore hands the caller's state back.
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
    painter.restore();
}

bool ScreenshotPrintView::renderTo(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QPageLayout layout = printer.pageLayout();
    const QRectF imageable = layout.paintRect(QPageLayout::Point);
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    // The painter starts at the imageable area's corner in device pixels;
    // work in points on paper coordinates instead.
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    painter.translate(-imageable.topLeft());
    drawRect(painter, rectForPage(imageable, paper));
    return painter.end();
}

bool ScreenshotPrintView::print(QWidget *parent, ExportDialogs &dialogs) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Movara Image Export"));
    if (!dialogs.runPrintDialog(printer, parent))
        return false;
    return renderTo(printer);
}

} // namespace movara
