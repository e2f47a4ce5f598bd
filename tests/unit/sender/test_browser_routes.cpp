// Which requests reach the web pages, and the header texts the pages answer with.

#include "services/browser/browser_pages.h"
#include "services/send/browser_routes.h"

#include <QTest>

using namespace dravnel;
using http::HttpRequest;

// Registers `Endpoint` with Qt's meta-type system so that it can be a test column and be read back
// by `QFETCH`.
Q_DECLARE_METATYPE(dravnel::browser_routes::Endpoint)

namespace {

constexpr char kChromeAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,"
                                 "image/avif,image/webp,image/apng,*/*;q=0.8";

// The session every routing row is judged against; the default Host in `request()` equals its
// address and port, and its code 1234567 shapes the download path "/1234567/0".
ShareSession share() {
    ShareSession session;
    session.address = QStringLiteral("192.168.1.5");
    session.port = 4040;
    session.code = 1234567;
    session.fileList = {QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/b.pdf")};
    return session;
}

// Always adds a Host header but adds Accept only when one is given, so "no Accept header" and
// "empty Accept header" stay two different requests.
HttpRequest request(const QByteArray& method, const QByteArray& target,
                    std::optional<QByteArray> accept, const QByteArray& host = "192.168.1.5:4040") {
    HttpRequest request;
    request.method = method;
    request.target = target;
    request.headers.append({"Host", host});
    if (accept)
        request.headers.append({"Accept", *accept});
    return request;
}

} // namespace

class TestBrowserRoutes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prefersHtml_data() {
        QTest::addColumn<std::optional<QByteArray>>("accept");
        QTest::addColumn<bool>("html");
        QTest::newRow("none") << std::optional<QByteArray>() << false;
        QTest::newRow("any") << std::optional<QByteArray>("*/*") << false;
        QTest::newRow("empty") << std::optional<QByteArray>("") << false;
        QTest::newRow("json") << std::optional<QByteArray>("application/json") << false;
        QTest::newRow("plain text") << std::optional<QByteArray>("text/plain") << false;
        QTest::newRow("any text") << std::optional<QByteArray>("text/*") << false;
        QTest::newRow("chromium") << std::optional<QByteArray>(kChromeAccept) << true;
        QTest::newRow("firefox") << std::optional<QByteArray>(
                                        "text/html,application/xhtml+xml,application/"
                                        "xml;q=0.9,*/*;q=0.8")
                                 << true;
        QTest::newRow("html alone") << std::optional<QByteArray>("TEXT/HTML") << true;
        // The weights compare as 0.5 for html against an implied 1 for json, so json wins and the
        // answer is false.
        QTest::newRow("html weighted below json")
            << std::optional<QByteArray>("text/html;q=0.5, application/json") << false;
        QTest::newRow("html refused") << std::optional<QByteArray>("text/html;q=0, */*") << false;
        // Blanks around the media type, the parameter and the commas are tolerated.
        QTest::newRow("html with blanks")
            << std::optional<QByteArray>(" text/html ; q=1 , */*;q=0.1") << true;
        // A weight that cannot be parsed makes the row false instead of falling back to the
        // default weight of 1.
        QTest::newRow("broken weight")
            << std::optional<QByteArray>("text/html;q=abc, */*;q=0.1") << false;
    }

    void prefersHtml() {
        QFETCH(std::optional<QByteArray>, accept);
        QFETCH(bool, html);
        QCOMPARE(browser_routes::prefersHtml(accept), html);
    }

    // The browser page is served only to a GET of "/" or "/dravnel-server" with no query, an
    // Accept header that prefers HTML, and a Host equal to the session's address and port. Routes
    // under /browser/ ignore Accept but still check the method, the path shape and the Host.
    void routing_data() {
        using browser_routes::Endpoint;
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<Endpoint>("endpoint");
        const QByteArray html = kChromeAccept;
        const QByteArray host = "192.168.1.5:4040";
        QTest::newRow("info as html")
            << QByteArray("GET") << QByteArray("/dravnel-server") << html << host << Endpoint::Page;
        QTest::newRow("root as html")
            << QByteArray("GET") << QByteArray("/") << html << host << Endpoint::Page;
        QTest::newRow("info as anything") << QByteArray("GET") << QByteArray("/dravnel-server")
                                          << QByteArray("*/*") << host << Endpoint::None;
        QTest::newRow("root as anything")
            << QByteArray("GET") << QByteArray("/") << QByteArray("*/*") << host << Endpoint::None;
        // The Host differs from the session's address, so even a real browser request gets no
        // page.
        QTest::newRow("info as html, other host")
            << QByteArray("GET") << QByteArray("/dravnel-server") << html
            << QByteArray("evil.example:4040") << Endpoint::None;
        QTest::newRow("info as html, posted") << QByteArray("POST") << QByteArray("/dravnel-server")
                                              << html << host << Endpoint::None;
        QTest::newRow("paths as html")
            << QByteArray("GET") << QByteArray("/getpaths") << html << host << Endpoint::None;
        QTest::newRow("download as html")
            << QByteArray("GET") << QByteArray("/1234567/0") << html << host << Endpoint::None;
        QTest::newRow("query on info as html")
            << QByteArray("GET") << QByteArray("/dravnel-server?a") << html << host
            << Endpoint::None;
        // An empty accept value here means no Accept header at all, as `routing()` converts it.
        QTest::newRow("script") << QByteArray("GET") << QByteArray("/browser/page.js")
                                << QByteArray() << host << Endpoint::Script;
        QTest::newRow("access") << QByteArray("POST") << QByteArray("/browser/access")
                                << QByteArray() << host << Endpoint::Access;
        QTest::newRow("access by get") << QByteArray("GET") << QByteArray("/browser/access")
                                       << QByteArray() << host << Endpoint::None;
        // The download route takes a numeric index after /browser/download/, so "x" in the next
        // row falls through to None.
        QTest::newRow("file") << QByteArray("GET") << QByteArray("/browser/download/1")
                              << QByteArray() << host << Endpoint::Download;
        QTest::newRow("file without number")
            << QByteArray("GET") << QByteArray("/browser/download/x") << QByteArray() << host
            << Endpoint::None;
        QTest::newRow("file by other host")
            << QByteArray("GET") << QByteArray("/browser/download/1") << QByteArray()
            << QByteArray("192.168.1.5") << Endpoint::None;
        QTest::newRow("unknown") << QByteArray("GET") << QByteArray("/browser/x") << QByteArray()
                                 << host << Endpoint::None;
    }

