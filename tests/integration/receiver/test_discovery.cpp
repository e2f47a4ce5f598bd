// Discovery against real sockets on loopback: senders and impostors listen on addresses of a
// random 127.a.b network, and the scan runs over that network through the address seam.
#include "fake_sender.h"
#include "services/receive/scan_diagnostics.h"
#include "services/receive/sender_discovery.h"
#include "services/receive/sender_probe.h"
#include "services/transfer_services.h"
#include "support/fake_platform.h"
#include "support/temp_home.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace dravnel;
using namespace dravnel::test;

namespace {
// Upper bound for one scan or connect to finish; scan() treats overrunning it as fatal and the
// QTRY waits fail on it, so a hung discovery ends the run instead of stalling it.
constexpr int kScanWaitMs = 30000;
} // namespace

// init() gives each test function a fresh random 127.a.b prefix, and cleanup() destroys the fakes
// it started, so listeners left by one test cannot answer the scan of the next.
class TestDiscovery : public QObject {
    Q_OBJECT

private:
    // Network part of the test's addresses, such as 127.a.b, with no trailing dot; at() and host()
    // append "." and the host number.
    QString m_prefix;
    // Chosen once in initTestCase and shared by every fake and every scan, so the discovery and
    // the fakes always meet on the same port.
    quint16 m_port = 0;
    // Built with the test port hook, so receiver() probes and connects on m_port; cleanupTestCase
    // resets it.
    std::unique_ptr<TransferServices> m_services;
    // Owns every fake started by the current test; cleanup() clears it, which closes their
    // listeners.
    std::vector<std::unique_ptr<FakeSender>> m_hosts;

    QString at(int host) const { return m_prefix + QLatin1Char('.') + QString::number(host); }

    // Fails the whole run if the address cannot be bound, since every later assertion assumes the
    // host is reachable. The returned pointer is owned by m_hosts and stays valid until cleanup().
    FakeSender* host(int number, const QString& prefix = {}) {
        auto fake = std::make_unique<FakeSender>();
        const QString address =
            (prefix.isEmpty() ? m_prefix : prefix) + QLatin1Char('.') + QString::number(number);
        if (!fake->listen(address, m_port))
            qFatal("cannot listen on %s:%u", qPrintable(address), m_port);
        m_hosts.push_back(std::move(fake));
        return m_hosts.back().get();
    }

    // A host on the current network that answers as a sender under the given name.
    FakeSender* sender(int number, const QString& name = QStringLiteral("alice")) {
        FakeSender* fake = host(number);
        fake->actAsSender(name);
        return fake;
    }

    // Runs one SenderDiscovery to completion by waiting on its finished signal. A maxInFlight of 0
    // keeps the discovery's own limit. The report is copied out before the discovery is destroyed
    // on return.
    QList<SenderModel> scan(const QStringList& addresses, int maxInFlight = 0,
                            ScanReport* report = nullptr) {
        SenderDiscovery discovery(m_services->network(), m_port);
        if (maxInFlight > 0)
            discovery.setMaxProbesInFlight(maxInFlight);
        // The spy is attached before start() so the finished emission is recorded.
        QSignalSpy finished(&discovery, &SenderDiscovery::finished);
        discovery.start(addresses);
        if (!finished.wait(kScanWaitMs))
            qFatal("the scan did not finish");
        if (report)
            *report = discovery.report();
        return discovery.senders();
    }

    // Keeps the order of the found senders, so tests compare ordering too; a sender without ip
    // shows as an empty string.
    static QStringList addressesOf(const QList<SenderModel>& senders) {
        QStringList result;
        for (const SenderModel& sender : senders)
            result.append(sender.ip.value_or(QString()));
        return result;
    }

private Q_SLOTS:
    // Port 0 makes the system pick a free port. The QTcpServer closes when it leaves scope at the
    // end of this function, so the fakes can then bind that number on their 127.a.b addresses.
    void initTestCase() {
        // Any free port will do; the scan is pointed at it through the port seam.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        ServiceHooks hooks;
        hooks.testPort = m_port;
        m_services = std::make_unique<TransferServices>(hooks);
    }

