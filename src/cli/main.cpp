#include "commands.h"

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
        if (arguments.first() == QLatin1String(command.name))
            return command.run(arguments.mid(1));
    }
    err << "Unknown command: " << arguments.first() << '\n';
    return usage(err);
}
