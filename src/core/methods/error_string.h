#pragma once

#include <QString>
#include <QStringList>

namespace dravnel::methods {

// The five texts the Receive page may show when no sender was found, in their fixed order.
const QStringList& errorStrings();

// One of errorStrings(), each with the same chance, drawn anew at every call.
QString getErrorString();

} // namespace dravnel::methods