    void routing() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, host);
        QFETCH(browser_routes::Endpoint, endpoint);
        const ShareSession session = share();
        // An empty column becomes `std::nullopt`, so no row here sends an empty Accept header;
        // that case is covered in `prefersHtml`.
        const HttpRequest req =
            request(method, target, accept.isEmpty() ? std::nullopt : std::optional(accept), host);
        // The protocol route is computed first and handed to the browser router, which decides
        // with that result in hand.
        const auto protocolRoute = sender_routes::route(session, req);
        QCOMPARE(browser_routes::route(session, req, protocolRoute).endpoint, endpoint);
    }

    // Each row expects two filename parameters. In the quoted `filename=` fallback, non-ASCII
    // characters, quotes, backslashes, percent signs, CR and LF each become '_', while blanks,
    // apostrophes, colons and semicolons stay. `filename*=UTF-8''` carries the exact name
    // percent-encoded as UTF-8.
    void attachmentNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("disposition");
        QTest::newRow("plain") << QStringLiteral("a.txt")
                               << QByteArray("attachment; filename=\"a.txt\"; "
                                             "filename*=UTF-8''a.txt");
        // For example, 'ë' becomes one '_' in the fallback but %C3%AB, its two UTF-8 bytes, in
        // `filename*`; the apostrophe becomes %27 and the blank %20.
        QTest::newRow("blank and unicode")
            << QStringLiteral("Zoë's file.pdf")
            << QByteArray("attachment; filename=\"Zo_'s file.pdf\"; "
                          "filename*=UTF-8''Zo%C3%AB%27s%20file.pdf");
        QTest::newRow("quotes, backslash, percent, semicolon")
            << QStringLiteral("a\"b\\c%d;e.txt")
            << QByteArray("attachment; filename=\"a_b_c_d;e.txt\"; "
                          "filename*=UTF-8''a%22b%5Cc%25d%3Be.txt");
        // CR and LF turn into "__" in the fallback and into %0D%0A in `filename*`, so the name can
        // never open a new header line in the response.
        QTest::newRow("line break") << QStringLiteral("a\r\nSet-Cookie: x")
                                    << QByteArray("attachment; filename=\"a__Set-Cookie: x\"; "
                                                  "filename*=UTF-8''a%0D%0ASet-Cookie%3A%20x");
    }

    void attachmentNames() {
        QFETCH(QString, name);
        QFETCH(QByteArray, disposition);
        QCOMPARE(browser_routes::attachmentDisposition(name), disposition);
    }

    // The token is read only from a cookie whose name is exactly `dravnel_visitor`. It may sit
    // among other pairs in one Cookie header or in a later Cookie header, while a name that merely
    // ends in it does not match.
    void visitorTokenFromCookies_data() {
        QTest::addColumn<QList<QByteArray>>("cookies");
        QTest::addColumn<std::optional<QByteArray>>("token");
        QTest::newRow("none") << QList<QByteArray>() << std::optional<QByteArray>();
        QTest::newRow("alone") << QList<QByteArray>{"dravnel_visitor=abc"}
                               << std::optional<QByteArray>("abc");
        QTest::newRow("among others") << QList<QByteArray>{"theme=dark; dravnel_visitor=abc; x=y"}
                                      << std::optional<QByteArray>("abc");
        QTest::newRow("second header")
            << QList<QByteArray>{"a=b", "dravnel_visitor=abc"} << std::optional<QByteArray>("abc");
        QTest::newRow("similar name")
            << QList<QByteArray>{"xdravnel_visitor=abc"} << std::optional<QByteArray>();
    }

    void visitorTokenFromCookies() {
        QFETCH(QList<QByteArray>, cookies);
        QFETCH(std::optional<QByteArray>, token);
        // Each list entry becomes its own Cookie header, which is how the "second header" row
        // spreads its cookies over two headers.
        HttpRequest req;
        for (const QByteArray& cookie : cookies)
            req.headers.append({"Cookie", cookie});
        QCOMPARE(browser_pages::visitorToken(req), token);
    }

    // The visitor name arrives percent-encoded as UTF-8. Control characters (CR, LF, NUL) are
    // dropped, a name that is blank afterwards falls back to "Browser visitor", and the result is
    // cut to 256 characters, so 1000 'x' give 256.
    void visitorNames_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("encoded") << QByteArray("Zo%C3%AB") << QStringLiteral("Zoë");
        QTest::newRow("control characters") << QByteArray("a%0D%0Ab%00c") << QStringLiteral("abc");
        QTest::newRow("empty") << QByteArray("%20") << QStringLiteral("Browser visitor");
        QTest::newRow("long") << QByteArray(1000, 'x') << QString(256, QLatin1Char('x'));
    }

    void visitorNames() {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        HttpRequest req;
        req.headers.append({"X-Visitor-Name", header});
        QCOMPARE(browser_pages::visitorName(req), name);
    }
};

QTEST_GUILESS_MAIN(TestBrowserRoutes)
#include "test_browser_routes.moc"
