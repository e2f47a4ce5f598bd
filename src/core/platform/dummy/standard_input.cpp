#include "platform/standard_input.h"

namespace dravnel {

// For a system without a platform folder of its own: no standard input is read.
struct StandardInput::Native {};

StandardInput::StandardInput(QObject* parent)
    : QObject(parent) {}

StandardInput::~StandardInput() = default;

bool StandardInput::isOpen() const {
    return false;
}

void StandardInput::setEnabled(bool) {}

} // namespace dravnel
