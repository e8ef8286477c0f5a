/*
 * Keeps each record's extra properties as an archived map in one binary attribute, with a lazily
 * unarchived copy in m_cache. Reads go through cache(). Writes edit the cache and then re-archive
 * the whole map with setValue, so the context records the change. After an undo or redo of the
 * attribute, didChangeValueForKey applies the restored archive to the cache key by key.
 * didTurnIntoFault drops the cache so the next read unarchives again.
 */
#include "KLVExtensibleManagedObject.h"

#include "store/ManagedObjectModel.h"

#include <QDataStream>
#include <QIODevice>

namespace movara {

namespace {
// Written first in every archive; unarchive refuses data with another tag.
constexpr quint32 kArchiveTag = 0x4d565850; // "MVXP"
// unarchive refuses archives with a higher version than this.
constexpr quint16 kArchiveVersion = 1;
} // namespace

QString KLVExtensibleManagedObject::extensiblePropertiesDataKey()
{
    return ManagedObjectModel::kExtensiblePropertiesDataKey;
}

QSet<QString>
KLVExtensibleManagedObject::modifiedKeysBetweenDictionary(const std::optional<QVariantMap> &a,
                                                          const std::optional<QVariantMap> &b)
{
    QSet<QString> keys;
    if (!a && !b)
        return keys;
    if (!a) {
        for (auto it = b->cbegin(); it != b->cend(); ++it)
            keys.insert(it.key());
        return keys;
    }
    if (!b) {
        for (auto it = a->cbegin(); it != a->cend(); ++it)
            keys.insert(it.key());
        return keys;
    }
    // When both maps are present, a key counts if it is missing from b or its value differs, and
    // the second loop adds keys found only in b; a={x:1,y:2} and b={y:3,z:4} give {x,y,z}.
    for (auto it = a->cbegin(); it != a->cend(); ++it)
        if (!b->contains(it.key()) || b->value(it.key()) != it.value())
            keys.insert(it.key());
    for (auto it = b->cbegin(); it != b->cend(); ++it)
        if (!a->contains(it.key()))
            keys.insert(it.key());
    return keys;
}

QByteArray KLVExtensibleManagedObject::archive(const QVariantMap &properties)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The same pinned stream version is set in unarchive, so the encoding matches on read.
    out.setVersion(QDataStream::Qt_6_0);
    out << kArchiveTag << kArchiveVersion << QVariant(properties);
    return data;
}

