#pragma once

#include "store/box.h"
#include "store/value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The two histories kept in the box "appData": files received under "fileInfo" and files sent
// under "sentHistory". Each is a list of entry maps ("fileName", "date", "filePath", in that
// order), newest first; the key is absent until the first entry and again after clearing.
namespace dravnel::methods {

// Records a completely received and saved file at the front of the received history. Returns
// at once; a failed write is written to the debug console.
void storeHistory(store::Box& box, const QString& path);
// The same, answering whether it was recorded, for callers that tell the user.
Result<> storeReceivedHistory(store::Box& box, const QString& path);
// A received-history entry for `path`, dated now.
store::Value receivedHistoryEntry(const QString& path);
// Records entries made by receivedHistoryEntry, oldest first, at the front of the received
// history with a single write (the last one ends up newest). Nothing is written for none.
Result<> storeReceivedHistoryEntries(store::Box& box, store::ValueList entries);

// Records the files of a share that starts, as one block at the front of the sent history
// (the first path ends up newest).
Result<> storeSentFileHistory(const QStringList& paths);

// The stored list itself (changing it changes what later reads see), or nullopt when the
// history is absent or cannot be read.
std::optional<store::SharedList> getHistory();
std::optional<store::SharedList> getSentFileHistory();

// Delete the history's key; clearing an absent history does nothing. clearHistory writes a
// failure to the debug console; clearSentHistory returns it.
void clearHistory();
Result<> clearSentHistory();

// The date text of the history pages, from the local date and time: day (two digits) "-"
// month "-" year " " hour (12-hour, 0 after midnight, 12 at noon) "-" minute (two digits) " "
// "am" or "pm". 9 March 2024, 14:05 gives "09-3-2024 2-05 pm".
QString getDateString(const QDateTime& dateTime);

// The icon of a file type on the history and progress pages, drawn 30 logical pixels square.
struct FileIcon {
    enum class Kind {
        Svg,      // an SVG picture among the application's assets
        Material, // a glyph of the Material Icons font, by its Material name
    };
    static constexpr int kSize = 30;

    Kind kind = Kind::Svg;
    QString source; // the asset path ("assets/icons/pdffile.svg") or the icon name ("html")
    QString tint;   // "#RRGGBB" recolouring the whole picture, or empty for none
    bool operator==(const FileIcon&) const = default;
};

// The icon for an extension (the part of a file name after its last "."), compared
// case-sensitively: nine extensions have their own, anything else gets the general file picture.
FileIcon getFileIcon(const QString& extension);

} // namespace dravnel::methods
