/*
 * Runs the application and returns its exit code, handing it the developer tools only in builds
 * that enable them.
 */
#include "application.h"

#include <QtQml/qqmlextensionplugin.h>

#ifdef DRAVNEL_DEV_TOOLS
#include "tools/dev_tools.h"
#endif

Q_IMPORT_QML_PLUGIN(DravnelPlugin)

int main(int argc, char* argv[]) {
#ifdef DRAVNEL_DEV_TOOLS
    dravnel::DevTools tools;
    return dravnel::runApplication(argc, argv, &tools);
#else
    return dravnel::runApplication(argc, argv);
#endif
}
