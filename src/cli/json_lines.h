#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace dravnel::cli {

// One line of "--json" output: a JSON object on standard output, flushed at once. Every string
// in it is escaped, and everything outside ASCII too, so a peer's text can never reach a
// terminal or a line-based reader as raw bytes.
void printJsonLine(const nlohmann::ordered_json& object);

// A QString as JSON text.
inline std::string jsonText(const QString& text) {
    return text.toStdString();
}

} // namespace dravnel::cli
