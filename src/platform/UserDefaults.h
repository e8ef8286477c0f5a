#pragma once
// Persistent user preferences over QSettings, with a registered-defaults layer
// that answers for keys the user never set and is never written to disk.
//
// Threads: main thread only.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace movara {

class UserDefaults
{
public:
    // Uses the application's own settings file (~/.config/Movara/Movara.conf).
    UserDefaults();
    // Uses the given settings, e.g. an INI file in a test's folder.
    explicit UserDefaults(std::unique_ptr<QSettings> settings);
    ~UserDefaults();

    // The instance the application uses. Tests may install their own with
    // setStandard() and must reset it (nullptr) when done.
    static UserDefaults &standard();
    static void setStandard(UserDefaults *defaults);

    // Adds to the registered layer; later registrations of a key replace earlier ones.
    void registerDefaults(const QVariantMap &values);

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // True only when the user (not the registered layer) has a value for the key.
    bool hasStoredValue(const QString &key) const;

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void removeObjectForKey(const QString &key);
    void synchronize();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};

} // namespace movara
