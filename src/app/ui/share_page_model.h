#pragma once

#include <QObject>
#include <QString>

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
    // Shows the running program's share.
    explicit SharePageModel(QObject* parent = nullptr);
    explicit SharePageModel(SenderService& sender, QObject* parent = nullptr);

    QString skarvelURL() const { return m_skarvelURL; }
    QString ip() const { return m_ip; }
    QString os() const { return m_os; }
    QString version() const { return m_version; }
    bool hasMultipleFiles() const { return m_hasMultipleFiles; }
    QString otherAddressesText() const { return m_otherAddressesText; }

    // Stops the server; downloads under way run to their end.
    Q_INVOKABLE void closeServer();

private:
    SenderService& m_sender;
    QString m_skarvelURL;
    QString m_ip;
    QString m_os;
    QString m_version;
    bool m_hasMultipleFiles = false;
    QString m_otherAddressesText;
};

} // namespace dravnel
