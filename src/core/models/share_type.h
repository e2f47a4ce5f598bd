#pragma once

#include <QString>
#include <QStringView>

namespace dravnel {

// What a share holds: files (or application packages) or one text.
enum class ShareType { File, RawText };

// The wire's words for it: "file" and "raw_text".
QString shareTypeText(ShareType type);
// A text share exactly when the word is "raw_text"; any other word means files.
ShareType shareTypeFromText(QStringView text);

} // namespace dravnel
