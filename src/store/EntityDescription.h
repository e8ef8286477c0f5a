#pragma once
// The description of one stored entity: its attributes with their value types,
// its relationships with their inverses and delete rules, and how to make an
// object of it. Descriptions are immutable and owned by ManagedObjectModel.

#include <QList>
#include <QString>

#include <functional>

namespace movara {

class ManagedObject;

enum class AttributeType {
    String,  // QString
    Integer, // qint64
    Boolean, // bool
    Double,  // double
    Date,    // QDateTime, stored as milliseconds since the epoch (UTC)
    Binary,  // QByteArray
};

enum class DeleteRule {
    Nullify, // the destination stays; it just forgets the deleted object
    Cascade, // the destination objects are deleted with the source
};

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::String;
};

struct RelationshipDescription
{
    QString name;
    // The destination entity; empty for a reference to any tree entity.
    QString destination;
    // The name of the inverse relationship on the destination; empty when none.
    QString inverse;
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
};

struct EntityDescription
{
    QString name;
    QString className;
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships;
    // True for every entity that carries the archived extra properties.
    bool extensible = false;
    // True for the entities that appear in the library tree.
    bool sourceListItem = false;
    std::function<ManagedObject *()> factory;

    const AttributeDescription *attribute(const QString &key) const
    {
        for (const auto &a : attributes)
            if (a.name == key)
                return &a;
        return nullptr;
    }
    const RelationshipDescription *relationship(const QString &key) const
    {
        for (const auto &r : relationships)
            if (r.name == key)
                return &r;
        return nullptr;
    }
};

} // namespace movara
