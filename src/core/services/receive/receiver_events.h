#pragma once

#include <QObject>
#include <QString>

namespace dravnel {

// What the receiver did, for those who show it beyond the shared state (the CLI's lines,
// the desktop program's messages). One instance for the program: SkarvelReceiver::events().
class ReceiverEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A download attempt of file `index` ended; `path` is where it was (or would have been)
    // written, `reason` why it was not received.
    void fileFinished(int index, bool received, const QString& path, const QString& reason);
    // receiveFiles or receiveText ended; `reason` says why when `ok` is false.
    void transferFinished(bool ok, const QString& reason);
    // Every progress report sent so far has been answered or has failed.
    void reportsSettled();
};

} // namespace dravnel
