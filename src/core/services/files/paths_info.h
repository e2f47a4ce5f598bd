#pragma once

#include "common/result.h"
#include "models/sender_model.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

// The sender's answer to "/getpaths".
struct PathsInfo {
    QStringList paths; // full paths in the sender's own form
    bool isApk = false;

    // Strict reading: "paths" must be an array of texts; only a boolean true "isApk" counts.
    static Result<PathsInfo> fromJson(const nlohmann::ordered_json& object);

    // The name passed on for file `index`: the package name for application packages,
    // otherwise the sender's full path. nullopt for a package path that is too short.
    std::optional<QString> nameToFetch(int index) const;
    // The display names of all files, in order; nullopt when a package path is too short.
    std::optional<QStringList> displayNames(const SenderModel& sender) const;
};

} // namespace dravnel
