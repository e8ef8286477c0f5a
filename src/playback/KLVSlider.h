#pragma once
// The playhead slider: a horizontal slider over a fraction 0.0–1.0, drawn as a
// rounded three-part track (the played part filled) and a round knob, in an
// inactive look when its window is in the background or it is disabled, and
// a pressed look while the user holds the knob.
//
// Threads: main thread only.

#include <QSlider>

namespace movara {

class KLVSlider : public QSlider
{
    Q_OBJECT
public:
    explicit KLVSlider(QWidget *parent = nullptr);

    // The fraction shown, 0.0–1.0.
    double doubleValue() const;
    void setDoubleValue(double fraction);
    bool isBeingPressed() const { return m_pressed; }

    // The x of the knob's centre when the slider holds `sliderValue`, in the
    // slider's coordinates: the knob travels from kKnobDiameter / 2 to the
    // width less that. Painting, clicks and the marker strip under the slider
    // all place the knob by this.
    int knobCentreX(int sliderValue) const;

    static constexpr int kSteps = 100000;
    static constexpr int kKnobDiameter = 14;

signals:
    // The user moved the knob to a fraction.
    void doubleValueMoved(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    double fractionAt(double x) const;
    bool m_pressed = false;
};

} // namespace movara
