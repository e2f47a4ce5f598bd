#pragma once

#include "ui/history_list_model.h"

#include <QObject>

namespace dravnel {

class SnackBarQueue;

// What the History page does: its two lists (tab 0 sent, tab 1 received), read afresh by
// reload() whenever the page draws; clearing one history, opening an entry's file and opening
// the save folder.
class HistoryPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(dravnel::HistoryListModel* sent READ sent CONSTANT)
    Q_PROPERTY(dravnel::HistoryListModel* received READ received CONSTANT)
public:
    // Reaches the snack bar of the running program; reads both histories at once.
    explicit HistoryPageModel(QObject* parent = nullptr);
    HistoryPageModel(SnackBarQueue& snackBar, QObject* parent = nullptr);

    HistoryListModel* sent() { return &m_sent; }
    HistoryListModel* received() { return &m_received; }

    Q_INVOKABLE void reload();
    // Clears the history of `tab`, reads both again and confirms with "Sent history cleared" or
    // "Received history cleared", also when there was nothing to clear.
    Q_INVOKABLE void clear(int tab);
    // Opens the entry's file with the system's default handler; when it is gone or cannot be
    // opened, says "Unable to open the file" and keeps the entry. A received program is not
    // started: its folder is shown, with a message. True when something was opened.
    Q_INVOKABLE bool openEntry(int tab, int row);
    // Shows the save folder in the file manager; a failure is not reported.
    Q_INVOKABLE void openSaveFolder();

private:
    HistoryListModel& list(int tab) { return tab == 1 ? m_received : m_sent; }

    SnackBarQueue& m_snackBar;
    HistoryListModel m_sent{HistoryListModel::Kind::Sent};
    HistoryListModel m_received{HistoryListModel::Kind::Received};
};

} // namespace dravnel
