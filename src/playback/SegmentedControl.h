#pragma once
// A row of buttons that acts as one control: at most one segment is selected
// (none is possible, so two controls can share one choice between them).
// A click selects the clicked segment and reports it; a double click also
// reports itself.
//
// Threads: main thread only.

#include <QIcon>
#include <QWidget>

#include <vector>

class QToolButton;

namespace movara {

class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(int segmentCount, QWidget *parent = nullptr);

    int segmentCount() const { return int(m_buttons.size()); }
    // -1 when no segment is selected.
    int selectedSegment() const;
    // Selects one segment; -1 (or any index outside) deselects them all.
    void setSelectedSegment(int index);

    void setSegmentIcon(int index, const QIcon &icon);
    void setSegmentToolTip(int index, const QString &tip);
    void setIconSize(const QSize &size);
    QToolButton *button(int index) const;

signals:
    // The user clicked a segment (it is already selected).
    void segmentClicked(int index);
    // The user double-clicked a segment (after its clicks were reported).
    void segmentDoubleClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QToolButton *> m_buttons;
};

} // namespace movara
