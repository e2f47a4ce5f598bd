#include "ui/sharing.h"

#include <QDebug>

namespace dravnel {

void Sharing::setSharedText(const QString& text) {
    if (m_sharedText == text)
        return;
    m_sharedText = text;
    Q_EMIT sharedTextChanged();
}

void Sharing::handleSharing(const QStringList& appList, bool isRawText, const QJSValue& done) {
    auto finished = [done]() mutable {
        if (done.isCallable()) {
            const QJSValue result = done.call();
            if (result.isError())
                qWarning().noquote() << "Share callback failed:" << result.toString();
        }
    };
    if (!m_handler) {
        finished();
        return;
    }
    m_handler(appList, isRawText, std::move(finished));
}

} // namespace dravnel