std::optional<QVariantMap> KLVExtensibleManagedObject::unarchive(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    quint16 version = 0;
    QVariant root;
    in >> tag >> version;
    // The header is checked before the payload, so foreign or newer data is refused without
    // reading further.
    if (in.status() != QDataStream::Ok || tag != kArchiveTag || version > kArchiveVersion)
        return std::nullopt;
    in >> root;
    // A root of any other type, such as a list, reads as no extra properties.
    if (in.status() != QDataStream::Ok || root.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return root.toMap();
}

QVariantMap &KLVExtensibleManagedObject::cache() const
{
    // Unarchives only on first use after construction or a fault; an unreadable archive becomes an
    // empty map, so the next write replaces it.
    if (!m_cache) {
        const auto stored = unarchive(primitiveValue(extensiblePropertiesDataKey()).toByteArray());
        m_cache = stored ? *stored : QVariantMap();
    }
    return *m_cache;
}

void KLVExtensibleManagedObject::storeCache()
{
    setValue(extensiblePropertiesDataKey(), archive(cache()));
}

QVariant KLVExtensibleManagedObject::extensiblePropertyForKey(const QString &key) const
{
    return cache().value(key);
}

QVariantMap KLVExtensibleManagedObject::extensibleProperties() const
{
    return cache();
}

void KLVExtensibleManagedObject::setExtensibleProperty(const QVariant &value, const QString &key)
{
    cache().insert(key, value);
    storeCache();
}

void KLVExtensibleManagedObject::removeExtensiblePropertyForKey(const QString &key)
{
    cache().remove(key);
    storeCache();
}

bool KLVExtensibleManagedObject::usesExtensiblePropertiesForUndefinedKey(const QString &) const
{
    return false;
}

void KLVExtensibleManagedObject::awakeFromExtensiblePropertyUndoUpdateForKey(const QString &)
{
}

QVariant KLVExtensibleManagedObject::valueForUndefinedKey(const QString &key, bool *ok) const
{
    if (!usesExtensiblePropertiesForUndefinedKey(key))
        return ManagedObject::valueForUndefinedKey(key, ok);
    if (ok)
        *ok = true;
    return extensiblePropertyForKey(key);
}

bool KLVExtensibleManagedObject::setValueForUndefinedKey(const QVariant &value, const QString &key)
{
    if (!usesExtensiblePropertiesForUndefinedKey(key))
        return ManagedObject::setValueForUndefinedKey(value, key);
    willChangeValueForKey(key);
    // An invalid value or the null marker removes the key instead of storing it.
    if (!value.isValid() || isNullMarker(value))
        removeExtensiblePropertyForKey(key);
    else
        setExtensibleProperty(value, key);
    didChangeValueForKey(key);
    return true;
}

void KLVExtensibleManagedObject::didChangeValueForKey(const QString &key)
{
    // Only an undo or redo of the data attribute needs the cache resynced; any other change is
    // passed straight on.
    if (key != extensiblePropertiesDataKey() || !isUndoingOrRedoing()) {
        ManagedObject::didChangeValueForKey(key);
        return;
    }
    const std::optional<QVariantMap> restored =
        unarchive(primitiveValue(extensiblePropertiesDataKey()).toByteArray());
    QVariantMap &current = cache();
    // Brings the cache in line with the restored archive key by key, notifying only for keys the
    // subclass exposes; if the restored archive cannot be read, every cached key is removed.
    for (const QString &changed : modifiedKeysBetweenDictionary(current, restored)) {
        const bool notify = usesExtensiblePropertiesForUndefinedKey(changed);
        if (notify)
            willChangeValueForKey(changed);
        if (restored && restored->contains(changed))
            current.insert(changed, restored->value(changed));
        else
            current.remove(changed);
        awakeFromExtensiblePropertyUndoUpdateForKey(changed);
        if (notify)
            ManagedObject::didChangeValueForKey(changed);
    }
    // The data key's own notification comes last, after the cache already matches.
    ManagedObject::didChangeValueForKey(key);
}

void KLVExtensibleManagedObject::didTurnIntoFault()
{
    m_cache.reset();
    ManagedObject::didTurnIntoFault();
}

QVariantMap KLVExtensibleManagedObject::committedValuesForKeys(const QStringList &keys,
                                                               bool include) const
{
    if (!include)
        return ManagedObject::committedValuesForKeys(keys);
    const QString dataKey = extensiblePropertiesDataKey();
    const bool dataRequested = keys.contains(dataKey);
    QStringList asked = keys;
    // With a non-empty key list, the data key is added so the committed archive can be read; it is
    // dropped again below unless it was asked for.
    if (!keys.isEmpty() && !dataRequested)
        asked.append(dataKey);
    const QVariantMap committed = ManagedObject::committedValuesForKeys(asked);

    QVariantMap result;
    const QVariant data = committed.value(dataKey);
    if (data.isValid() && !isNullMarker(data)) {
        if (const auto extra = unarchive(data.toByteArray())) {
            if (keys.isEmpty())
                result = *extra;
            else
                for (const QString &k : keys)
                    result.insert(k, extra->contains(k) ? extra->value(k) : nullMarker());
        }
    }
    // Committed modelled values are inserted last, so they override extras of the same name.
    for (auto it = committed.cbegin(); it != committed.cend(); ++it)
        result.insert(it.key(), it.value());
    if (!dataRequested)
        result.remove(dataKey);
    return result;
}

QVariantMap
KLVExtensibleManagedObject::changedValuesIncludingExtensibleProperties(bool include) const
{
    QVariantMap changed = changedValues();
    // The opaque data entry is replaced by the cached extras, which hold current values, not
    // committed ones.
    if (include && changed.contains(extensiblePropertiesDataKey())) {
        changed.remove(extensiblePropertiesDataKey());
        const QVariantMap extra = cache();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            changed.insert(it.key(), it.value());
    }
    return changed;
}

} // namespace movara
