#include "ui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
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
    QWindow* parentWindow = QGuiApplication::focusWindow();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(parentWindow);
    // Qt's own dialog (where the desktop has none) opens at a fixed small size with columns
    // too narrow to read: it takes a share of the screen and sizes its columns to what they
    // hold, once its widgets exist.
    QTimer::singleShot(0, dialog, [dialog, parentWindow] {
        auto* details = dialog->findChild<QTreeView*>();
        if (!details)
            return; // the desktop's own dialog
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        const QScreen* screen =
            parentWindow ? parentWindow->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QSize room = screen->availableSize();
            dialog->resize(std::max(dialog->width(), std::min(room.width() * 11 / 20, 1400)),
                           std::max(dialog->height(), std::min(room.height() * 3 / 5, 1000)));
        }
    });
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

QFileDialog* folderDialog(const QString& startFolder, const QString& title) {
    QFileDialog* dialog = makeDialog(title, startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

} // namespace dravnel::file_dialogs
