/*
 * Fetches and reads a sender's "/getpaths" answer. fetch sends a bounded GET and hands the body to
 * parse, which drives PathsReader through nlohmann's SAX interface, so the list is checked and
 * collected event by event without building a tree. The path-count bound from maxPathsOf also
 * sizes the byte limit through maxAnswerBytes. fromJson reads an object already parsed, and
 * displayNames and nameToFetch turn the kept paths into names, through apkFileName for packages.
 */
#include "services/files/paths_info.h"

#include "methods/path_names.h"
#include "services/files/peer_file_names.h"
#include "services/http/peer_network.h"
#include "services/http/peer_request.h"

#include <QTimer>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

// How long the sender may keep the list waiting between two pieces of it.
constexpr int kIdleTimeoutMs = 30000;

} // namespace

void PathsInfo::fetch(PeerNetwork& network, const SenderModel& sender,
                      std::function<void(Result<PathsInfo>)> done, QObject* context) {
    const Result<QUrl> url = senderUrl(sender, QStringLiteral("/getpaths"));
    if (!url) {
        // The URL error still goes through the event loop, on `context` or else the network, so
        // `done` never runs inside fetch.
        QTimer::singleShot(0, context ? context : &network,
                           [done = std::move(done), error = url.error()] { done(Error{error}); });
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    // Bounded by what the announced files can need, and read without building a tree.
    const qsizetype maxPaths = maxPathsOf(sender);
    limits.maxBodyBytes = maxAnswerBytes(maxPaths);
    PeerRequest::get(
        network, *url, {}, limits,
        [maxPaths, done = std::move(done)](PeerAnswer answer) {
            if (!answer) {
                done(Error{answer.error()});
                return;
            }
            // Parsed with the same count bound, so a list cut short still reaches `done` as a
            // result.
            done(parse(*answer, maxPaths));
        },
        context);
}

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

namespace {

using json = nlohmann::ordered_json;
// The top object counts as level 1, so anything under a non-paths key may add 15 more levels
// before the read fails.
constexpr int kMaxOtherDepth = 16;

// The SAX events of a "/getpaths" answer, checked as they come.
class PathsReader : public nlohmann::json_sax<json> {
public:
    // m_depth counts open containers, the top object being 1, so path strings arrive at depth 2
    // while m_inPaths is set; m_key holds only the latest key of the top object.
    explicit PathsReader(qsizetype maxPaths)
        : m_maxPaths(maxPaths) {}

    PathsInfo info;
    // Holds the first reason given; later failures, the parser's own included, leave it as it is.
    QString error;

    bool null() override { return scalar(); }
    bool boolean(bool value) override {
        if (m_depth == 1 && m_key == "isApk")
            info.isApk = value;
        return scalar();
    }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool string(string_t& value) override {
        if (m_inPaths && m_depth == 2) {
            // With maxPaths 3, the fourth path string sets cutShort and stops the parse, and parse
            // still returns the three kept paths.
            if (info.paths.size() >= m_maxPaths) {
                // Nothing more is read; what is there is still fetched.
                info.cutShort = true;
                return false;
            }
            const QString path = QString::fromStdString(value);
            if (path.size() > PathsInfo::kMaxPathChars)
                return fail(QStringLiteral("a path is longer than %1 characters")
                                .arg(PathsInfo::kMaxPathChars));
            info.paths.append(path);
            return true;
        }
        return scalar();
    }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (!m_started)
            return fail(QStringLiteral("the answer is not a JSON object"));
        if (m_depth == 1 && m_key == "paths") {
            m_inPaths = true;
            // A repeated "paths" key starts the list over, so the last list in the object is the
            // one kept.
            info.paths.clear();
            m_sawPaths = true;
        } else if (m_inPaths) {
            return fail(QStringLiteral("the list of paths holds something other than texts"));
        }
        return open();
    }
    bool end_array() override {
        --m_depth;
        if (m_depth == 1)
            m_inPaths = false;
        return true;
    }
    bool key(string_t& value) override {
        if (m_depth == 1)
            m_key = value;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (error.isEmpty())
            error = QStringLiteral("the answer is not JSON");
        return false;
    }

    bool sawPaths() const { return m_sawPaths; }

private:
    // Refuses a scalar as the whole answer, inside the paths list, or as the value of "paths"; any
    // other scalar is skipped.
    bool scalar() {
        if (!m_started)
            return fail(QStringLiteral("the answer is not a JSON object"));
        if (m_inPaths && m_depth == 2)
            return fail(QStringLiteral("the list of paths holds something other than texts"));
        if (m_depth == 1 && m_key == "paths")
            return fail(QStringLiteral("the paths answer has no list of paths"));
        return true;
    }
    bool open() {
        // The first container opened must be the top object; start_array refuses an array before
        // reaching this.
        if (!m_started && m_depth == 0) {
            m_started = true;
            m_depth = 1;
            return true;
        }
        // Reached for an object given as "paths": start_array sets m_inPaths before calling open,
        // so a list passes here.
        if (m_depth == 1 && m_key == "paths" && !m_inPaths)
            return fail(QStringLiteral("the paths answer has no list of paths"));
        if (m_inPaths && m_depth >= 2)
            return fail(QStringLiteral("the list of paths holds something other than texts"));
        if (++m_depth > kMaxOtherDepth)
            return fail(QStringLiteral("the answer nests too deeply"));
        return true;
    }
    bool fail(const QString& why) {
        if (error.isEmpty())
            error = why;
        return false;
    }

    qsizetype m_maxPaths;
    int m_depth = 0;
    bool m_started = false;
    bool m_inPaths = false;
    bool m_sawPaths = false;
    std::string m_key;
};

} // namespace

