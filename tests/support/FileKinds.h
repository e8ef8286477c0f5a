#pragma once
// The kinds of thing a path can name when a program is told to read or write
// it, made on demand inside a temporary folder, and a way to see afterwards
// whether what was there is still there.
//
// Threads: call from the test's thread.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace movara::test {

enum class FileKind {
    NewName,      // nothing there
    Regular,      // a regular file holding "old contents"
    Empty,        // an empty regular file
    Directory,    // an empty folder
    Fifo,         // a named pipe nobody reads or writes
    Socket,       // a Unix socket file nobody listens on
    LinkToFile,   // a symbolic link to dir/target, which holds "target"
    DanglingLink, // a symbolic link to dir/target, which is missing
    NullDevice,   // /dev/null itself
};

const char *nameOf(FileKind kind);

// Puts a `kind` at dir/name and answers its path (/dev/null for NullDevice).
QString makeFileKind(FileKind kind, const QTemporaryDir &dir, const QString &name);

// What is at `path`, links not followed: "nothing", "file: <bytes>",
// "link to <target>", or the kind and device numbers of anything else.
std::string stateOf(const QString &path);

// The hidden partial files ("*.partial") left in the folder.
QStringList partialFiles(const QTemporaryDir &dir);

} // namespace movara::test
