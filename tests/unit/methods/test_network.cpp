// Which local addresses a share serves on and a scan starts from, and in which order.
#include "methods/network.h"
#include "support/fake_platform.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace dravnel;

namespace {

// "name=address" pairs, interfaces in the order the system would list them.
QList<InterfaceAddress> interfaces(const QStringList& entries) {
    QList<InterfaceAddress> result;
    for (const QString& entry : entries) {
        // Splits at '=', so part 0 is the interface name and part 1 the address; the IPv6 entries
        // use ':' and contain no '='.
        const QStringList parts = entry.split(QLatin1Char('='));
        result.append({parts.at(0), QHostAddress(parts.at(1))});
    }
    return result;
}

} // namespace

class TestNetwork : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

private Q_SLOTS:
    // Together the rows fix the ranking: 192.168 addresses first, then 10, then 172.16/12. Each
    // group keeps interface order, and bridge interfaces count only when no other address exists.
    void candidates_data() {
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one home network")
            << QStringList{"wlan0=192.168.1.7"} << QStringList{"192.168.1.7"};
        QTest::newRow("192.168 in interface order")
            << QStringList{"eth0=192.168.5.3", "wlan0=192.168.1.7"}
            << QStringList{"192.168.5.3", "192.168.1.7"};
        QTest::newRow("192.168, then 10, then 172.16/12")
            << QStringList{"eth0=172.20.1.2", "eth1=10.20.0.5", "wlan0=192.168.1.7"}
            << QStringList{"192.168.1.7", "10.20.0.5", "172.20.1.2"};
        QTest::newRow("an office network alone")
            << QStringList{"eth0=10.20.0.5"} << QStringList{"10.20.0.5"};
        QTest::newRow("172 outside /12 and public addresses are no candidates")
            << QStringList{"eth0=172.32.0.1", "eth1=8.8.8.8", "eth2=172.15.9.9", "eth3=172.31.0.4"}
            << QStringList{"172.31.0.4"};
        QTest::newRow("a bridge listed first goes when a real network exists")
            << QStringList{"virbr0=192.168.122.1", "eth0=192.168.66.10"}
            << QStringList{"192.168.66.10"};
        // veth9 carries a 10 address yet is dropped along with docker0 and br-1a2b, so the
        // interface name counts here and not only the address.
        QTest::newRow("container bridges never beat a 10 network")
            << QStringList{"docker0=172.17.0.1", "br-1a2b=192.168.49.1", "veth9=10.9.9.9",
                           "enp3s0=10.1.2.3"}
            << QStringList{"10.1.2.3"};
        // In the bridge-only fallback the class order still holds: both 192.168 bridges in
        // interface order, then 172.17.0.1.
        QTest::newRow("bridges only when nothing else exists")
            << QStringList{"docker0=172.17.0.1", "virbr0=192.168.122.1", "vboxnet0=192.168.56.1"}
            << QStringList{"192.168.122.1", "192.168.56.1", "172.17.0.1"};
        // 169.254 is the IPv4 link-local block, and fd00::5 is an IPv6 unique local address;
        // neither counts.
        QTest::newRow("IPv6, loopback and link-local never")
            << QStringList{"lo=127.0.0.1", "eth0=fe80::1", "eth0=169.254.3.4", "eth0=fd00::5"}
            << QStringList{};
        // The same address on an alias interface appears once.
        QTest::newRow("duplicates once")
            << QStringList{"eth0=192.168.1.7", "eth0:1=192.168.1.7"} << QStringList{"192.168.1.7"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void candidates() {
        QFETCH(QStringList, system);
        QFETCH(QStringList, expected);
        QCOMPARE(methods::candidateAddresses(interfaces(system)), expected);
    }

    void getIPAsksThePlatform() {
        // The fake's address list is filled only after installing, so the calls below read it at
        // call time.
        test::FakePlatform& platform = test::FakePlatform::install(m_root.path());
        platform.addresses = interfaces(
            {"virbr0=192.168.122.1", "eth0=10.0.0.4", "wlan0=192.168.0.3", "eth1=203.0.113.5"});
        QCOMPARE(methods::getIP(), (QStringList{"192.168.0.3", "10.0.0.4"}));
        QCOMPARE(methods::allAddresses(),
                 (QStringList{"192.168.122.1", "10.0.0.4", "192.168.0.3", "203.0.113.5"}));
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "test_network.moc"
