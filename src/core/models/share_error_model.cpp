/*
 * Converts a ShareError to and from its variant-map form and builds the four fixed outcomes.
 * fromMap reads "hasErr" as a bool and turns a missing or null "type" or "errMsg" into nullopt.
 * toMap writes nullopt back as a null QVariant, so an absent field stays absent across a round
 * trip.
 */
#include "models/share_error_model.h"

namespace dravnel {

namespace {

// An invalid variant (the key is missing from the map) and a null variant both count as no text.
std::optional<QString> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant nullable(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// A missing "hasErr" reads as false.
ShareError ShareError::fromMap(const QVariantMap& map) {
    return ShareError{map.value(QStringLiteral("hasErr")).toBool(),
                      optionalText(map.value(QStringLiteral("type"))),
                      optionalText(map.value(QStringLiteral("errMsg")))};
}

QVariantMap ShareError::toMap() const {
    return {{QStringLiteral("hasErr"), hasErr},
            {QStringLiteral("type"), nullable(type)},
            {QStringLiteral("errMsg"), nullable(errMsg)}};
}

// All defaults: hasErr false, no type and no message, which is what toMap writes as nulls.
ShareError ShareError::started() {
    return ShareError{};
}

ShareError ShareError::noFileChosen() {
    return ShareError{true, QStringLiteral("file"), QStringLiteral("No file chosen")};
}

ShareError ShareError::noAddress() {
    return ShareError{true, QStringLiteral("ip"),
                      QStringLiteral("Please connect to wifi or turn on your mobile hotspot")};
}

ShareError ShareError::serverFailed(const QString& message) {
    return ShareError{true, QStringLiteral("server"), message};
}

} // namespace dravnel
