#include "terminal.h"

namespace dravnel::cli {

QString terminalSafe(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    return safe;
}

} // namespace dravnel::cli
