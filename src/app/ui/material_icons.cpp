/*
 * Maps icon names to characters of the bundled icon font. The constructor registers the font and
 * fills a name-to-codepoint table from a text file, and glyph() returns one name's character as
 * text. Each load fails on its own without stopping the other.
 */
#include "ui/material_icons.h"

#include "ui/ui_logging.h"

#include <QFile>
#include <QFontDatabase>

namespace dravnel {

namespace {
const QString kFontPath = QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf");
// One "name hexcodepoint" pair per line.
const QString kCodepointsPath = QStringLiteral(":/assets/fonts/MaterialIcons-Regular.codepoints");
} // namespace

MaterialIcons::MaterialIcons(QObject* parent)
    : QObject(parent) {
    const int id = QFontDatabase::addApplicationFont(kFontPath);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        qCWarning(lcUi).noquote() << "Could not load the icon font" << kFontPath;
    else
        m_family = families.first();

    QFile codepoints(kCodepointsPath);
    if (!codepoints.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcUi).noquote() << "Could not read the icon code points" << kCodepointsPath;
        return;
    }
    while (!codepoints.atEnd()) {
        const QList<QByteArray> fields = codepoints.readLine().trimmed().split(' ');
        bool ok = false;
        // Needs exactly two space-separated fields and a hex second field: "abc 41" stores 0x41
        // under "abc", and any other line is skipped.
        const uint codepoint = fields.size() == 2 ? fields[1].toUInt(&ok, 16) : 0;
        if (ok)
            m_codepoints.insert(QString::fromLatin1(fields[0]), char32_t(codepoint));
    }
}

QString MaterialIcons::glyph(const QString& name) const {
    QString key = name;
    // The suffix is dropped only when the full name is missing, so a name stored with "_rounded"
    // is still found as it is.
    if (!m_codepoints.contains(key) && key.endsWith(QLatin1String("_rounded")))
        key.chop(int(qstrlen("_rounded")));
    const auto it = m_codepoints.constFind(key);
    if (it == m_codepoints.constEnd()) {
        qCWarning(lcUi).noquote() << "Unknown icon" << name;
        return {};
    }
    const char32_t codepoint = it.value();
    return QString::fromUcs4(&codepoint, 1);
}

} // namespace dravnel
