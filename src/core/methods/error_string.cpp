/*
 * Holds the fixed texts for a failed search for senders and draws one of them at random. The list
 * is built once and shared by every call, and getErrorString only ever picks from it.
 */
#include "methods/error_string.h"

#include <QRandomGenerator>

namespace dravnel::methods {

const QStringList& errorStrings() {
    // A function-local static is built on the first call only, and C++ makes that first build safe
    // when several threads call at once. Later calls return the same list.
    static const QStringList texts = {
        QStringLiteral("Lost in the digital wilderness? Ensure your sender and receiver are "
                       "holding hands through a mobile hotspot or dancing to the same WiFi beat!"),
        QStringLiteral("Looks like your devices are playing hide and seek. Connect them through a "
                       "mobile hotspot or let them share the same WiFi network."),
        QStringLiteral("Devices feeling lonely? Bridge the gap with a mobile hotspot or let them "
                       "cozy up in the warmth of the same WiFi network."),
        QStringLiteral("No devices in sight? Time to be the matchmaker! Connect them through a "
                       "mobile hotspot or let them share the sweet harmony of the same WiFi "
                       "network"),
        QStringLiteral("Missing connections? Make sure your devices are connected by a mobile "
                       "hotspot or same WiFi network."),
    };
    return texts;
}

QString getErrorString() {
    const QStringList& texts = errorStrings();
    // bounded(n) returns a number from 0 up to n - 1. With five texts that is 0 to 4, so every
    // draw is a valid index for at().
    return texts.at(int(QRandomGenerator::global()->bounded(qsizetype(texts.size()))));
}

} // namespace dravnel::methods
