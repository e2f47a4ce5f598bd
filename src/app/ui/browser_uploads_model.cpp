/*
 * Turns the upload service's signals into list rows. uploadStarted appends a row in state
 * "sending", uploadProgress updates that row's received bytes, and uploadFinished marks it "done"
 * or "failed" and, on success, raises receivedCount. Rows are found by the service's upload id and
 * are never removed, so the list only grows while this model lives. Progress or finish signals for
 * an id that has no row are dropped.
 */
#include "ui/browser_uploads_model.h"

#include "services/receive/browser_upload_service.h"

namespace dravnel {

BrowserUploadsModel::BrowserUploadsModel(BrowserUploadService& service, QObject* parent)
    : QAbstractListModel(parent) {
    connect(&service, &BrowserUploadService::uploadStarted, this,
            [this](int id, const QString& visitor, const QString& fileName, qint64 size) {
                // Each new upload goes at the end, so rows stay in arrival order; its received
                // bytes and shown percent both start at 0.
                beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
                m_rows.append(
                    Row{id, fileName, visitor, 0, size, 0, QStringLiteral("sending"), QString()});
                endInsertRows();
            });
    connect(&service, &BrowserUploadService::uploadProgress, this,
            [this](int id, qint64 received, qint64 size) {
                const int row = rowOf(id);
                if (row < 0)
                    return;
                Row& upload = m_rows[row];
                upload.received = received;
                // Redrawn once per percent, not once per piece of the body.
                const int percent = size > 0 ? int(received * 100 / size) : 100;
                // received is stored even when no redraw follows, so data() stays exact. For
                // example, 512 of 2048 bytes gives 25; a later piece reaching 530 bytes still
                // gives 25, so no dataChanged is sent. A size of 0 counts as 100.
                if (percent == upload.shownPercent)
                    return;
                upload.shownPercent = percent;
                Q_EMIT dataChanged(index(row), index(row), {ProgressRole});
            });
    connect(&service, &BrowserUploadService::uploadFinished, this,
            [this](int id, bool ok, const QString& detail) {
                const int row = rowOf(id);
                if (row < 0)
                    return;
                Row& upload = m_rows[row];
                // A failed upload keeps the bytes it got, so its bar stays where it stopped; a
                // done one is filled to its size so its progress reads 1.
                upload.state = ok ? QStringLiteral("done") : QStringLiteral("failed");
                upload.detail = detail;
                if (ok)
                    upload.received = upload.size;
                Q_EMIT dataChanged(index(row), index(row), {ProgressRole, StateRole, DetailRole});
                // receivedCount counts only uploads that finished whole.
                if (ok) {
                    ++m_receivedCount;
                    Q_EMIT receivedCountChanged();
                }
            });
}

// Searches from the newest row back, so the latest row with a given id wins; returns -1 when none
// matches.
int BrowserUploadsModel::rowOf(int id) const {
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i).id == id)
            return int(i);
    }
    return -1;
}

int BrowserUploadsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BrowserUploadsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return row.fileName;
    case VisitorRole:
        return row.visitor;
    case ProgressRole:
        // Fraction of bytes received, e.g. 3 MiB of 4 MiB gives 0.75. An empty file has no
        // fraction, so it reads 1 once done and 0 before.
        return row.size > 0 ? double(row.received) / double(row.size)
                            : (row.state == QLatin1String("done") ? 1.0 : 0.0);
    case StateRole:
        return row.state;
    case DetailRole:
        return row.detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowserUploadsModel::roleNames() const {
    // Only the custom roles get QML names; Qt::DisplayRole, answered in data(), has none here.
    return {{FileNameRole, "fileName"},
            {VisitorRole, "visitor"},
            {ProgressRole, "progress"},
            {StateRole, "state"},
            {DetailRole, "detail"}};
}

} // namespace dravnel
