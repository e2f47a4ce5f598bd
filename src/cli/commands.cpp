#include "commands.h"

namespace dravnel::cli {

const QList<Command>& commands() {
    static const QList<Command> all = {kSendCommand, kScanCommand, kReceiveCommand,
                                       kProfileCommand};
    return all;
}

const Command* findCommand(const QString& name) {
    for (const Command& command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

} // namespace dravnel::cli
