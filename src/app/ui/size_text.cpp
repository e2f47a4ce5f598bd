/*
 * Formats byte counts in the default locale with one decimal, in units of 1024.
 */
#include "ui/size_text.h"

#include <QLocale>

namespace dravnel {

QString sizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace dravnel
