#pragma once

#include "models/sender_model.h"
#include "services/skarvel_receiver.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace dravnel {

// What the Receive and Progress pages ask of the receiving side. The program uses the real
// services (SkarvelReceiver, FileMethods); the views' tests install a scripted stand-in.
class ReceiverActions {
public:
    using AccessResult = std::variant<AccessAnswer, QString>;

    virtual ~ReceiverActions() = default;

    // Scans the local networks; `done` gets the senders found. Deleting the returned object
    // (owned by `parent`) aborts the scan.
    virtual QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) = 0;
    // Asks `sender` for access. Deleting the returned object (when there is one) drops the
    // request: `done` is then never called.
    virtual QObject* isRequestAccepted(const SenderModel& sender,
                                       std::function<void(AccessResult)> done) = 0;
    virtual void receive(const SenderModel& sender, qint64 code, const QString& type) = 0;
    virtual void getFile(const QString& name, int index, const SenderModel& sender) = 0;
    virtual void getFileNames(const SenderModel& sender,
                              std::function<void(std::optional<QStringList>)> done) = 0;

    // The installed actions: the real ones unless a test installed others.
    static ReceiverActions& current();
    // Installs `actions` (not owned); nullptr brings the real ones back.
    static void install(ReceiverActions* actions);
};

} // namespace dravnel
