#pragma once
// The library's tree: a source list with the library's keys and its stored
// expansion.
//
// - Return and Escape post "LibraryViewEnterPressedNotification" and
//   "LibraryViewEscapePressedNotification" (object nil) whatever the modifiers.
// - Ctrl+Left and Ctrl+Right ask the owner's viewer-key handler to hand the
//   selection to the left or right viewer; the handler decides whether the
//   selection qualifies.
// - reloadData() reloads, then walks the rows from the top and expands every
//   row whose item the owner reports as expanded; rows shown beneath a row
//   expanded on the way are visited in the same walk. These expansions are
//   restorations and post nothing.
// - A press sets currentRow() to the row under the pointer (-1 for none)
//   before the ordinary handling; it is distinct from the selection.
//
// Main thread only. The handlers are the owner's and must outlive the tree
// or be cleared.

#include "library/SourceListControl.h"

#include <functional>

namespace movara {

class KLVSourceList : public SourceListControl
{
    Q_OBJECT
public:
    static constexpr int kIndentationPerLevel = 10;
    enum class Viewer { Left, Right };

    explicit KLVSourceList(NotificationCenter &center, QWidget *parent = nullptr);

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row) { m_currentRow = row; }

    void setViewerKeyHandler(std::function<void(Viewer)> handler)
    {
        m_viewerKeyHandler = std::move(handler);
    }
    void setStoredExpansion(std::function<bool(SourceListItem)> isExpanded)
    {
        m_storedExpansion = std::move(isExpanded);
    }

    void reloadData() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    NotificationCenter &m_center;
    std::function<void(Viewer)> m_viewerKeyHandler;
    std::function<bool(SourceListItem)> m_storedExpansion;
    int m_currentRow = -1;
};

} // namespace movara
