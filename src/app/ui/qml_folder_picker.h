#pragma once

#include "ui/folder_picker.h"

#include <QObject>
#include <QUrl>

namespace dravnel {

// The folder picker of the desktop program: asks the QML FolderPickerDialog (the native folder
// dialog) and hands the chosen local folder back; nullopt when cancelled.
class QmlFolderPicker : public QObject, public FolderPicker {
    Q_OBJECT
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
public:
    using QObject::QObject;

    void pickFolder(std::function<void(std::optional<QString> folder)> done) override;

    Q_INVOKABLE void folderChosen(const QUrl& folder);
    Q_INVOKABLE void cancelled();

    bool picking() const { return bool(m_done); }

Q_SIGNALS:
    void pickRequested();
    void pickingChanged();

private:
    void finish(std::optional<QString> folder);

    std::function<void(std::optional<QString>)> m_done;
};

} // namespace dravnel
