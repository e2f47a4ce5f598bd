#include "receiver_output.h"

#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace dravnel::cli {

namespace {
bool g_verbose = false;

void filterMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg && !g_verbose)
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}
} // namespace

QString printable(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Controls, and the direction marks that can make a name read as something else.
        const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
                          u == 0x200E || u == 0x200F || u == 0x061C;
        if (c.category() == QChar::Other_Control || bidi)
            c = QLatin1Char('?');
    }
    return result;
}

void printOut(const QString& line) {
    std::fprintf(stdout, "%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

void printError(const QString& line) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

bool stderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}

bool stdinIsTerminal() {
    return isatty(fileno(stdin)) != 0;
}

void installMessageFilter(bool verbose) {
    g_verbose = verbose;
    qInstallMessageHandler(filterMessages);
}

} // namespace dravnel::cli
