#pragma once
// The label swatch row placed in a context menu (178 x 50): the "Label:"
// title, the name of the swatch under the pointer, and eight round swatches.
// Thin: pointer events go to a ColorLabelMenuModel, painting reads it.

#include "library/ColorLabelMenuModel.h"

#include <QWidget>

#include <functional>

namespace movara {

class ColorLabelMenuItemView : public QWidget
{
    Q_OBJECT
public:
    // The label to mark as current, -1 for none.
    using CurrentLabelProvider = std::function<qint64()>;

    explicit ColorLabelMenuItemView(QWidget *parent = nullptr);

    ColorLabelMenuModel &model() { return m_model; }
    const ColorLabelMenuModel &model() const { return m_model; }
    void setCurrentLabelProvider(CurrentLabelProvider provider)
    {
        m_currentLabel = std::move(provider);
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ColorLabelMenuModel m_model;
    CurrentLabelProvider m_currentLabel;
};

} // namespace movara
