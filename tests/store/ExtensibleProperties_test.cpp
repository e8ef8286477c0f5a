/*
 * Tests the extra-property dictionary that records keep archived in one data attribute. The tests
 * cover unreadable archives and the key difference between two dictionaries. They then check undo
 * and redo of property edits, with change signals limited to opted-in keys, and how committed and
 * changed values fold the extra properties in. The last tests check refusal of undeclared keys on
 * each entity and a refresh dropping the cached dictionary.
 */
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"
#include "store/ManagedObjectContext.h"
#include "store/ManagedObjectModel.h"

#include "StoreTestSupport.h"

#include <QDataStream>
#include <QUndoStack>

using namespace movara;

namespace {

// This attribute holds the archived dictionary; the tests read it raw to see what is stored.
const QString kData = QStringLiteral("extensiblePropertiesData");

// A record that opts one key into plain key-value access, as a subclass may.
class OptInVideo : public KLVCDVideo
{
public:
    // Only "swingSpeed" is routed through plain value() and setValue(); any other undefined key
    // stays refused.
    bool usesExtensiblePropertiesForUndefinedKey(const QString &key) const override
    {
        return key == QLatin1String("swingSpeed");
    }
    // Records each key passed to the undo and redo hook, so the test can see which keys were
    // reported.
    void awakeFromExtensiblePropertyUndoUpdateForKey(const QString &key) override
    {
        awoken.append(key);
    }
    QStringList awoken;
};

} // namespace

TEST(ExtensibleProperties, AbsentOrForeignDataMeansNoProperties)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    EXPECT_FALSE(video->extensiblePropertyForKey("anything").isValid());
    EXPECT_TRUE(video->extensibleProperties().isEmpty());

    // A stream with a header followed by a string list is well formed, but its root is not a
    // dictionary.
    QByteArray listRoot;
    {
        QDataStream out(&listRoot, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(0x4d565850) << quint16(1) << QVariant(QStringList{"a", "b"});
    }
    // Three inputs unarchive to nothing: a non-dictionary root, arbitrary bytes and an archive cut
    // after nine bytes. Stored on a record, each gives an empty property set.
    const QList<QByteArray> notDictionaries = {
        listRoot, QByteArray("garbage bytes"),
        KLVExtensibleManagedObject::archive({{"k", 1}}).left(9)};
    for (const QByteArray &data : notDictionaries) {
        EXPECT_FALSE(KLVExtensibleManagedObject::unarchive(data).has_value());
        auto *other = ctx.insertNewObject<KLVCDStudent>();
        other->setValue(kData, data);
        EXPECT_TRUE(other->extensibleProperties().isEmpty());
        // Setting a property over foreign data starts a fresh dictionary.
        other->setExtensibleProperty(5, "k");
        // The value argument comes before the key, so the call above stored 5 under "k".
        EXPECT_EQ(other->extensibleProperties(), (QVariantMap{{"k", 5}}));
    }
}

