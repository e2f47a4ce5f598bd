#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace dravnel {

// Lets the user choose a folder, starting at `startFolder`. The program shows the native folder
// dialog; tests script the answer. nullopt means the user cancelled.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual void pickFolder(const QString& startFolder,
                            std::function<void(std::optional<QString> folder)> done) = 0;
};

} // namespace dravnel
