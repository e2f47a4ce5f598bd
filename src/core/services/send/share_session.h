#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dravnel {

// Everything the server of one share answers with, fixed when the share starts. Each server keeps
// its own, so a later share never changes what an earlier server's connections see.
struct ShareSession {
    QString address; // the chosen local address, as text
    quint16 port = 0;
    qint64 code = 0; // the access code
    QStringList fileList;
    // Per file, its path relative to the chosen folder ("Photos/2024/a.jpg") or its name.
    QStringList relativePaths;
    bool isApk = false;
    bool isRawText = false;
    QString sharedText;
    QByteArray serverInfo; // the "/dravnel-server" answer, compact JSON

    // The share's type as the wire words it.
    QString type() const;
};

} // namespace dravnel
