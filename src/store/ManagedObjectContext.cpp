/*
 * Keeps every record of one library in memory and tracks its pending changes against the store.
 * Records enter either by loading, through attachStore, or by insertion, and each is indexed by
 * entity and by primary key or temporary id. Records report edits back through objectDidChange and
 * registerAttributeChange, which fill a touched set and the undo stack. save hands out primary
 * keys, writes inserted, updated and deleted records in one store call, and commits every record
 * only after that succeeds. The loading, undoing and redoing flags stop edits made by the context
 * itself from being tracked again.
 */
#include "ManagedObjectContext.h"

#include "store/KLVCDVideo.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectModel.h"
#include "store/SQLiteStore.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUuid>

namespace movara {

// One attribute change. The change has already been made when the command is
// pushed, so its first redo() does nothing. A record that has been deleted (or
// destroyed) since is left alone.
class ManagedObjectContext::AttributeChangeCommand : public QUndoCommand
{
public:
    AttributeChangeCommand(ManagedObjectContext *context, ManagedObject *object, QString key,
                           QVariant oldValue, QVariant newValue)
        : m_context(context), m_object(object), m_key(std::move(key)), m_old(std::move(oldValue)),
          m_new(std::move(newValue))
    {
        setText(m_key);
    }

    // Raising the undoing or redoing flag makes registerAttributeChange skip the replayed
    // setValue, so replaying never pushes a new command.
    void undo() override { apply(m_old, m_context->m_undoing); }
    void redo() override
    {
        // QUndoStack::push calls redo() at once, and the change has already been made.
        if (m_firstRedo) {
            m_firstRedo = false;
            return;
        }
        apply(m_new, m_context->m_redoing);
    }

private:
    void apply(const QVariant &value, bool &flag)
    {
        // m_object is a QPointer, so a destroyed record reads as null here.
        if (!m_object || m_object->isDeleted())
            return;
        flag = true;
        m_object->setValue(m_key, value);
        flag = false;
    }

    ManagedObjectContext *m_context;
    QPointer<ManagedObject> m_object;
    QString m_key;
    QVariant m_old, m_new;
    bool m_firstRedo = true;
};

ManagedObjectContext::ManagedObjectContext(QObject *parent)
    : QObject(parent), m_undoStack(std::make_unique<QUndoStack>()),
      m_storeIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Undo commands refer to records; drop them before the records go.
    m_undoStack.reset();
    // Records are QObject children; deleting them here, after the stack is gone, keeps that order.
    const QList<ManagedObject *> owned = findChildren<ManagedObject *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(owned);
}

bool ManagedObjectContext::attachStore(std::unique_ptr<SQLiteStore> store, StoreError *error)
{
    m_store = std::move(store);
    // The store's identifier replaces the generated one, so object URIs name the store.
    m_storeIdentifier = m_store->identifier();
    // While loading, objectDidChange and registerAttributeChange ignore the values being set.
    m_loading = true;
    const bool ok = m_store->loadObjects(*this, error);
    m_loading = false;
    if (!ok) {
        // Records read before the failure are deleted and the indexes emptied, leaving the context
        // without a store.
        const QList<ManagedObject *> owned =
            findChildren<ManagedObject *>(Qt::FindDirectChildrenOnly);
        qDeleteAll(owned);
        m_objectsByEntity.clear();
        m_byPrimaryKey.clear();
        m_store.reset();
        return false;
    }
    // The next key is one above the largest loaded key: keys 3 and 7 give 8.
    for (auto it = m_byPrimaryKey.cbegin(); it != m_byPrimaryKey.cend(); ++it)
        m_nextPrimaryKey = std::max(m_nextPrimaryKey, it.key() + 1);
    return true;
}

void ManagedObjectContext::registerLoadedObject(ManagedObject *object)
{
    object->m_context = this;
    object->setParent(this);
    m_objectsByEntity[object->entityName()].append(object);
    m_byPrimaryKey.insert(object->m_pk, object);
}

ManagedObject *ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = ManagedObjectModel::shared().entity(entityName);
    if (!entity)
        return nullptr;
    ManagedObject *object = entity->factory();
    insertObject(object);
    return object;
}

