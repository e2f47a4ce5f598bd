/*
 * Builds the sender and receiver services over one set of hooks and one peer network, and supplies
 * an empty app listing when no hook provides one.
 */
#include "services/transfer_services.h"

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"

namespace dravnel {

TransferServices::TransferServices(ServiceHooks hooks, StateHolders holders)
    : m_hooks(std::move(hooks))
    , m_sender(m_hooks, holders.receivers)
    , m_receiver(m_hooks, m_network, holders.progress, holders.rawText) {}

TransferServices::~TransferServices() = default;

AppListing& TransferServices::appListing() {
    return m_hooks.appListing ? *m_hooks.appListing : m_noAppListing;
}

} // namespace dravnel
