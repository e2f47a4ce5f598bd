#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

// The sender's answer to an access request.
struct AccessAnswer {
    bool accepted = false;
    qint64 code = -1;
    QString type = QStringLiteral("file"); // "raw_text" for a text share

    // Strict reading of the decoded answer: "accepted" a boolean, "code" a whole number,
    // "type" a text or missing. nullopt (and the reason in `error`) otherwise.
    static std::optional<AccessAnswer> fromJson(const nlohmann::ordered_json& object,
                                                QString* error = nullptr);
};

} // namespace dravnel
