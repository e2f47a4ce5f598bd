/*
 * Builds a sending side for integration tests: it installs a fake platform rooted in a temporary
 * folder, runs start-up, and seeds the store with a user name and avatar. It then takes a free
 * port and builds the transfer services with the scripted prompt and picker, recording the
 * sender's signals in `events`. The helpers write test files and send single HTTP requests to the
 * sender on `kAddress` and that port.
 */
#include "sender_fixture.h"

#include "app_data/app_data.h"
#include "controllers/receiver_data_controller.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/program_state.h"
#include "support/test_store.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

namespace dravnel::test {

const QHostAddress SenderFixture::kAddress(QStringLiteral("127.0.0.9"));

SenderFixture::SenderFixture() {
    platform = &FakePlatform::install(root.path());
    platform->host = QStringLiteral("sender-machine");
    if (const Result<startup::Started> started = startup::run(); !started)
        qFatal("start-up failed: %s", qPrintable(started.error()));
    store::Box& box = store::Store::box(app_data::kBoxName);
    put(box, QStringLiteral("username"), QStringLiteral("Ann Sender"));
    put(box, QStringLiteral("avatarPath"), QStringLiteral("assets/test/avatar.png"));

    // Listening on port 0 lets the system pick a free port; the probe is closed at once so the
    // services can listen on that port themselves.
    QTcpServer probe;
    probe.listen(kAddress, 0);
    m_port = probe.serverPort();
    probe.close();

    ServiceHooks hooks;
    hooks.approvalPrompt = &prompt;
    hooks.filePicker = &picker;
    hooks.testAddresses = QStringList{kAddress.toString()};
    hooks.testPort = m_port;
    services =
        std::make_unique<TransferServices>(hooks, StateHolders{nullptr, nullptr, &receivers});
    SenderService& sender = services->sender();
    // With the sender as context object, Qt drops each of these connections when the sender is
    // destroyed.
    QObject::connect(&sender, &SenderService::shareStarted, &sender,
                     [this] { events << QStringLiteral("started"); });
    QObject::connect(&sender, &SenderService::shareFailed, &sender,
                     [this](const QString& why) { events << QStringLiteral("failed:") + why; });
    QObject::connect(&sender, &SenderService::notice, &sender,
                     [this](const QString& text) { events << QStringLiteral("notice:") + text; });
}

SenderFixture::~SenderFixture() {
    // Services go first, explicitly, so their servers stop before program state is reset; left to
    // member order, they would outlive this body.
    services.reset();
    resetProgramState();
}

// One random byte per position, so `size` 0 yields an empty file.
QString SenderFixture::makeFile(const QString& name, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return makeFile(name, bytes);
}

QString SenderFixture::makeFile(const QString& name, const QByteArray& content) {
    const QString path = root.filePath(name);
    QFile file(path);
    // A failed open or a short write aborts the whole test run rather than leaving a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray SenderFixture::hostHeader() const {
    return kAddress.toString().toUtf8() + ':' + QByteArray::number(m_port);
}

std::unique_ptr<RawHttpClient> SenderFixture::connect() {
    auto client = std::make_unique<RawHttpClient>();
    // A refused connection yields null, which `get` turns into `std::nullopt`.
    if (!client->connectTo(kAddress, m_port))
        return nullptr;
    return client;
}

std::optional<RawHttpResponse> SenderFixture::get(const QByteArray& target,
                                                  const QList<QByteArray>& headerLines,
                                                  std::optional<QByteArray> host) {
    auto client = connect();
    if (!client)
        return std::nullopt;
    // Without `host`, the real address and port are sent; a test can pass its own value to send a
    // different Host line.
    client->get(target, host.value_or(hostHeader()), headerLines);
    return client->readResponse(30000);
}

} // namespace dravnel::test
