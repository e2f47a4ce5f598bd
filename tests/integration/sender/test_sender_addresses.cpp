// A share on several local addresses: each answers with itself, only to requests addressed to
// itself; the approval prompt learns where a request came from.

#include "app_data/app_data.h"
#include "models/share_error_model.h"
#include "sender_fixture.h"
#include "services/send/sender_service.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// Starts a share on two loopback addresses through SenderFixture and checks that each address
// answers with itself and serves only requests whose Host names it. share() places the address
// list in the test hooks, picks one small file and returns the outcome its callback gave. Requests
// go out over RawHttpClient with an explicit Host header, so a case chooses both the address it
// connects to and the address it names. Other cases cover an address that cannot be bound, a taken
// port, the chosen and the stored address, and what the approval request knows about its asker.
const QHostAddress kSecond(QStringLiteral("127.0.0.10"));

// The headers an access request needs: a receiver name, an os and an avatar.
QList<QByteArray> accessHeaders(const QByteArray& name) {
    return {"receiver-name: " + name, "os: linux", "avatar: [1]"};
}

} // namespace

class TestSenderAddresses : public QObject {
    Q_OBJECT

    std::unique_ptr<SenderFixture> f;

    QByteArray hostOf(const QHostAddress& address) const {
        return address.toString().toUtf8() + ':' + QByteArray::number(f->port());
    }

    // Connects to address but names host freely, so the two can differ; nullopt when the
    // connection fails, with 30 s allowed for the answer.
    std::optional<RawHttpResponse> getOn(const QHostAddress& address, const QByteArray& target,
                                         const QByteArray& host,
                                         const QList<QByteArray>& lines = {}) {
        RawHttpClient client;
        if (!client.connectTo(address, f->port()))
            return std::nullopt;
        client.get(target, host, lines);
        return client.readResponse(30000);
    }

    // The outcome is read as soon as share returns, which holds because the callback runs during
    // the call, as sharingTellsThatItStarted checks.
    ShareError share(const QStringList& addresses) {
        f->services->hooks().testAddresses = addresses;
        f->picker.paths = {f->makeFile("a.txt", QByteArray("alpha"))};
        ShareError outcome;
        // No apps list, and false for a file share rather than text.
        f->sender().share({}, false, [&outcome](const ShareError& error) { outcome = error; });
        return outcome;
    }

private Q_SLOTS:
    // A fresh fixture for each case, so hooks, sender and server never carry over.
    void init() { f = std::make_unique<SenderFixture>(); }
    void cleanup() { f.reset(); }

    void everyAddressAnswersWithItself() {
        QCOMPARE(share({SenderFixture::kAddress.toString(), kSecond.toString()}),
                 ShareError::started());
        QCOMPARE(f->sender().serverAddresses(),
                 (QStringList{SenderFixture::kAddress.toString(), kSecond.toString()}));
        // The QR code shows the first.
        QCOMPARE(f->sender().skarvelURL(),
                 QStringLiteral("http://127.0.0.9:%1/dravnel-server").arg(f->port()));

        const auto first = getOn(SenderFixture::kAddress, "/dravnel-server", f->hostHeader());
        const auto second = getOn(kSecond, "/dravnel-server", hostOf(kSecond));
        QVERIFY(first && second);
        // Each answer's "ip" field is the address that received the request.
        QVERIFY(first->body.startsWith("{\"ip\":\"127.0.0.9\","));
        QVERIFY(second->body.startsWith("{\"ip\":\"127.0.0.10\","));
        // Apart from "ip", the answers are the same.
        QCOMPARE(QByteArray(second->body).replace("127.0.0.10", "127.0.0.9"), first->body);
        QCOMPARE(second->statusLine, first->statusLine);
    }

