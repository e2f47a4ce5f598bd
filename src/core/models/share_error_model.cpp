#include "models/share_error_model.h"

namespace dravnel {

namespace {

std::optional<QString> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariantMap outcome(bool hasErr, const QVariant& type, const QVariant& message) {
    return {{QStringLiteral("hasErr"), hasErr},
            {QStringLiteral("type"), type},
            {QStringLiteral("errMsg"), message}};
}

} // namespace

ShareError ShareError::fromMap(const QVariantMap& map) {
    return ShareError{map.value(QStringLiteral("hasErr")).toBool(),
                      optionalText(map.value(QStringLiteral("type"))),
                      optionalText(map.value(QStringLiteral("errMsg")))};
}

QVariantMap ShareError::started() {
    return outcome(false, QVariant(), QVariant());
}

QVariantMap ShareError::noFileChosen() {
    return outcome(true, QStringLiteral("file"), QStringLiteral("No file chosen"));
}

QVariantMap ShareError::noAddress() {
    return outcome(true, QStringLiteral("ip"),
                   QStringLiteral("Please connect to wifi or turn on your mobile hotspot"));
}

QVariantMap ShareError::serverFailed(const QString& message) {
    return outcome(true, QStringLiteral("server"), message);
}

} // namespace dravnel
