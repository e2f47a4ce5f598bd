#include "receiver_commands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("scan"))
        return dravnel::cli::runScan(arguments.mid(1));
    if (command == QLatin1String("receive"))
        return dravnel::cli::runReceive(arguments.mid(1));
    std::fprintf(stderr, "Usage: dravnel-cli scan | receive [--from ADDRESS_OR_NAME] "
                         "[--save-text NAME]\n");
    return 2;
}
