#pragma once

#include "preferences/preferences.h"
#include "services/files/file_methods.h"

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace dravnel {

// The file picker of the desktop program: opens Qt's file dialog (the desktop's own where it has
// one), several files at once, and hands the chosen local paths back; an empty list when
// cancelled. It opens in the folder of the last files chosen, remembered from one run to the
// next, or in the user's home. chooseFolderNext() makes the next dialog one for a folder.
// Without a dialog (the view tests) the answer comes through filesChosen() or cancelled().
class QmlFilePicker : public QObject, public FilePicker {
    Q_OBJECT
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(QString startFolder READ startFolder NOTIFY startFolderChanged)
public:
    // Remembers the last folder in `preferences`, which must outlive it.
    explicit QmlFilePicker(Preferences& preferences, QObject* parent = nullptr)
        : QObject(parent)
        , m_preferences(preferences) {}
    ~QmlFilePicker() override;

    void pickFiles(std::function<void(QStringList paths)> done) override;

    Q_INVOKABLE void filesChosen(const QList<QUrl>& files);
    Q_INVOKABLE void cancelled();
    // The next dialog chooses one folder (whose files are then shared) instead of files.
    Q_INVOKABLE void chooseFolderNext() { m_folderNext = true; }
    // Answers the open request with `paths` (files chosen outside the dialog).
    void answer(const QStringList& paths) { finish(paths); }
    // The next request is answered at once with `paths`, without a dialog.
    void answerNextWith(const QStringList& paths) { m_nextAnswer = paths; }

    bool picking() const { return bool(m_done); }
    QString startFolder() const;
    // The open dialog, if any (tests drive it).
    QFileDialog* dialog() const { return m_dialog; }

Q_SIGNALS:
    void pickRequested();
    void pickingChanged();
    void startFolderChanged();

private:
    Preferences& m_preferences;
    void finish(QStringList paths);
    void closeDialog();

    std::function<void(QStringList)> m_done;
    QPointer<QFileDialog> m_dialog;
    QString m_lastFolder;
    QStringList m_nextAnswer;
    bool m_folderNext = false;
};

} // namespace dravnel
