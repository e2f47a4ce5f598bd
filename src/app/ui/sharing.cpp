/*
 * Passes share requests from the window to the installed handler, turning QML callbacks into C++
 * ones. It also routes files that come from outside the dialog through the file picker, so that
 * they take the same path as picked files.
 */
#include "ui/sharing.h"

#include "ui/qml_file_picker.h"
#include "ui/shareable_paths.h"
#include "ui/ui_logging.h"

namespace dravnel {

void Sharing::setSharedText(const QString& text) {
    // Writing the same text again emits nothing.
    if (m_sharedText == text)
        return;
    m_sharedText = text;
    Q_EMIT sharedTextChanged();
}

void Sharing::handleSharing(const QStringList& appList, bool isRawText, const QJSValue& done) {
    // The started flag is dropped: the script callback is called without arguments either way, and
    // an error it returns is only logged.
    share(appList, isRawText, [done](bool) mutable {
        if (done.isCallable()) {
            const QJSValue result = done.call();
            if (result.isError())
                qCWarning(lcUi).noquote() << "Share callback failed:" << result.toString();
        }
    });
}

void Sharing::share(const QStringList& appList, bool isRawText, Done done) {
    // Without a handler the share fails at once and `done` gets false.
    if (!m_handler) {
        if (done)
            done(false);
        return;
    }
    m_handler(appList, isRawText, std::move(done));
}

int Sharing::shareDroppedFiles(const QList<QUrl>& urls) {
    return shareFiles(shareablePaths(urls));
}

int Sharing::shareFiles(const QStringList& paths) {
    const QStringList files = shareablePaths(paths);
    // Returns 0 and starts nothing when no path passes the checks or when the picker or the
    // handler is missing.
    if (files.isEmpty() || !m_filePicker || !m_handler)
        return 0;
    // An open file dialog takes them as its answer; otherwise a share starts as if they had
    // been picked.
    if (m_filePicker->picking()) {
        m_filePicker->answer(files);
        return int(files.size());
    }
    // The files are set as the picker's next answer before the share starts, so these two calls
    // must stay in this order.
    m_filePicker->answerNextWith(files);
    handleSharing();
    return int(files.size());
}

} // namespace dravnel
