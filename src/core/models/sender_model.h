#pragma once

#include "common/result.h"
#include "models/share_type.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

// One sender as its server information describes it. Built only by fromJson, which is strict
// about the typed fields; "host", "os" and "version" are taken as they stand.
struct SenderModel {
    std::optional<QString> ip;
    std::optional<qint64> port;
    std::optional<qint64> filesCount;
    // The untyped fields as they are shown: a text as it is, any other value as compact JSON,
    // absent or null as "".
    QString host;
    QString os;
    QString version;
    std::optional<QByteArray> avatar;
    ShareType type = ShareType::File;

    // Fails when the object is no valid server information.
    static Result<SenderModel> fromJson(const nlohmann::ordered_json& object);

    bool isRawText() const { return type == ShareType::RawText; }
};

} // namespace dravnel

// Handed through QVariant and queued signals (the Receive page passes it to the Progress page).
Q_DECLARE_METATYPE(dravnel::SenderModel)
