#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace dravnel {

// The outcome of starting a share. Its map form has the keys "hasErr", "type" and "errMsg";
// "type" and "errMsg" hold a null value when the share started.
struct ShareError {
    bool hasErr = false;
    std::optional<QString> type; // "file", "ip" or "server"
    std::optional<QString> errMsg;

    static ShareError fromMap(const QVariantMap& map);
    QVariantMap toMap() const;

    // The outcomes.
    static ShareError started();
    static ShareError noFileChosen();
    static ShareError noAddress();
    static ShareError serverFailed(const QString& message);

    bool operator==(const ShareError&) const = default;
};

} // namespace dravnel
