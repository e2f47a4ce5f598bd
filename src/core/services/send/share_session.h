#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace dravnel {

// Everything the server of one share answers with, fixed when the share starts. Each server keeps
// its own, so a later share never changes what an earlier server's connections see.
struct ShareSession {
    QString address;       // the chosen local address, as text: the one the QR code shows
    QStringList addresses; // every address served on, the chosen one first
    quint16 port = 0;
    qint64 code = 0; // the access code
    QStringList fileList;
    // Per file, its path relative to the chosen folder ("Photos/2024/a.jpg") or its name.
    QStringList relativePaths;
    bool isApk = false;
    bool isRawText = false;
    QString sharedText;
    QByteArray serverInfo; // the "/dravnel-server" answer on the chosen address, compact JSON
    // The same answer for each other address served on, naming that address as "ip".
    QHash<QString, QByteArray> serverInfoByAddress;
    // The public details the web page shows before approval, as in the server information.
    QString hostName;
    QString systemName;
    QByteArray avatar;

    // The share's type as the wire words it.
    QString type() const;
    // The address a request arrived on, as text, when it is one of `addresses`; otherwise (a
    // request made up by a test) the chosen address.
    QString addressFor(const QHostAddress& local) const;
    // The server information as answered on `address`.
    QByteArray serverInfoFor(const QString& address) const;
};

} // namespace dravnel
