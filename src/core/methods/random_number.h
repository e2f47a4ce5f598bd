#pragma once

#include <QtGlobal>

namespace dravnel::methods {

// A new access code: uniform from 1,000,000 to 1,999,999, so always seven digits, drawn from the
// system's cryptographically secure generator.
qint64 getRandomNumber();

} // namespace dravnel::methods
