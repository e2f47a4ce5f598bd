/*
 * Collects history entries for received files in m_pending and writes them to the app's store in
 * one batch. add() queues an entry and arms a single-shot timer, the timeout runs flush(), and the
 * destructor writes whatever is still queued.
 */
#include "services/receive/received_history_writer.h"

#include "app_data/app_data.h"
#include "common/logging.h"
#include "methods/history.h"
#include "store/box.h"

namespace dravnel {

ReceivedHistoryWriter::ReceivedHistoryWriter(QObject* parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &ReceivedHistoryWriter::flush);
}

ReceivedHistoryWriter::~ReceivedHistoryWriter() {
    if (m_pending.empty())
        return;
    store::Box* box = app_data::box();
    if (!box)
        return;
    // Nobody is left to tell: the console has it.
    if (Result<> written = methods::storeReceivedHistoryEntries(*box, std::move(m_pending));
        !written)
        qCWarning(lcReceive).noquote() << written.error();
}

void ReceivedHistoryWriter::add(const QString& path) {
    m_pending.push_back(methods::receivedHistoryEntry(path));
    if (!m_timer.isActive())
        m_timer.start();
}

void ReceivedHistoryWriter::flush() {
    // Stopping the timer lets a direct call take the place of a pending timeout, so the next add()
    // starts a fresh delay.
    m_timer.stop();
    if (m_pending.empty())
        return;
    store::ValueList entries = std::move(m_pending);
    m_pending.clear();
    store::Box* box = app_data::box();
    if (!box)
        return;
    if (Result<> written = methods::storeReceivedHistoryEntries(*box, std::move(entries)); !written)
        Q_EMIT writeFailed(written.error());
}

} // namespace dravnel
