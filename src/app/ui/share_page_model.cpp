/*
 * Builds what the Share page shows of a running share. Details::of copies everything the page
 * needs out of the sender in one pass, and the getters only derive text from that copy without
 * touching the sender again. The default constructor takes the copy kept by the program's Sharing
 * object and a close action posted to the engine. The other constructor takes both as given, so a
 * page can be built from plain values.
 */
#include "ui/share_page_model.h"

#include "app_services.h"
#include "methods/path_names.h"
#include "services/send/sender_service.h"
#include "ui/size_text.h"

#include <QFileInfo>

namespace dravnel {

// Names: when the sender's relative paths pair one to one with its files they are used as they
// are; otherwise each file's local name is appended in file order. Sizes are summed in both cases.
SharePageModel::Details SharePageModel::Details::of(const SenderService& sender) {
    const SenderModel info = sender.getServerInfo();
    Details details;
    details.skarvelURL = sender.skarvelURL();
    details.ip = info.ip.value_or(QString());
    details.os = info.os;
    details.version = info.version;
    details.hasMultipleFiles = sender.hasMultipleFiles();
    // Everything after the first server address; a list of one address or none gives an empty
    // list.
    details.otherAddresses = sender.serverAddresses().mid(1);
    details.port = sender.serverPort();
    const QStringList files = sender.fileList();
    const QStringList relative = sender.relativePaths();
    details.names = relative.size() == files.size() ? relative : QStringList();
    for (const QString& path : files) {
        if (relative.size() != files.size())
            details.names.append(methods::localFileName(path));
        // QFileInfo gives 0 for a file that no longer exists, so such a file adds nothing to the
        // total.
        details.totalBytes += QFileInfo(path).size();
    }
    details.isRawText = files.isEmpty(); // a file share has at least one
    details.text = sender.sharedText();
    return details;
}

SharePageModel::SharePageModel(QObject* parent)
    : SharePageModel(
          AppServices::current().sharing.shareDetails(),
          [] {
              // The receivers go with the share (the window forgets its copy).
              AppServices::current().engine.post([](TransferEngine& engine) {
                  // Posted rather than called, so the close and the clearing run through the
                  // engine's post instead of directly on the caller's thread.
                  engine.sender().closeServer();
                  engine.receivers.clear();
              });
          },
          parent) {}

SharePageModel::SharePageModel(const Details& details, std::function<void()> closeServer,
                               QObject* parent)
    : QObject(parent)
    , m_details(details)
    , m_closeServer(std::move(closeServer)) {}

QString SharePageModel::otherAddressesText() const {
    if (m_details.otherAddresses.isEmpty())
        return {};
    return QStringLiteral("Also reachable at ") +
           m_details.otherAddresses.join(QStringLiteral(", "));
}

QString SharePageModel::address() const {
    if (m_details.ip.isEmpty())
        return {};
    return QStringLiteral("http://%1:%2/").arg(m_details.ip).arg(m_details.port);
}

QString SharePageModel::sharedSummary() const {
    if (m_details.isRawText) {
        // Lines are newlines plus one: "a\nb" counts 2, an empty text counts 1, and a trailing
        // newline counts one more, empty line.
        const int lines = int(m_details.text.count(QLatin1Char('\n'))) + 1;
        return lines == 1 ? tr("A text of 1 line") : tr("A text of %1 lines").arg(lines);
    }
    const int count = int(m_details.names.size());
    const QString size = sizeText(m_details.totalBytes);
    // The count is of names, which Details::of keeps at one per file: three files of 1.2 MB in all
    // give "3 files, 1.2 MB".
    return count == 1 ? tr("1 file, %1").arg(size) : tr("%1 files, %2").arg(count).arg(size);
}

QStringList SharePageModel::firstNames() const {
    return m_details.isRawText ? QStringList() : m_details.names.mid(0, kShownNames);
}

int SharePageModel::moreCount() const {
    // Example: 5 names give 2 more; 2 names give 0, not -1.
    return m_details.isRawText ? 0 : std::max(0, int(m_details.names.size()) - kShownNames);
}

QString SharePageModel::textPreview() const {
    if (!m_details.isRawText)
        return {};
    const QStringList lines = m_details.text.split(QLatin1Char('\n'));
    // Example: "a\nb\nc\nd" splits into 4 lines, keeps "a\nb\nc" and gets an ellipsis line; a text
    // of exactly 3 lines gets none.
    QString preview = lines.mid(0, kShownLines).join(QLatin1Char('\n'));
    if (lines.size() > kShownLines)
        preview += QStringLiteral("\n…");
    return preview;
}

// A model built without a close action does nothing here.
void SharePageModel::closeServer() {
    if (m_closeServer)
        m_closeServer();
}

} // namespace dravnel
