#pragma once
// The movie area as the export commands see it (ViewerCapture): content,
// the screenshot rectangle over its widgets, and each viewer's player.
//
// Threads: main thread. Borrows the area, which must outlive it.

#include "export/ViewerCapture.h"

namespace movara {

class MovieAreaViewController;

class MovieAreaCapture final : public ViewerCapture
{
public:
    explicit MovieAreaCapture(const MovieAreaViewController &area) : m_area(area) {}

    bool hasContent() const override;
    QWidget *window() const override;
    QRect captureRect() const override;
    Viewer leftViewer() const override;
    Viewer rightViewer() const override;

private:
    const MovieAreaViewController &m_area;
};

} // namespace movara
