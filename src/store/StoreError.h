#pragma once
// An error reported by the store: what failed, in words fit to show a user,
// plus the lower-level details that go to the log.

#include <QString>
#include <QStringList>

namespace movara {

struct StoreError
{
    enum Code {
        None = 0,
        UnknownEntity,
        UnknownKey,
        NotAStore,    // the file is no SQLite database of ours
        Damaged,      // SQLite reports the file as damaged or truncated
        InUse,        // another program holds the file locked
        NewerVersion, // written by a newer version of the application
        UnsupportedVersion,
        CannotOpen,
        WriteFailed,
        MigrationFailed,
    };

    QString domain = QStringLiteral("MovaraStoreErrorDomain");
    int code = None;
    QString description;
    // Lower-level messages (SQLite's own text, the file involved), logged one per line.
    QStringList detailedErrors;

    bool isError() const { return code != None; }
};

} // namespace movara
