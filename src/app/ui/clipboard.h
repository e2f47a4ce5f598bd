#pragma once

#include <QObject>
#include <QString>

namespace dravnel {

// The system clipboard as plain text.
class Clipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QString text() const;
    Q_INVOKABLE bool hasText() const;
    Q_INVOKABLE void setText(const QString& text);
};

} // namespace dravnel
