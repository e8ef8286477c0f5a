// Copies of exported movies: byte for byte, replacing an earlier file only
// when complete, never over their own source, and nothing left behind when
// the destination cannot take the file.
#include "export/MovieFileCopier.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace movara;

namespace {

// Seeding the generator with a fixed value gives the same bytes on every run, so a mismatch can be
// reproduced.
QByteArray randomBytes(int size)
{
    // Uninitialized skips zero-filling because the loop below overwrites every byte.
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : data)
        c = char(gen.bounded(256));
    return data;
}

// A failed ASSERT_TRUE here returns only from this helper, not from the calling test, which then
// fails on its later comparisons.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Returns an empty array when the file cannot be opened, so a missing file never equals non-empty
// expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed so that a leftover temporary file whose name starts with a dot is
// still seen, and sorting by name keeps the lists comparable.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class MovieFileCopierTest : public testing::Test
{
protected:
    // Each test gets a new temporary folder holding the source movie and an empty out folder,
    // which destinations are written into and then listed.
    void SetUp() override
    {
        // Larger than one copy chunk, so a copy takes several writes.
        data = randomBytes(3 * 1024 * 1024 + 17);
        source = dir.filePath("swing.mov");
        writeFile(source, data);
        QDir(dir.path()).mkdir("out");
        out = dir.filePath("out");
    }
    QTemporaryDir dir;
    QByteArray data;
    QString source;
    QString out;
};

} // namespace

TEST_F(MovieFileCopierTest, CopiesEveryByteAndReplacesAnEarlierFileWhole)
{
    const QString dest = out + "/copy.mov";
    writeFile(dest, "an older export");
    const auto r = MovieFileCopier::copyFile(source, dest);
    ASSERT_TRUE(r.ok) << r.errorDescription.toStdString();
    EXPECT_EQ(readFile(dest), data);
    EXPECT_EQ(entries(out), QStringList{"copy.mov"}); // no temporary file left
}

TEST_F(MovieFileCopierTest, NeverOverwritesItsOwnSource)
{
    // The symbolic link, the hard link and the path through ".." all reach the same file as the
    // source, so comparing path strings alone would not catch them.
    ASSERT_TRUE(QFile::link(source, dir.filePath("link.mov")));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(dir.filePath("hard.mov")).constData()),
              0);
    for (const QString &dest :
         {source, dir.filePath("link.mov"), dir.filePath("hard.mov"), out + "/../swing.mov"}) {
        const auto r = MovieFileCopier::copyFile(source, dest);
        EXPECT_FALSE(r.ok) << dest.toStdString();
        EXPECT_FALSE(r.errorDescription.isEmpty());
        EXPECT_EQ(readFile(source), data) << dest.toStdString();
    }
}

TEST_F(MovieFileCopierTest, FailuresLeaveNothingBehind)
{
    // A regular file is used as the parent of a destination, so that parent is not a folder.
    writeFile(dir.filePath("plainfile"), "x");
    struct Case
    {
        const char *what;
        QString source, dest, folderToCheck;
    };
    // Each case checks the out folder, and its being empty shows that no temporary file was left
    // there either.
    const Case cases[] = {
        {"source deleted since it was loaded", dir.filePath("gone.mov"), out + "/gone.mov", out},
        {"destination folder is a file", source, dir.filePath("plainfile/copy.mov"), out},
        {"destination folder missing", source, out + "/missing/copy.mov", out},
        {"read-only file system", source, "/proc/movara-export-test.mov", out},
    };
    for (const Case &c : cases) {
        const auto r = MovieFileCopier::copyFile(c.source, c.dest);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.errorDescription.isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(c.dest)) << c.what;
        EXPECT_TRUE(entries(c.folderToCheck).isEmpty()) << c.what;
    }
    // None of the failures may change the source.
    EXPECT_EQ(readFile(source), data);
}

TEST_F(MovieFileCopierTest, FullDestinationKeepsTheEarlierFileAndNoPartialCopy)
{
    const QString dest = out + "/copy.mov";
    writeFile(dest, "an older export");
    // A file size limit makes every write past 1 MiB fail as a full disk would.
    struct rlimit old
    {
    };
    // The current limit is saved so that it can be put back right after the copy.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring the
    // signal makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 1 MiB is below the 3 MiB source, so the copy fails partway, after some writes have
    // succeeded.
    small.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = MovieFileCopier::copyFile(source, dest);
    // The limit and the handler are restored before the checks, so the file reads below and later
    // tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorDescription.isEmpty());
    // The earlier file keeps its content, which shows that it is replaced only by a complete copy.
    EXPECT_EQ(readFile(dest), QByteArray("an older export"));
    EXPECT_EQ(entries(out), QStringList{"copy.mov"});
}
