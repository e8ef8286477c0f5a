/*
 * Implements key-value storage for a record: attribute values, to-one targets and to-many lists
 * each sit in a hash keyed by name, and snapshots of attributes and to-one targets taken at commit
 * feed the change queries. setValue sends an attribute through normalized and setAttribute, a
 * relationship through setObject or addObject/removeObject, and any other key to the overridable
 * undefined-key hooks. Each edit brackets its change with the will/did notifications and, when the
 * record has a context, reports to it for change tracking and undo.
 */
#include "ManagedObject.h"

#include "store/ManagedObjectContext.h"
#include "store/ManagedObjectModel.h"

#include <QDateTime>
#include <QtDebug>

namespace movara {

// The assertion requires the entity name to be declared in the shared model, since every later
// member dereferences m_entity.
ManagedObject::ManagedObject(const QString &entityName)
    : m_entity(ManagedObjectModel::shared().entity(entityName))
{
    Q_ASSERT(m_entity);
}

ManagedObject::~ManagedObject() = default;

// isNullMarker recognizes the marker by its std::nullptr_t metatype alone.
QVariant ManagedObject::nullMarker()
{
    return QVariant::fromValue(nullptr);
}

bool ManagedObject::isNullMarker(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// An absent key gives the fallback, but a stored value that does not convert reads as 0, not the
// fallback.
qint64 ManagedObject::integerValue(const QString &key, qint64 fallback) const
{
    const QVariant v = m_values.value(key);
    return v.isValid() ? v.toLongLong() : fallback;
}

bool ManagedObject::isUndoingOrRedoing() const
{
    return m_context && (m_context->isUndoing() || m_context->isRedoing());
}

// Attributes are checked before relationships. Only the undefined-key path clears *ok. An unset
// attribute yields an invalid QVariant, an unset to-one a null pointer and an unset to-many an
// empty list.
QVariant ManagedObject::value(const QString &key, bool *ok) const
{
    if (ok)
        *ok = true;
    if (m_entity->attribute(key))
        return m_values.value(key);
    if (const RelationshipDescription *r = m_entity->relationship(key)) {
        if (r->toMany)
            return QVariant::fromValue(m_toMany.value(key));
        return QVariant::fromValue(m_toOne.value(key));
    }
    return valueForUndefinedKey(key, ok);
}

QVariant ManagedObject::valueForUndefinedKey(const QString &key, bool *ok) const
{
    qWarning("%s: no value for undefined key \"%s\"", qPrintable(m_entity->name), qPrintable(key));
    if (ok)
        *ok = false;
    return {};
}

bool ManagedObject::setValueForUndefinedKey(const QVariant &, const QString &key)
{
    qWarning("%s: cannot set undefined key \"%s\"", qPrintable(m_entity->name), qPrintable(key));
    return false;
}

// An invalid value or the null marker normalizes to an invalid QVariant with *ok true, which
// callers take as clearing. An int 7 is stored as qlonglong 7. A string that does not parse as a
// number leaves *ok false through toLongLong, while booleans and strings have no such second
// check.
QVariant ManagedObject::normalized(const QVariant &value, AttributeType type, bool *ok)
{
    *ok = true;
    if (!value.isValid() || isNullMarker(value))
        return {};
    switch (type) {
    case AttributeType::String:
        if (value.canConvert<QString>())
            return value.toString();
        break;
    case AttributeType::Integer:
        if (value.canConvert<qlonglong>())
            return QVariant(qlonglong(value.toLongLong(ok)));
        break;
    case AttributeType::Boolean:
        if (value.canConvert<bool>())
            return QVariant(value.toBool());
        break;
    case AttributeType::Double:
        if (value.canConvert<double>())
            return QVariant(value.toDouble(ok));
        break;
    case AttributeType::Date:
        if (value.canConvert<QDateTime>())
            return QVariant(value.toDateTime());
        break;
    case AttributeType::Binary:
        if (value.canConvert<QByteArray>())
            return QVariant(value.toByteArray());
        break;
    }
    *ok = false;
    // Reached when the value cannot convert to the attribute's type.
    return {};
}

bool ManagedObject::setValue(const QString &key, const QVariant &newValue)
{
    if (const AttributeDescription *a = m_entity->attribute(key)) {
        bool ok = false;
        const QVariant v = normalized(newValue, a->type, &ok);
        if (!ok) {
            qWarning("%s: value of the wrong type for \"%s\"", qPrintable(m_entity->name),
                     qPrintable(key));
            return false;
        }
        setAttribute(*a, v);
        return true;
    }
    if (const RelationshipDescription *r = m_entity->relationship(key)) {
        if (!r->toMany) {
            // An invalid value or the null marker yields nullptr from value<ManagedObject *>(), so
            // setObject removes the link.
            if (newValue.isValid() && !isNullMarker(newValue) &&
                !newValue.canConvert<ManagedObject *>())
                return false;
            return setObject(key, newValue.value<ManagedObject *>());
        }
        // The whole list is replaced. Every wanted member is validated before anything changes,
        // then members missing from the new list are removed and the rest added, with members
        // already present skipped.
        if (!newValue.canConvert<QList<ManagedObject *>>() && newValue.isValid())
            return false;
        const QList<ManagedObject *> wanted = newValue.value<QList<ManagedObject *>>();
        for (ManagedObject *o : wanted)
            if (!acceptsDestination(*r, o))
                return false;
        // Loops over a copy of the list, since removeObject edits it.
        for (ManagedObject *o : m_toMany.value(key))
            if (!wanted.contains(o))
                removeObject(key, o);
        for (ManagedObject *o : wanted)
            addObject(key, o);
        return true;
    }
    return setValueForUndefinedKey(newValue, key);
}

void ManagedObject::setAttribute(const AttributeDescription &attribute, const QVariant &v)
{
    const QVariant old = m_values.value(attribute.name);
    // An unchanged value produces no notification, undo entry or touch.
    if (old == v && old.isValid() == v.isValid())
        return;
    willChangeValueForKey(attribute.name);
    if (v.isValid())
        m_values.insert(attribute.name, v);
    else
        m_values.remove(attribute.name);
    // The undo entry gets both the old and the new value, and the context is updated before
    // didChange fires.
    if (m_context) {
        m_context->registerAttributeChange(this, attribute.name, old, v);
        m_context->objectDidChange(this);
    }
    didChangeValueForKey(attribute.name);
}

// A null destination always passes. Otherwise both sides must share a context and the destination
// must be live. An empty destination name accepts any sourceListItem entity except Video.
bool ManagedObject::acceptsDestination(const RelationshipDescription &relationship,
                                       const ManagedObject *destination) const
{
    if (!destination)
        return true;
    if (destination->m_context != m_context || destination->m_deleted)
        return false;
    if (relationship.destination.isEmpty())
        return destination->entity().sourceListItem && destination->entityName() != "Video";
    return destination->entityName() == relationship.destination;
}

void ManagedObject::insertIntoToMany(const QString &key, ManagedObject *object)
{
    QList<ManagedObject *> &list = m_toMany[key];
    if (list.contains(object))
        return;
    willChangeValueForKey(key);
    list.append(object);
    didChangeValueForKey(key);
}

void ManagedObject::removeFromToMany(const QString &key, ManagedObject *object)
{
    auto it = m_toMany.find(key);
    if (it == m_toMany.end() || !it->contains(object))
        return;
    willChangeValueForKey(key);
    it->removeAll(object);
    didChangeValueForKey(key);
}

// After this side changes, the old destination drops this record from its inverse list and the new
// one gains it. Only this record is reported to the context, and relationship edits never reach
// the undo history.
bool ManagedObject::setObject(const QString &key, ManagedObject *destination)
{
    const RelationshipDescription *r = m_entity->relationship(key);
    if (!r || r->toMany || !acceptsDestination(*r, destination))
        return false;
    ManagedObject *old = m_toOne.value(key);
    if (old == destination)
        return true;
    willChangeValueForKey(key);
    if (destination)
        m_toOne.insert(key, destination);
    else
        m_toOne.remove(key);
    if (!r->inverse.isEmpty()) {
        if (old)
            old->removeFromToMany(r->inverse, this);
        if (destination)
            destination->insertIntoToMany(r->inverse, this);
    }
    if (m_context)
        m_context->objectDidChange(this);
    didChangeValueForKey(key);
    return true;
}

// With an inverse, the destination's setObject makes the link, and that call appends this record
// here and removes it from the list of its previous owner. An inverse that is itself to-many is
// rejected there, so the call answers false.
bool ManagedObject::addObject(const QString &key, ManagedObject *destination)
{
    const RelationshipDescription *r = m_entity->relationship(key);
    if (!r || !r->toMany || !destination || !acceptsDestination(*r, destination))
        return false;
    if (r->inverse.isEmpty()) {
        insertIntoToMany(key, destination);
        return true;
    }
    return destination->setObject(r->inverse, this);
}

// A destination that is not a member answers true with nothing changed.
bool ManagedObject::removeObject(const QString &key, ManagedObject *destination)
{
    const RelationshipDescription *r = m_entity->relationship(key);
    if (!r || !r->toMany || !destination)
        return false;
    if (!m_toMany.value(key).contains(destination))
        return true;
    if (r->inverse.isEmpty()) {
        removeFromToMany(key, destination);
        return true;
    }
    return destination->setObject(r->inverse, nullptr);
}

// Inserted and deleted records have their own flags, so only saved, live records count here.
// To-many lists are not compared, and a destroyed committed destination reads as null through its
// QPointer.
bool ManagedObject::isUpdated() const
{
    if (m_inserted || m_deleted || !m_context)
        return false;
    for (const auto &a : m_entity->attributes) {
        const QVariant now = m_values.value(a.name);
        const QVariant then = m_committed.value(a.name);
        if (now.isValid() != then.isValid() || now != then)
            return true;
    }
    for (const auto &r : m_entity->relationships)
        if (!r.toMany && m_toOne.value(r.name) != m_committedToOne.value(r.name).data())
            return true;
    return false;
}

// Unknown keys and to-many keys are left out of the result.
QVariantMap ManagedObject::committedValuesForKeys(const QStringList &keys) const
{
    QVariantMap result;
    if (m_inserted || !m_context)
        return result;
    QStringList wanted = keys;
    if (wanted.isEmpty()) {
        for (const auto &a : m_entity->attributes)
            wanted.append(a.name);
        for (const auto &r : m_entity->relationships)
            if (!r.toMany)
                wanted.append(r.name);
    }
    for (const QString &key : wanted) {
        if (m_entity->attribute(key)) {
            const QVariant v = m_committed.value(key);
            result.insert(key, v.isValid() ? v : nullMarker());
        } else if (const RelationshipDescription *r = m_entity->relationship(key);
                   r && !r->toMany) {
            ManagedObject *o = m_committedToOne.value(key).data();
            result.insert(key, o ? QVariant::fromValue(o) : nullMarker());
        }
    }
    return result;
}

// Unlike isUpdated, this also answers for inserted records, where every set value differs from the
// empty snapshot.
QVariantMap ManagedObject::changedValues() const
{
    QVariantMap result;
    for (const auto &a : m_entity->attributes) {
        const QVariant now = m_values.value(a.name);
        const QVariant then = m_committed.value(a.name);
        if (now.isValid() != then.isValid() || now != then)
            result.insert(a.name, now.isValid() ? now : nullMarker());
    }
    for (const auto &r : m_entity->relationships) {
        if (r.toMany)
            continue;
        ManagedObject *now = m_toOne.value(r.name);
        if (now != m_committedToOne.value(r.name).data())
            result.insert(r.name, now ? QVariant::fromValue(now) : nullMarker());
    }
    return result;
}

// The to-one snapshot is rebuilt into QPointers, which turn null if a destination is destroyed.
void ManagedObject::commitValues()
{
    m_committed = m_values;
    m_committedToOne.clear();
    for (auto it = m_toOne.cbegin(); it != m_toOne.cend(); ++it)
        m_committedToOne.insert(it.key(), it.value());
}

// Primary key 12 gives …/p12 and an unsaved record with temporary id 3 gives …/t3, the form
// objectWithURI parses.
QString ManagedObject::objectURI() const
{
    if (!m_context)
        return {};
    const QString id =
        m_pk > 0 ? QStringLiteral("p%1").arg(m_pk) : QStringLiteral("t%1").arg(m_tempId);
    return QStringLiteral("x-movara://%1/%2/%3")
        .arg(m_context->storeIdentifier(), m_entity->name, id);
}

void ManagedObject::willChangeValueForKey(const QString &key)
{
    emit valueWillChange(key);
}

void ManagedObject::didChangeValueForKey(const QString &key)
{
    emit valueChanged(key);
}

} // namespace movara