    // The port is known only once the share has started, so the rows carry PORT and the case
    // replaces it.
    void anAddressAnswersOnlyRequestsAddressedToIt_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("served");
        QTest::newRow("its own address") << QByteArray("127.0.0.10:PORT") << true;
        QTest::newRow("the other address") << QByteArray("127.0.0.9:PORT") << false;
        QTest::newRow("an address not served") << QByteArray("127.0.0.11:PORT") << false;
    }
    void anAddressAnswersOnlyRequestsAddressedToIt() {
        QFETCH(QByteArray, host);
        QFETCH(bool, served);
        QCOMPARE(share({SenderFixture::kAddress.toString(), kSecond.toString()}),
                 ShareError::started());
        host.replace("PORT", QByteArray::number(f->port()));
        // Every row connects to the second address; only the Host that names that same address
        // gets the path list.
        const auto answer = getOn(kSecond, "/getpaths", host);
        QVERIFY(answer);
        QCOMPARE(answer->body.startsWith("{\"paths\":["), served);
    }

    // Only the listed addresses are bound: a third loopback address refuses the connection within
    // 2 s.
    void noOtherAddressIsListenedOn() {
        QCOMPARE(share({SenderFixture::kAddress.toString(), kSecond.toString()}),
                 ShareError::started());
        RawHttpClient client;
        QVERIFY(!client.connectTo(QHostAddress(QStringLiteral("127.0.0.11")), f->port(), 2000));
    }

    // The second address's port is taken before sharing, so only that address fails to bind; the
    // share still starts on the first and says why in one notice.
    void anAddressThatCannotBeBoundIsLeftOut() {
        QTcpServer occupant;
        QVERIFY(occupant.listen(kSecond, f->port()));
        // The spy is made before share, since the notice is emitted during the call.
        QSignalSpy notices(&f->sender(), &SenderService::notice);
        QCOMPARE(share({SenderFixture::kAddress.toString(), kSecond.toString()}),
                 ShareError::started());
        QCOMPARE(f->sender().serverAddresses(), QStringList{SenderFixture::kAddress.toString()});
        QCOMPARE(notices.count(), 1);
        QVERIFY(
            notices.at(0).at(0).toString().startsWith(QStringLiteral("Not sharing on 127.0.0.10")));
    }

    // When the only address is taken, the share fails with a "server" error that names the port
    // and the address.
    void aTakenPortIsNamedWithItsAddress() {
        QTcpServer occupant;
        QVERIFY(occupant.listen(SenderFixture::kAddress, f->port()));
        const ShareError error = share({SenderFixture::kAddress.toString()});
        QCOMPARE(error.type, QStringLiteral("server"));
        QCOMPARE(error.errMsg, QStringLiteral("Port %1 is already in use on 127.0.0.9: another "
                                              "copy of Dravnel may be sharing, or another "
                                              "program uses it.")
                                   .arg(f->port()));
    }

    // The chosen address becomes the first served one, and the sender reports it as its address.
    void theChosenAddressComesFirst() {
        f->services->hooks().chosenAddress = kSecond.toString();
        QCOMPARE(share({SenderFixture::kAddress.toString(), kSecond.toString()}),
                 ShareError::started());
        QCOMPARE(f->sender().serverAddress(), kSecond.toString());
        QCOMPARE(f->sender().serverAddresses().first(), kSecond.toString());
    }

    // A stored address that no longer exists on this computer gives way to the first available
    // one, and a notice names both.
    void aStoredAddressThatIsGoneFallsBack() {
        QVERIFY(app_data::setShareAddress(QStringLiteral("192.168.250.250")));
        QSignalSpy notices(&f->sender(), &SenderService::notice);
        QCOMPARE(share({SenderFixture::kAddress.toString()}), ShareError::started());
        QCOMPARE(f->sender().serverAddress(), SenderFixture::kAddress.toString());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(),
                 QStringLiteral("The chosen address 192.168.250.250 is no longer on this "
                                "computer; sharing on 127.0.0.9 instead."));
    }

    void thePromptLearnsWhoAsksAndForWhat_data() {
        QTest::addColumn<bool>("isRawText");
        QTest::addColumn<QString>("what");
        QTest::newRow("files") << false << "files";
        QTest::newRow("text") << true << "text";
    }
    void thePromptLearnsWhoAsksAndForWhat() {
        QFETCH(bool, isRawText);
        QFETCH(QString, what);
        f->services->hooks().testAddresses =
            QStringList{SenderFixture::kAddress.toString(), kSecond.toString()};
        ShareError outcome;
        if (isRawText) {
            f->sender().setSharedText(QStringLiteral("hi"));
            f->sender().share({}, true, [&outcome](const ShareError& e) { outcome = e; });
        } else {
            f->picker.paths = {f->makeFile("a.txt", QByteArray("alpha"))};
            f->sender().share({}, false, [&outcome](const ShareError& e) { outcome = e; });
        }
        QCOMPARE(outcome, ShareError::started());
        RawHttpClient client;
        QVERIFY(
            client.connectTo(kSecond, f->port(), 5000, QHostAddress(QStringLiteral("127.0.0.33"))));
        client.get("/get-code", hostOf(kSecond), accessHeaders("Bob"));
        // The fixture's prompt collects each approval request; the case waits until one has
        // arrived.
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        const ApprovalRequestPtr request = f->prompt.requests.front();
        QCOMPARE(request->receiverAddress(), QStringLiteral("127.0.0.33"));
        QCOMPARE(request->whatIsShared(), what);
        // Denying it sends the standard refusal back on the waiting connection.
        request->answer(false);
        QCOMPARE(client.readResponse()->body, QByteArray("{\"code\":-1,\"accepted\":false}"));
    }
};

// A core application without a GUI supplies the event loop the server and QSignalSpy need.
QTEST_GUILESS_MAIN(TestSenderAddresses)
#include "test_sender_addresses.moc"
