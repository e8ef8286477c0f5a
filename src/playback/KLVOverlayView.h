#pragma once
// The viewer's overlay panels: a translucent dark grey strip (white level 0.2
// at alpha 0.8). The bottom panel lines its eight controls up with
// ViewerLayout::bottomOverlayRow on every resize.
//
// Threads: main thread only.

#include <QWidget>
#include <vector>

namespace movara {

class KLVOverlayView : public QWidget
{
    Q_OBJECT
public:
    explicit KLVOverlayView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class KLVOverlayViewBottom : public KLVOverlayView
{
    Q_OBJECT
public:
    explicit KLVOverlayViewBottom(QWidget *parent = nullptr);
    // The controls, left to right: volume-min, volume slider, volume-max,
    // looping, rotate, zoom-min, zoom slider, zoom-max.
    void setControls(const std::vector<QWidget *> &controls);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    std::vector<QWidget *> m_controls;
};

} // namespace movara
