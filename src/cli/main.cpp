#include "command_line.h"
#include "commands.h"
#include "startup/window_socket.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace dravnel::cli;

namespace {

bool isHelp(const QString& argument) {
    return argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
           argument == QLatin1String("help");
}

int showHelp(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() < 2) {
        out << programHelp();
        return kExitOk;
    }
    if (const Command* command = findCommand(arguments.at(1))) {
        out << commandHelp(*command);
        return kExitOk;
    }
    err << "Unknown command: " << arguments.at(1) << "\n\n" << programHelp();
    return kExitUsage;
}

// A terminal program needs no GLib main loop (that is for desktop integration), and Qt's own
// poll-based loop costs far less per event: about half the processor time per request when
// thousands of small files go through. Qt picks its loop when the application is made.
class PlainEventLoop {
public:
    PlainEventLoop()
        : m_set(qEnvironmentVariableIsEmpty("QT_NO_GLIB")) {
        if (m_set)
            qputenv("QT_NO_GLIB", "1");
    }
    // Programs started from here choose for themselves.
    void release() {
        if (m_set)
            qunsetenv("QT_NO_GLIB");
        m_set = false;
    }

private:
    bool m_set;
};

} // namespace

int main(int argc, char* argv[]) {
    PlainEventLoop plainLoop;
    QCoreApplication app(argc, argv);
    plainLoop.release();
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        err << programHelp();
        return kExitUsage;
    }
    if (isHelp(arguments.first()))
        return showHelp(arguments);
    if (arguments.first() == QLatin1String("--version") ||
        arguments.first() == QLatin1String("version")) {
        out << "dravnel-cli " << DRAVNEL_VERSION << '\n';
        return kExitOk;
    }
    const Command* command = findCommand(arguments.first());
    if (!command) {
        err << "Unknown command: " << arguments.first() << "\n\n" << programHelp();
        return kExitUsage;
    }
    const ParsedArguments parsed = parseArguments(*command, arguments.mid(1));
    if (std::holds_alternative<HelpWanted>(parsed)) {
        out << commandHelp(*command);
        return kExitOk;
    }
    if (const auto* wrong = std::get_if<UsageError>(&parsed)) {
        err << wrong->message << '\n'
            << usageLine(*command) << "\nTry 'dravnel-cli help " << command->name
            << "' for more information.\n";
        return kExitUsage;
    }
    // The window holds the data store while it runs: say so rather than fail on its lock.
    if (dravnel::window_socket::windowRuns()) {
        err << "Dravnel is open in a window on this computer. Close the window to use "
               "dravnel-cli, or share and receive from the window.\n";
        return kExitFailed;
    }
    return command->run(std::get<Arguments>(parsed));
}
