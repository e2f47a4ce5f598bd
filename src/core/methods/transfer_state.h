#pragma once

#include <QVariantMap>

namespace dravnel::methods {

// Fresh per-file state for a transfer of `filesCount` files, on the registered
// PercentageController.
void generatePercentageList(int filesCount);

// Stores one progress report in the registered ReceiverDataController.
void processReceiversData(const QVariantMap& report);

} // namespace dravnel::methods
