#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace dravnel::methods {

// The bytes of one of the program's own assets, by its path such as "assets/avatars/1.png";
// nullopt when there is no such asset. Only compiled-in assets are read: a path can never reach
// outside them.
std::optional<QByteArray> loadAssetBytes(const QString& path);

} // namespace dravnel::methods
