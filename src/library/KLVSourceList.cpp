/*
 * Tree widget that intercepts a few keys, records the pressed row, and restores stored expansion
 * after each reload. Return, Enter and Escape are posted to the notification center and accepted,
 * so the base class never sees them. Ctrl with Left or Right goes to the viewer-key handler, and
 * every other key falls through to SourceListControl. reloadData calls the base reload first,
 * because the expansion walk reads the freshly built model.
 */
#include "library/KLVSourceList.h"

#include "library/SourceListModel.h"
#include "platform/LibraryNotifications.h"
#include "platform/NotificationCenter.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace movara {

namespace nn = notifications;

// The center is held by reference, so it must outlive this widget.
KLVSourceList::KLVSourceList(NotificationCenter &center, QWidget *parent)
    : SourceListControl(center, parent), m_center(center)
{
    setIndentation(kIndentationPerLevel);
    setObjectName(QStringLiteral("libraryList"));
}

void KLVSourceList::reloadData()
{
    SourceListControl::reloadData();
    // With no expansion callback set, the reload leaves every row collapsed.
    if (!m_storedExpansion)
        return;
    // indexBelow() follows the expansions made on the way, so nested rows
    // come back in one pass.
    for (QModelIndex index = sourceListModel()->index(0, 0); index.isValid();
         index = indexBelow(index)) {
        // Rows that are already expanded, and rows without children, are skipped, so each row is
        // expanded at most once per walk.
        if (!isExpanded(index) && sourceListModel()->hasChildren(index) &&
            m_storedExpansion(sourceListModel()->itemForIndex(index)))
            expandSilently(index);
    }
}

void KLVSourceList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_center.post(nn::kLibraryViewEnterPressed);
        event->accept();
        return;
    case Qt::Key_Escape:
        m_center.post(nn::kLibraryViewEscapePressed);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The event is accepted even when no handler is set, so Ctrl+arrow never reaches the base
        // class's own arrow handling.
        if (event->modifiers() & Qt::ControlModifier) {
            if (m_viewerKeyHandler)
                m_viewerKeyHandler(event->key() == Qt::Key_Left ? Viewer::Left : Viewer::Right);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    SourceListControl::keyPressEvent(event);
}

void KLVSourceList::mousePressEvent(QMouseEvent *event)
{
    // The row is taken before the base handler runs, so it reflects the press point whatever the
    // base class then does to the selection.
    m_currentRow = rowForIndex(indexAt(event->position().toPoint()));
    SourceListControl::mousePressEvent(event);
}

} // namespace movara
