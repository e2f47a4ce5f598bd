/*
 * Issues and checks visitor tokens, and builds receivers-list entries from what each visitor was
 * served. Visitors are kept by token, and a lookup also requires that the asking address be the
 * one the token was issued to. The report builders are static and change only the visitor passed
 * to served().
 */
#include "services/browser/browser_visitors.h"

#include <QRandomGenerator>

namespace dravnel {

namespace {

constexpr char kBrowserOs[] = "browser";

} // namespace

QByteArray BrowserVisitors::admit(const QHostAddress& address, const QString& name) {
    // Four 32-bit words from the system generator make 16 bytes, which give 32 hex characters.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    // Browser entries are keyed apart from the protocol's numeric identifiers.
    const QString id = QStringLiteral("browser-%1").arg(++m_admitted);
    m_visitors.insert(token, Visitor{address, name, id, {}, 0});
    return token;
}

BrowserVisitors::Visitor* BrowserVisitors::find(const std::optional<QByteArray>& token,
                                                const QHostAddress& address) {
    if (!token)
        return nullptr;
    const auto it = m_visitors.find(*token);
    // A known token presented from another address is treated as unknown.
    if (it == m_visitors.end() || it->address != address)
        return nullptr;
    // The pointer points into the hash and can be invalidated when the hash changes, e.g. by the
    // next admit().
    return &*it;
}

ReceiverReport BrowserVisitors::waiting(const Visitor& visitor, int filesCount) {
    return ReceiverReport{visitor.name, kBrowserOs, QString(), 0, filesCount, false};
}

ReceiverReport BrowserVisitors::started(const Visitor& visitor, int index, const QString& fileName,
                                        int filesCount) {
    // The entry carries index + 1, so index 0 of 3 files is reported as 1.
    return ReceiverReport{visitor.name, kBrowserOs, fileName, index + 1, filesCount, false};
}

ReceiverReport BrowserVisitors::served(Visitor& visitor, int index, qint64 bytes, int filesCount) {
    visitor.bytesServed += bytes;
    visitor.filesDone.insert(index);
    // filesDone is a set, so a file served twice counts once. With 3 files, completion needs three
    // distinct indexes.
    if (visitor.filesDone.size() >= filesCount)
        return ReceiverReport{visitor.name, kBrowserOs, QString(), 0, filesCount, true};
    return waiting(visitor, filesCount);
}

} // namespace dravnel
