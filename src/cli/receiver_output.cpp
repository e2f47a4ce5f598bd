#include "receiver_output.h"

#include "platform/native.h"

#include <QLoggingCategory>
#include <QtGlobal>
#include <cstdio>

namespace dravnel::cli {

namespace {
// The bare line, without the category in front: it reads as part of the program's output.
void printMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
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
    // A rule rather than a test in the handler, so that QT_LOGGING_RULES (which Qt applies after
    // these) can still turn on the debug lines of a category ("dravnel.files.debug=true").
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    qInstallMessageHandler(printMessage);
}

} // namespace dravnel::cli
