#pragma once

#include <QObject>
#include <QString>

namespace dravnel {

// The text received by the latest text transfer of this run; never reset.
class RawTextController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString rawText READ rawText WRITE setRawText NOTIFY rawTextChanged)
public:
    using QObject::QObject;

    QString rawText() const { return m_rawText; }
    void setRawText(const QString& text) {
        if (m_rawText == text)
            return;
        m_rawText = text;
        Q_EMIT rawTextChanged();
    }

Q_SIGNALS:
    void rawTextChanged();

private:
    QString m_rawText;
};

} // namespace dravnel
