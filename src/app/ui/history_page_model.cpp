/*
 * Drives the History page: both list models are parented to this object and read once on
 * construction. Each action reloads or reports through the shared snack bar. Tab 1 means received,
 * and any other value means sent.
 */
#include "ui/history_page_model.h"

#include "app_services.h"
#include "methods/history.h"
#include "methods/open_file.h"
#include "services/files/file_methods.h"
#include "ui/file_opening.h"
#include "ui/ui_logging.h"

namespace dravnel {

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
    } else if (const Result<> cleared = methods::clearSentHistory(); !cleared) {
        qCWarning(lcUi).noquote() << cleared.error();
    }
    reload();
    m_snackBar.showSnackBar((tab == 1 ? QStringLiteral("Received") : QStringLiteral("Sent")) +
                            QStringLiteral(" history cleared"));
}

bool HistoryPageModel::openEntry(int tab, int row) {
    // tab == 1 marks the file as coming from another device, so a received program's folder is
    // opened instead of the program.
    return openListedFile(list(tab).filePath(row), tab == 1, m_snackBar);
}

void HistoryPageModel::openSaveFolder() {
    if (const auto folder = FileMethods::getSaveDirectory()) {
        if (const Result<> opened = methods::openLocalFile(*folder); !opened)
            qCDebug(lcUi).noquote() << opened.error();
    }
}

} // namespace dravnel
