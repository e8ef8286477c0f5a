// movara-cli library: the tree of a library written through the store, in
// plain lines and in JSON, read without changing a byte of the store, even
// while another connection (the application) has it open; and the bundles
// and stores it must refuse.

#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCDVideoMarker.h"
#include "store/SQLiteStore.h"
#include "store/StoreTestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace movara;

namespace {

// Path of the built tool, as in the file tests.
const QString kCli = QStringLiteral(MOVARA_BINARY_DIR "/tools/movara-cli");

// status stays -1 after a timeout or a crash, so an EXPECT_EQ(status, 0) fails and an
// EXPECT_NE(status, 0) passes.
struct CliRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs movara-cli in the C locale and UTC, so that a lesson's title (its
// date in the medium style) reads the same everywhere.
CliRun cli(const QStringList &args)
{
    QProcess process;
    // The system environment with locale and time zone overridden, so date titles and messages do
    // not depend on the machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    process.setProcessEnvironment(env);
    process.start(kCli, args);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() is kept only for a normal exit, so -1 marks a crash.
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Inserts a T with title, sort string and bundle path. With a parent, it is linked through the
// to-many relationship named key; key is unused for root groups. On a failed link the item is
// still returned, and only a nonfatal failure is recorded.
template <typename T>
T *add(ManagedObjectContext &ctx, ManagedObject *parent, const char *key, const QString &title,
       const QString &sortString, const QString &path)
{
    T *item = ctx.insertNewObject<T>();
    item->setTitle(title);
    item->setSortString(sortString);
    item->setBundlePath(path);
    if (parent) {
        EXPECT_TRUE(parent->addObject(QString::fromLatin1(key), item));
    }
    return item;
}

void addMarkers(ManagedObjectContext &ctx, KLVCDVideo *video, int count)
{
    // Markers get positions 1 to count and times of i * 100 ms. For example, count 2 gives
    // positions 1 and 2 at 100 ms and 200 ms.
    for (int i = 1; i <= count; ++i) {
        auto *m = ctx.insertNewObject<KLVCDVideoMarker>();
        m->setPosition(i);
        m->setTimeValueMilliseconds(i * 100);
        EXPECT_TRUE(video->addObject("markers", m));
    }
}

// The library every test reads, written and saved through the context.
// Records are inserted out of order, so that only sorting gives the
// expected output.
void writeLibrary(ManagedObjectContext &ctx)
{
    using G = KLVCDVideoGroup;
    // Groups are inserted OTHER, MODELS, STUDENTS with sort strings "2", "1" and "0". The
    // STUDENTS, MODELS, OTHER order in the expected output therefore comes from sorting.
    add<G>(ctx, nullptr, "", "OTHER", "2", "OTHER");
    auto *models = add<G>(ctx, nullptr, "", "MODELS", "1", "MODELS");
    auto *students = add<G>(ctx, nullptr, "", "STUDENTS", "0", "STUDENTS");

    // Bob Ray is inserted before Ann Lee, yet Ann Lee is listed first.
    add<KLVCDStudent>(ctx, students, "students", "Bob Ray", "Bob Ray", "STUDENTS/Bob Ray");
    auto *ann =
        add<KLVCDStudent>(ctx, students, "students", "Ann Lee", "Ann Lee", "STUDENTS/Ann Lee");
    auto *lesson = add<KLVCDLesson>(ctx, ann, "lessons", "2024-03-07", "2024-03-07",
                                    "STUDENTS/Ann Lee/2024-03-07");
    // Noon UTC on 7 March 2024. Under the C locale and TZ=UTC the printed title is "7 Mar 2024",
    // not the stored title "2024-03-07", as kPlain shows.
    lesson->setLessonDate(QDateTime(QDate(2024, 3, 7), QTime(12, 0), QTimeZone::utc()));
    // Driver's sort string "2024-03-07 10:00:00" is later than Iron 7's "09:30:00", so Iron 7
    // comes first even though it is inserted second.
    auto *driver = add<KLVCDVideo>(ctx, lesson, "videos", "Driver", "2024-03-07 10:00:00",
                                   "STUDENTS/Ann Lee/2024-03-07/driver.mov");
    // These two values appear in the JSON as "view" and "label". Iron 7 sets neither, and its
    // object has no such keys.
    driver->setValue("metadataViewID", 2);
    driver->setValue("metadataLabelColor", 3);
    addMarkers(ctx, driver, 2);
    add<KLVCDVideo>(ctx, lesson, "videos", "Iron 7", "2024-03-07 09:30:00",
                    "STUDENTS/Ann Lee/2024-03-07/iron.mov");

    auto *tempo = add<KLVCDModel>(ctx, models, "models", "Tempo", "Tempo", "MODELS/Tempo");
    // b swing is inserted before a swing; the sort strings "a-swing" and "b-swing" reverse them.
    auto *b = add<KLVCDVideo>(ctx, tempo, "videos", "b swing", "b-swing", "MODELS/Tempo/b.mov");
    b->setValue("metadataLabelColor", 1);
    addMarkers(ctx, b, 3);
    add<KLVCDVideo>(ctx, tempo, "videos", "a swing", "a-swing", "MODELS/Tempo/a.jpg");
    // A video straight under MODELS, listed beside the model Tempo in kPlain and the JSON.
    add<KLVCDVideo>(ctx, models, "videos", "Pitch", "Pitch", "MODELS/Pitch.mov");
    // An ASSERT in a helper only returns from the helper, so callers check HasFatalFailure()
    // before going on.
    ASSERT_TRUE(ctx.save());
}

// Each line is two spaces per level, the entity name, the title, a tab, and the bundle path. Bob
// Ray and OTHER have no children and get no lines below them.
const QByteArray kPlain = "VideoGroup STUDENTS\tSTUDENTS\n"
                          "  Student Ann Lee\tSTUDENTS/Ann Lee\n"
                          "    Lesson 7 Mar 2024\tSTUDENTS/Ann Lee/2024-03-07\n"
                          "      Video Iron 7\tSTUDENTS/Ann Lee/2024-03-07/iron.mov\n"
                          "      Video Driver\tSTUDENTS/Ann Lee/2024-03-07/driver.mov\n"
                          "  Student Bob Ray\tSTUDENTS/Bob Ray\n"
                          "VideoGroup MODELS\tMODELS\n"
                          "  Video Pitch\tMODELS/Pitch.mov\n"
                          "  Model Tempo\tMODELS/Tempo\n"
                          "    Video a swing\tMODELS/Tempo/a.jpg\n"
                          "    Video b swing\tMODELS/Tempo/b.mov\n"
                          "VideoGroup OTHER\tOTHER\n";

// Keys of each object appear in alphabetical order. Videos carry a marker count and no "children";
// every other node has a "children" array, even an empty one. Output ends with a newline.
QByteArray expectedJson(const QString &bundle)
{
    QByteArray json =
        R"({"bundle":"BUNDLE","children":[)"
        R"({"children":[)"
        R"({"children":[)"
        R"({"children":[)"
        R"({"entity":"Video","markers":0,"path":"STUDENTS/Ann Lee/2024-03-07/iron.mov","title":"Iron 7"},)"
        R"({"entity":"Video","label":3,"markers":2,"path":"STUDENTS/Ann Lee/2024-03-07/driver.mov","title":"Driver","view":2})"
        R"(],"entity":"Lesson","path":"STUDENTS/Ann Lee/2024-03-07","title":"7 Mar 2024"})"
        R"(],"entity":"Student","path":"STUDENTS/Ann Lee","title":"Ann Lee"},)"
        R"({"children":[],"entity":"Student","path":"STUDENTS/Bob Ray","title":"Bob Ray"})"
        R"(],"entity":"VideoGroup","path":"STUDENTS","title":"STUDENTS"},)"
        R"({"children":[)"
        R"({"entity":"Video","markers":0,"path":"MODELS/Pitch.mov","title":"Pitch"},)"
        R"({"children":[)"
        R"({"entity":"Video","markers":0,"path":"MODELS/Tempo/a.jpg","title":"a swing"},)"
        R"({"entity":"Video","label":1,"markers":3,"path":"MODELS/Tempo/b.mov","title":"b swing"})"
        R"(],"entity":"Model","path":"MODELS/Tempo","title":"Tempo"})"
        R"(],"entity":"VideoGroup","path":"MODELS","title":"MODELS"},)"
        R"({"children":[],"entity":"VideoGroup","path":"OTHER","title":"OTHER"})"
        R"(]})"
        "\n";
    // The placeholder becomes the bundle path as UTF-8, which is how the tool prints it.
    return json.replace("BUNDLE", bundle.toUtf8());
}

QStringList filesIn(const QString &folder)
{
    // Only files, hidden ones included, so a store's -journal or -wal file would appear;
    // subfolders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(MovaraCliLibrary, PrintsTheTreeInLibraryOrderWithoutWritingTheStore)
{
    test::Bundle bundle;
    // The application keeps its connection open while the tool reads.
    KLVStoreStack application(bundle.path());
    ManagedObjectContext *ctx = application.managedObjectContext();
    ASSERT_TRUE(ctx);
    writeLibrary(*ctx);
    // writeLibrary's fatal assertion only left the helper, so the test stops here.
    if (HasFatalFailure())
        return;
    test::ageFile(bundle.storeFile());
    // The bytes and modification time taken here must still match after every run.
    const QByteArray before = test::readAll(bundle.storeFile());
    const QDateTime mtime = test::modified(bundle.storeFile());
    // Before any run the bundle holds the store file alone, so any file that appears later came
    // from the tool.
    ASSERT_EQ(filesIn(bundle.path()), QStringList{"Movara Data.sql"});

    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    // The third case checks that --json is accepted after --bundle as well as before it.
    const Case cases[] = {
        {{"library", "--bundle", bundle.path()}, kPlain},
        {{"library", "--json", "--bundle", bundle.path()}, expectedJson(bundle.path())},
        {{"library", "--bundle", bundle.path(), "--json"}, expectedJson(bundle.path())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
        // A byte-for-byte comparison; the store must not have been written, even by a journal
        // rollback or a header update.
        EXPECT_TRUE(test::readAll(bundle.storeFile()) == before) << "store file changed";
        EXPECT_EQ(test::modified(bundle.storeFile()), mtime);
        EXPECT_EQ(filesIn(bundle.path()), QStringList{"Movara Data.sql"}); // no -journal, -wal
    }
    // Parses the literal itself, so a typo in expectedJson shows up here and not as a puzzling
    // mismatch.
    const QJsonDocument json = QJsonDocument::fromJson(expectedJson(bundle.path()));
    EXPECT_TRUE(json.isObject()) << "the expected JSON is no JSON";

    // The application still saves afterwards.
    ctx->insertNewObject<KLVCDVideo>();
    // The application's connection, open throughout, can still save after the tool has read the
    // store.
    EXPECT_TRUE(ctx->save());
}

TEST(MovaraCliLibrary, WithoutABundleReadsTheOneTheUserSettingsName)
{
    // The settings file below is built from this home folder.
    test::TempHome home;
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    const QString chosen = home.filePath("elsewhere");
    struct Case
    {
        const char *name;
        QString folder;         // where the library is written
        QString settingsFolder; // the folder the settings name; empty: none
    };
    // With no BundlePathUserDefault key, the tool must find the library under the Movies location.
    // With the key set, it must use the folder the key names.
    const Case cases[] = {
        {"the registered default", movies, {}},
        {"a folder chosen in the settings", chosen, chosen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings settings(home.filePath(".config/Movara/Movara.conf"), QSettings::IniFormat);
        // The key is removed, not just left unset, so the first case starts with no key.
        if (c.settingsFolder.isEmpty())
            settings.remove("BundlePathUserDefault");
        else
            settings.setValue("BundlePathUserDefault", c.settingsFolder);
        // The tool reads the settings from disk, so they are written out before it runs.
        settings.sync();
        const QString bundle = QDir(c.folder).filePath("Movara Data.movaradata");
        {
            KLVStoreStack stack(bundle);
            ASSERT_TRUE(stack.managedObjectContext());
            writeLibrary(*stack.managedObjectContext());
        }
        const CliRun run = cli({"library"});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), kPlain.toStdString());
        // After the bundle is removed, the next run must fail with "no such bundle" and must not
        // create the bundle again.
        EXPECT_TRUE(QDir(bundle).removeRecursively());
        // Gone, it is not created again.
        const CliRun missing = cli({"library"});
        EXPECT_NE(missing.status, 0);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err.toStdString(),
                  ("movara-cli: " + bundle + ": no such bundle\n").toStdString());
        EXPECT_FALSE(QFileInfo::exists(bundle));
    }
}

TEST(MovaraCliLibrary, BundlesAndStoresItCannotReadFailWithOneMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(const test::Bundle &)> prepare;
        QStringList extraArgs;
        // STORE and BUNDLE are replaced with the case's paths before comparing.
        const char *message; // after "movara-cli: "; BUNDLE and STORE stand for the paths
    };
    // Writes a full library and then closes the stack at the end of the lambda. A failed ASSERT
    // returns only from the lambda.
    const auto library = [](const test::Bundle &b) {
        KLVStoreStack stack(b.path());
        ASSERT_TRUE(stack.managedObjectContext());
        writeLibrary(*stack.managedObjectContext());
    };
    const Case cases[] = {
        {"missing bundle", [](const test::Bundle &) {}, {}, "BUNDLE: no such bundle"},
        {"bundle that is a file",
         [](const test::Bundle &b) { test::writeAll(b.path(), "not a folder"); },
         {},
         "BUNDLE: no such bundle"},
        {"bundle without a store",
         [](const test::Bundle &b) { QDir().mkpath(b.path()); },
         {},
         "BUNDLE: no library in the bundle (no \"Movara Data.sql\")"},
        {"damaged store",
         [&](const test::Bundle &b) {
             library(b);
             QFile f(b.storeFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Sets the saved store's length to 8192 bytes, whatever it held, so the tool must
             // call the store damaged or incomplete.
             ASSERT_TRUE(f.resize(4096 * 2));
         },
         {},
         "STORE: The database “Movara Data.sql” is damaged or incomplete."},
        {"not a store",
         [](const test::Bundle &b) { test::writeAll(b.storeFile(), QByteArray(200, 'x')); },
         {},
         "STORE: The file “Movara Data.sql” is not a Movara database."},
        {"newer store",
         [&](const test::Bundle &b) {
             library(b);
             // Format 7 is one above kCurrentVersion. --json is passed to show that the error is
             // the same in that mode.
             test::execSql(b.storeFile(), {"PRAGMA user_version = 7"});
         },
         {"--json"},
         "STORE: The database “Movara Data.sql” was written by a newer version of Movara "
         "(format 7; this version reads formats up to 6)."},
        {"older store",
         [&](const test::Bundle &b) {
             QDir().mkpath(b.path());
             // A current empty schema turned back into format 5, kOldestMigratableVersion. open()
             // would migrate it; the tool's read-only open refuses and asks for Movara instead.
             QStringList sql = SQLiteStore::schemaStatements();
             sql += {"ALTER TABLE VideoMarker RENAME COLUMN timeValueMilliseconds TO timeValue",
                     "ALTER TABLE Video ADD COLUMN markerTimescale INTEGER",
                     "INSERT INTO Metadata VALUES ('identifier', 'V5')", "PRAGMA user_version = 5"};
             test::execSql(b.storeFile(), sql);
         },
         {},
         "STORE: The database “Movara Data.sql” has format 5 and must be upgraded to format 6 "
         "by opening it in Movara before it can be read here."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::Bundle bundle;
        c.prepare(bundle);
        // A fatal failure in prepare leaves the test, since the case's files are not as expected.
        if (HasFatalFailure())
            return;
        // Missing-bundle cases have no store. Existence is then compared at the end, and the reads
        // of the absent file are compared against themselves.
        const bool hadStore = QFileInfo::exists(bundle.storeFile());
        // The file is aged only when it exists, since there is nothing to age otherwise.
        if (hadStore)
            test::ageFile(bundle.storeFile());
        const QByteArray before = test::readAll(bundle.storeFile());
        const QDateTime mtime = test::modified(bundle.storeFile());
        const QStringList files = filesIn(bundle.path());

        const CliRun run = cli(QStringList{"library", "--bundle", bundle.path()} + c.extraArgs);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        QString message = QString::fromUtf8(c.message);
        message.replace("STORE", bundle.storeFile()).replace("BUNDLE", bundle.path());
        EXPECT_EQ(QString::fromUtf8(run.err).toStdString(),
                  ("movara-cli: " + message + "\n").toStdString());

        // The tool must neither create a missing store nor delete one.
        EXPECT_EQ(QFileInfo::exists(bundle.storeFile()), hadStore);
        EXPECT_TRUE(test::readAll(bundle.storeFile()) == before);
        EXPECT_EQ(test::modified(bundle.storeFile()), mtime);
        // No journal, lock or other file may have been added beside the store.
        EXPECT_EQ(filesIn(bundle.path()), files);
    }
}

TEST(MovaraCliLibrary, ArgumentsItDoesNotKnowAreAUsageError)
{
    // A --bundle without a value, an unknown option, an extra word, --bundle given twice, and an
    // empty bundle path. Each one must give the same usage line and no output.
    for (const QStringList &args :
         {QStringList{"library", "--bundle"}, QStringList{"library", "--tree"},
          QStringList{"library", "extra"}, QStringList{"library", "--bundle", "a", "--bundle", "b"},
          QStringList{"library", "--bundle", ""}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = cli(args);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "movara-cli: usage: movara-cli library [--json] [--bundle PATH]\n");
    }
}
