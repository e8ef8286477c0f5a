#pragma once
// Paints one source-list row's content: the icon and text as Qt paints them,
// with room kept on the right for the badge, then the badge itself. Row
// heights come from the control (or its owner's delegate).

#include <QStyledItemDelegate>

namespace movara {

class SourceListControl;

class SourceListRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SourceListRowDelegate(SourceListControl &control);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The badge rectangle of a row whose content occupies rect; empty when
    // the row shows no badge.
    QRect badgeRect(const QRect &rect, const QModelIndex &index, bool selected) const;

private:
    void paintBadge(QPainter *painter, const QRect &badge, const QModelIndex &index, bool selected,
                    const QPalette &palette) const;

    SourceListControl &m_control;
};

} // namespace movara
