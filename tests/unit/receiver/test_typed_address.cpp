// What "Connect by address" accepts from the user, and what it refuses.
#include "services/receive/typed_address.h"

#include <QtTest>

using namespace dravnel;

// Each `*_data` slot fills a table whose rows run, one at a time, through the slot of the same
// name; `QFETCH` reads the current row's column into a local of that name and type.
class TestTypedAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepted_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("address") << "192.168.1.20"
                                 << "192.168.1.20" << 4040;
        QTest::newRow("host number 1") << "192.168.43.1"
                                       << "192.168.43.1" << 4040;
        QTest::newRow("with port") << "10.20.0.5:5050"
                                   << "10.20.0.5" << 5050;
        QTest::newRow("blanks around") << "  172.16.0.9 "
                                       << "172.16.0.9" << 4040;
        // The URL form is accepted only as plain http with the path /dravnel-server; the refused
        // rows show that https, another path, user info or a query all fail.
        QTest::newRow("QR code URL") << "http://192.168.1.20:4040/dravnel-server"
                                     << "192.168.1.20" << 4040;
        QTest::newRow("URL without port") << "http://10.0.0.2/dravnel-server"
                                          << "10.0.0.2" << 4040;
        QTest::newRow("loopback") << "127.0.0.5:65535"
                                  << "127.0.0.5" << 65535;
    }
    void accepted() {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QFETCH(int, port);
        // 4040 is the fallback port; every row that types no port expects exactly this value back.
        const Result<TypedAddress> address = parseTypedAddress(typed, 4040);
        // The ternary reads `error()` only when parsing failed, so a failing row prints the
        // parser's own reason.
        QVERIFY2(address, qPrintable(address ? QString() : address.error()));
        QCOMPARE(address->host, host);
        // The port is converted to int so it compares against the int column.
        QCOMPARE(int(address->port), port);
    }

    // `reason` is a fragment that the error text must contain, not the whole message. The rows
    // fall into three groups: not local, not an address, and port out of range.
    void refused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("public address") << "8.8.8.8"
                                        << "not on a local network";
        QTest::newRow("public in a URL") << "http://93.184.216.34:4040/dravnel-server"
                                         << "not on a local network";
        QTest::newRow("172 outside /12") << "172.32.0.1"
                                         << "not on a local network";
        QTest::newRow("link-local") << "169.254.1.1"
                                    << "not on a local network";
        QTest::newRow("name") << "printer.local"
                              << "is not an address";
        QTest::newRow("short form") << "10.1"
                                    << "is not an address";
        QTest::newRow("octet too large") << "192.168.1.256"
                                         << "is not an address";
        // A leading zero in an octet is refused outright, so it is read neither as octal nor as
        // decimal.
        QTest::newRow("octal-looking") << "192.168.01.2"
                                       << "is not an address";
        // Ports must fall in 1..65535; both ends are checked here and in the next row.
        QTest::newRow("port zero") << "192.168.1.2:0"
                                   << "between 1 and 65535";
        QTest::newRow("port too large") << "192.168.1.2:70000"
                                        << "between 1 and 65535";
        QTest::newRow("other path") << "http://192.168.1.2:4040/getpaths"
                                    << "is not an address";
        QTest::newRow("https") << "https://192.168.1.2:4040/dravnel-server"
                               << "is not an address";
        QTest::newRow("user info") << "http://a@192.168.1.2/dravnel-server"
                                   << "is not an address";
        QTest::newRow("query") << "http://192.168.1.2/dravnel-server?x"
                               << "is not an address";
        // IPv6 text, even loopback, is not taken as an address.
        QTest::newRow("IPv6") << "::1"
                              << "is not an address";
        QTest::newRow("empty") << ""
                               << "is not an address";
    }
    void refused() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        const Result<TypedAddress> address = parseTypedAddress(typed, 4040);
        QVERIFY(!address);
        // A substring match lets the wording around the reason change without breaking the test,
        // and the full error text is printed on failure.
        QVERIFY2(address.error().contains(reason), qPrintable(address.error()));
    }
};

// Runs the tests under a `QCoreApplication`, without any GUI.
QTEST_GUILESS_MAIN(TestTypedAddress)
#include "test_typed_address.moc"
