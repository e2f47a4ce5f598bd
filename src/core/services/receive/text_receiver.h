#pragma once

#include "models/sender_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace dravnel {

class PeerNetwork;
class RawTextController;
struct ServiceHooks;

// Receives a text share into the RawTextController it was given. Requests under way are its
// children and end with it.
class TextReceiver : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& reason)>;

    // Talks to senders over `network`, which outlives the receiver.
    TextReceiver(const ServiceHooks& hooks, PeerNetwork& network, RawTextController* rawText,
                 QObject* parent = nullptr);

    // Fetches the shared text into RawTextController; `ok` false when it did not arrive.
    void receiveText(const SenderModel& sender, qint64 code, Done done = {});

Q_SIGNALS:
    // receiveText ended; `reason` says why when `ok` is false.
    void finished(bool ok, const QString& reason);

private:
    const ServiceHooks& m_hooks;
    PeerNetwork& m_network;
    QPointer<RawTextController> m_rawText;
};

} // namespace dravnel
