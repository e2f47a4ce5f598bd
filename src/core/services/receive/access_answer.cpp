/*
 * Turns a decoded access answer into an AccessAnswer, stopping with a reason at the first field of
 * the wrong kind. Only "type" may be missing or null, and then it stays ShareType::File.
 */
#include "services/receive/access_answer.h"

#include <nlohmann/json.hpp>

namespace dravnel {

Result<AccessAnswer> AccessAnswer::fromJson(const nlohmann::ordered_json& object) {
    const auto fail = [](const char* why) { return Error{QString::fromUtf8(why)}; };
    AccessAnswer answer;
    const auto accepted = object.find("accepted");
    if (accepted == object.end() || !accepted->is_boolean())
        return fail("the access answer has no \"accepted\" flag");
    answer.accepted = accepted->get<bool>();
    const auto code = object.find("code");
    if (code == object.end() || !code->is_number_integer())
        return fail("the access answer has no whole-number \"code\"");
    // An unsigned code above INT64_MAX is refused here instead of being read as a qint64.
    if (code->is_number_unsigned() && code->get<quint64>() > quint64(INT64_MAX))
        return fail("the access answer's \"code\" is out of range");
    answer.code = code->get<qint64>();
    const auto type = object.find("type");
    if (type != object.end() && !type->is_null()) {
        if (!type->is_string())
            return fail("the access answer's \"type\" is not a text");
        answer.type = shareTypeFromText(QString::fromStdString(type->get<std::string>()));
    }
    return answer;
}

} // namespace dravnel
