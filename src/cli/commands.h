#pragma once

#include <QStringList>

namespace dravnel::cli {

// One sub-command of dravnel-cli: its name, a usage line and the function that runs it with the
// arguments after its name. The function returns the process's exit code; it may run the event
// loop itself.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& arguments);
};

// Every command, in the order the help lists them. Add a new command here.
const QList<Command>& commands();

// The commands.
int runSend(const QStringList& arguments);
// "scan": lists the senders on the local networks.
int runScan(const QStringList& arguments);
// "receive [--from ADDRESS_OR_NAME] [--save-text NAME]": receives from a sender.
int runReceive(const QStringList& arguments);

} // namespace dravnel::cli
