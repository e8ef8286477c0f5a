// movara-cli library [--json] [--bundle PATH]: the library tree of a data
// bundle, read through a read-only store that is never written to.
//
// Plain output: one line per item, indented two spaces per level (groups at
// none), "ENTITY TITLE", a tab, then the item's bundle-relative path as
// stored. A tab separates the path because titles may hold blanks.
//
// JSON output: one object {"bundle": PATH, "children": [groups]}; each node
// has "entity", "title", "path" and, for all but videos, "children"; a video
// has "markers" (its marker count) and, when set (non-zero), "label" (its
// colour label) and "view" (its camera view code).
//
// Without --bundle the bundle is the one the application uses, found through
// the user's settings as the application finds it.

#include "CliCommand.h"

#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCDSourceListItem.h"
#include "store/KLVCDVideo.h"
#include "store/KLVStoreStack.h"
#include "store/LibraryTree.h"
#include "store/ManagedObjectContext.h"
#include "store/SQLiteStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace movara::cli {

namespace {

const char kUsage[] = "usage: movara-cli library [--json] [--bundle PATH]";

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printPlain(const KLVCDSourceListItem &item, int level)
{
    const QString line = QString(level * 2, QLatin1Char(' ')) + item.entityName() +
                         QLatin1Char(' ') + item.title() + QLatin1Char('\t') + item.bundlePath() +
                         QLatin1Char('\n');
    write(line.toUtf8());
    for (const KLVCDSourceListItem *child : LibraryTree::children(item))
        printPlain(*child, level + 1);
}

QJsonObject jsonNode(const KLVCDSourceListItem &item)
{
    QJsonObject node{{QStringLiteral("entity"), item.entityName()},
                     {QStringLiteral("title"), item.title()},
                     {QStringLiteral("path"), item.bundlePath()}};
    if (item.entityName() == KLVCDVideo::kEntityName) {
        const auto &video = static_cast<const KLVCDVideo &>(item);
        node.insert(QStringLiteral("markers"), qint64(video.markers().size()));
        if (video.metadataLabelColor() != 0)
            node.insert(QStringLiteral("label"), video.metadataLabelColor());
        if (video.metadataViewID() != 0)
            node.insert(QStringLiteral("view"), video.metadataViewID());
        return node;
    }
    QJsonArray children;
    for (const KLVCDSourceListItem *child : LibraryTree::children(item))
        children.append(jsonNode(*child));
    node.insert(QStringLiteral("children"), children);
    return node;
}

int runLibrary(const QStringList &args)
{
    bool json = false;
    bool bundleGiven = false;
    QString bundle;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (args[i] == QLatin1String("--bundle") && i + 1 < args.size() && !bundleGiven &&
                   !args[i + 1].isEmpty()) {
            bundle = args[++i];
            bundleGiven = true;
        } else {
            return fail(QString::fromLatin1(kUsage));
        }
    }
    if (!bundleGiven) {
        UserDefaults &defaults = UserDefaults::standard();
        registerApplicationDefaults(defaults);
        bundle = KLVAppWorkspace(defaults).fullPathForExistingDataBundle();
        if (bundle.isEmpty())
            return fail(QStringLiteral("no data bundle location is set"));
    }
    if (!QFileInfo(bundle).isDir())
        return fail(QStringLiteral("%1: no such bundle").arg(bundle));

    const QString storeFile = QDir(bundle).filePath(KLVStoreStack::kStoreFileName);
    if (!QFileInfo::exists(storeFile))
        return fail(QStringLiteral("%1: no library in the bundle (no \"%2\")")
                        .arg(bundle, KLVStoreStack::kStoreFileName));
    StoreError error;
    std::unique_ptr<SQLiteStore> store = SQLiteStore::openReadOnly(storeFile, &error);
    ManagedObjectContext context;
    context.setBundlePath(bundle);
    if (!store || !context.attachStore(std::move(store), &error))
        return fail(QStringLiteral("%1: %2").arg(storeFile, error.description));

    const QList<KLVCDSourceListItem *> groups = LibraryTree::groups(context);
    if (json) {
        QJsonArray children;
        for (const KLVCDSourceListItem *group : groups)
            children.append(jsonNode(*group));
        const QJsonObject tree{{QStringLiteral("bundle"), bundle},
                               {QStringLiteral("children"), children}};
        write(QJsonDocument(tree).toJson(QJsonDocument::Compact));
        write("\n");
    } else {
        for (const KLVCDSourceListItem *group : groups)
            printPlain(*group, 0);
    }
    return 0;
}

CliCommandRegistration registration{{"library", "library [--json] [--bundle PATH]",
                                     "prints the library tree of a data bundle", runLibrary}};

} // namespace

} // namespace movara::cli
