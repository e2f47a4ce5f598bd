#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

namespace dravnel::cli {

// The exit statuses every command shares; each command's help says which it uses.
enum ExitStatus {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitDenied = 3,
    kExitInterrupted = 130,
};

// One "--name" option of a command. Options with a value name take the next argument (or
// "--name=VALUE"); the others are switches.
struct Option {
    const char* name;      // without the leading "--"
    const char* valueName; // nullptr for a switch
    const char* help;
};

// A command's arguments once its options are taken out.
struct Arguments {
    QHash<QString, QString> options; // every option given, a switch with an empty value
    QStringList positional;

    bool isSet(const char* name) const { return options.contains(QLatin1String(name)); }
    QString value(const char* name) const { return options.value(QLatin1String(name)); }
};

// One sub-command of dravnel-cli. `run` returns the process's exit status; it may run the event
// loop itself. Adding an option is one line in the command's `options`.
struct Command {
    const char* name;
    const char* synopsis; // the arguments after the options, for the usage line
    const char* summary;  // one line, for the list of commands
    const char* description;
    QList<Option> options;
    const char* exitStatuses; // one "N  meaning" per line
    int (*run)(const Arguments& arguments);
};

// Every command, in the order the help lists them. Add a new command here.
const QList<Command>& commands();
const Command* findCommand(const QString& name);

// The commands, each defined beside its code.
extern const Command kSendCommand;
extern const Command kScanCommand;
extern const Command kReceiveCommand;
extern const Command kProfileCommand;

} // namespace dravnel::cli
