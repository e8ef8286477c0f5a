#pragma once
// A throw-away HOME for one test: XDG folders, QStandardPaths and QSettings
// all resolve inside it, so tests never touch the real user's files.
#include <QString>
#include <QTemporaryDir>

namespace movara::test {

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldData, m_oldCache;
};

} // namespace movara::test
