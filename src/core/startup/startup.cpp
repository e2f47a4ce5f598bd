#include "startup/startup.h"

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "controllers/service_locator.h"
#include "platform/platform.h"
#include "preferences/preferences.h"
#include "store/box.h"

#include <QDebug>

namespace dravnel::startup {

namespace {

void seedStore(store::Box& box) {
    // A key holding nothing counts as absent; a value of another kind is left alone.
    const auto seed = [&box](const QString& key, const store::Value& value) {
        const auto current = box.get(key);
        if (current && !current->isNull())
            return;
        if (Result<> stored = box.put(key, value); !stored)
            qWarning().noquote() << "Could not seed" << key
                                 << "in the data store:" << stored.error();
    };
    seed(QStringLiteral("avatarPath"), QStringLiteral("assets/avatars/1.png"));
    seed(QStringLiteral("username"), Platform::instance().hostName() + QStringLiteral(" user"));
    seed(QStringLiteral("queryPackages"), false);
}

void seedPreferences(Preferences& preferences) {
    for (const auto& [key, value] : {std::pair{"isIntroRead", false}, {"isDarkTheme", true}}) {
        if (!preferences.contains(QString::fromLatin1(key)))
            preferences.setBool(QString::fromLatin1(key), value);
    }
}

template <typename T> void registerOnce() {
    if (!ServiceLocator::isRegistered<T>())
        ServiceLocator::registerSingleton(std::make_shared<T>());
}

} // namespace

Result<Started> run() {
    const auto documents = Platform::instance().documentsFolder();
    if (!documents)
        return Error{QStringLiteral("Unable to get application documents directory")};

    store::Store::init(*documents);
    const Result<store::Box*> opened = store::Store::openBox(kBoxName);
    if (!opened)
        return Error{QStringLiteral("Could not open the data store in %1: %2")
                         .arg(*documents, opened.error())};
    seedStore(**opened);

    const Result<Preferences*> preferences = Preferences::instance();
    if (!preferences)
        return Error{preferences.error()};
    seedPreferences(**preferences);

    registerOnce<PercentageController>();
    registerOnce<ReceiverDataController>();
    registerOnce<RawTextController>();

    return Started{(*preferences)->getBool(QStringLiteral("isDarkTheme")).value_or(false)};
}

} // namespace dravnel::startup
