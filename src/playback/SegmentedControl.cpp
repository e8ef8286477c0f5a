/*
 * Builds a row of checkable tool buttons that behave as one control. A click goes through
 * setSelectedSegment(), which unchecks every other button, before the click is reported. An event
 * filter on each button turns left double clicks into a segment signal. The buttons are created
 * once in the constructor, and their order is the segment index.
 */
#include "SegmentedControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

namespace movara {

SegmentedControl::SegmentedControl(int segmentCount, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < segmentCount; ++i) {
        auto *b = new QToolButton(this);
        b->setCheckable(true);
        b->setAutoRaise(false);
        // Buttons take no keyboard focus; the object name carries the index (segment0, segment1,
        // …).
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setObjectName(QStringLiteral("segment%1").arg(i));
        b->installEventFilter(this);
        // The index is captured per button, so no lookup is needed. Selection is set before the
        // signal, so handlers already see the segment selected.
        connect(b, &QToolButton::clicked, this, [this, i] {
            setSelectedSegment(i);
            emit segmentClicked(i);
        });
        row->addWidget(b);
        m_buttons.push_back(b);
    }
}

int SegmentedControl::selectedSegment() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return int(i);
    // Reached when no button is checked, which includes a control built with zero segments.
    return -1;
}

void SegmentedControl::setSelectedSegment(int index)
{
    // An index outside 0 to count − 1 matches no button and so unchecks them all.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(int(i) == index);
}

void SegmentedControl::setSegmentIcon(int index, const QIcon &icon)
{
    if (QToolButton *b = button(index))
        b->setIcon(icon);
}

void SegmentedControl::setSegmentToolTip(int index, const QString &tip)
{
    if (QToolButton *b = button(index)) {
        b->setToolTip(tip);
        b->setAccessibleName(tip);
    }
}

void SegmentedControl::setIconSize(const QSize &size)
{
    for (QToolButton *b : m_buttons)
        b->setIconSize(size);
}

QToolButton *SegmentedControl::button(int index) const
{
    // Out-of-range indexes give null, which the setters treat as nothing to do.
    if (index < 0 || index >= segmentCount())
        return nullptr;
    return m_buttons[size_t(index)];
}

bool SegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons[i] == watched) {
                emit segmentDoubleClicked(int(i));
                break;
            }
        }
    }
    // The event is not consumed, so the button still handles its own double click.
    return QWidget::eventFilter(watched, event);
}

} // namespace movara
