#include "services/send/delivery_ledger.h"

#include "services/http/http_request.h"

#include <algorithm>

namespace dravnel {

namespace {

// Honest resumes leave a few pieces; a client asking for many scattered ranges gets no more room.
constexpr qsizetype kMaxSpans = 64;

} // namespace

DeliveryLedger::DeliveryLedger(Publish publish)
    : m_publish(std::move(publish)) {}

QString DeliveryLedger::key(const QHostAddress& peer) {
    return http::addressText(peer);
}

void DeliveryLedger::approved(const QHostAddress& peer, const QString& name, const QString& os) {
    m_approved.insert(key(peer), {name, os});
}

void DeliveryLedger::reported(const QHostAddress& peer,
                              const sender_routes::ProgressReport& progress) {
    Receiver& receiver = m_receivers[progress.receiverId];
    receiver.peer = key(peer);
    sender_routes::ProgressReport shown = progress;
    if (progress.report.isCompleted) {
        receiver.last = progress.report;
        receiver.completed = true;
        receiver.fetchingAgain.clear();
        receiver.unclaimedEnds.clear();
        receiver.shownReceived = servedCount(receiver.peer, progress.report.filesCount);
        shown.filesReceived = receiver.shownReceived;
    } else if (receiver.completed) {
        // A file fetched again after the end (a restart): no report follows its end, so the
        // end of its answer brings the completion back. Its answer may have ended already, and
        // a report sent before the final one may arrive after it (each travels on its own
        // connection): a file already served in full is shown and then done at once.
        const int number = progress.report.currentFileNumber;
        int& ended = receiver.unclaimedEnds[number - 1];
        const bool alreadyServed = isServedInFull(peer, number - 1);
        if (ended > 0 || alreadyServed) {
            ended = std::max(0, ended - 1);
            if (receiver.fetchingAgain.isEmpty()) {
                if (m_publish)
                    m_publish(shown);
                publishCompletion(progress.receiverId, receiver);
            }
            return;
        }
        receiver.fetchingAgain.insert(number);
        receiver.last = progress.report;
    } else {
        receiver.last = progress.report;
    }
    if (m_publish)
        m_publish(shown);
}

void DeliveryLedger::served(const QHostAddress& peer, int index, qint64 size, qint64 from,
                            qint64 bytes, bool complete) {
    if (index < 0 || size < 0 || from < 0)
        return;
    const QString address = key(peer);
    AddressFiles& handed = m_files[address];
    FileSpans& file = handed.files[index];
    const bool wasWhole = file.whole;
    if (file.size != size)
        file = FileSpans{size, false, {}};
    if (size == 0) {
        file.whole = file.whole || complete;
    } else if (bytes > 0 && from < size && file.spans.size() < kMaxSpans) {
        file.spans.append({from, std::min(size, from + bytes)});
        std::sort(file.spans.begin(), file.spans.end());
        QList<QPair<qint64, qint64>> merged;
        for (const auto& span : std::as_const(file.spans)) {
            if (!merged.isEmpty() && span.first <= merged.last().second)
                merged.last().second = std::max(merged.last().second, span.second);
            else
                merged.append(span);
        }
        file.spans = merged;
        file.whole =
            merged.size() == 1 && merged.first().first == 0 && merged.first().second == size;
    }
    if (file.whole != wasWhole)
        handed.wholeCount += file.whole ? 1 : -1;
    if (file.whole)
        handed.highestWhole = std::max(handed.highestWhole, index);

    for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
        Receiver& receiver = it.value();
        if (receiver.peer != address || !receiver.completed)
            continue;
        if (!receiver.fetchingAgain.remove(index + 1))
            ++receiver.unclaimedEnds[index];
        else if (receiver.fetchingAgain.isEmpty())
            publishCompletion(it.key(), receiver);
        if (receiver.fetchingAgain.isEmpty() &&
            servedCount(address, receiver.last.filesCount) != receiver.shownReceived)
            publishCompletion(it.key(), receiver);
    }
}

void DeliveryLedger::textServed(const QHostAddress& peer) {
    const QString address = key(peer);
    // Whoever was approved from that address; a fetch no approval explains goes by the address.
    const QPair<QString, QString> who = m_approved.value(address, {address, QString()});
    if (m_publish)
        m_publish({QStringLiteral("text-") + address,
                   ReceiverReport{who.first, who.second, QString(), 0, 0, true}, -1, false});
}

bool DeliveryLedger::isServedInFull(const QHostAddress& peer, int index) const {
    const auto handed = m_files.constFind(key(peer));
    if (handed == m_files.cend())
        return false;
    const auto file = handed->files.constFind(index);
    return file != handed->files.cend() && file->whole;
}

int DeliveryLedger::filesServedInFull(const QHostAddress& peer, int filesCount) const {
    return servedCount(key(peer), filesCount);
}

int DeliveryLedger::servedCount(const QString& peer, int filesCount) const {
    const auto handed = m_files.constFind(peer);
    if (handed == m_files.cend())
        return 0;
    // Every file served in full is one of the first `filesCount`: the running count holds.
    if (handed->highestWhole < filesCount)
        return handed->wholeCount;
    int count = 0;
    for (auto it = handed->files.cbegin(); it != handed->files.cend(); ++it) {
        if (it.key() >= 0 && it.key() < filesCount && it->whole)
            ++count;
    }
    return count;
}

void DeliveryLedger::publishCompletion(const QString& id, Receiver& receiver) {
    receiver.shownReceived = servedCount(receiver.peer, receiver.last.filesCount);
    const ReceiverReport done{
        receiver.last.hostName, receiver.last.os, QString(), 0, receiver.last.filesCount, true};
    receiver.last = done;
    if (m_publish)
        m_publish({id, done, receiver.shownReceived, true});
}

} // namespace dravnel