Result<PathsInfo> PathsInfo::parse(const QByteArray& body, qsizetype maxPaths) {
    PathsReader reader(maxPaths);
    const bool ok = json::sax_parse(body.constBegin(), body.constEnd(), &reader);
    // Checked first because stopping at the bound makes sax_parse report failure; only a cut with
    // no other reason is a success.
    if (reader.info.cutShort && reader.error.isEmpty())
        return std::move(reader.info);
    if (!ok || !reader.error.isEmpty())
        return Error{reader.error.isEmpty() ? QStringLiteral("the answer is not JSON")
                                            : reader.error};
    if (!reader.sawPaths())
        return Error{QStringLiteral("the paths answer has no list of paths")};
    return std::move(reader.info);
}

qint64 PathsInfo::maxAnswerBytes(qsizetype maxPaths) {
    // Every character may come as a six-byte escape; quotes and commas around each path.
    constexpr qint64 kPerPath = kMaxPathChars * 6 + 4;
    constexpr qint64 kCeiling = 64LL * 1024 * 1024;
    const qint64 paths = std::max<qint64>(maxPaths, 0);
    // With kPerPath 8192*6+4 = 49156, 10 paths allow 4096 + 491560 = 495656 bytes; from 1366 paths
    // on the sum would pass 64 MiB, so the ceiling is returned, and a negative count gives 4096.
    return paths > (kCeiling - 4096) / kPerPath ? kCeiling : 4096 + paths * kPerPath;
}

qsizetype PathsInfo::maxPathsOf(const SenderModel& sender) {
    // An announced count of 5 bounds the list at 5, one of 200000 at kDefaultMaxPaths; a missing
    // or negative count also gives kDefaultMaxPaths.
    if (sender.filesCount && *sender.filesCount >= 0)
        return qsizetype(std::min<qint64>(*sender.filesCount, kDefaultMaxPaths));
    return kDefaultMaxPaths;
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
            // One package path apkFileName cannot name makes the whole list nullopt rather than
            // leaving a gap.
            if (!name)
                return std::nullopt;
            names.append(*name);
        } else {
            // Other paths show only their last part, split at the sender's own separator.
            names.append(methods::lastPathPart(path, QStringView(&separator, 1)));
        }
    }
    return names;
}

} // namespace dravnel
