#pragma once
// A library record: a generic object of one entity of the store's model, with
// key-value access by the stored attribute and relationship names.
//
// Attribute values are QVariants of the attribute's type (QString, qint64,
// bool, double, QDateTime, QByteArray); an absent value is an invalid QVariant.
// A to-one relationship's value is a ManagedObject*, a to-many relationship's
// a QList<ManagedObject*> (unordered). Changing one side of a relationship
// keeps the inverse side in step.
//
// Every change emits valueWillChange(key) and valueChanged(key) on the object
// (and on the other side of a relationship for its key): these signals are how
// other parts observe a record key, for example a video's "markers".
//
// Ownership: an object inserted into a context is owned by it and lives as
// long as the context, even after it has been deleted and saved. An object
// made without a context (a detached object) belongs to whoever made it.
//
// Threads: main thread only, like its context.

#include "store/EntityDescription.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace movara {

class ManagedObjectContext;

class ManagedObject : public QObject
{
    Q_OBJECT
public:
    ~ManagedObject() override;

    const EntityDescription &entity() const { return *m_entity; }
    QString entityName() const { return m_entity->name; }
    ManagedObjectContext *managedObjectContext() const { return m_context; }

    // The value for an attribute or relationship. For a key the entity does
    // not declare, valueForUndefinedKey() answers; *ok is false when it fails.
    virtual QVariant value(const QString &key, bool *ok = nullptr) const;
    // Sets an attribute (converted to its type; an invalid QVariant or the
    // null marker clears it) or a relationship. Answers false, changing
    // nothing, for a key that cannot be set or a value of the wrong kind.
    bool setValue(const QString &key, const QVariant &value);

    // The stored attribute value without any derived getter.
    QVariant primitiveValue(const QString &key) const { return m_values.value(key); }

    // Relationship access. setObject() and addObject()/removeObject() answer
    // false for a key that is no relationship of that kind, a destination of
    // the wrong entity, or an object of another context.
    ManagedObject *object(const QString &key) const { return m_toOne.value(key); }
    QList<ManagedObject *> objects(const QString &key) const { return m_toMany.value(key); }
    bool setObject(const QString &key, ManagedObject *destination);
    bool addObject(const QString &key, ManagedObject *destination);
    bool removeObject(const QString &key, ManagedObject *destination);

    // Change state relative to the last save.
    bool isInserted() const { return m_inserted; }
    bool isDeleted() const { return m_deleted; }
    bool isUpdated() const;
    bool hasChanges() const { return m_inserted || m_deleted || isUpdated(); }

    // The values as last saved, for the given keys or (empty list) for every
    // attribute and to-one relationship; an absent value is the null marker.
    // An object never saved has no committed values.
    QVariantMap committedValuesForKeys(const QStringList &keys) const;
    // Attributes and to-one relationships whose value differs from the saved one.
    QVariantMap changedValues() const;

    // A URI naming this object in its store ("x-movara://<store>/<Entity>/p12").
    // An object not yet saved has a temporary one ("…/t3") that resolves as
    // long as the object lives. Empty for a detached object.
    QString objectURI() const;
    bool hasPermanentID() const { return m_pk > 0; }
    qint64 primaryKey() const { return m_pk; }

    // The marker standing in for an absent value in dictionaries of values.
    static QVariant nullMarker();
    static bool isNullMarker(const QVariant &value);

    // Change notification: emit the signals. Subclasses extend them.
    virtual void willChangeValueForKey(const QString &key);
    virtual void didChangeValueForKey(const QString &key);
    // Called when the context drops the object's unsaved changes and caches.
    virtual void didTurnIntoFault() {}

signals:
    void valueWillChange(const QString &key);
    void valueChanged(const QString &key);

protected:
    explicit ManagedObject(const QString &entityName);

    // For keys the entity does not declare. The base class fails (*ok false,
    // nothing set) and logs a warning.
    virtual QVariant valueForUndefinedKey(const QString &key, bool *ok) const;
    virtual bool setValueForUndefinedKey(const QVariant &value, const QString &key);

    // Typed reads of stored attributes for the entity classes' accessors.
    QString stringValue(const QString &key) const { return m_values.value(key).toString(); }
    qint64 integerValue(const QString &key, qint64 fallback = 0) const;
    bool boolValue(const QString &key) const { return m_values.value(key).toBool(); }
    double doubleValue(const QString &key) const { return m_values.value(key).toDouble(); }

    // True while the owning context applies an undo or a redo.
    bool isUndoingOrRedoing() const;

private:
    friend class ManagedObjectContext;
    friend class SQLiteStore;

    static QVariant normalized(const QVariant &value, AttributeType type, bool *ok);
    void setAttribute(const AttributeDescription &attribute, const QVariant &value);
    // Low-level relationship edits, both with notifications on this object only.
    void insertIntoToMany(const QString &key, ManagedObject *object);
    void removeFromToMany(const QString &key, ManagedObject *object);
    bool acceptsDestination(const RelationshipDescription &relationship,
                            const ManagedObject *destination) const;
    // Makes the current values the committed ones (after a save or a load).
    void commitValues();

    const EntityDescription *m_entity;
    ManagedObjectContext *m_context = nullptr;
    qint64 m_pk = 0;
    qint64 m_tempId = 0;
    bool m_inserted = false;
    bool m_deleted = false;
    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_committed;
    QHash<QString, ManagedObject *> m_toOne;
    QHash<QString, QPointer<ManagedObject>> m_committedToOne;
    QHash<QString, QList<ManagedObject *>> m_toMany;
};

} // namespace movara
