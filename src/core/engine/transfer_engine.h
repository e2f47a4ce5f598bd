#pragma once

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "services/receive/browser_upload_service.h"
#include "services/transfer_services.h"

namespace dravnel {

// Everything that moves bytes: the sender with its server, the receiver with its downloads and
// history writes, the browser upload page, and the state they write. All of it belongs to the
// thread that built the engine and is only ever touched there: the CLI builds it on its main
// thread; the desktop program on its engine thread (EngineThread), and the window reaches it only
// through queued calls and a copy of its state (StateRelay).
class TransferEngine {
public:
    explicit TransferEngine(ServiceHooks hooks = {});
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    ServiceHooks& hooks() { return services.hooks(); }
    SenderService& sender() { return services.sender(); }
    ReceiverService& receiver() { return services.receiver(); }

    // The state the services write, declared first so that it outlives them.
    PercentageController progress;
    RawTextController rawText;
    ReceiverDataController receivers;

    TransferServices services;
    // "Receive from a browser": the upload page, approved through the same prompt as receivers.
    BrowserUploadService browserUploads{services.hooks()};
};

} // namespace dravnel
