#include "ui/history_page_model.h"

#include "app_services.h"
#include "methods/history.h"
#include "methods/open_file.h"
#include "services/file_services.h"

#include <QDebug>
#include <QFileInfo>

namespace dravnel {

const QString HistoryPageModel::kProgramShownInFolder =
    QStringLiteral("This file is a program: its folder is shown instead");

HistoryPageModel::HistoryPageModel(QObject* parent)
    : HistoryPageModel(AppServices::current().snackBar, parent) {}

HistoryPageModel::HistoryPageModel(SnackBarQueue& snackBar, QObject* parent)
    : QObject(parent)
    , m_snackBar(snackBar) {
    m_sent.setParent(this);
    m_received.setParent(this);
    reload();
}

void HistoryPageModel::reload() {
    m_sent.reload();
    m_received.reload();
}

void HistoryPageModel::clear(int tab) {
    if (tab == 1) {
        methods::clearHistory();
    } else if (auto error = methods::clearSentHistory()) {
        qWarning().noquote() << *error;
    }
    reload();
    m_snackBar.showSnackBar((tab == 1 ? QStringLiteral("Received") : QStringLiteral("Sent")) +
                            QStringLiteral(" history cleared"));
}

bool HistoryPageModel::openEntry(int tab, int row) {
    const QString path = list(tab).filePath(row);
    // A program that came from another device is shown in its folder, never started by a tap.
    if (tab == 1 && methods::looksLikeProgram(path) && QFileInfo::exists(path)) {
        if (methods::openLocalFile(QFileInfo(path).absolutePath())) {
            m_snackBar.showPlainSnackBar(kProgramShownInFolder);
            return true;
        }
    } else if (methods::openLocalFile(path)) {
        return true;
    }
    m_snackBar.showPlainSnackBar(QStringLiteral("Unable to open the file"));
    return false;
}

void HistoryPageModel::openSaveFolder() {
    if (const auto folder = FileMethods::getSaveDirectory())
        methods::openLocalFile(*folder);
}

} // namespace dravnel
