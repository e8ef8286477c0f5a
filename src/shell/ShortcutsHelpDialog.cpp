/*
 * Builds the keyboard shortcut help page from the command table. rows() filters the table and
 * folds it into key, command and description triples, and the constructor lays them out in a
 * read-only, three-column table. The rows are computed once when the dialog is made, so later
 * changes to the table are not reflected.
 */
#include "ShortcutsHelpDialog.h"

#include "platform/CommandTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace movara {

QList<ShortcutsHelpDialog::Row> ShortcutsHelpDialog::rows()
{
    QList<Row> result;
    const QList<CommandRow> &table = CommandTable::rows();
    for (qsizetype i = 0; i < table.size(); ++i) {
        const CommandRow &row = table[i];
        // Commands not built yet would only confuse: their items are disabled.
        if (row.isSeparator() || row.hidden || row.keys.isEmpty() ||
            row.availability == Availability::Later)
            continue;
        // NativeText formats the keys as the platform shows them in menus.
        const QString keys = row.keys.toString(QKeySequence::NativeText);
        // A run of tagged rows of one command with single keys (the marker
        // digits) reads as one row: "1 – 9".
        qsizetype last = i;
        // Only tagged commands are folded. The run ends at a separator, at a row with another
        // command id, or at the end of the table. For one command id tagged 1 through 9 on
        // consecutive rows, last ends at i + 8.
        while (row.command.tag > 0 && last + 1 < table.size() && !table[last + 1].isSeparator() &&
               table[last + 1].command.id == row.command.id)
            ++last;
        if (last > i) {
            // With tags 1 to 9 on keys 1 to 9, this gives the keys "1 – 9" and a title built from
            // the tags "1 – 9".
            const QString range = QStringLiteral("%1 – %2").arg(
                keys, table[last].keys.toString(QKeySequence::NativeText));
            const QString tags =
                QStringLiteral("%1 – %2").arg(row.command.tag).arg(table[last].command.tag);
            result.append({range, row.title(tags), row.helpText()});
            // Jumping to last keeps the folded rows from being listed again; the loop's ++i then
            // moves past them.
            i = last;
            continue;
        }
        result.append({keys, row.title(), row.helpText()});
    }
    return result;
}

ShortcutsHelpDialog::ShortcutsHelpDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShortcutsHelpDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));

    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(tr("The playback and marker keys act on the active viewer: the one you clicked "
                      "last. After “Sync Viewers” they act on both viewers together."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    const QList<Row> page = rows();
    // The row count is fixed from the computed page. The cells are read-only, unselectable and
    // take no focus, so the table acts as a static page.
    m_table = new QTableWidget(int(page.size()), 3, this);
    m_table->setHorizontalHeaderLabels({tr("Keys"), tr("Command"), tr("What it does")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(true);
    for (int i = 0; i < page.size(); ++i) {
        // The keys column is shown in bold so the shortcuts stand out from the text beside them.
        auto *keys = new QTableWidgetItem(page[i].keys);
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        m_table->setItem(i, 0, keys);
        m_table->setItem(i, 1, new QTableWidgetItem(page[i].command));
        m_table->setItem(i, 2, new QTableWidgetItem(page[i].description));
    }
    // The keys and command columns fit their text, and the description column takes the remaining
    // width. Rows grow to fit their wrapped text.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    // Sets only the initial size; the user may resize the dialog.
    resize(760, 560);
}

} // namespace movara
