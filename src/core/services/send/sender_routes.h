#pragma once

#include "common/result.h"
#include "controllers/receiver_data_controller.h"
#include "services/http/http_request.h"
#include "services/send/share_session.h"

#include <QByteArray>
#include <optional>
#include <utility>

namespace dravnel::sender_routes {

enum class Endpoint {
    ServerInfo,    // "/dravnel-server"
    AccessCode,    // "/get-code"
    Paths,         // "/getpaths"
    Favicon,       // "/favicon.ico"
    ReceiverData,  // "/receiver-data"
    Type,          // "/<code>/data/type"
    Text,          // "/<code>/text"
    Download,      // "/<code>/<index>" (any path whose last two pieces are those)
    RelativePaths, // "/dravnel-relative-paths": a folder's structure, asked only by our receivers
    Refused,       // anything else
};

struct Route {
    Endpoint endpoint = Endpoint::Refused;
    QByteArray indexPiece; // for Download: the last piece of the URL, unchecked
    // Refused because it carried a number where the access code goes, but not the code: a guess.
    bool wrongCode = false;
};

// The URL a request is routed by: "http://", the Host header as sent (the address the request
// arrived on and the port without one), and the request target as sent.
QByteArray requestUrl(const ShareSession& session, const http::HttpRequest& request);
// Routes by whole-URL comparison, so only requests addressed to the address they arrived on and
// the port as text, without a query, reach the fixed endpoints.
Route route(const ShareSession& session, const http::HttpRequest& request);

inline constexpr qsizetype kMaxPeerText = 256;
inline constexpr char kRefusal[] = "Wrong secret-code.dravnel-server denied access";

// The JSON answers, compact and with their keys in protocol order.
QByteArray accessAnswer(const ShareSession& session, bool accepted);
QByteArray pathsAnswer(const ShareSession& session);
// {"paths":[...]}: each file's path relative to the folder it was shared with, "/"-separated.
QByteArray relativePathsAnswer(const ShareSession& session);
QByteArray typeAnswer(const ShareSession& session);
QByteArray textAnswer(const ShareSession& session);

// The file list entry a download asks for, or why there is none.
Result<QString> downloadPath(const ShareSession& session, const QByteArray& indexPiece);

// One receiver's progress report, ready for ReceiverDataController.
struct ProgressReport {
    QString receiverId;
    ReceiverReport report;
    // For a completed entry: the files served in full to that receiver; -1 when not judged.
    int filesReceived = -1;
    // It follows a receiver's own report; false for what the sender saw by itself (a text
    // fetched), which no report announces.
    bool fromReport = true;
};

// The progress report a request carries, or nullopt when the request lacks one of the five
// headers, names no file of the share ("0" stands for the final report) or carries an
// identifier outside 0 to 9,999 (so strangers cannot grow the list without end).
std::optional<ProgressReport> progressReport(const ShareSession& session,
                                             const http::HttpRequest& request);

// The receiver's name and system from an access request; nullopt when either header is missing.
// Texts from the network are cut to kMaxPeerText characters.
std::optional<std::pair<QString, QString>> accessRequester(const http::HttpRequest& request);

// A decimal whole number with nothing around it, or nullopt.
std::optional<qint64> parseDecimal(QByteArrayView text);

} // namespace dravnel::sender_routes
