// Feeds arbitrary bytes to everything that reads a sender's answers: the HTTP answer as it
// arrives over a connection (cut in two at a place the input picks), the JSON decoding with its
// nesting limit, the server information, the access answer, the path list (also read as it is
// parsed) and the names made from it. Nothing may crash, and every name made from a peer's path
// must be one that stays directly inside the save folder.
#include "models/sender_model.h"
#include "services/files/paths_info.h"
#include "services/files/peer_file_names.h"
#include "services/http/http_response_parser.h"
#include "services/http/peer_request.h"
#include "services/receive/access_answer.h"
#include "services/receive/sender_probe.h"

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

// Reads the bytes as one answer, in two pieces: never more body than was given, never past the
// input, and a status only from a head that was read whole.
void readAsAnswer(const QByteArray& bytes) {
    http::HttpResponseParser parser(4096);
    qsizetype body = 0;
    parser.expect({[&](const http::ResponseHead& head) {
                       if (head.status < 200 || head.status > 999)
                           std::abort();
                       return true;
                   },
                   [&](QByteArrayView piece) {
                       body += piece.size();
                       return true;
                   }});
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(quint8(bytes.at(0))) % bytes.size();
    qsizetype used = 0;
    auto result = http::HttpResponseParser::Result::NeedMore;
    for (const QByteArrayView piece :
         {QByteArrayView(bytes).first(cut), QByteArrayView(bytes).sliced(cut)}) {
        if (result != http::HttpResponseParser::Result::NeedMore)
            break;
        qsizetype consumed = 0;
        result = parser.feed(piece, consumed);
        if (consumed < 0 || consumed > piece.size())
            std::abort();
        used += consumed;
    }
    if (result == http::HttpResponseParser::Result::NeedMore)
        result = parser.finish();
    // No more body than was given; for a whole answer, none beyond what it consumed.
    if (body > bytes.size() ||
        (result == http::HttpResponseParser::Result::Complete && body > used))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAsAnswer(bytes);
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
