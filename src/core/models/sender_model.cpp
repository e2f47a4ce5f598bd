/*
 * Parses the sender's server information from ordered JSON into a SenderModel. Typed fields go
 * through readInteger and readText, which leave a field empty when its key is absent or null and
 * give an error when it holds the wrong kind. Host, os and version take any JSON value as display
 * text. The avatar becomes bytes.
 */
#include "models/sender_model.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

Error failure(const char* message) {
    return Error{QString::fromUtf8(message)};
}

// A key that holds null is treated like a missing key, so the field stays unset.
const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

Result<> readInteger(const json& object, const char* key, std::optional<qint64>& out) {
    const json* value = member(object, key);
    if (!value)
        return {};
    if (!value->is_number_integer())
        return failure("a whole-number field holds another kind of value");
    // Numbers past the signed range would wrap round to negative ones.
    if (value->is_number_unsigned() &&
        value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return failure("a whole-number field is out of range");
    out = value->get<qint64>();
    return {};
}

Result<> readText(const json& object, const char* key, std::optional<QString>& out) {
    const json* value = member(object, key);
    if (!value)
        return {};
    if (!value->is_string())
        return failure("a text field holds another kind of value");
    out = QString::fromStdString(value->get<std::string>());
    return {};
}

// An untyped field as it is shown.
QString displayText(const json& value) {
    // A string is shown without quotes, and any other value as its JSON text: 12 gives "12" and
    // true gives "true".
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

Result<SenderModel> SenderModel::fromJson(const json& object) {
    if (!object.is_object())
        return Error{QStringLiteral("the server information is not an object")};
    SenderModel model;
    std::optional<QString> type;
    // Read in this order; the first field that fails names the fault.
    for (const Result<>& read :
         {readText(object, "ip", model.ip), readInteger(object, "port", model.port),
          readInteger(object, "files-count", model.filesCount), readText(object, "type", type)}) {
        if (!read)
            return Error{read.error()};
    }
    // The text is turned into a share type only when "type" was present and not null.
    if (type)
        model.type = shareTypeFromText(*type);
    for (const auto& [key, field] : {std::pair{"host", &model.host}, std::pair{"os", &model.os},
                                     std::pair{"version", &model.version}}) {
        // A key that is present but null gives an empty text here, and an absent key leaves the
        // field at its default.
        if (const auto it = object.find(key); it != object.end())
            *field = displayText(*it);
    }
    if (const auto it = object.find("avatar"); it != object.end()) {
        if (!it->is_array())
            return Error{QStringLiteral("\"avatar\" is not an array")};
        QByteArray bytes;
        bytes.reserve(qsizetype(it->size()));
        for (const json& element : *it) {
            if (!element.is_number_integer())
                return Error{QStringLiteral("\"avatar\" holds something other than whole numbers")};
            // Each number becomes one byte: its value modulo 256.
            bytes.append(char(quint8(element.get<qint64>() & 0xff)));
        }
        model.avatar = std::move(bytes);
    }
    // Reached only when every field read without error.
    return model;
}

} // namespace dravnel
