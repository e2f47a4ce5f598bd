// Opens the box "appData" in the folder given as the only argument and reports the outcome:
// exit 0 when it opened, 1 with the error on standard error when it did not.
#include "store/box.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_open_helper FOLDER\n");
        return 2;
    }
    auto opened =
        dravnel::store::Box::open(QString::fromLocal8Bit(argv[1]), QStringLiteral("appData"));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    return 0;
}
