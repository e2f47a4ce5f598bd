#include "startup/startup.h"

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "controllers/service_locator.h"
#include "platform/platform.h"
#include "preferences/preferences.h"
#include "store/box.h"

namespace dravnel::startup {

namespace {

Outcome failure(QString error) {
    return Outcome{false, std::move(error), true};
}

void seedStore(store::Box& box) {
    // A key holding nothing counts as absent; a value of another kind is left alone.
    const auto seed = [&box](const QString& key, const store::Value& value) {
        const auto current = box.get(key);
        if (!current || current->isNull())
            box.put(key, value);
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

Outcome run() {
    const auto documents = Platform::instance().documentsFolder();
    if (!documents)
        return failure(QStringLiteral("Unable to get application documents directory"));

    store::Store::init(*documents);
    const auto opened = store::Store::openBox(kBoxName);
    if (const auto* error = std::get_if<QString>(&opened))
        return failure(
            QStringLiteral("Could not open the data store in %1: %2").arg(*documents, *error));
    seedStore(*std::get<store::Box*>(opened));

    auto preferences = Preferences::instance();
    if (const auto* error = std::get_if<QString>(&preferences))
        return failure(*error);
    seedPreferences(*std::get<Preferences*>(preferences));

    registerOnce<PercentageController>();
    registerOnce<ReceiverDataController>();
    registerOnce<RawTextController>();

    const bool dark =
        std::get<Preferences*>(preferences)->getBool(QStringLiteral("isDarkTheme")).value_or(false);
    return Outcome{true, {}, dark};
}

} // namespace dravnel::startup
