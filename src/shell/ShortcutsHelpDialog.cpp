#include "ShortcutsHelpDialog.h"

#include "playback/PlaybackShortcuts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace movara {

ShortcutsHelpDialog::ShortcutsHelpDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShortcutsHelpDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));

    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(tr("These keys act on the active viewer: the one you clicked last. After “Sync "
                      "Viewers” they act on both viewers together."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    const QList<PlaybackShortcuts::Entry> rows = PlaybackShortcuts::helpRows();
    m_table = new QTableWidget(int(rows.size()), 2, this);
    m_table->setHorizontalHeaderLabels({tr("Keys"), tr("Command")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(true);
    for (int i = 0; i < rows.size(); ++i) {
        auto *keys = new QTableWidgetItem(rows[i].keysText);
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        m_table->setItem(i, 0, keys);
        m_table->setItem(i, 1, new QTableWidgetItem(rows[i].description));
    }
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(600, 360);
}

} // namespace movara
