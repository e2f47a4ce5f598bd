/*
 * Names the local socket that one store's window listens on and frames what a second program sends
 * over it. path() puts a name derived from a hash of the cleaned documents folder inside the
 * user's runtime folder. encode and decode turn a path list into one compact JSON line and back,
 * refusing anything oversized or not an array of strings. windowRuns only probes whether a server
 * answers.
 */
#include "startup/window_socket.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>

namespace dravnel::window_socket {

namespace {
// The longest windowRuns blocks while waiting for a connection.
constexpr int kConnectTimeoutMs = 1000;
}

QString path() {
    const std::optional<QString> documents = Platform::instance().documentsFolder();
    if (!documents)
        return {};
    // The runtime folder belongs to the user alone (Qt creates it 0700 where the system has none).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray store = QDir::cleanPath(*documents).toUtf8();
    // The first 16 hex digits of the SHA-256 are kept, so the same folder, however it is spelled
    // before cleanPath, always gives the same socket name.
    const QByteArray tag =
        QCryptographicHash::hash(store, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(runtime).filePath(QStringLiteral("dravnel-%1").arg(QString::fromLatin1(tag)));
}

QByteArray encode(const QStringList& paths) {
    // The trailing newline ends the message, so the reader can take exactly one line.
    return QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decode(const QByteArray& line) {
    // Checked before parsing, so an oversized line is never parsed.
    if (line.size() > kMaxMessageBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() > kMaxPaths)
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : array) {
        // One non-string element rejects the whole message.
        if (!value.isString())
            return std::nullopt;
        paths << value.toString();
    }
    return paths;
}

bool windowRuns() {
    const QString name = path();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    // False on timeout or when nothing listens under that name.
    return socket.waitForConnected(kConnectTimeoutMs);
}

} // namespace dravnel::window_socket