    void cleanupTestCase() { m_services.reset(); }

    void init() { m_prefix = randomLoopbackPrefix(); }
    void cleanup() { m_hosts.clear(); }

    // networkPrefixes drops the last octet of each address, keeping input order and duplicates; an
    // empty list gives an empty list.
    void netAddressDropsTheHostNumber_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("prefixes");
        QTest::newRow("one") << QStringList{"192.168.1.7"} << QStringList{"192.168.1"};
        QTest::newRow("order and duplicates kept")
            << QStringList{"192.168.5.3", "192.168.1.7", "192.168.5.9"}
            << QStringList{"192.168.5", "192.168.1", "192.168.5"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void netAddressDropsTheHostNumber() {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, prefixes);
        QCOMPARE(networkPrefixes(addresses), prefixes);
    }

    void probeReportsOnlyAcceptedConnections() {
        host(9);
        // The outer optional records whether the callback ran, the inner one whether it reported a
        // hit.
        std::optional<std::optional<ProbeHit>> open, closed;
        m_services->receiver().probe(at(9), [&](std::optional<ProbeHit> hit) { open = hit; });
        m_services->receiver().probe(at(10), [&](std::optional<ProbeHit> hit) { closed = hit; });
        // Waits until both callbacks have run: at(9) has a listener, at(10) has none.
        QTRY_VERIFY_WITH_TIMEOUT(open && closed, 10000);
        QVERIFY(*open);
        QCOMPARE((*open)->host, at(9));
        QCOMPARE((*open)->port, m_port);
        QVERIFY(!*closed);
    }

    // Hosts 1 and 255 act as senders yet are not found. Scanning from at(77) covers the whole /24
    // around that address, not only host 77.
    void hostNumbersTwoTo254AreProbed() {
        sender(1);
        sender(2);
        sender(254);
        sender(255);
        QCOMPARE(addressesOf(scan({at(77)})), (QStringList{at(2), at(254)}));
    }

    void sendersComeInHostNumberOrder() {
        sender(20, QStringLiteral("twenty"));
        sender(7, QStringLiteral("seven"));
        // The fakes start as 20 then 7, but results come back as 7 then 20, with the sender's name
        // in host.
        const auto found = scan({at(1)});
        QCOMPARE(addressesOf(found), (QStringList{at(7), at(20)}));
        QCOMPARE(found[0].host, QStringLiteral("seven"));
    }

    // Results sort by host number across networks: 3, 4, 5, 5. On the tie at host 5 the first
    // network listed, m_prefix, comes first.
    void twoNetworksAreSortedByHostThenNetwork() {
        const QString other = randomLoopbackPrefix();
        // Drawing the same prefix twice would make two fakes bind the same address.
        if (other == m_prefix)
            QSKIP("drew the same network twice");
        host(5, other)->actAsSender(QStringLiteral("other five"));
        sender(5);
        sender(3);
        host(4, other)->actAsSender(QStringLiteral("other four"));
        const auto found = scan({at(1), other + QStringLiteral(".1")});
        QCOMPARE(addressesOf(found), (QStringList{at(3), other + QStringLiteral(".4"), at(5),
                                                  other + QStringLiteral(".5")}));
    }

