/*
 * Reads and writes plain text on the application's clipboard; hasText checks the clipboard's MIME
 * data, which can be null.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace dravnel {

QString Clipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

bool Clipboard::hasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void Clipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace dravnel
