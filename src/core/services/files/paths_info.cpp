#include "services/files/paths_info.h"

#include "methods/path_names.h"
#include "services/files/peer_file_names.h"

#include <nlohmann/json.hpp>

namespace dravnel {

Result<PathsInfo> PathsInfo::fromJson(const nlohmann::ordered_json& object) {
    const auto fail = [](const char* why) { return Error{QString::fromUtf8(why)}; };
    const auto paths = object.find("paths");
    if (paths == object.end() || !paths->is_array())
        return fail("the paths answer has no list of paths");
    PathsInfo info;
    info.paths.reserve(qsizetype(paths->size()));
    for (const auto& path : *paths) {
        if (!path.is_string())
            return fail("the list of paths holds something other than texts");
        info.paths.append(QString::fromStdString(path.get<std::string>()));
    }
    const auto isApk = object.find("isApk");
    info.isApk = isApk != object.end() && isApk->is_boolean() && isApk->get<bool>();
    return info;
}

std::optional<QString> PathsInfo::nameToFetch(int index) const {
    const QString& path = paths.at(index);
    if (isApk)
        return apkFileName(path);
    return path;
}

std::optional<QStringList> PathsInfo::displayNames(const SenderModel& sender) const {
    QStringList names;
    names.reserve(paths.size());
    const QChar separator = peerSeparator(sender);
    for (const QString& path : paths) {
        if (isApk) {
            const auto name = apkFileName(path);
            if (!name)
                return std::nullopt;
            names.append(*name);
        } else {
            names.append(methods::lastPathPart(path, QStringView(&separator, 1)));
        }
    }
    return names;
}

} // namespace dravnel
