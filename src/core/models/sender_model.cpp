#include "models/sender_model.h"

#include <limits>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

bool fail(QString* error, const char* message) {
    if (error)
        *error = QString::fromUtf8(message);
    return false;
}

const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool readInteger(const json& object, const char* key, std::optional<qint64>& out, QString* error) {
    const json* value = member(object, key);
    if (!value)
        return true;
    if (!value->is_number_integer())
        return fail(error, "a whole-number field holds another kind of value");
    // Numbers past the signed range would wrap round to negative ones.
    if (value->is_number_unsigned()
        && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return fail(error, "a whole-number field is out of range");
    out = value->get<qint64>();
    return true;
}

bool readText(const json& object, const char* key, std::optional<QString>& out, QString* error) {
    const json* value = member(object, key);
    if (!value)
        return true;
    if (!value->is_string())
        return fail(error, "a text field holds another kind of value");
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

} // namespace

std::optional<SenderModel> SenderModel::fromJson(const json& object, QString* error) {
    if (!object.is_object()) {
        fail(error, "the server information is not an object");
        return std::nullopt;
    }
    SenderModel model;
    std::optional<QString> type;
    if (!readText(object, "ip", model.ip, error) ||
        !readInteger(object, "port", model.port, error) ||
        !readInteger(object, "files-count", model.filesCount, error) ||
        !readText(object, "type", type, error))
        return std::nullopt;
    if (type)
        model.type = *type;
    for (const auto& [key, field] : {std::pair{"host", &model.host}, std::pair{"os", &model.os},
                                     std::pair{"version", &model.version}}) {
        if (const auto it = object.find(key); it != object.end())
            *field = *it;
    }
    if (const auto it = object.find("avatar"); it != object.end()) {
        if (!it->is_array()) {
            fail(error, "\"avatar\" is not an array");
            return std::nullopt;
        }
        QByteArray bytes;
        bytes.reserve(qsizetype(it->size()));
        for (const json& element : *it) {
            if (!element.is_number_integer()) {
                fail(error, "\"avatar\" holds something other than whole numbers");
                return std::nullopt;
            }
            // Each number becomes one byte: its value modulo 256.
            bytes.append(char(quint8(element.get<qint64>() & 0xff)));
        }
        model.avatar = std::move(bytes);
    }
    return model;
}

QString jsonDisplayText(const json& value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString SenderModel::hostText() const {
    return jsonDisplayText(host);
}

QString SenderModel::osText() const {
    return jsonDisplayText(os);
}

QString SenderModel::versionText() const {
    return jsonDisplayText(version);
}

} // namespace dravnel
