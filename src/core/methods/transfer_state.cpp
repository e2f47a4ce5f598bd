/*
 * Forwards transfer setup and progress reports to the controllers registered in ServiceLocator,
 * which must be registered before either call.
 */
#include "methods/transfer_state.h"

#include "controllers/percentage_controller.h"
#include "controllers/receiver_data_controller.h"
#include "controllers/service_locator.h"

namespace dravnel::methods {

void generatePercentageList(int filesCount) {
    ServiceLocator::get<PercentageController>().generatePercentageList(filesCount);
}

void processReceiversData(const QVariantMap& report) {
    ServiceLocator::get<ReceiverDataController>().processReceiversData(report);
}

} // namespace dravnel::methods