TEST(ExtensibleProperties, ModifiedKeysBetweenDictionaries)
{
    using Dict = std::optional<QVariantMap>;
    struct Case
    {
        Dict a, b;
        QSet<QString> keys;
    };
    // A missing dictionary counts as empty. A key is reported when it is on one side only or its
    // values differ, so "x" with equal values is never reported.
    const QList<Case> cases = {
        {std::nullopt, std::nullopt, {}},
        {std::nullopt, QVariantMap{{"x", 1}, {"y", 2}}, {"x", "y"}},
        {QVariantMap{{"x", 1}}, std::nullopt, {"x"}},
        {QVariantMap{{"x", 1}, {"y", 2}}, QVariantMap{{"x", 1}, {"y", 3}, {"z", 0}}, {"y", "z"}},
        {QVariantMap{{"x", 1}, {"w", "a"}}, QVariantMap{{"x", 1}}, {"w"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KLVExtensibleManagedObject::modifiedKeysBetweenDictionary(c.a, c.b), c.keys);
}

TEST(ExtensibleProperties, UndoAndRedoRestoreTheCacheAndNotifyOptedInKeys)
{
    ManagedObjectContext ctx;
    // The context takes the raw object; saving first gives undo a clean state to return to.
    auto *video = new OptInVideo;
    ASSERT_TRUE(ctx.insertObject(video));
    ASSERT_TRUE(ctx.save());

    ASSERT_TRUE(video->setValue("swingSpeed", 92.5)); // opted-in key through plain access
    // The value comes first, so this stores "driver" under "club"; each setter becomes its own
    // undo step.
    video->setExtensibleProperty("driver", "club");   // an ordinary extra property
    EXPECT_EQ(video->value("swingSpeed").toDouble(), 92.5);
    EXPECT_TRUE(video->changedValues().contains(kData));
    EXPECT_TRUE(ctx.hasChanges());

    test::ChangedKeys spy(video);
    ctx.undoStack()->undo(); // removes "club"
    EXPECT_FALSE(video->extensiblePropertyForKey("club").isValid());
    EXPECT_EQ(video->extensiblePropertyForKey("swingSpeed").toDouble(), 92.5);
    EXPECT_EQ(spy.keys, QStringList{kData}); // "club" is not opted in: no signal for it
    EXPECT_EQ(video->awoken, QStringList{"club"});

    spy.keys.clear();
    ctx.undoStack()->undo(); // removes "swingSpeed"
    EXPECT_FALSE(video->value("swingSpeed").isValid());
    // Undoing the opted-in key signals that key as well as the data attribute, in that order.
    EXPECT_EQ(spy.keys, (QStringList{"swingSpeed", kData}));
    EXPECT_FALSE(ctx.hasChanges()); // back to the saved state

    // The two redos replay both edits in order.
    ctx.undoStack()->redo();
    ctx.undoStack()->redo();
    EXPECT_EQ(video->extensibleProperties(),
              (QVariantMap{{"swingSpeed", 92.5}, {"club", "driver"}}));

    // Clearing through plain access with no value removes the property.
    ASSERT_TRUE(video->setValue("swingSpeed", QVariant()));
    EXPECT_EQ(video->extensibleProperties(), (QVariantMap{{"club", "driver"}}));
}

TEST(ExtensibleProperties, CommittedAndChangedValuesFoldInExtraProperties)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    // On a never-saved record, nothing is committed for any key.
    EXPECT_TRUE(video->committedValuesForKeys({"title"}, true).isEmpty()); // never saved
    video->setTitle("Saved title");
    video->setExtensibleProperty(3, "tempo");
    video->setExtensibleProperty("shadow", "title"); // same name as a modelled key
    ASSERT_TRUE(ctx.save());
    video->setTitle("Edited title");
    video->setExtensibleProperty(4, "tempo");

    // A key that is neither modelled nor stored comes back as a null marker, so callers can tell
    // it was asked for.
    const QVariantMap one = video->committedValuesForKeys({"missing"}, true);
    EXPECT_EQ(one.keys(), QStringList{"missing"});
    EXPECT_TRUE(ManagedObject::isNullMarker(one.value("missing")));

    // "title" exists both as an attribute and as an extra property. The committed attribute value
    // is returned, and the raw data attribute is left out unless named explicitly.
    const QVariantMap some = video->committedValuesForKeys({"tempo", "title"}, true);
    EXPECT_EQ(some.value("tempo"), 3);
    EXPECT_EQ(some.value("title"), "Saved title"); // the modelled value wins
    EXPECT_FALSE(some.contains(kData));
    EXPECT_TRUE(video->committedValuesForKeys({kData}, true).contains(kData));

    // An empty key list means all keys, and unset attributes such as "notes" appear as null
    // markers. Passing false leaves the extra properties out.
    const QVariantMap all = video->committedValuesForKeys({}, true);
    EXPECT_EQ(all.value("tempo"), 3);
    EXPECT_EQ(all.value("title"), "Saved title");
    EXPECT_FALSE(all.contains(kData));
    EXPECT_TRUE(ManagedObject::isNullMarker(all.value("notes")));
    EXPECT_FALSE(video->committedValuesForKeys({}, false).contains("tempo"));

    // With folding, the edited extra property shows and the data attribute is hidden; without it,
    // the raw data attribute is what shows as changed.
    const QVariantMap changed = video->changedValuesIncludingExtensibleProperties(true);
    EXPECT_EQ(changed.value("tempo"), 4);
    EXPECT_FALSE(changed.contains(kData));
    EXPECT_TRUE(video->changedValuesIncludingExtensibleProperties(false).contains(kData));
}

TEST(ExtensibleProperties, UndeclaredKeysFailOnEveryEntity)
{
    ManagedObjectContext ctx;
    // Each entity in the shared model is created by name, so a new entity joins this check
    // automatically.
    for (const QString &entity : ManagedObjectModel::shared().entityNames()) {
        ManagedObject *o = ctx.insertNewObject(entity);
        bool ok = true;
        EXPECT_FALSE(o->value("noSuchKey", &ok).isValid());
        EXPECT_FALSE(ok) << entity.toStdString();
        EXPECT_FALSE(o->setValue("noSuchKey", 1)) << entity.toStdString();
        // Every entity but the import rows carries the data attribute.
        EXPECT_EQ(o->entity().attribute(kData) != nullptr, entity != "ImportData")
            << entity.toStdString();
    }
}

TEST(ExtensibleProperties, RefreshDropsTheCacheAndUnsavedChanges)
{
    ManagedObjectContext ctx;
    auto *marker = ctx.insertNewObject<KLVCDVideoMarker>();
    marker->setExtensibleProperty("kept", "k");
    ASSERT_TRUE(ctx.save());
    marker->setExtensibleProperty("dropped", "k");
    // The refresh rereads the saved archive, so the unsaved "dropped" entry is gone and the
    // context has nothing to save.
    ctx.refreshObject(marker);
    EXPECT_EQ(marker->extensibleProperties(), (QVariantMap{{"k", "kept"}}));
    EXPECT_FALSE(ctx.hasChanges());
}
