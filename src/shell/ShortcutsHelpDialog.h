#pragma once
// A help page listing every command that has keys, from the command table:
// the keys, the command named as its menu item names it, and for the keys of
// the viewers what they do. The nine marker digits are folded into one row.
//
// Threads: main thread only.

#include <QDialog>
#include <QList>

class QTableWidget;

namespace movara {

class ShortcutsHelpDialog : public QDialog
{
    Q_OBJECT
public:
    struct Row
    {
        QString keys;
        QString command;
        QString description;
    };
    // The page's rows, in table order.
    static QList<Row> rows();

    explicit ShortcutsHelpDialog(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};

} // namespace movara
