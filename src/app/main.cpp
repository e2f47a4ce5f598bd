#include "application.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(DravnelPlugin)

int main(int argc, char* argv[]) {
    return dravnel::runApplication(argc, argv);
}
