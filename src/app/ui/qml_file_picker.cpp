#include "ui/qml_file_picker.h"

#include "preferences/preferences.h"
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace dravnel {

namespace {

// The preference that keeps the last folder between runs.
const QString kLastFolderKey = QStringLiteral("lastPickedFolder");

} // namespace

QmlFilePicker::~QmlFilePicker() {
    closeDialog();
}

void QmlFilePicker::pickFiles(std::function<void(QStringList paths)> done) {
    // A second request while the dialog is open answers the first one as cancelled.
    if (m_done)
        finish({});
    m_done = std::move(done);
    Q_EMIT pickingChanged();
    if (!m_nextAnswer.isEmpty()) {
        finish(std::exchange(m_nextAnswer, {}));
        return;
    }
    const bool folder = std::exchange(m_folderNext, false);
    if (file_dialogs::available()) {
        m_dialog = folder ? file_dialogs::folderDialog(startFolder(),
                                                       QStringLiteral("Choose a folder to share"))
                          : file_dialogs::filesDialog(startFolder());
        connect(m_dialog, &QFileDialog::finished, this, [this](int result) {
            const QStringList chosen =
                result == QDialog::Accepted && m_dialog ? m_dialog->selectedFiles() : QStringList();
            m_dialog = nullptr;
            finish(chosen);
        });
        m_dialog->open();
    }
    Q_EMIT pickRequested();
}

QString QmlFilePicker::startFolder() const {
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString stored = m_preferences.getString(kLastFolderKey).value_or(QString());
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

void QmlFilePicker::filesChosen(const QList<QUrl>& files) {
    QStringList paths;
    for (const QUrl& url : files) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    finish(paths);
}

void QmlFilePicker::cancelled() {
    finish({});
}

void QmlFilePicker::finish(QStringList paths) {
    closeDialog();
    if (!paths.isEmpty()) {
        const QString folder = QFileInfo(paths.constFirst()).absolutePath();
        if (folder != m_lastFolder) {
            m_lastFolder = folder;
            // A folder that cannot be stored has said why; it holds for this run.
            static_cast<void>(m_preferences.setString(kLastFolderKey, folder));
            Q_EMIT startFolderChanged();
        }
    }
    auto done = std::exchange(m_done, nullptr);
    Q_EMIT pickingChanged();
    if (done)
        done(std::move(paths));
}

void QmlFilePicker::closeDialog() {
    // Closed from here, the dialog no longer answers: its request is already answered.
    if (QFileDialog* dialog = std::exchange(m_dialog, nullptr)) {
        disconnect(dialog, nullptr, this, nullptr);
        dialog->close();
    }
}

} // namespace dravnel
