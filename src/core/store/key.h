#pragma once

#include <QString>
#include <variant>

namespace dravnel::store {

// A key is text (at most 255 bytes of UTF-8; the program uses short ASCII texts only) or a
// whole number of 32 bits.
using Key = std::variant<QString, quint32>;

} // namespace dravnel::store
