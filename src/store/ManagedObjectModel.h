#pragma once
// The store's object model: every entity with its stored attribute and
// relationship names. Fetch filters, key-value access and the SQLite tables
// all go by these names.
//
// Threads: the model is built once on first use and is read-only afterwards.

#include "store/EntityDescription.h"

#include <QStringList>

namespace movara {

class ManagedObjectModel
{
public:
    static const ManagedObjectModel &shared();

    // nullptr for an unknown entity name.
    const EntityDescription *entity(const QString &name) const;
    const QList<EntityDescription> &entities() const { return m_entities; }
    QStringList entityNames() const;

    // The data key of the archived extra properties.
    static inline const QString kExtensiblePropertiesDataKey =
        QStringLiteral("extensiblePropertiesData");

private:
    ManagedObjectModel();
    QList<EntityDescription> m_entities;
};

} // namespace movara
