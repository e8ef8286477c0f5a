/*
 * Paints a source-list row in three steps: the style draws the highlight across the whole cell,
 * the icon and text are drawn in a rect narrowed so they stop short of the badge, and then the
 * badge is drawn as a rounded rectangle. badgeRect() asks the model whether the row has a badge
 * and what its text is, and asks SourceListBadge for the badge's size and place. paintBadge()
 * chooses the colours: a selected row gets a white fill with highlight-coloured text, and other
 * rows take the owner delegate's colours, else the defaults, with a model gradient replacing the
 * fill. The control supplies each row's height.
 */
#include "library/SourceListRowDelegate.h"

#include "library/SourceListBadge.h"
#include "library/SourceListControl.h"
#include "library/SourceListDelegate.h"
#include "library/SourceListModel.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace movara {

SourceListRowDelegate::SourceListRowDelegate(SourceListControl &control)
    : QStyledItemDelegate(&control), m_control(control)
{
}

// The badge's size depends on whether the row has a badge, on its text and on the selection state.
// An empty size becomes an empty QRect, so callers only need to test isEmpty().
QRect SourceListRowDelegate::badgeRect(const QRect &rect, const QModelIndex &index,
                                       bool selected) const
{
    const SourceListModel *model = m_control.sourceListModel();
    const bool hasBadge = model->hasBadge(index);
    const QSize size = SourceListBadge::size(hasBadge, model->badgeText(index), selected);
    if (size.isEmpty())
        return {};
    return SourceListBadge::rectInRow(rect, size);
}

void SourceListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The option is copied because initStyleOption() fills it in and its rect is narrowed below,
    // while option.rect must stay full-width for placing the badge.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();

    // The highlight spans the whole cell; only the text gives way to the badge.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    // The badge is placed against the unnarrowed cell, and the text rect then ends kRightInset
    // pixels left of the badge.
    const QRect badge = badgeRect(option.rect, index, selected);
    if (!badge.isEmpty())
        opt.rect.setRight(badge.left() - SourceListBadge::kRightInset);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    // A non-empty badge size can reserve room in the row, but the badge is painted only when the
    // model reports that the row has one.
    if (!badge.isEmpty() && m_control.sourceListModel()->hasBadge(index))
        paintBadge(painter, badge, index, selected, opt.palette);
}

void SourceListRowDelegate::paintBadge(QPainter *painter, const QRect &badge,
                                       const QModelIndex &index, bool selected,
                                       const QPalette &palette) const
{
    const SourceListModel *model = m_control.sourceListModel();
    SourceListDelegate *delegate = m_control.delegate();
    const SourceListItem item = model->itemForIndex(index);

    QBrush background;
    QColor text;
    // A selected row inverts the badge: a white fill, with text in the active highlight colour so
    // it matches the row behind it.
    if (selected) {
        background = QColor(Qt::white);
        text = palette.color(QPalette::Active, QPalette::Highlight);
    } else {
        // Without an owner delegate, both optionals stay empty and the default colours apply.
        const std::optional<QColor> ownerBackground =
            delegate ? delegate->badgeBackgroundColorForItem(m_control, item) : std::nullopt;
        const std::optional<QColor> ownerText =
            delegate ? delegate->badgeTextColorForItem(m_control, item) : std::nullopt;
        background = ownerBackground.value_or(SourceListBadge::defaultBackgroundColor());
        text = ownerText.value_or(SourceListBadge::defaultTextColor());
        // A gradient from the model replaces any fill colour, including the owner's. It runs from
        // the badge's bottom edge to its top.
        if (const std::optional<QGradientStops> stops = model->gradient(index)) {
            QLinearGradient gradient(badge.bottomLeft(), badge.topLeft());
            gradient.setStops(*stops);
            background = gradient;
        }
    }

    // save() and restore() keep antialiasing, the badge font and the pen from leaking into later
    // painting with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(badge), SourceListBadge::kCornerRadius,
                        SourceListBadge::kCornerRadius);
    painter->fillPath(path, background);
    painter->setFont(SourceListBadge::font());
    painter->setPen(text);
    painter->drawText(badge, Qt::AlignCenter, model->badgeText(index));
    painter->restore();
}

QSize SourceListRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced, with the control's value for this index. The width stays as the
    // base delegate computed it.
    size.setHeight(m_control.rowHeightForIndex(index));
    return size;
}

} // namespace movara
