#pragma once

#include "services/files/file_methods.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace dravnel {

// The file picker of the desktop program: asks the QML FilePickerDialog (the native dialog, with
// multiple selection) and hands the chosen local paths back; an empty list when cancelled.
class QmlFilePicker : public QObject, public FilePicker {
    Q_OBJECT
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
public:
    using QObject::QObject;

    void pickFiles(std::function<void(QStringList paths)> done) override;

    Q_INVOKABLE void filesChosen(const QList<QUrl>& files);
    Q_INVOKABLE void cancelled();

    bool picking() const { return bool(m_done); }

Q_SIGNALS:
    void pickRequested();
    void pickingChanged();

private:
    void finish(QStringList paths);

    std::function<void(QStringList)> m_done;
};

} // namespace dravnel
