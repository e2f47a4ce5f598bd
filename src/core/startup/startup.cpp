#include "startup/startup.h"

#include "app_data/app_data.h"
#include "common/logging.h"
#include "platform/platform.h"
#include "preferences/preferences.h"
#include "store/box.h"

namespace dravnel::startup {

namespace {

void seedPreferences(Preferences& preferences) {
    for (const auto& [key, value] : {std::pair{app_data::kIntroReadPreference, false},
                                     {app_data::kDarkThemePreference, true}}) {
        // A seed that cannot be written has said why; the run goes on with it in memory.
        if (!preferences.contains(key))
            static_cast<void>(preferences.setBool(key, value));
    }
}

} // namespace

Result<Started> run() {
    const auto documents = Platform::instance().documentsFolder();
    if (!documents)
        return Error{QStringLiteral("Unable to get application documents directory")};

    store::Store::init(*documents);
    const Result<store::Box*> opened = store::Store::openBox(app_data::kBoxName);
    if (!opened)
        return Error{QStringLiteral("Could not open the data store in %1: %2")
                         .arg(*documents, opened.error())};
    // Like any later write that fails, a seed that cannot be written is only reported.
    if (const Result<> seeded = app_data::seed(**opened); !seeded)
        qCWarning(lcStartup).noquote() << seeded.error();

    Result<std::unique_ptr<Preferences>> preferences = Preferences::load();
    if (!preferences)
        return Error{preferences.error()};
    seedPreferences(**preferences);

    const bool initialDark =
        (*preferences)->getBool(app_data::kDarkThemePreference).value_or(false);
    return Started{initialDark, std::move(*preferences)};
}

} // namespace dravnel::startup
