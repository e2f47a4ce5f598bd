/*
 * Runs a folder-choosing request either through a Qt dialog or, when no dialog is available,
 * through calls to folderChosen() or cancelled(). m_done marks an open request. finish() closes
 * the dialog and takes the callback before calling it. A new request answers an earlier open one
 * as cancelled before replacing it.
 */
#include "ui/qml_folder_picker.h"

#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace dravnel {

QmlFolderPicker::~QmlFolderPicker() {
    closeDialog();
}

void QmlFolderPicker::pickFolder(const QString& startFolder,
                                 std::function<void(std::optional<QString> folder)> done) {
    // A second request while the dialog is open answers the first one as cancelled.
    if (m_done)
        finish(std::nullopt);
    m_done = std::move(done);
    // A start folder that does not exist falls back to the home folder; the result backs the
    // startFolder property, which is notified through pickingChanged.
    m_startFolder = QDir(startFolder).exists() ? startFolder : QDir::homePath();
    Q_EMIT pickingChanged();
    if (file_dialogs::available()) {
        m_dialog = file_dialogs::folderDialog(m_startFolder);
        connect(m_dialog, &QFileDialog::finished, this, [this](int result) {
            // A rejected dialog, or one already destroyed, yields an empty list and is answered as
            // cancelled.
            const QStringList chosen =
                result == QDialog::Accepted && m_dialog ? m_dialog->selectedFiles() : QStringList();
            m_dialog = nullptr;
            if (chosen.isEmpty())
                finish(std::nullopt);
            else
                folderChosen(QUrl::fromLocalFile(chosen.constFirst()));
        });
        m_dialog->open();
    }
    Q_EMIT pickRequested();
}

void QmlFolderPicker::folderChosen(const QUrl& folder) {
    // Only local folders can take received files.
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // The local path is given in the platform's separators, for example backslashes on Windows.
    finish(QDir::toNativeSeparators(folder.toLocalFile()));
}

void QmlFolderPicker::cancelled() {
    finish(std::nullopt);
}

void QmlFolderPicker::finish(std::optional<QString> folder) {
    closeDialog();
    // The callback is taken out before it is called, so a callback that starts a new pick is not
    // itself answered as cancelled.
    auto done = std::exchange(m_done, nullptr);
    Q_EMIT pickingChanged();
    if (done)
        done(std::move(folder));
}

void QmlFolderPicker::closeDialog() {
    if (QFileDialog* dialog = std::exchange(m_dialog, nullptr)) {
        // Disconnecting first keeps the finished signal sent by close() from calling finish() a
        // second time.
        disconnect(dialog, nullptr, this, nullptr);
        dialog->close();
    }
}

} // namespace dravnel
