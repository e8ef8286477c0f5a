/*
 * Wraps a QSettings store with an in-memory map of registered fallbacks. Reads check the store
 * first and then that map; writes and removals touch only the store, so removing a key brings its
 * registered value back. standard() lazily makes one process-wide instance unless setStandard()
 * installed another.
 */
#include "UserDefaults.h"

namespace movara {

namespace {
// Not owning: it points either at the lazily made instance or at whatever setStandard() installed.
UserDefaults *g_standard = nullptr;
}

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Movara"), QStringLiteral("Movara")))
{
}

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

UserDefaults::~UserDefaults()
{
    // Destroying the installed instance clears the pointer, so standard() never hands out a
    // dangling reference and falls back to its own instance.
    if (g_standard == this)
        g_standard = nullptr;
}

UserDefaults &UserDefaults::standard()
{
    if (!g_standard) {
        // Lives for the rest of the process; created on first use like any
        // other shared preference store.
        static UserDefaults *owned = new UserDefaults();
        g_standard = owned;
    }
    return *g_standard;
}

void UserDefaults::setStandard(UserDefaults *defaults) { g_standard = defaults; }

void UserDefaults::registerDefaults(const QVariantMap &values)
{
    // A later registration overwrites an earlier value for the same key. Registered values are
    // never written to the settings file.
    for (auto it = values.begin(); it != values.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    if (m_settings->contains(key))
        return m_settings->value(key);
    // With neither a stored nor a registered value, the result is an invalid QVariant, which the
    // typed getters turn into false, 0, 0.0 or an empty list.
    return m_registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const { return m_settings->contains(key); }

bool UserDefaults::boolForKey(const QString &key) const
{
    // INI files store booleans as "true"/"false"; QVariant converts both.
    return objectForKey(key).toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return objectForKey(key).toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const { return objectForKey(key).toDouble(); }

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // An unknown key yields a null QString.
    return v.isValid() ? v.toString() : QString();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    return objectForKey(key).toList();
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    // The write may reach the file only later; synchronize() forces it.
    m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key) { m_settings->remove(key); }

void UserDefaults::synchronize() { m_settings->sync(); }

QString UserDefaults::fileName() const { return m_settings->fileName(); }

} // namespace movara
