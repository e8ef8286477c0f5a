#pragma once
// The store manager: saving the library's context with the log lines the
// application writes, and fetching or deleting all records of an entity that
// pass a filter.
//
// The application owns one instance over its context and installs it as the
// shared one; tests make their own. Threads: main thread only.

#include "store/ManagedObjectContext.h"
#include "store/StoreError.h"

#include <QList>

#include <functional>
#include <optional>

namespace movara {

class KLVCoreDataManager
{
public:
    explicit KLVCoreDataManager(ManagedObjectContext *context) : m_context(context) {}

    // The application's instance; nullptr until one is installed.
    static KLVCoreDataManager *sharedInstance();
    static void setSharedInstance(KLVCoreDataManager *manager);

    ManagedObjectContext *context() const { return m_context; }

    // All records of the entity passing the filter (all without one),
    // unordered; nullopt on failure, with the error's description in *error.
    std::optional<QList<ManagedObject *>>
    retrieveManagedObjectsFromEntityNamed(const QString &entityName,
                                          const ManagedObjectContext::Filter &filter = {},
                                          StoreError *error = nullptr) const;

    // Deletes from the context (without saving) every record the fetch finds.
    // False when the fetch failed.
    bool
    deleteAllObjectsFromManagedObjectContextNamed(const QString &entityName,
                                                  const ManagedObjectContext::Filter &filter = {},
                                                  StoreError *error = nullptr) const;

    // Saves when there are changes. Failures are logged, not shown. Answers
    // whether the context has no unsaved changes afterwards.
    bool saveCoreData() const;

    // Asked before saving to commit edits still pending in bound controls;
    // a false answer cancels the save. Unset: nothing to commit.
    void setCommitEditingHandler(std::function<bool()> handler)
    {
        m_commitEditing = std::move(handler);
    }
    bool commitEditing() const { return !m_commitEditing || m_commitEditing(); }

private:
    ManagedObjectContext *m_context;
    std::function<bool()> m_commitEditing;
};

} // namespace movara
