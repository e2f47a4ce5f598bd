/*
 * Refuses connecting by address: `done` gets an error at once and no request object is returned.
 */
#include "ui/receiver_actions.h"

namespace dravnel {

QObject* ReceiverActions::connectTo(const QString&, std::function<void(Result<SenderModel>)> done) {
    done(Error{QStringLiteral("Connecting by address is not available here")});
    return nullptr;
}

} // namespace dravnel
