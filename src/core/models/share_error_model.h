#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace dravnel {

// The outcome of starting a share, as a record. The map form has the keys "hasErr", "type" and
// "errMsg"; "type" and "errMsg" hold a null value when the share started.
struct ShareError {
    bool hasErr = false;
    std::optional<QString> type; // "file", "ip" or "server"
    std::optional<QString> errMsg;

    static ShareError fromMap(const QVariantMap& map);

    // The outcome maps.
    static QVariantMap started();
    static QVariantMap noFileChosen();
    static QVariantMap noAddress();
    static QVariantMap serverFailed(const QString& message);
};

} // namespace dravnel
