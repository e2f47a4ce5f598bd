#include "commands.h"

namespace dravnel::cli {

const QList<Command>& commands() {
    static const QList<Command> all = {
        {"send", "send FILE...  |  send --text TEXT", &runSend},
    };
    return all;
}

} // namespace dravnel::cli
