#include "commands.h"

namespace dravnel::cli {

const QList<Command>& commands() {
    static const QList<Command> all = {
        {"send", "send [--address ADDRESS] [--port N] FILE...  |  send --text TEXT", &runSend},
        {"scan", "scan", &runScan},
        {"receive", "receive [--from ADDRESS_OR_NAME | --address HOST[:PORT]] [--save-text NAME]",
         &runReceive},
    };
    return all;
}

} // namespace dravnel::cli
