#pragma once

#include <QStringList>

namespace dravnel::cli {

// "dravnel-cli scan": lists the senders on the local networks.
int runScan(const QStringList& arguments);

// "dravnel-cli receive [--from ADDRESS_OR_NAME] [--save-text NAME]": receives from a sender.
int runReceive(const QStringList& arguments);

} // namespace dravnel::cli
