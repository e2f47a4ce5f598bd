#include "receiver_output.h"

#include "platform/native.h"

#include <QtGlobal>
#include <cstdio>

namespace dravnel::cli {

namespace {
bool g_verbose = false;

void filterMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg && !g_verbose)
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}
} // namespace

void printOut(const QString& line) {
    std::fprintf(stdout, "%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

void printError(const QString& line) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

bool stdoutIsTerminal() {
    return native::isTerminal(native::StandardStream::Output);
}

bool stderrIsTerminal() {
    return native::isTerminal(native::StandardStream::Error);
}

bool stdinIsTerminal() {
    return native::isTerminal(native::StandardStream::Input);
}

void installMessageFilter(bool verbose) {
    g_verbose = verbose;
    qInstallMessageHandler(filterMessages);
}

} // namespace dravnel::cli
