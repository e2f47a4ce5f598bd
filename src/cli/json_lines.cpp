/*
 * Writes each object as one compact stdout line, with non-ASCII escaped and invalid UTF-8
 * replaced, then flushes.
 */
#include "json_lines.h"

#include <cstdio>

namespace dravnel::cli {

void printJsonLine(const nlohmann::ordered_json& object) {
    const std::string line =
        object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace dravnel::cli
