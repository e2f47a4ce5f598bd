#include "commands.h"
#include "startup/window_socket.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int usage(QTextStream& out) {
    out << "Usage: dravnel-cli COMMAND [ARGUMENTS]\n";
    for (const dravnel::cli::Command& command : dravnel::cli::commands())
        out << "  dravnel-cli " << command.usage << '\n';
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help"))
        return usage(err);
    for (const dravnel::cli::Command& command : dravnel::cli::commands()) {
        if (arguments.first() != QLatin1String(command.name))
            continue;
        // The window holds the data store while it runs: say so rather than fail on its lock.
        if (dravnel::window_socket::windowRuns()) {
            err << "Dravnel is open in a window on this computer. Close the window to use "
                   "dravnel-cli, or share and receive from the window.\n";
            return 1;
        }
        return command.run(arguments.mid(1));
    }
    err << "Unknown command: " << arguments.first() << '\n';
    return usage(err);
}
