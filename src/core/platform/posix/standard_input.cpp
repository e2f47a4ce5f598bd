/*
 * Reads standard input on POSIX through a QSocketNotifier on descriptor 0. The notifier is created
 * disabled, so nothing is read until setEnabled(true). Each activation reads at most 4096 bytes
 * once and emits received. End of file or a hard error sets ended, disables the notifier and emits
 * ended. Once ended is set, setEnabled can no longer switch the notifier back on, so ended is
 * reported only once.
 */
#include "platform/standard_input.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dravnel {

// The descriptor is watched on the event loop; a read happens only once it has data.
struct StandardInput::Native {
    // Stays null when descriptor 0 is not open; otherwise it is owned through its Qt parent.
    QSocketNotifier* notifier = nullptr;
    bool ended = false;
};

StandardInput::StandardInput(QObject* parent)
    : QObject(parent)
    , m_native(std::make_unique<Native>()) {
    // F_GETFD fails when descriptor 0 is not open; then no notifier is made and isOpen stays
    // false.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1)
        return;
    m_native->notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    m_native->notifier->setEnabled(false);
    connect(m_native->notifier, &QSocketNotifier::activated, this, [this] {
        char chunk[4096];
        // A single read per activation: more than 4096 waiting bytes arrive over several
        // activations.
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0) {
            Q_EMIT received(QByteArray(chunk, qsizetype(got)));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            m_native->ended = true;
            m_native->notifier->setEnabled(false);
            Q_EMIT ended();
        }
    });
}

StandardInput::~StandardInput() = default;

bool StandardInput::isOpen() const {
    return m_native->notifier != nullptr;
}

void StandardInput::setEnabled(bool enabled) {
    if (m_native->notifier && !m_native->ended)
        m_native->notifier->setEnabled(enabled);
}

} // namespace dravnel
