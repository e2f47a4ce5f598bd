#pragma once

// The animation types of the module "Dravnel": the frame-cached Lottie item and the person's
// activity that pauses it, registered through wrappers so the classes carry no QML macros.

#include "ui/cached_lottie_item.h"
#include "ui/user_activity.h"

#include <QQmlEngine>

namespace dravnel::qml {

struct CachedLottieWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::CachedLottieItem)
    QML_NAMED_ELEMENT(CachedLottie)
};

// One per engine, made by it on first use and deleted with it.
struct UserActivityWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::UserActivity)
    QML_NAMED_ELEMENT(UserActivity)
    QML_SINGLETON
public:
    static dravnel::UserActivity* create(QQmlEngine*, QJSEngine*) { return new UserActivity; }
};

} // namespace dravnel::qml
