/*
 * Turns a request's URL into one of the share's endpoints and builds the protocol's JSON answers
 * from the share session. Routing rebuilds the full URL from the Host header and compares it whole
 * against the address the request arrived on. When that fails, it reads the access code and file
 * index from the URL's last pieces. The checks on network input live here too: parseDecimal for
 * numbers, kMaxPeerText for names, and bounds on file indexes and receiver identifiers.
 */
#include "services/send/sender_routes.h"

#include "methods/path_names.h"

#include <nlohmann/json.hpp>

namespace dravnel::sender_routes {

namespace {

using json = nlohmann::ordered_json;

QByteArray compact(const json& value) {
    // Texts that are not valid UTF-8 (a path read from a foreign file system) are mended rather
    // than failing the answer.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// QString's conversion to std::string yields UTF-8, which nlohmann's json expects for text.
std::string utf8(const QString& text) {
    return text.toStdString();
}

QString peerText(const QByteArray& value) {
    // Invalid UTF-8 becomes replacement characters, and the cut is by QString length, so 256
    // UTF-16 units.
    return QString::fromUtf8(value).left(kMaxPeerText);
}

} // namespace

QByteArray requestUrl(const ShareSession& session, const http::HttpRequest& request) {
    const QString local = session.addressFor(request.localAddress);
    // Without a Host header the URL uses the arrival address and the session's port, so such a
    // request can still match the fixed endpoints.
    const QByteArray host =
        request.host().value_or(local.toUtf8() + ':' + QByteArray::number(session.port));
    return "http://" + host + request.target;
}

Route route(const ShareSession& session, const http::HttpRequest& request) {
    const QByteArray url = requestUrl(session, request);
    // Each address answers only to requests addressed to itself.
    const QString local = session.addressFor(request.localAddress);
    const QByteArray base = "http://" + local.toUtf8() + ':' + QByteArray::number(session.port);
    const QByteArray codeBase = base + '/' + QByteArray::number(session.code);

    static const std::pair<const char*, Endpoint> fixed[] = {
        {"/dravnel-server", Endpoint::ServerInfo},
        {"/get-code", Endpoint::AccessCode},
        {"/getpaths", Endpoint::Paths},
        {"/favicon.ico", Endpoint::Favicon},
        {"/receiver-data", Endpoint::ReceiverData},
        {"/dravnel-relative-paths", Endpoint::RelativePaths},
    };
    for (const auto& [path, endpoint] : fixed) {
        // A query string or a different spelling of the host fails this comparison, and the
        // request falls through to the code checks below.
        if (url == base + path)
            return Route{endpoint, {}, false};
    }
    if (url == codeBase + "/data/type")
        return Route{Endpoint::Type, {}, false};
    if (url == codeBase + "/text")
        return Route{Endpoint::Text, {}, false};

    // Only the last two pieces count: the code, then the index.
    const QList<QByteArray> pieces = url.split('/');
    const auto codeAt = [&pieces](qsizetype fromEnd) {
        // A URL with too few pieces yields no code instead of reading out of range.
        return pieces.size() >= fromEnd ? parseDecimal(pieces[pieces.size() - fromEnd])
                                        : std::nullopt;
    };
    const std::optional<qint64> code = codeAt(2);
    // Here any host and any leading path are accepted, unlike for the fixed endpoints. A missing
    // code never equals the session's code.
    if (code == session.code)
        return Route{Endpoint::Download, pieces.last(), false};
    // For ".../999/data/type" the second-from-last piece is "data", so the code is read third from
    // the end; the base check keeps this to URLs under this server's address.
    const std::optional<qint64> typeCode =
        url.startsWith(base + '/') && url.endsWith("/data/type") ? codeAt(3) : std::nullopt;
    // A number in the code's place marks a guess, for example "/999/text" or "/999/4" when the
    // code is 123456.
    return Route{Endpoint::Refused, {}, code.has_value() || typeCode.has_value()};
}

QByteArray accessAnswer(const ShareSession& session, bool accepted) {
    json answer;
    if (accepted) {
        // Only an accepted request learns the code and type; a refusal carries -1 in the code's
        // place and no type.
        answer["code"] = session.code;
        answer["accepted"] = true;
        answer["type"] = utf8(session.type());
    } else {
        answer["code"] = -1;
        answer["accepted"] = false;
    }
    return compact(answer);
}

QByteArray pathsAnswer(const ShareSession& session) {
    json paths = json::array();
    for (const QString& path : session.fileList)
        paths.push_back(utf8(path));
    json answer;
    answer["paths"] = std::move(paths);
    answer["isApk"] = session.isApk;
    return compact(answer);
}

QByteArray relativePathsAnswer(const ShareSession& session) {
    json paths = json::array();
    for (const QString& path : session.relativePaths)
        paths.push_back(utf8(path));
    json answer;
    answer["paths"] = std::move(paths);
    return compact(answer);
}

QByteArray typeAnswer(const ShareSession& session) {
    json answer;
    answer["type"] = utf8(session.type());
    return compact(answer);
}

QByteArray textAnswer(const ShareSession& session) {
    json answer;
    answer["raw_text"] = utf8(session.sharedText);
    return compact(answer);
}

Result<QString> downloadPath(const ShareSession& session, const QByteArray& indexPiece) {
    const std::optional<qint64> index = parseDecimal(indexPiece);
    if (!index) {
        return Error{QStringLiteral("Invalid file index \"%1\": not a whole number")
                         .arg(QString::fromUtf8(indexPiece.left(kMaxPeerText)))};
    }
    const qsizetype count = session.fileList.size();
    // With three files an index of 5 gives "File index 5 is out of range: valid indexes are 0 to
    // 2".
    if (*index < 0 || *index >= count) {
        const QString range = count == 0
                                  ? QStringLiteral("this share has no files")
                                  : QStringLiteral("valid indexes are 0 to %1").arg(count - 1);
        return Error{QStringLiteral("File index %1 is out of range: %2").arg(*index).arg(range)};
    }
    const QString& path = session.fileList.at(qsizetype(*index));
    if (path.isEmpty())
        return Error{QStringLiteral("File %1 of the share has no path").arg(*index)};
    return path;
}

std::optional<ProgressReport> progressReport(const ShareSession& session,
                                             const http::HttpRequest& request) {
    const auto id = request.header("receiverID");
    const auto os = request.header("os");
    const auto hostName = request.header("hostName");
    const auto currentFile = request.header("currentFile");
    const auto isCompleted = request.header("isCompleted");
    if (!id || !os || !hostName || !currentFile || !isCompleted)
        return std::nullopt;
    const std::optional<qint64> idNumber = parseDecimal(*id);
    if (!idNumber || *idNumber < 0 || *idNumber > 9999)
        return std::nullopt;
    const std::optional<qint64> number = parseDecimal(*currentFile);
    // currentFile counts from 1. With three files, "3" names fileList[2], "0" names none, and "4"
    // is refused.
    if (!number || *number < 0 || *number > session.fileList.size())
        return std::nullopt;
    const QString fileName =
        *number == 0 ? QString()
                     : methods::localFileName(session.fileList.at(qsizetype(*number - 1)));
    // The identifier is kept as sent once its digits are checked. Only the exact text "true" marks
    // completion.
    return ProgressReport{QString::fromLatin1(*id),
                          ReceiverReport{peerText(*hostName), peerText(*os), fileName, int(*number),
                                         int(session.fileList.size()),
                                         *isCompleted == QByteArrayView("true")}};
}

std::optional<std::pair<QString, QString>> accessRequester(const http::HttpRequest& request) {
    const auto name = request.header("receiver-name");
    const auto os = request.header("os");
    if (!name || !os)
        return std::nullopt;
    return std::pair{peerText(*name), peerText(*os)};
}

std::optional<qint64> parseDecimal(QByteArrayView text) {
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    const qsizetype digits = text.size() - start;
    // At most 18 digits, so the largest value, 999,999,999,999,999,999, stays below qint64's limit
    // of about 9.22e18 and the loop cannot overflow. An empty text, "+" or "-" has no digits and
    // is refused.
    if (digits < 1 || digits > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    // "-0" gives 0, and "+42" gives 42.
    return negative ? -value : value;
}

} // namespace dravnel::sender_routes
