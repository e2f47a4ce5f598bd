#pragma once

#include "controllers/receiver_data_controller.h"
#include "services/access/approval_prompt.h"
#include "services/files/file_picker.h"
#include "services/transfer_services.h"
#include "support/fake_platform.h"
#include "support/raw_http_client.h"
#include "support/temp_home.h"

#include <QHostAddress>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace dravnel::test {

// Approval by script: every request is kept for the test to answer.
class ScriptedPrompt : public ApprovalPrompt {
public:
    void ask(const ApprovalRequestPtr& request) override { requests.push_back(request); }
    std::vector<ApprovalRequestPtr> requests;
};

class ListPicker : public FilePicker {
public:
    void pickFiles(std::function<void(QStringList)> done) override { done(paths); }
    QStringList paths;
};

// A sending side on 127.0.0.9 and a free port, with its own home, store and avatar.
class SenderFixture {
public:
    static const QHostAddress kAddress;

    SenderFixture();
    ~SenderFixture();

    // Writes a file of `size` pseudo-random bytes (or `content`) into the fixture's folder.
    QString makeFile(const QString& name, qint64 size);
    QString makeFile(const QString& name, const QByteArray& content);

    quint16 port() const { return m_port; }
    QByteArray hostHeader() const;

    // One request on a fresh connection, the answer as it came.
    std::optional<RawHttpResponse> get(const QByteArray& target,
                                       const QList<QByteArray>& headerLines = {},
                                       std::optional<QByteArray> host = std::nullopt);
    std::unique_ptr<RawHttpClient> connect();
    SenderService& sender() { return services->sender(); }

    TempHome home;
    QTemporaryDir root;
    FakePlatform* platform = nullptr;
    ScriptedPrompt prompt;
    ListPicker picker;
    ReceiverDataController receivers;
    // Built last, with the hooks above, sharing on kAddress and a free port.
    std::unique_ptr<TransferServices> services;
    // What the sender told whoever listens, in order: "started", "failed:<why>",
    // "notice:<text>".
    QStringList events;

private:
    quint16 m_port = 0;
};

} // namespace dravnel::test
