#include "ui/qml_file_picker.h"

namespace dravnel {

void QmlFilePicker::pickFiles(std::function<void(QStringList paths)> done) {
    // A second request while the dialog is open answers the first one as cancelled.
    if (m_done)
        finish({});
    m_done = std::move(done);
    Q_EMIT pickingChanged();
    Q_EMIT pickRequested();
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
    auto done = std::exchange(m_done, nullptr);
    Q_EMIT pickingChanged();
    if (done)
        done(std::move(paths));
}

} // namespace dravnel
