/*
 * Builds each FileKind at a path inside a temporary folder with Qt and POSIX calls, names the
 * kinds for test output, and later reports what a path holds without following links. A build step
 * that fails is recorded as a gtest failure rather than thrown, so the test goes on with whatever
 * was made. Both link kinds point at dir/target, and only LinkToFile creates that target.
 */
#include "FileKinds.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace movara::test {

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE returns only from this helper, so the caller's test goes on and makeFileKind
    // still answers the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void bindSocket(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so a path strictly shorter than sun_path keeps a terminating zero
    // byte after the copy.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Binding is what creates the socket file; closing the descriptor afterwards leaves the file
    // with no listener.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays
}

} // namespace

const char *nameOf(FileKind kind)
{
    switch (kind) {
    case FileKind::NewName:
        return "new name";
    case FileKind::Regular:
        return "regular file";
    case FileKind::Empty:
        return "empty file";
    case FileKind::Directory:
        return "directory";
    case FileKind::Fifo:
        return "FIFO";
    case FileKind::Socket:
        return "socket";
    case FileKind::LinkToFile:
        return "link to a file";
    case FileKind::DanglingLink:
        return "dangling link";
    case FileKind::NullDevice:
        return "/dev/null";
    }
    return "?";
}

QString makeFileKind(FileKind kind, const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // Computed for every kind, though only the two link kinds use it.
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("target")));
    switch (kind) {
    case FileKind::NewName:
        break;
    case FileKind::Regular:
        writeAll(path, "old contents");
        break;
    case FileKind::Empty:
        writeAll(path, {});
        break;
    case FileKind::Directory:
        EXPECT_TRUE(QDir().mkdir(path)) << path.toStdString();
        break;
    case FileKind::Fifo:
        EXPECT_EQ(::mkfifo(native.constData(), 0644), 0) << path.toStdString();
        break;
    case FileKind::Socket:
        bindSocket(native);
        break;
    case FileKind::LinkToFile:
        writeAll(QFile::decodeName(target), "target");
        EXPECT_EQ(::symlink(target.constData(), native.constData()), 0) << path.toStdString();
        break;
    case FileKind::DanglingLink:
        EXPECT_EQ(::symlink(target.constData(), native.constData()), 0) << path.toStdString();
        break;
    case FileKind::NullDevice:
        // Returns before the path under dir is used, so nothing is created in the folder.
        return QStringLiteral("/dev/null");
    }
    return path;
}

std::string stateOf(const QString &path)
{
    struct stat status = {};
    // lstat rather than stat, so a link is reported as a link whether or not its target exists.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode))
        return "link to " + QFile::symLinkTarget(path).toStdString();
    if (S_ISREG(status.st_mode)) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? "file: " + file.readAll().toStdString()
                                              : "unreadable file";
    }
    // Anything else, such as a directory, FIFO, socket or device, is told apart by its file-type
    // bits, and st_rdev tells devices apart.
    return "mode " + std::to_string(status.st_mode & S_IFMT) + " device " +
           std::to_string(status.st_rdev);
}

QStringList partialFiles(const QTemporaryDir &dir)
{
    // Hidden lets dot-files match and System lets special files match, so any entry ending in
    // .partial is listed.
    return QDir(dir.path())
        .entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace movara::test
