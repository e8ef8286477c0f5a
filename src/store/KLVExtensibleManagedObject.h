#pragma once
// Base of every library record except the import rows: besides its modelled
// attributes, a record carries a dictionary of extra properties archived into
// its binary attribute "extensiblePropertiesData", so adding a property needs
// no change of the store's tables.
//
// The archive is a QDataStream of a format tag, a format version and the
// dictionary as a QVariant; anything else (no data, another root type, a
// damaged archive) reads as no extra properties. An unarchived copy is cached
// per record, kept in step with undo and redo, and dropped when the record
// is refreshed.
//
// Threads: main thread only.

#include "store/ManagedObject.h"

#include <QSet>

#include <optional>

namespace movara {

class KLVExtensibleManagedObject : public ManagedObject
{
    Q_OBJECT
public:
    static QString extensiblePropertiesDataKey();

    // Keys whose values differ between two dictionaries; a key on one side
    // only counts. With one side absent, all keys of the other.
    static QSet<QString> modifiedKeysBetweenDictionary(const std::optional<QVariantMap> &a,
                                                       const std::optional<QVariantMap> &b);

    static QByteArray archive(const QVariantMap &properties);
    // nullopt for absent data or an archive whose root is no dictionary.
    static std::optional<QVariantMap> unarchive(const QByteArray &data);

    QVariant extensiblePropertyForKey(const QString &key) const;
    QVariantMap extensibleProperties() const;
    // Both re-archive the dictionary into the data attribute through
    // setValue(), so the context records the change and undo registers it.
    void setExtensibleProperty(const QVariant &value, const QString &key);
    void removeExtensiblePropertyForKey(const QString &key);

    // A subclass answering true makes the key readable and writable by plain
    // key-value access, backed by the extra properties. No entity does.
    virtual bool usesExtensiblePropertiesForUndefinedKey(const QString &key) const;

    // Called after an undo or redo changed one extra property.
    virtual void awakeFromExtensiblePropertyUndoUpdateForKey(const QString &key);

    // Committed values with the committed extra properties folded in (a
    // modelled key wins over an extra property of the same name). Keys asked
    // for that the committed archive lacks map to the null marker. The data
    // key itself is left out unless asked for.
    QVariantMap committedValuesForKeys(const QStringList &keys,
                                       bool includeExtensibleProperties) const;
    // Changed values; with the flag, a changed data attribute is replaced by
    // all current extra properties.
    QVariantMap changedValuesIncludingExtensibleProperties(bool include) const;

    void didChangeValueForKey(const QString &key) override;
    void didTurnIntoFault() override;

protected:
    using ManagedObject::ManagedObject;

    QVariant valueForUndefinedKey(const QString &key, bool *ok) const override;
    bool setValueForUndefinedKey(const QVariant &value, const QString &key) override;

private:
    QVariantMap &cache() const;
    void storeCache();

    mutable std::optional<QVariantMap> m_cache;
};

} // namespace movara
