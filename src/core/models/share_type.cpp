/*
 * Maps ShareType to and from its wire words; only "raw_text" means text, so an unknown or empty
 * word reads as File.
 */
#include "models/share_type.h"

namespace dravnel {

namespace {
constexpr QStringView kRawText = u"raw_text";
} // namespace

QString shareTypeText(ShareType type) {
    return type == ShareType::RawText ? kRawText.toString() : QStringLiteral("file");
}

ShareType shareTypeFromText(QStringView text) {
    return text == kRawText ? ShareType::RawText : ShareType::File;
}

} // namespace dravnel
