#pragma once

#include "ui/share_page_model.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace dravnel {

class QmlFilePicker;

// The home screens' way into the sender service: the text of a text share and handleSharing.
// The work is done by the installed handler (the sender on the engine's thread in the program, a
// fake in tests); it keeps what the Share page shows of the share that started.
class Sharing : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sharedText READ sharedText WRITE setSharedText NOTIFY sharedTextChanged)
public:
    // Runs one share; calls `done` once the Share page is open (true) or the failure has been
    // shown (false).
    using Done = std::function<void(bool started)>;
    using Handler = std::function<void(const QStringList& appList, bool isRawText, Done done)>;

    using QObject::QObject;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // The picker that files chosen outside its dialog go through, so that they are shared
    // exactly as picked ones.
    void setFilePicker(QmlFilePicker* picker) { m_filePicker = picker; }

    QString sharedText() const { return m_sharedText; }
    void setSharedText(const QString& text);
    // The latest share that started, as the Share page shows it.
    const SharePageModel::Details& shareDetails() const { return m_shareDetails; }
    void setShareDetails(const SharePageModel::Details& details) { m_shareDetails = details; }

    // `done`, when a function, is called without arguments when the share has started or failed.
    Q_INVOKABLE void handleSharing(const QStringList& appList = {}, bool isRawText = false,
                                   const QJSValue& done = {});
    void share(const QStringList& appList, bool isRawText, Done done);

    // Shares files dropped on the window: those that are local, existing regular files. Answers
    // how many were taken (none: nothing starts).
    Q_INVOKABLE int shareDroppedFiles(const QList<QUrl>& urls);
    // Shares files given by path (a second `dravnel FILE…`), checked as dropped ones are.
    int shareFiles(const QStringList& paths);

Q_SIGNALS:
    void sharedTextChanged();

private:
    Handler m_handler;
    QmlFilePicker* m_filePicker = nullptr;
    QString m_sharedText;
    SharePageModel::Details m_shareDetails;
};

} // namespace dravnel
