#pragma once

#include "ui/receiver_actions.h"

#include <QObject>
#include <QStringList>

namespace dravnel {

class EngineThread;

// The receiving side as the window reaches it: every operation is posted to the engine's thread,
// every answer comes back on the window's. The objects it hands out to cancel an operation are
// the window's; deleting one stops the engine's operation on the engine's thread.
class EngineReceiverActions : public QObject, public ReceiverActions {
    Q_OBJECT
public:
    explicit EngineReceiverActions(EngineThread& engine, QObject* parent = nullptr);

    QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) override;
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(AccessResult)> done) override;
    void receive(const SenderModel& sender, qint64 code, ShareType type) override;
    void getFile(const QString& name, int index, const SenderModel& sender) override;
    void getFileNames(const SenderModel& sender,
                      std::function<void(std::optional<QStringList>)> done) override;
    void getFolderPaths(const SenderModel& sender,
                        std::function<void(std::optional<QStringList>)> done) override;
    QObject* connectTo(const QString& typed,
                       std::function<void(Result<SenderModel>)> done) override;
    QStringList scanDiagnostics() const override { return m_scanDiagnostics; }
    void prepare(int filesCount) override;
    void cancel(int index) override;
    void leave() override;

private:
    EngineThread& m_engine;
    QStringList m_scanDiagnostics;
};

} // namespace dravnel
