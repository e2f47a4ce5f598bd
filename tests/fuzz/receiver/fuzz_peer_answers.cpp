// Feeds arbitrary bytes to everything that reads a sender's answers: the JSON decoding with its
// nesting limit, the server information, the access answer, the path list (also read as it is
// parsed) and the names made from it. Nothing may crash, and every name made from a peer's path
// must be one that stays directly inside the save folder.
#include "models/sender_model.h"
#include "services/files/paths_info.h"
#include "services/files/peer_file_names.h"
#include "services/http/peer_request.h"
#include "services/receive/skarvel_receiver.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

using namespace dravnel;

namespace {

void checkSafe(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        std::abort();
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            std::abort();
    }
    if (name.toUtf8().size() > 240)
        std::abort();
}

void checkName(const QString& pathOrName) {
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\')})
        checkSafe(makeSafeFileName(peerBaseName(pathOrName, separator)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkName(QString::fromUtf8(bytes));

    // The path list read as it is parsed: never more paths, nor longer ones, than allowed.
    if (const auto read = PathsInfo::parse(bytes, 8)) {
        if (read->paths.size() > 8)
            std::abort();
        for (const QString& path : read->paths) {
            if (path.size() > PathsInfo::kMaxPathChars)
                std::abort();
        }
    }

    const auto object = decodePeerObject(bytes);
    if (!object)
        return 0;
    if (const auto sender = SenderModel::fromJson(*object)) {
        (void)sender->host;
        (void)sender->os;
        (void)sender->version;
        if (const auto info = PathsInfo::fromJson(*object)) {
            (void)info->displayNames(*sender);
            for (int i = 0; i < info->paths.size(); ++i) {
                if (const auto name = info->nameToFetch(i))
                    checkName(*name);
            }
        }
    }
    (void)AccessAnswer::fromJson(*object);
    return 0;
}