    // Each row is an answer on /dravnel-server that must get host 30 left out. %IP% and %PORT% are
    // later set to the host's own address and the test port, so only the field each row names is
    // wrong.
    void hostsThatAreNoSendersAreLeftOut_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not JSON") << QByteArray("hello, this is a printer");
        QTest::newRow("JSON array") << QByteArray("[1,2,3]");
        QTest::newRow("port as text") << QByteArray("{\"ip\":\"%IP%\",\"port\":\"4040\"}");
        QTest::newRow("files-count as real")
            << QByteArray("{\"ip\":\"%IP%\",\"port\":%PORT%,\"files-count\":1.5}");
        QTest::newRow("avatar not bytes")
            << QByteArray("{\"ip\":\"%IP%\",\"port\":%PORT%,\"avatar\":\"png\"}");
        QTest::newRow("another address")
            << QByteArray("{\"ip\":\"10.1.2.3\",\"port\":%PORT%,\"files-count\":1}");
        QTest::newRow("no address") << QByteArray("{\"port\":%PORT%,\"files-count\":1}");
        QTest::newRow("negative file count")
            << QByteArray("{\"ip\":\"%IP%\",\"port\":%PORT%,\"files-count\":-1}");
        QTest::newRow("absurd file count")
            << QByteArray("{\"ip\":\"%IP%\",\"port\":%PORT%,\"files-count\":4000000000}");
        // 100000 nested brackets inside the host field.
        QTest::newRow("deep nesting") << QByteArray("{\"ip\":\"%IP%\",\"port\":%PORT%,\"host\":") +
                                             QByteArray(100000, '[') + QByteArray(100000, ']') +
                                             "}";
    }
    void hostsThatAreNoSendersAreLeftOut() {
        QFETCH(QByteArray, answer);
        answer.replace("%IP%", at(30).toUtf8()).replace("%PORT%", QByteArray::number(m_port));
        host(30)->onText("/dravnel-server", answer);
        // Host 31 shows that the scan still finishes and still reports the good sender next to the
        // bad answer.
        sender(31);
        QCOMPARE(addressesOf(scan({at(1)})), QStringList{at(31)});
    }

    void aHostSpeakingNoHttpIsLeftOut() {
        // Answers the connection with a non-HTTP banner line.
        host(40)->answerRaw("SSH-2.0-OpenSSH_9.2\r\n");
        sender(41);
        QCOMPARE(addressesOf(scan({at(1)})), QStringList{at(41)});
    }

    void aSilentHostDoesNotHoldTheScan() {
        host(50)->neverAnswer();
        sender(60);
        // The wait in scan() would fail the test if the silent host held the scan.
        QCOMPARE(addressesOf(scan({at(1)})), QStringList{at(60)});
    }

    // The silent hosts are 10 to 30 except 20, which is a sender, so there are twenty of them.
    void silentHostsWaitSideBySide() {
        // Twenty hosts that accept and never answer, around three senders: one after another
        // they would hold the scan for a minute; side by side, for one information time-out.
        for (int number = 10; number <= 30; ++number) {
            if (number != 20)
                host(number)->neverAnswer();
        }
        sender(9, QStringLiteral("nine"));
        sender(20, QStringLiteral("twenty"));
        sender(31, QStringLiteral("thirty-one"));
        QElapsedTimer clock;
        clock.start();
        ScanReport report;
        const auto found = scan({at(1)}, 0, &report);
        const qint64 took = clock.elapsed();
        QCOMPARE(addressesOf(found), (QStringList{at(9), at(20), at(31)}));
        // One probe time-out plus two information time-outs: well under the twenty information
        // time-outs that waiting on them one after another would cost.
        const qint64 bound =
            SenderDiscovery::kProbeTimeoutMs + 2 * SenderDiscovery::kInformationTimeoutMs;
        QVERIFY2(took < bound, qPrintable(QStringLiteral("the scan took %1 ms").arg(took)));
        // 23 = 20 silent hosts + 3 senders. Rejections are listed in host order, from 10 to 30,
        // each with NoAnswer.
        QCOMPARE(report.accepted, 23);
        QCOMPARE(report.rejected.size(), 20);
        QCOMPARE(report.rejected.first().host, at(10));
        QCOMPARE(report.rejected.last().host, at(30));
        for (const ScanReport::Rejected& rejected : report.rejected)
            QCOMPARE(rejected.verdict, HostVerdict::NoAnswer);
    }

    // One host per verdict: 30 names an address not its own (InvalidAnswer, as the "another
    // address" row above), 31 speaks no HTTP (NotASender), 32 never answers (NoAnswer). The report
    // lists them in host order.
    void theReportSaysWhyHostsWereLeftOut() {
        host(30)->onText("/dravnel-server", QByteArray("{\"ip\":\"10.1.2.3\",\"port\":1}"));
        host(31)->answerRaw("SSH-2.0-OpenSSH_9.2\r\n");
        host(32)->neverAnswer();
        ScanReport report;
        QVERIFY(scan({at(1)}, 0, &report).isEmpty());
        QCOMPARE(report.networks, QStringList{m_prefix + QStringLiteral(".0/24")});
        QCOMPARE(report.accepted, 3);
        QCOMPARE(report.rejected.size(), 3);
        QCOMPARE(report.rejected[0].verdict, HostVerdict::InvalidAnswer);
        QCOMPARE(report.rejected[1].verdict, HostVerdict::NotASender);
        QCOMPARE(report.rejected[2].verdict, HostVerdict::NoAnswer);

        // The 4040 passed here only appears in the text; the fakes themselves listen on m_port.
        const QStringList lines = scanDiagnostics(report, {at(1)}, {at(1)}, 4040);
        QCOMPARE(lines.at(0),
                 QStringLiteral("Scanned %1.0/24 (hosts 2 to 254) on port 4040.").arg(m_prefix));
        QCOMPARE(lines.at(1), QStringLiteral("3 host(s) accepted a connection on port 4040:"));
        QVERIFY2(lines.at(2).startsWith(at(30) + QStringLiteral(": an invalid answer (")),
                 qPrintable(lines.at(2)));
        QVERIFY2(lines.at(3).startsWith(at(31) + QStringLiteral(": not a Dravnel sender")),
                 qPrintable(lines.at(3)));
        QCOMPARE(lines.at(4), at(32) + QStringLiteral(": no answer within 3 s"));
        QVERIFY(lines.last().contains(QStringLiteral("\"Connect by address\"")));
    }

    // No fake is started, so no host accepts; the diagnostics then have three lines, the second
    // pointing at the sender's firewall.
    void aScanWhereNobodyAcceptedBlamesTheFirewall() {
        ScanReport report;
        QVERIFY(scan({at(1)}, 0, &report).isEmpty());
        QCOMPARE(report.accepted, 0);
        const QStringList lines = scanDiagnostics(report, {at(1)}, {at(1)}, 4040);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), QStringLiteral("No host accepted a connection on port 4040: the "
                                             "sender's firewall must allow incoming TCP port "
                                             "4040."));
    }

    // With an empty report and no scanned address, the first line names the computer's addresses
    // from the third argument, or says it has none.
    void withoutAPrivateAddressTheComputersAddressesAreNamed() {
        const QStringList lines = scanDiagnostics(
            {}, {}, {QStringLiteral("203.0.113.5"), QStringLiteral("fd00::5")}, 4040);
        QVERIFY2(lines.first().contains(QStringLiteral("this computer has only 203.0.113.5, "
                                                       "fd00::5")),
                 qPrintable(lines.first()));
        QVERIFY(scanDiagnostics({}, {}, {}, 4040)
                    .first()
                    .contains(QStringLiteral("this computer has no network address")));
    }

    // Both the typed address:port form and the QR code URL form must reach the sender.
    void connectByAddressReachesAnyHostNumber_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("address and port") << "%1:%2";
        QTest::newRow("QR code URL") << "http://%1:%2/dravnel-server";
    }
    void connectByAddressReachesAnyHostNumber() {
        QFETCH(QString, form);
        // Host 1 is outside the scanned range 2 to 254, but connecting by address still reaches
        // it.
        sender(1, QStringLiteral("hotspot"));
        std::optional<Result<SenderModel>> got;
        m_services->receiver().connectTo(form.arg(at(1)).arg(m_port),
                                         [&](Result<SenderModel> sender) { got = sender; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kScanWaitMs);
        QVERIFY2(*got, qPrintable(*got ? QString() : got->error()));
        QCOMPARE((*got)->ip, at(1));
        QCOMPARE((*got)->host, QStringLiteral("hotspot"));
    }

    // Each row sets what sits at host 44 and the start of the expected error, with %1 filled with
    // the typed text.
    void connectByAddressExplainsWhatIsThere_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing listening") << "none"
                                           << "%1 is not a Dravnel sender (";
        QTest::newRow("another service") << "ssh"
                                         << "%1 is not a Dravnel sender (";
        QTest::newRow("silent") << "silent"
                                << "No answer from %1 within 3 s";
        QTest::newRow("public address") << "public"
                                        << "%1 is not on a local network";
    }
    void connectByAddressExplainsWhatIsThere() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // By default nothing listens on host 44; the "public" row swaps the text for an address
        // outside the local ranges.
        QString typed = at(44) + QLatin1Char(':') + QString::number(m_port);
        if (what == QLatin1String("ssh"))
            host(44)->answerRaw("SSH-2.0-OpenSSH_9.2\r\n");
        else if (what == QLatin1String("silent"))
            host(44)->neverAnswer();
        else if (what == QLatin1String("public"))
            typed = QStringLiteral("93.184.216.34");
        std::optional<Result<SenderModel>> got;
        QElapsedTimer clock;
        clock.start();
        m_services->receiver().connectTo(typed, [&](Result<SenderModel> sender) { got = sender; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kScanWaitMs);
        QVERIFY(!*got);
        QVERIFY2(got->error().contains(message.arg(typed)), qPrintable(got->error()));
        // Within the information request's bound, whatever is at the other end.
        QVERIFY(clock.elapsed() < SenderDiscovery::kInformationTimeoutMs + 2000);
    }

    // Limiting the scan to 3 probes in flight still reaches both host 2 and host 200.
    void fewProbesInFlightStillCoverEveryHost() {
        sender(2);
        sender(200);
        QCOMPARE(addressesOf(scan({at(1)}, 3)), (QStringList{at(2), at(200)}));
    }

    // An empty address list finishes with no senders.
    void noLocalAddressMeansNoSenders() { QVERIFY(scan({}).isEmpty()); }

    void scanUsesTheLocalAddresses() {
        sender(8);
        // receiver().scan() reads its addresses from this hook; host 99 places the scan on the
        // test's network.
        m_services->hooks().testAddresses = QStringList{at(99)};
        std::optional<QList<SenderModel>> found;
        m_services->receiver().scan([&](QList<SenderModel> senders) { found = senders; });
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), kScanWaitMs);
        // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the hook set for later tests.
        m_services->hooks().testAddresses.reset();
        QCOMPARE(addressesOf(*found), QStringList{at(8)});
        // The avatar and file count come from the fake sender's answer, showing the fields are
        // passed through.
        QCOMPARE(found->first().avatar, QByteArray("\x89\x50"));
        QCOMPARE(found->first().filesCount, 1);
    }

    // Host 70 accepts and never answers, so the scan is still pending when the discovery is
    // destroyed.
    void abortingAScanStopsIt() {
        FakeSender* silent = host(70);
        silent->neverAnswer();
        auto* discovery = new SenderDiscovery(m_services->network(), m_port);
        QSignalSpy finished(discovery, &SenderDiscovery::finished);
        discovery->start({at(1)});
        // The probe has been answered and the information request is waiting on host 70.
        QTRY_VERIFY_WITH_TIMEOUT(
            silent->acceptedConnections() == 2 && silent->openConnections() == 1, kScanWaitMs);
        // Deleting the discovery is the abort; finished must never be emitted afterwards.
        delete discovery;
        // The request ends with the scan: its connection is closed.
        QTRY_COMPARE_WITH_TIMEOUT(silent->openConnections(), 0, kScanWaitMs);
        QCOMPARE(finished.count(), 0);
    }
};

// Runs without a GUI application; the sockets and timers in these tests still need the event loop
// it starts.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "test_discovery.moc"
