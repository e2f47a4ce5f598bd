#pragma once

#include "services/files/app_listing.h"
#include "services/http/peer_network.h"
#include "services/receive/receiver_service.h"
#include "services/send/sender_service.h"
#include "services/service_hooks.h"

namespace dravnel {

class PercentageController;
class RawTextController;
class ReceiverDataController;

// The shared state holders the services write, owned by whoever wires the services (AppServices,
// a CLI command, a test fixture); any may be missing (a scan needs none).
struct StateHolders {
    PercentageController* progress = nullptr;
    RawTextController* rawText = nullptr;
    ReceiverDataController* receivers = nullptr;
};

// The program's sender and receiver, the hooks they use and their connections to peers. The
// wiring place builds it once start-up has run, keeps it for as long as anything may call the
// services and hands the services to whoever needs them: AppServices in the desktop program, the
// command in the CLI, a fixture in tests.
class TransferServices {
public:
    explicit TransferServices(ServiceHooks hooks = {}, StateHolders holders = {});
    ~TransferServices();
    TransferServices(const TransferServices&) = delete;
    TransferServices& operator=(const TransferServices&) = delete;

    // The services read their hooks when they need them: a change applies from then on.
    ServiceHooks& hooks() { return m_hooks; }
    // The connections to peers; requests still under way end with it.
    PeerNetwork& network() { return m_network; }
    SenderService& sender() { return m_sender; }
    ReceiverService& receiver() { return m_receiver; }
    // The installed listing, or the desktop's empty one.
    AppListing& appListing();

private:
    ServiceHooks m_hooks;
    NoAppListing m_noAppListing;
    // Before the services, so that it outlives everything they started.
    PeerNetwork m_network;
    SenderService m_sender;
    ReceiverService m_receiver;
};

} // namespace dravnel
