/*
 * Builds, once, the description of the store's eight entities: their typed attributes, their
 * relationships paired with inverse names, and a factory for each entity's class. The five
 * folder-like entities and Video start from the same tree attributes and are flagged as
 * source-list items, while VideoMarker and ImportData carry their own short attribute lists. The
 * entities keep the order they are appended in. SQLiteStore walks that order both to create its
 * tables and to load rows, so reordering changes table creation and the order objects are loaded
 * in. All lookups go through shared(), which builds the model on its first call.
 */
#include "ManagedObjectModel.h"

#include "store/KLVCDImportData.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCDVideoMarker.h"

namespace movara {

namespace {

using A = AttributeType;

// Attribute names double as SQLite column names, so renaming one here renames a column; an
// existing file without the new name then fails the store's schema check as damaged.
AttributeDescription attr(const char *name, AttributeType type)
{
    return {QString::fromLatin1(name), type};
}

// A single-valued link, stored by the SQLite store as an integer column of the same name that
// holds the destination's primary key; the inverse names the list on the destination that loading
// fills from this column.
RelationshipDescription toOne(const char *name, const char *destination, const char *inverse)
{
    return {QString::fromLatin1(name), QString::fromLatin1(destination),
            QString::fromLatin1(inverse), false, DeleteRule::Nullify};
}

// Every to-many relationship of the model owns its destination objects: a
// video's markers, a lesson's videos, a student's lessons and a group's
// contents go with their owner.
RelationshipDescription toMany(const char *name, const char *destination, const char *inverse)
{
    // To-many relationships get no column of their own; their contents are rebuilt from the
    // inverse to-one columns when the store loads.
    return {QString::fromLatin1(name), QString::fromLatin1(destination),
            QString::fromLatin1(inverse), true, DeleteRule::Cascade};
}

QList<AttributeDescription> treeAttributes()
{
    // Shared by every entity except VideoMarker and ImportData; extensiblePropertiesData is the
    // key named by kExtensiblePropertiesDataKey, and VideoMarker lists it separately.
    return {attr("title", A::String),
            attr("notes", A::String),
            attr("bundlePath", A::String),
            attr("sortString", A::String),
            attr("collapsed", A::Boolean),
            attr("canExpand", A::Boolean),
            attr("canCollapse", A::Boolean),
            attr("badgeValue", A::Integer),
            attr("extensiblePropertiesData", A::Binary)};
}

template <typename T> std::function<ManagedObject *()> factoryFor()
{
    // Each call of the returned function allocates a new T and hands the pointer to the caller;
    // the upcast only compiles when T derives from ManagedObject.
    return [] { return static_cast<ManagedObject *>(new T); };
}

} // namespace

ManagedObjectModel::ManagedObjectModel()
{
    {
        // The top of the tree: its four to-many lists hold students, models, other folders and
        // loose videos, and each of them is deleted with the group.
        EntityDescription e;
        e.name = QStringLiteral("VideoGroup");
        e.className = QStringLiteral("KLVCDVideoGroup");
        e.attributes = treeAttributes();
        e.relationships = {toMany("students", "Student", "group"),
                           toMany("models", "Model", "group"),
                           toMany("otherFolders", "OtherFolder", "group"),
                           toMany("videos", "Video", "videoGroup")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDVideoGroup>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("Student");
        e.className = QStringLiteral("KLVCDStudent");
        e.attributes = treeAttributes();
        // Eleven extra text fields, appended after the tree attributes, so they follow those in
        // the table's column order.
        for (const char *key : {"abForename", "abSurname", "abUniqueIdentifier", "emailAddress",
                                "studentNotes", "handicapBeginning", "handicapCurrent",
                                "currentGoals", "shotPattern", "physicalLimitations", "distances"})
            e.attributes.append(attr(key, A::String));
        e.relationships = {toMany("lessons", "Lesson", "student"),
                           toOne("group", "VideoGroup", "students")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDStudent>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("Lesson");
        e.className = QStringLiteral("KLVCDLesson");
        e.attributes = treeAttributes();
        // A Date attribute, which the SQLite store keeps as milliseconds since the epoch and reads
        // back in UTC.
        e.attributes.append(attr("lessonDate", A::Date));
        e.relationships = {toOne("student", "Student", "lessons"),
                           toMany("videos", "Video", "lesson")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDLesson>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("Model");
        e.className = QStringLiteral("KLVCDModel");
        e.attributes = treeAttributes();
        e.relationships = {toOne("group", "VideoGroup", "models"),
                           toMany("videos", "Video", "model")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDModel>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("OtherFolder");
        e.className = QStringLiteral("KLVCDOtherFolder");
        e.attributes = treeAttributes();
        e.relationships = {toOne("group", "VideoGroup", "otherFolders"),
                           toMany("videos", "Video", "otherFolder")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDOtherFolder>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("Video");
        e.className = QStringLiteral("KLVCDVideo");
        e.attributes = treeAttributes();
        e.attributes += {attr("fileName", A::String),
                         attr("posterImageFileName", A::String),
                         attr("creationDateString", A::String),
                         attr("metadataViewID", A::Integer),
                         attr("metadataTypeID", A::Integer),
                         attr("metadataClubID", A::Integer),
                         attr("metadataLocationID", A::Integer),
                         attr("metadataLabelColor", A::Integer),
                         attr("metadataHighSpeed", A::Boolean),
                         attr("playbackLoops", A::Boolean),
                         attr("playbackVolume", A::Double),
                         attr("playbackRotationAngle", A::Integer),
                         attr("playbackFlippedHorizontally", A::Boolean),
                         attr("playbackFlippedVertically", A::Boolean)};
        // A video can point to any of four owners (a lesson, model, other folder or group), each
        // with its own column, and its markers are deleted with it.
        e.relationships = {toMany("markers", "VideoMarker", "video"),
                           toOne("lesson", "Lesson", "videos"), toOne("model", "Model", "videos"),
                           toOne("otherFolder", "OtherFolder", "videos"),
                           toOne("videoGroup", "VideoGroup", "videos")};
        e.extensible = true;
        e.sourceListItem = true;
        e.factory = factoryFor<KLVCDVideo>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        e.name = QStringLiteral("VideoMarker");
        e.className = QStringLiteral("KLVCDVideoMarker");
        // timeValueMilliseconds replaced the format-5 column timeValue; the store's migration
        // computes it from timeValue and the video's markerTimescale.
        e.attributes = {attr("position", A::Integer), attr("timeValueMilliseconds", A::Integer),
                        attr("extensiblePropertiesData", A::Binary)};
        e.relationships = {toOne("video", "Video", "markers")};
        e.extensible = true;
        e.factory = factoryFor<KLVCDVideoMarker>();
        m_entities.append(e);
    }
    {
        EntityDescription e;
        // Import candidates: a file's name, title, date string, view ID, thumbnail and toImport
        // flag, plus one to-one link to a tree object.
        e.name = QStringLiteral("ImportData");
        e.className = QStringLiteral("KLVCDImportData");
        e.attributes = {attr("fileName", A::String),           attr("title", A::String),
                        attr("creationDateString", A::String), attr("metadataViewID", A::Integer),
                        attr("toImport", A::Boolean),          attr("thumbnailImage", A::Binary)};
        // Any tree item; no inverse, so deleting the item just clears the reference.
        e.relationships = {toOne("parentObject", "", "")};
        e.factory = factoryFor<KLVCDImportData>();
        m_entities.append(e);
    }
}

const ManagedObjectModel &ManagedObjectModel::shared()
{
    // A function-local static is built on the first call, and the language guarantees a single
    // initialisation even when threads race; the constructor is private, so this is the only
    // instance.
    static const ManagedObjectModel model;
    return model;
}

// Scans the entities in order and answers the first whose name is equal, compared
// case-sensitively, so "video" finds nothing; the pointer stays valid for the program's life
// because the shared model is never changed.
const EntityDescription *ManagedObjectModel::entity(const QString &name) const
{
    for (const auto &e : m_entities)
        if (e.name == name)
            return &e;
    return nullptr;
}

QStringList ManagedObjectModel::entityNames() const
{
    // Names come in model order, VideoGroup first and ImportData last.
    QStringList names;
    for (const auto &e : m_entities)
        names.append(e.name);
    return names;
}

} // namespace movara
