#pragma once

#include "common/result.h"
#include "models/share_type.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace dravnel {

// One sender as its server information describes it. Built only by fromJson, which is strict
// about the typed fields; "host", "os" and "version" are taken as they stand.
struct SenderModel {
    std::optional<QString> ip;
    std::optional<qint64> port;
    std::optional<qint64> filesCount;
    nlohmann::ordered_json host; // null when absent
    nlohmann::ordered_json os;
    nlohmann::ordered_json version;
    std::optional<QByteArray> avatar;
    ShareType type = ShareType::File;

    // Fails when the object is no valid server information.
    static Result<SenderModel> fromJson(const nlohmann::ordered_json& object);

    // Display forms of the untyped fields: a text as it is, anything else as compact JSON,
    // absent as "".
    QString hostText() const;
    QString osText() const;
    QString versionText() const;
    bool isRawText() const { return type == ShareType::RawText; }
};

// Text form of an untyped JSON field, as shown to the user.
QString jsonDisplayText(const nlohmann::ordered_json& value);

} // namespace dravnel

// Handed through QVariant and queued signals (the Receive page passes it to the Progress page).
Q_DECLARE_METATYPE(dravnel::SenderModel)
