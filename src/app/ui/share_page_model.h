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

public:
    // The share as the sender had it once it started, taken on the sender's thread.
    struct Details {
        QString skarvelURL;
        QString ip;
        QString os;
        QString version;
        bool hasMultipleFiles = false;
        QStringList otherAddresses;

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

    // Stops the server; downloads under way run to their end.
    Q_INVOKABLE void closeServer();

private:
    Details m_details;
    std::function<void()> m_closeServer;
};

} // namespace dravnel
