#pragma once

#include "common/result.h"
#include "models/share_type.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace dravnel {

// The sender's answer to an access request.
struct AccessAnswer {
    bool accepted = false;
    qint64 code = -1;
    ShareType type = ShareType::File;

    // Strict reading of the decoded answer: "accepted" a boolean, "code" a whole number,
    // "type" a text or missing.
    static Result<AccessAnswer> fromJson(const nlohmann::ordered_json& object);
};

} // namespace dravnel
