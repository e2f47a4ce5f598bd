#pragma once

#include "models/sender_model.h"
#include "models/share_error_model.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace dravnel {

class SenderService;

// The sender's front door: the operations by their known names, each passed on to the program's
// one SenderService (TransferServices::current().sender()). See SenderService for what they do.
class SkarvelSender {
public:
    SkarvelSender() = delete;

    static SenderService& service();

    static void share(const QStringList& appList, bool isRawText,
                      std::function<void(const ShareError& outcome)> done);
    static void getFilesPath(const QStringList& appList, std::function<void(bool)> done);
    static void assignIP();
    static void closeServer();
    static SenderModel getServerInfo();
    static bool hasMultipleFiles();

    static QString serverAddress();
    static QStringList fileList();
    static qint64 randomSecretCode();
    static QByteArray avatar();
    static QString skarvelURL();
    static QString sharedText();
    static void setSharedText(const QString& text);
    static bool isServing();
    static quint16 serverPort();
};

} // namespace dravnel
