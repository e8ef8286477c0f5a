#pragma once
// Sub-commands of movara-cli. Each lives in its own source file and adds
// itself to the table with a CliCommandRegistration at namespace scope:
//
//     static movara::cli::CliCommandRegistration reg{
//         {"info", "info FILE", "prints what the engine knows about FILE", runInfo}};
//
// A command gets its arguments after the sub-command's name, prints its result
// to standard output and its errors to standard error, and returns the exit
// status (0 on success).

#include <QStringList>
#include <vector>

namespace movara::cli {

struct CliCommand
{
    const char *name;
    const char *usage;
    const char *summary;
    int (*run)(const QStringList &args);
};

class CliCommandTable
{
public:
    static void add(const CliCommand &command);
    static const std::vector<CliCommand> &commands();
    static const CliCommand *find(const QString &name);
};

struct CliCommandRegistration
{
    explicit CliCommandRegistration(const CliCommand &command) { CliCommandTable::add(command); }
};

// Writes "movara-cli: <message>" and a newline to standard error; returns 1.
int fail(const QString &message);

// The failure for an input the engine cannot play: "PATH: cannot be played
// (REASON)". Inputs are checked with RegularFile::problemReading first, so
// every command words a missing, empty or non-regular input the same way.
int failUnplayable(const QString &path, const QString &reason);

} // namespace movara::cli
