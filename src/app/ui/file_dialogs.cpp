#include "ui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>

namespace dravnel::file_dialogs {

namespace {

QFileDialog* makeDialog(const QString& title, const QString& startFolder) {
    auto* dialog = new QFileDialog(nullptr, title, startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Keeps Qt's own dialog above the window it was opened from.
    (void)dialog->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(QGuiApplication::focusWindow());
    return dialog;
}

} // namespace

bool available() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QFileDialog* filesDialog(const QString& startFolder) {
    QFileDialog* dialog = makeDialog(QStringLiteral("Choose files to share"), startFolder);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    return dialog;
}

QFileDialog* folderDialog(const QString& startFolder) {
    QFileDialog* dialog = makeDialog(QString(), startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

} // namespace dravnel::file_dialogs
