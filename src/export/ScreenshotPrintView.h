#pragma once
// Prints a screenshot of the viewers on one landscape page: the picture is
// fitted into the page rectangle less 16 points at the bottom, centred
// horizontally and placed against the top.
//
// Units: points (1/72 inch). Page geometry is in paper coordinates with a
// top-left origin and y down; the picture's size in points is its pixel size
// divided by its device pixel ratio, so a high-density capture prints at the
// size it had on screen with all its pixels.
//
// Threads: main thread.

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPrinter;
class QWidget;

namespace movara {

class ExportDialogs;

class ScreenshotPrintView
{
public:
    static constexpr double kFreeBelowImage = 16.0;

    // `frame` is (0, 0, picture size in points).
    ScreenshotPrintView(const QRectF &frame, const QImage &printImage);

    QRectF frame() const { return m_frame; }
    const QImage &printImage() const { return m_image; }

    // Always a single page: first = last = 1.
    bool knowsPageRange(int &first, int &last) const;

    // The drawable page rectangle from the printer's imageable bounds and
    // the paper size: the wider of the two side margins is taken off the
    // width as well, the origin stays the imageable origin.
    static QRectF rectForPage(const QRectF &imageableBounds, const QSizeF &paperSize);

    // Where a picture of `imageSize` (points) lands on `pageRect`.
    static QRectF imageRectOnPage(const QSizeF &imageSize, const QRectF &pageRect);

    // Paints the page whose drawable rectangle is `pageRect` (painter in
    // points, paper coordinates). A null picture paints nothing.
    void drawRect(QPainter &painter, const QRectF &pageRect) const;

    // Lays the page out on `printer` as configured (landscape set by print())
    // and paints it. False when the printer cannot be painted on.
    bool renderTo(QPrinter &printer) const;

    // Sets landscape, runs the print dialog of `dialogs` (copies, paper
    // size, orientation, printing to a PDF file) over `parent` and prints
    // when it is accepted. Answers whether a page was printed.
    bool print(QWidget *parent, ExportDialogs &dialogs) const;

private:
    QRectF m_frame;
    QImage m_image;
};

} // namespace movara
