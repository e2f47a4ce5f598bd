#include "ui/receiver_actions.h"

#include "services/file_services.h"
#include "services/sender_discovery.h"

namespace dravnel {

namespace {

class RealReceiverActions : public ReceiverActions {
public:
    QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) override {
        return SkarvelReceiver::scan(std::move(done), parent);
    }
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(AccessResult)> done) override {
        return SkarvelReceiver::isRequestAccepted(sender, std::move(done));
    }
    void receive(const SenderModel& sender, qint64 code, const QString& type) override {
        SkarvelReceiver::receive(sender, code, type);
    }
    void getFile(const QString& name, int index, const SenderModel& sender) override {
        SkarvelReceiver::getFile(name, index, sender);
    }
    void getFileNames(const SenderModel& sender,
                      std::function<void(std::optional<QStringList>)> done) override {
        FileMethods::getFileNames(sender, std::move(done));
    }
};

ReceiverActions* g_installed = nullptr;

} // namespace

ReceiverActions& ReceiverActions::current() {
    static RealReceiverActions real;
    return g_installed ? *g_installed : real;
}

void ReceiverActions::install(ReceiverActions* actions) {
    g_installed = actions;
}

} // namespace dravnel
