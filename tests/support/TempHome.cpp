/*
 * Points HOME and the three XDG base folders into a temporary directory for the object's lifetime.
 * The constructor remembers the previous values and the destructor puts them back.
 */
#include "TempHome.h"

#include <QDir>
#include <QStandardPaths>

namespace movara::test {

namespace {
void setEnv(const char *name, const QString &value) { qputenv(name, value.toLocal8Bit()); }
// qgetenv gives a null array for an unset variable, so such a variable is unset again rather than
// left set to an empty value.
void restoreEnv(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

TempHome::TempHome()
    : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_oldData(qgetenv("XDG_DATA_HOME")), m_oldCache(qgetenv("XDG_CACHE_HOME"))
{
    setEnv("HOME", m_dir.path());
    setEnv("XDG_CONFIG_HOME", m_dir.filePath(".config"));
    setEnv("XDG_DATA_HOME", m_dir.filePath(".local/share"));
    setEnv("XDG_CACHE_HOME", m_dir.filePath(".cache"));
    // The user-dirs file would otherwise be read from the real home.
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    QStandardPaths::setTestModeEnabled(false);
}

TempHome::~TempHome()
{
    restoreEnv("HOME", m_oldHome);
    restoreEnv("XDG_CONFIG_HOME", m_oldConfig);
    restoreEnv("XDG_DATA_HOME", m_oldData);
    restoreEnv("XDG_CACHE_HOME", m_oldCache);
}

} // namespace movara::test
