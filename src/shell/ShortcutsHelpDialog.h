#pragma once
// A help page listing the viewers' keyboard commands (the table of
// PlaybackShortcuts), for the commands whose menu items this edition hides.
//
// Threads: main thread only.

#include <QDialog>

class QTableWidget;

namespace movara {

class ShortcutsHelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ShortcutsHelpDialog(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};

} // namespace movara
