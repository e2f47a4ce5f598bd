/*
 * Drives the Receive page from two flags, scanning and waiting, from which view() derives what is
 * shown; every change to them goes through updateView, so viewChanged fires only when the derived
 * view really changes. Scans, access requests and typed-address requests each run through
 * ReceiverActions and are held by a QPointer, so deleting it cancels that work, and every callback
 * captures a QPointer to this model and does nothing once the page is gone. Access answers are
 * also matched against a counter, so only the latest request's answer counts.
 */
#include "ui/receive_page_model.h"

#include "app_services.h"
#include "methods/error_string.h"
#include "services/files/file_methods.h"
#include "ui/receiver_actions.h"
#include "ui/ui_logging.h"

namespace dravnel {

// Delegates to the other constructor with the running program's receiver actions, snack bar and
// avatar set.
ReceivePageModel::ReceivePageModel(QObject* parent)
    : ReceivePageModel(AppServices::current().receiverActions(), AppServices::current().snackBar,
                       AppServices::current().avatars, parent) {}

ReceivePageModel::ReceivePageModel(ReceiverActions& receiver, SnackBarQueue& snackBar,
                                   SenderAvatars& avatars, QObject* parent)
    : QObject(parent)
    , m_receiver(receiver)
    , m_snackBar(snackBar)
    , m_senders(avatars) {
    // Puts the member list into this page's QObject tree; being a member, it is still destroyed
    // with the page.
    m_senders.setParent(this);
    // Single-shot: each windowResized restarts the timer, so only the last resize within
    // kResizeSettleMs starts a scan.
    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(kResizeSettleMs);
    connect(&m_resizeSettle, &QTimer::timeout, this, [this] { startScan(); });
}

ReceivePageModel::~ReceivePageModel() {
    // scanFinished resets m_scan, so this reaches only a scan still running; deleting a null
    // pointer does nothing.
    delete m_scan.data(); // an unfinished scan ends with the page
}

// Scanning wins over everything; otherwise an empty list shows Empty even while waiting. For
// example, waiting with zero senders gives Empty, and waiting with two gives Waiting.
ReceivePageModel::View ReceivePageModel::view() const {
    if (m_scanning)
        return View::Scanning;
    if (m_senders.rowCount() == 0)
        return View::Empty;
    return m_waiting ? View::Waiting : View::List;
}

void ReceivePageModel::rescan(bool keepWaiting) {
    m_resizeSettle.stop();
    // keepWaiting counts only when already waiting, so rescan(true) never turns waiting on.
    updateView(true, keepWaiting && m_waiting);
    startScan();
}

void ReceivePageModel::windowResized() {
    // The running scan stops at once and the page shows scanning without waiting, but the new scan
    // starts only when the settle timer fires.
    delete m_scan.data();
    updateView(true, false);
    m_resizeSettle.start();
}

void ReceivePageModel::startScan() {
    delete m_scan.data();
    // With no save folder the text reads "(Files will be saved at Directory: '')".
    const std::optional<QString> folder = FileMethods::getSaveDirectory();
    const QString text =
        QStringLiteral("(Files will be saved at Directory: '%1')").arg(folder.value_or(QString()));
    if (text != m_saveFolderText) {
        m_saveFolderText = text;
        Q_EMIT saveFolderChanged();
    }
    // The scan object is parented to this page; the callback checks the QPointer in case the page
    // went first.
    m_scan = m_receiver.scan(
        [self = QPointer<ReceivePageModel>(this)](const QList<SenderModel>& senders) {
            if (self)
                self->scanFinished(senders);
        },
        this);
}

void ReceivePageModel::scanFinished(const QList<SenderModel>& senders) {
    // Forgets the finished scan, so a later startScan, windowResized or the destructor does not
    // delete it.
    m_scan = nullptr;
    // Diagnostics are kept only when the scan found nobody; a non-empty result clears them.
    m_diagnostics =
        senders.isEmpty() ? m_receiver.scanDiagnostics().join(QLatin1Char('\n')) : QString();
    m_senders.setSenders(senders);
    // Leaves scanning and keeps the waiting flag as it was.
    updateView(false, m_waiting);
}

void ReceivePageModel::requestAccess(int row) {
    // Ignores rows out of range and taps outside the list view, such as while scanning or waiting.
    if (row < 0 || row >= m_senders.rowCount() || view() != View::List)
        return;
    askForAccess(m_senders.senders().at(row));
}

void ReceivePageModel::connectToAddress(const QString& typed) {
    // No typed request while an access answer is awaited.
    if (m_waiting)
        return;
    // A new typed address drops any earlier typed request.
    delete m_connect.data();
    m_addressError.clear();
    // With the default connectTo, `done` runs before this call returns, so the error is set first
    // and m_connect ends null, leaving connecting false.
    auto* request = m_receiver.connectTo(
        typed, [self = QPointer<ReceivePageModel>(this)](const Result<SenderModel>& sender) {
            if (!self)
                return;
            self->m_connect = nullptr;
            if (!sender) {
                self->m_addressError = sender.error();
                Q_EMIT self->connectingChanged();
                return;
            }
            Q_EMIT self->connectingChanged();
            // As if its card had been tapped: listed (so the page has it to show) and asked.
            delete self->m_scan.data();
            self->m_scanning = false;
            // Puts the typed sender first, replacing any card with the same ip: a list [A(ip1),
            // B(ip2)] and a typed sender at ip2 becomes [typed, A].
            QList<SenderModel> senders = self->m_senders.senders();
            senders.removeIf([&](const SenderModel& known) { return known.ip == sender->ip; });
            senders.prepend(*sender);
            self->m_senders.setSenders(senders);
            self->askForAccess(*sender);
            Q_EMIT self->addressConnected();
        });
    m_connect = request;
    Q_EMIT connectingChanged();
}

void ReceivePageModel::askForAccess(const SenderModel& sender) {
    setWaiting(true);
    // Each request gets a fresh number that its callback compares against, so an older answer is
    // ignored.
    const quint64 request = ++m_accessRequest;
    m_access = m_receiver.isRequestAccepted(
        sender, [self = QPointer<ReceivePageModel>(this), sender,
                 request](const ReceiverActions::AccessResult& result) {
            // The page was left meanwhile, or the user has asked another sender since (a
            // redraw let them tap again): the answer goes nowhere.
            if (!self || request != self->m_accessRequest)
                return;
            if (result) {
                const AccessAnswer& answer = *result;
                if (answer.accepted) {
                    // Waiting stays on after acceptance; the Progress page takes over from here.
                    Q_EMIT self->accessGranted(QVariant::fromValue(sender), answer.code,
                                               shareTypeText(answer.type));
                    return;
                }
                // A refusal ends the wait and brings the list back.
                self->setWaiting(false);
                self->m_snackBar.showPlainSnackBar(QStringLiteral("Access denied by the sender"));
                return;
            }
            // No answer at all (the sender is gone): waiting any longer would be in vain.
            qCDebug(lcUi).noquote() << "The access request failed:" << result.error();
            self->setWaiting(false);
            self->m_snackBar.showPlainSnackBar(QStringLiteral("The sender could not be reached"));
        });
}

void ReceivePageModel::cancelAccessRequest() {
    if (!m_waiting)
        return;
    ++m_accessRequest; // an answer already on its way goes nowhere
    // Deleting the request object drops the request, so its `done` is never called.
    delete m_access.data();
    setWaiting(false);
}

void ReceivePageModel::setWaiting(bool waiting) {
    // Keeps the scanning flag as it is and changes only waiting.
    updateView(m_scanning, waiting);
}

void ReceivePageModel::updateView(bool scanning, bool waiting) {
    // The view is compared before and after the flags change, so setting the same flags emits
    // nothing.
    const View before = view();
    m_scanning = scanning;
    m_waiting = waiting;
    const View after = view();
    // The error string is drawn only on entering Empty, so it stays the same while that view
    // remains.
    if (after == View::Empty && before != after)
        m_errorString = methods::getErrorString();
    if (before != after)
        Q_EMIT viewChanged();
}

} // namespace dravnel
