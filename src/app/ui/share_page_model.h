#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace dravnel {

class SenderService;

// What the Share page shows of the running share, taken once when the page opens (the sender's
// details do not change while it is shown), and its way to stop the share.
class SharePageModel : public QObject {
    Q_OBJECT
    // "http://<address>:4040/dravnel-server", shown as the QR code.
    Q_PROPERTY(QString skarvelURL READ skarvelURL CONSTANT)
    Q_PROPERTY(QString ip READ ip CONSTANT)
    Q_PROPERTY(QString os READ os CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool hasMultipleFiles READ hasMultipleFiles CONSTANT)
    // The other addresses the share is served on (other networks of this computer), with the
    // words that introduce them; empty when there is only one.
    Q_PROPERTY(QString otherAddressesText READ otherAddressesText CONSTANT)
    // What a person types into a browser or "Connect by address": "http://<address>:<port>/".
    Q_PROPERTY(QString address READ address CONSTANT)
    // What is shared: how many files and their total size ("3 files, 1.2 MB"), the first few
    // names (paths inside a shared folder) and how many more there are; or, for a text, its
    // first lines.
    Q_PROPERTY(QString sharedSummary READ sharedSummary CONSTANT)
    Q_PROPERTY(QStringList firstNames READ firstNames CONSTANT)
    Q_PROPERTY(int moreCount READ moreCount CONSTANT)
    Q_PROPERTY(QString textPreview READ textPreview CONSTANT)

public:
    // The share as the sender had it once it started, taken on the sender's thread.
    struct Details {
        QString skarvelURL;
        QString ip;
        QString os;
        QString version;
        bool hasMultipleFiles = false;
        QStringList otherAddresses;
        quint16 port = 0;
        // Per shared file, its name or its path inside a shared folder.
        QStringList names;
        qint64 totalBytes = 0;
        bool isRawText = false;
        QString text;

        static Details of(const SenderService& sender);
    };

    // Shows the running program's latest share, and stops it through its engine.
    explicit SharePageModel(QObject* parent = nullptr);
    SharePageModel(const Details& details, std::function<void()> closeServer,
                   QObject* parent = nullptr);

    QString skarvelURL() const { return m_details.skarvelURL; }
    QString ip() const { return m_details.ip; }
    QString os() const { return m_details.os; }
    QString version() const { return m_details.version; }
    bool hasMultipleFiles() const { return m_details.hasMultipleFiles; }
    QString otherAddressesText() const;
    QString address() const;
    QString sharedSummary() const;
    QStringList firstNames() const;
    int moreCount() const;
    QString textPreview() const;

    // How many names and text lines the page lists before "and N more".
    static constexpr int kShownNames = 3;
    static constexpr int kShownLines = 3;

    // Stops the server; downloads under way run to their end.
    Q_INVOKABLE void closeServer();

private:
    Details m_details;
    std::function<void()> m_closeServer;
};

} // namespace dravnel