bool ManagedObjectContext::insertObject(ManagedObject *object)
{
    // A record with a permanent key or any relationship is refused; acceptsDestination requires
    // both sides of a link to share a context.
    if (!object || object->m_context || object->m_pk > 0 || !object->m_toOne.isEmpty())
        return false;
    // A detached video stands for a file outside the library and is never stored.
    if (const auto *video = qobject_cast<const KLVCDVideo *>(object);
        video && !video->externalFilePath().isEmpty())
        return false;
    for (const auto &members : std::as_const(object->m_toMany))
        if (!members.isEmpty())
            return false;
    const QString entityName = object->entityName();
    object->m_context = this;
    object->setParent(this);
    object->m_inserted = true;
    // Temporary ids count from 1 over the context's life and are never reused.
    object->m_tempId = m_nextTempId++;
    m_byTempId.insert(object->m_tempId, object);
    m_objectsByEntity[entityName].append(object);
    m_inserted.insert(object);
    return true;
}

// Drops the record only from the per-entity list, so fetch no longer returns it; the context still
// owns it.
void ManagedObjectContext::unregister(ManagedObject *object)
{
    m_objectsByEntity[object->entityName()].removeOne(object);
}

void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    if (!object || object->m_context != this || object->m_deleted)
        return;
    object->m_deleted = true;
    unregister(object);
    // An unsaved record simply leaves the pending inserts, since the store has no row for it; a
    // saved one waits in m_deleted for the next save.
    if (object->m_inserted) {
        m_inserted.remove(object);
        object->m_inserted = false;
        m_byTempId.remove(object->m_tempId);
    } else {
        m_deleted.insert(object);
    }
    // Dropping it from the touched set keeps it out of updatedObjects.
    m_touched.remove(object);

    const EntityDescription &entity = object->entity();
    for (const RelationshipDescription &r : entity.relationships) {
        if (r.toMany) {
            // A copy, because setObject on a member edits this list. The m_deleted check above
            // stops cascades that loop back.
            const QList<ManagedObject *> members = object->m_toMany.value(r.name);
            for (ManagedObject *member : members) {
                if (r.deleteRule == DeleteRule::Cascade)
                    deleteObject(member);
                else if (!r.inverse.isEmpty())
                    member->setObject(r.inverse, nullptr);
            }
            // Whatever stayed in the list, such as members without an inverse, is cleared with a
            // notification.
            if (!object->m_toMany.value(r.name).isEmpty()) {
                object->willChangeValueForKey(r.name);
                object->m_toMany.remove(r.name);
                object->didChangeValueForKey(r.name);
            }
        } else if (ManagedObject *destination = object->m_toOne.value(r.name)) {
            object->willChangeValueForKey(r.name);
            object->m_toOne.remove(r.name);
            if (!r.inverse.isEmpty())
                destination->removeFromToMany(r.inverse, object);
            object->didChangeValueForKey(r.name);
        }
    }

    // References without an inverse (an import row's destination) are found by looking.
    for (const EntityDescription &other : ManagedObjectModel::shared().entities()) {
        for (const RelationshipDescription &r : other.relationships) {
            if (r.toMany || !r.inverse.isEmpty())
                continue;
            for (ManagedObject *candidate : m_objectsByEntity.value(other.name))
                if (candidate->m_toOne.value(r.name) == object)
                    candidate->setObject(r.name, nullptr);
        }
    }
}

QList<ManagedObject *> ManagedObjectContext::fetch(const QString &entityName, const Filter &filter,
                                                   StoreError *error) const
{
    if (!ManagedObjectModel::shared().entity(entityName)) {
        if (error) {
            error->code = StoreError::UnknownEntity;
            error->description = tr("There is no entity named “%1”.").arg(entityName);
        }
        return {};
    }
    QList<ManagedObject *> result;
    // Deleted records are gone from the per-entity lists, so they never match.
    for (ManagedObject *o : m_objectsByEntity.value(entityName))
        if (!filter || filter(*o))
            result.append(o);
    return result;
}

void ManagedObjectContext::objectDidChange(ManagedObject *object)
{
    // Inserted records are written whole on save, so only saved, live records need tracking.
    if (!m_loading && !object->m_inserted && !object->m_deleted)
        m_touched.insert(object);
}

void ManagedObjectContext::registerAttributeChange(ManagedObject *object, const QString &key,
                                                   const QVariant &oldValue,
                                                   const QVariant &newValue)
{
    // A null stack means the context is being destroyed.
    if (m_loading || m_undoing || m_redoing || !m_undoStack)
        return;
    // Paths follow files that have been moved on disk; undoing one would
    // leave the record pointing at a file that is no longer there.
    if (isFileReferenceKey(key))
        return;
    m_undoStack->push(new AttributeChangeCommand(this, object, key, oldValue, newValue));
}

