// movara-cli: a command-line front end to the media engine.

#include "CliCommand.h"

#include "media/RegularFile.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>

namespace movara::cli {

namespace {
// A function-local static is built on its first call, so commands added from other files' static
// initializers find it ready whatever order those initializers run in.
std::vector<CliCommand> &table()
{
    static std::vector<CliCommand> commands;
    return commands;
}
} // namespace

void CliCommandTable::add(const CliCommand &command)
{
    table().push_back(command);
}

const std::vector<CliCommand> &CliCommandTable::commands()
{
    return table();
}

// A linear scan that returns the first command added under a name, so a duplicate name never wins;
// nullptr when nothing matches.
const CliCommand *CliCommandTable::find(const QString &name)
{
    for (const CliCommand &c : table()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Returning 1 lets a command write `return fail(...)` to report the message and its exit status in
// one step.
int fail(const QString &message)
{
    std::fprintf(stderr, "movara-cli: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// An empty reason drops the parenthesised part rather than printing empty parentheses.
int failUnplayable(const QString &path, const QString &reason)
{
    if (reason.isEmpty())
        return fail(QStringLiteral("%1: cannot be played").arg(path));
    return fail(QStringLiteral("%1: cannot be played (%2)").arg(path, reason));
}

} // namespace movara::cli

namespace {

void printUsage(FILE *out)
{
    std::fprintf(out, "usage: movara-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const auto &c : movara::cli::CliCommandTable::commands())
        std::fprintf(out, "  %-50s %s\n", c.usage, c.summary);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationName(QStringLiteral("Movara"));
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, so the first element is the command name.
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        // No arguments at all is a usage error (stderr, exit 2); an explicit help request is not
        // (stdout, exit 0).
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // Removing the name leaves the command only its own arguments.
    const QString name = args.takeFirst();
    const movara::cli::CliCommand *command = movara::cli::CliCommandTable::find(name);
    if (!command) {
        movara::cli::fail(QStringLiteral("unknown command \"%1\"").arg(name));
        printUsage(stderr);
        return 2;
    }
    const int status = command->run(args);
    // What could not be written was not done: a full disk or a closed pipe
    // behind standard output is a failure, not a result.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout)) {
        // errno is read at once, before fail's own stderr write can change it.
        const int error = errno;
        movara::cli::fail(!flushed && error != 0
                              ? QStringLiteral("cannot write to standard output: %1")
                                    .arg(movara::RegularFile::systemReason(error))
                              : QStringLiteral("cannot write to standard output"));
        // A command's own non-zero status is kept; a write failure after success becomes 1.
        return status != 0 ? status : 1;
    }
    return status;
}
