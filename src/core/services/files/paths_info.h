#pragma once

#include "common/result.h"
#include "models/sender_model.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

class PeerNetwork;

// The sender's answer to "/getpaths".
struct PathsInfo {
    QStringList paths; // full paths in the sender's own form
    bool isApk = false;
    // The sender listed more paths than it may: only the first are kept, and the rest of the
    // answer was not read.
    bool cutShort = false;

    // The longest path accepted, in characters (twice what Linux allows).
    static constexpr qsizetype kMaxPathChars = 8192;
    // The most paths a sender that announced no count may list.
    static constexpr qsizetype kDefaultMaxPaths = 100000;

    // Strict reading: "paths" must be an array of texts; only a boolean true "isApk" counts.
    static Result<PathsInfo> fromJson(const nlohmann::ordered_json& object);
    // Reads the answer's text as it is parsed, never building a tree of it: the shape is
    // checked event by event, at most `maxPaths` paths of at most kMaxPathChars characters
    // are taken (more cut the list short), and anything else the object holds may nest only a
    // little.
    static Result<PathsInfo> parse(const QByteArray& body, qsizetype maxPaths);
    // The most bytes an answer listing `maxPaths` paths can need, every character escaped.
    static qint64 maxAnswerBytes(qsizetype maxPaths);
    // The bound for a sender: its announced "files-count", or kDefaultMaxPaths.
    static qsizetype maxPathsOf(const SenderModel& sender);
    // Asks the sender for its "/getpaths" over `network`, bounded by maxPathsOf(sender), and
    // answers later, never before it returns: the parsed answer, or why there is none. The
    // request ends with `context`, when one is given.
    static void fetch(PeerNetwork& network, const SenderModel& sender,
                      std::function<void(Result<PathsInfo>)> done, QObject* context = nullptr);

    // The name passed on for file `index`: the package name for application packages,
    // otherwise the sender's full path. nullopt for a package path that is too short.
    std::optional<QString> nameToFetch(int index) const;
    // The display names of all files, in order; nullopt when a package path is too short.
    std::optional<QStringList> displayNames(const SenderModel& sender) const;
};

} // namespace dravnel
