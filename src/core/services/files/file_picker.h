#pragma once

#include <QStringList>
#include <functional>

namespace dravnel {

// Lets the user choose files to share. The desktop program shows the native dialog, the CLI takes
// its arguments, tests script the answer. An empty list means the user cancelled.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual void pickFiles(std::function<void(QStringList paths)> done) = 0;
};

} // namespace dravnel
