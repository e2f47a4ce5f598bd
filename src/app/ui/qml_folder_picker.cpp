#include "ui/qml_folder_picker.h"

#include <QDir>

namespace dravnel {

void QmlFolderPicker::pickFolder(std::function<void(std::optional<QString> folder)> done) {
    // A second request while the dialog is open answers the first one as cancelled.
    if (m_done)
        finish(std::nullopt);
    m_done = std::move(done);
    Q_EMIT pickingChanged();
    Q_EMIT pickRequested();
}

void QmlFolderPicker::folderChosen(const QUrl& folder) {
    // Only local folders can take received files.
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty()) {
        finish(std::nullopt);
        return;
    }
    finish(QDir::toNativeSeparators(folder.toLocalFile()));
}

void QmlFolderPicker::cancelled() {
    finish(std::nullopt);
}

void QmlFolderPicker::finish(std::optional<QString> folder) {
    auto done = std::exchange(m_done, nullptr);
    Q_EMIT pickingChanged();
    if (done)
        done(std::move(folder));
}

} // namespace dravnel
