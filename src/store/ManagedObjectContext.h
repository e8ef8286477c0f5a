#pragma once
// The one object context of the library: it owns every record read from the
// store or inserted since, tracks inserted, updated and deleted records,
// fetches by entity with a typed filter, saves all changes in one SQLite
// transaction and keeps the undo history of attribute changes.
//
// All records of a store are read when the context is attached to it; a
// library of a few thousand videos fits in memory comfortably, and fetches
// then filter in memory.
//
// Threads: main thread only.

#include "store/StoreError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QUndoStack;

namespace movara {

class ManagedObject;
class SQLiteStore;

class ManagedObjectContext : public QObject
{
    Q_OBJECT
public:
    using Filter = std::function<bool(const ManagedObject &)>;

    // A context without a store: saving only commits in memory.
    explicit ManagedObjectContext(QObject *parent = nullptr);
    ~ManagedObjectContext() override;

    // Attaches an opened store and reads all its records. Answers false (and
    // stays empty) when the records cannot be read.
    bool attachStore(std::unique_ptr<SQLiteStore> store, StoreError *error = nullptr);
    bool hasStore() const { return bool(m_store); }

    // The data bundle the store belongs to; records' bundle-relative paths
    // are resolved against it.
    QString bundlePath() const { return m_bundlePath; }
    void setBundlePath(const QString &path) { m_bundlePath = path; }

    // The identifier of the store in object URIs.
    QString storeIdentifier() const { return m_storeIdentifier; }

    // Creates a record of the entity, owned by this context. nullptr for an
    // unknown entity name.
    ManagedObject *insertNewObject(const QString &entityName);
    template <typename T> T *insertNewObject()
    {
        return static_cast<T *>(insertNewObject(T::kEntityName));
    }
    // Inserts a record made without a context (no relationships yet); the
    // context takes ownership. False if it already belongs to a context, or
    // for a detached video (one with an external file).
    bool insertObject(ManagedObject *object);
    // Deletes a record and, following the delete rules, what it owns
    // (cascade) or references (nullify). Takes effect in the store on save.
    void deleteObject(ManagedObject *object);

    // Every live record of the entity (pending inserts included) that
    // passes the filter, unordered. An unknown entity is an error.
    QList<ManagedObject *> fetch(const QString &entityName, const Filter &filter = {},
                                 StoreError *error = nullptr) const;
    template <typename T>
    QList<T *> fetchObjects(const std::function<bool(const T &)> &filter = {}) const
    {
        QList<T *> result;
        for (ManagedObject *o : fetch(T::kEntityName))
            if (!filter || filter(static_cast<const T &>(*o)))
                result.append(static_cast<T *>(o));
        return result;
    }

    bool hasChanges() const;
    QList<ManagedObject *> insertedObjects() const;
    QList<ManagedObject *> updatedObjects() const;
    QList<ManagedObject *> deletedObjects() const;

    // Writes every change in one transaction. On failure nothing is written,
    // the changes stay pending and the error says why.
    bool save(StoreError *error = nullptr);

    // Drops the object's unsaved attribute changes and its cached values.
    void refreshObject(ManagedObject *object);

    // The record named by objectURI(), or nullptr.
    ManagedObject *objectWithURI(const QString &uri) const;

    // Undo history of attribute changes. Changes of the keys that name files
    // (bundlePath, fileName, posterImageFileName) are not recorded: they
    // follow files moved on disk, which an undo would not move back.
    QUndoStack *undoStack() const { return m_undoStack.get(); }
    static bool isFileReferenceKey(const QString &key);
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }
    // Forgets the whole undo history. File operations that move or rename
    // media files call it, so that no undo can restore a path that no longer
    // names the file.
    void clearUndoHistory();

    // Called with a running count after each row written during a save,
    // inside the transaction (used to observe a save in progress).
    void setSaveProgressHandler(std::function<void(int rowsWritten)> handler)
    {
        m_saveProgress = std::move(handler);
    }

signals:
    void didSave();

private:
    friend class ManagedObject;
    friend class SQLiteStore;
    class AttributeChangeCommand;

    // Calls from ManagedObject.
    void objectDidChange(ManagedObject *object);
    void registerAttributeChange(ManagedObject *object, const QString &key,
                                 const QVariant &oldValue, const QVariant &newValue);
    // Registers a record read from the store.
    void registerLoadedObject(ManagedObject *object);
    void unregister(ManagedObject *object);

    std::unique_ptr<SQLiteStore> m_store;
    std::unique_ptr<QUndoStack> m_undoStack;
    QString m_bundlePath;
    QString m_storeIdentifier;
    QHash<QString, QList<ManagedObject *>> m_objectsByEntity;
    QHash<qint64, ManagedObject *> m_byPrimaryKey;
    QHash<qint64, ManagedObject *> m_byTempId;
    QSet<ManagedObject *> m_inserted;
    QSet<ManagedObject *> m_deleted;
    QSet<ManagedObject *> m_touched; // may have updates; checked on demand
    qint64 m_nextTempId = 1;
    qint64 m_nextPrimaryKey = 1;
    bool m_undoing = false;
    bool m_redoing = false;
    bool m_loading = false;
    std::function<void(int)> m_saveProgress;
};

} // namespace movara
