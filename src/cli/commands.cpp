/*
 * Builds the command table on the first call and returns the same static list each time. The
 * program help walks it in this order.
 */
#include "commands.h"

namespace dravnel::cli {

const QList<Command>& commands() {
    static const QList<Command> all = {
        {"send", "send FILE...  |  send --text TEXT  [--address ADDRESS] [--port N]", &runSend},
        {"scan", "scan", &runScan},
        {"receive", "receive [--from ADDRESS_OR_NAME | --address HOST[:PORT]] [--save-text NAME]",
         &runReceive},
    };
    return all;
}

} // namespace dravnel::cli
