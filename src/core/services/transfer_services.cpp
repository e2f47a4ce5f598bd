#include "services/transfer_services.h"

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "controllers/service_locator.h"

namespace dravnel {

namespace {
TransferServices* g_current = nullptr;
} // namespace

StateHolders StateHolders::registered() {
    return {ServiceLocator::tryGet<PercentageController>(),
            ServiceLocator::tryGet<RawTextController>(),
            ServiceLocator::tryGet<ReceiverDataController>()};
}

TransferServices::TransferServices(ServiceHooks hooks, StateHolders holders)
    : m_hooks(std::move(hooks))
    , m_sender(m_hooks, holders.receivers)
    , m_receiver(m_hooks, m_network, holders.progress, holders.rawText) {
    Q_ASSERT_X(!g_current, "TransferServices", "there is already one");
    g_current = this;
}

TransferServices::~TransferServices() {
    g_current = nullptr;
}

TransferServices& TransferServices::current() {
    Q_ASSERT_X(g_current, "TransferServices::current", "no services have been built");
    return *g_current;
}

bool TransferServices::exists() {
    return g_current != nullptr;
}

AppListing& TransferServices::appListing() {
    return m_hooks.appListing ? *m_hooks.appListing : m_noAppListing;
}

} // namespace dravnel