bool ManagedObjectContext::isFileReferenceKey(const QString &key)
{
    return key == QLatin1String("bundlePath") || key == QLatin1String("fileName") ||
           key == QLatin1String("posterImageFileName");
}

void ManagedObjectContext::clearUndoHistory()
{
    m_undoStack->clear();
}

QList<ManagedObject *> ManagedObjectContext::insertedObjects() const
{
    return QList<ManagedObject *>(m_inserted.cbegin(), m_inserted.cend());
}

QList<ManagedObject *> ManagedObjectContext::updatedObjects() const
{
    QList<ManagedObject *> result;
    // A touched record whose values have been set back to the committed ones is skipped here.
    for (ManagedObject *o : m_touched)
        if (o->isUpdated())
            result.append(o);
    return result;
}

QList<ManagedObject *> ManagedObjectContext::deletedObjects() const
{
    return QList<ManagedObject *>(m_deleted.cbegin(), m_deleted.cend());
}

bool ManagedObjectContext::hasChanges() const
{
    if (!m_inserted.isEmpty() || !m_deleted.isEmpty())
        return true;
    for (ManagedObject *o : m_touched)
        if (o->isUpdated())
            return true;
    return false;
}

bool ManagedObjectContext::save(StoreError *error)
{
    if (!hasChanges())
        return true;
    const QList<ManagedObject *> inserted = insertedObjects();
    const QList<ManagedObject *> updated = updatedObjects();
    const QList<ManagedObject *> deleted = deletedObjects();

    // Permanent keys are handed out before writing, so that rows written in
    // the same transaction can refer to each other; they are taken back if
    // the write fails.
    const qint64 firstKey = m_nextPrimaryKey;
    // Example: with next key 8, three inserted records get 8, 9 and 10.
    for (ManagedObject *o : inserted)
        o->m_pk = m_nextPrimaryKey++;

    // Without a store the write step is skipped and the save only commits in memory.
    if (m_store && !m_store->write(inserted, updated, deleted, m_saveProgress, error)) {
        for (ManagedObject *o : inserted)
            o->m_pk = 0;
        m_nextPrimaryKey = firstKey;
        return false;
    }

    // Once the temporary id is dropped, the record's …/t URI no longer resolves and its …/p URI
    // does.
    for (ManagedObject *o : inserted) {
        m_byTempId.remove(o->m_tempId);
        m_byPrimaryKey.insert(o->m_pk, o);
        o->m_inserted = false;
        o->commitValues();
    }
    for (ManagedObject *o : updated)
        o->commitValues();
    // Deleted records leave the key index but stay owned by the context.
    for (ManagedObject *o : deleted)
        m_byPrimaryKey.remove(o->m_pk);
    m_inserted.clear();
    m_deleted.clear();
    m_touched.clear();
    emit didSave();
    return true;
}

void ManagedObjectContext::refreshObject(ManagedObject *object)
{
    if (!object || object->m_context != this)
        return;
    // Only the attributes of a saved, live record are reset, with a notification per differing
    // key. Relationships are left alone, and the reset is not put on the undo history.
    if (!object->m_inserted && !object->m_deleted) {
        for (const AttributeDescription &a : object->entity().attributes) {
            const QVariant committed = object->m_committed.value(a.name);
            const QVariant now = object->m_values.value(a.name);
            if (now.isValid() == committed.isValid() && now == committed)
                continue;
            object->willChangeValueForKey(a.name);
            if (committed.isValid())
                object->m_values.insert(a.name, committed);
            else
                object->m_values.remove(a.name);
            object->didChangeValueForKey(a.name);
        }
    }
    object->didTurnIntoFault();
}

ManagedObject *ManagedObjectContext::objectWithURI(const QString &uri) const
{
    static const QRegularExpression pattern(
        QStringLiteral("^x-movara://([^/]+)/([A-Za-z]+)/([pt])([0-9]+)$"));
    const QRegularExpressionMatch m = pattern.match(uri);
    if (!m.hasMatch() || m.captured(1) != m_storeIdentifier)
        return nullptr;
    const qint64 number = m.captured(4).toLongLong();
    ManagedObject *o = m.captured(3) == QLatin1String("p") ? m_byPrimaryKey.value(number)
                                                           : m_byTempId.value(number);
    // A number found under the wrong entity name or belonging to a deleted record also gives
    // nullptr.
    if (!o || o->isDeleted() || o->entityName() != m.captured(2))
        return nullptr;
    return o;
}

} // namespace movara
