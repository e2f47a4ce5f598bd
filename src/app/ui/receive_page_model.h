#pragma once

#include "ui/sender_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

namespace dravnel {

class ReceiverActions;
class SenderAvatars;
class SnackBarQueue;

// What the Receive page does: scan for senders, list them, ask the chosen one for access and
// wait for the answer. `view` is what the page shows.
class ReceivePageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(dravnel::SenderListModel* senders READ senders CONSTANT)
    // "(Files will be saved at Directory: '<save folder>')", fetched at every scan.
    Q_PROPERTY(QString saveFolderText READ saveFolderText NOTIFY saveFolderChanged)
    // One of methods::errorStrings(), drawn anew whenever the empty view is shown.
    Q_PROPERTY(QString errorString READ errorString NOTIFY viewChanged)
    // Why the last scan listed nobody: networks scanned, hosts that answered and why each was
    // left out, or what to check when none did. Lines separated by "\n".
    Q_PROPERTY(QString diagnostics READ diagnostics NOTIFY viewChanged)
    // "Connect by address": a request to a typed address is under way, and why the last failed.
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
    Q_PROPERTY(QString addressError READ addressError NOTIFY connectingChanged)
public:
    enum class View {
        Scanning,
        Empty,   // the scan found nothing
        Waiting, // for the sender's approval
        List,
    };
    Q_ENUM(View)

    // A redraw that follows a window resize waits this long for the size to settle, so that
    // dragging a window edge does not start a scan per frame.
    static constexpr int kResizeSettleMs = 250;

    // Reaches the receiving side and the snack bar of the running program.
    explicit ReceivePageModel(QObject* parent = nullptr);
    ReceivePageModel(ReceiverActions& receiver, SnackBarQueue& snackBar, SenderAvatars& avatars,
                     QObject* parent = nullptr);
    ~ReceivePageModel() override;

    View view() const;
    SenderListModel* senders() { return &m_senders; }
    QString saveFolderText() const { return m_saveFolderText; }
    QString errorString() const { return m_errorString; }
    QString diagnostics() const { return m_diagnostics; }
    bool connecting() const { return bool(m_connect); }
    QString addressError() const { return m_addressError; }

    // A full redraw: back to scanning, a new scan, the waiting view forgotten unless
    // `keepWaiting` (a change of theme keeps it).
    Q_INVOKABLE void rescan(bool keepWaiting = false);
    // The window's size changed: a full redraw once the size has settled.
    Q_INVOKABLE void windowResized();
    // Asks the sender of card `row` for access and waits for its user's decision.
    Q_INVOKABLE void requestAccess(int row);
    // Gives up waiting: the request is dropped (the sender sees the receiver go) and the list
    // shows again.
    Q_INVOKABLE void cancelAccessRequest();
    // "Connect by address": asks the typed host directly (no scan); when it is a sender, goes
    // on exactly as if its card had been tapped. A refusal or failure sets addressError.
    Q_INVOKABLE void connectToAddress(const QString& typed);

Q_SIGNALS:
    void viewChanged();
    void saveFolderChanged();
    void connectingChanged();
    // The typed host is a sender and the access request has gone out.
    void addressConnected();
    // The sender approved: the Progress page should open with these (`type` as the wire words
    // it). Never emitted once the page (and with it this object) is gone.
    void accessGranted(const QVariant& sender, qint64 code, const QString& type);

private:
    void startScan();
    void scanFinished(const QList<SenderModel>& senders);
    void askForAccess(const SenderModel& sender);
    void setWaiting(bool waiting);
    void updateView(bool scanning, bool waiting);

    ReceiverActions& m_receiver;
    SnackBarQueue& m_snackBar;
    SenderListModel m_senders;
    QPointer<QObject> m_scan;
    QTimer m_resizeSettle;
    bool m_scanning = true;
    bool m_waiting = false;
    quint64 m_accessRequest = 0; // the latest access request; only its answer counts
    QPointer<QObject> m_access;  // that request while it runs; it outlives the page
    QString m_saveFolderText;
    QString m_errorString;
    QString m_diagnostics;
    QPointer<QObject> m_connect;
    QString m_addressError;
};

} // namespace dravnel
