#pragma once

#include <QString>
#include <optional>

// The folder received files are saved in, as the History and Settings pages show and change it.
namespace dravnel::save_folder {

// The folder in force, created when needed; nullopt when there is none.
std::optional<QString> current();
// Makes `base` the chosen base folder of the save folder.
void choose(const QString& base);

} // namespace dravnel::save_folder
