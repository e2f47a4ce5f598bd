#pragma once

#include "ui/folder_picker.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace dravnel {

// The folder picker of the desktop program: opens Qt's folder dialog (the desktop's own where it
// has one) at the given folder and hands the chosen local folder back; nullopt when cancelled.
// Without a dialog (the view tests) the answer comes through folderChosen() or cancelled().
class QmlFolderPicker : public QObject, public FolderPicker {
    Q_OBJECT
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(QString startFolder READ startFolder NOTIFY pickingChanged)
public:
    using QObject::QObject;
    ~QmlFolderPicker() override;

    void pickFolder(const QString& startFolder,
                    std::function<void(std::optional<QString> folder)> done) override;

    Q_INVOKABLE void folderChosen(const QUrl& folder);
    Q_INVOKABLE void cancelled();

    bool picking() const { return bool(m_done); }
    // Where the dialog of the current (or last) request opens.
    QString startFolder() const { return m_startFolder; }
    QFileDialog* dialog() const { return m_dialog; }

Q_SIGNALS:
    void pickRequested();
    void pickingChanged();

private:
    void finish(std::optional<QString> folder);
    void closeDialog();

    std::function<void(std::optional<QString>)> m_done;
    QPointer<QFileDialog> m_dialog;
    QString m_startFolder;
};

} // namespace dravnel
