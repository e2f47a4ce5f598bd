#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace dravnel {

// The Material Icons font: loads it from the resources and finds a glyph by its Material Design
// name ("file_open"); names ending in "_rounded" draw the regular glyph.
class MaterialIcons : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    explicit MaterialIcons(QObject* parent = nullptr);

    QString fontFamily() const { return m_family; }
    // The glyph's text, or an empty text for an unknown name.
    Q_INVOKABLE QString glyph(const QString& name) const;

private:
    QString m_family;
    QHash<QString, char32_t> m_codepoints;
};

} // namespace dravnel
