// dravnel-cli profile: shows or changes the user name and avatar that peers see, the same stored
// values as the Profile page.
#include "app_data/app_data.h"
#include "commands.h"
#include "common/result.h"
#include "receiver_output.h"
#include "startup/startup.h"
#include "terminal.h"

#include <optional>

namespace dravnel::cli {

namespace {

// The number of built-in pictures. The --avatar check and its error text both assume 1 to 4.
constexpr int kAvatarCount = 4;

// The avatar's number when `path` is one of the built-in pictures.
std::optional<int> avatarNumber(const QString& path) {
    // Compares the path against each built-in asset path; a custom picture gives nullopt.
    for (int number = 1; number <= kAvatarCount; ++number) {
        if (path == app_data::avatarAsset(number))
            return number;
    }
    return std::nullopt;
}

// Every argument is checked before startup::run is called, so a wrong one exits 2 first.
int runProfile(const Arguments& arguments) {
    if (!arguments.positional.isEmpty()) {
        printError(QStringLiteral("Unexpected argument: ") + arguments.positional.first());
        return kExitUsage;
    }
    QString name;
    if (arguments.isSet("name")) {
        const Result<QString> checked = app_data::checkedUsername(arguments.value("name"));
        if (!checked) {
            printError(checked.error());
            return kExitUsage;
        }
        name = *checked;
    }
    std::optional<int> avatar;
    if (arguments.isSet("avatar")) {
        bool ok = false;
        // "3" passes. "0" and "5" fail the range check, and "three" fails because toInt sets ok to
        // false.
        const int number = arguments.value("avatar").toInt(&ok);
        if (!ok || number < 1 || number > kAvatarCount) {
            printError(QStringLiteral("--avatar takes a number from 1 to 4."));
            return kExitUsage;
        }
        avatar = number;
    }

    const Result<startup::Started> started = startup::run();
    if (!started) {
        printError(started.error());
        return kExitFailed;
    }
    // name is empty unless --name was given and accepted by checkedUsername.
    if (!name.isEmpty()) {
        if (const Result<> stored = app_data::setUsername(name); !stored) {
            printError(QStringLiteral("Could not store the name: ") + stored.error());
            return kExitFailed;
        }
    }
    if (avatar) {
        if (const Result<> stored = app_data::setAvatarPath(app_data::avatarAsset(*avatar));
            !stored) {
            printError(QStringLiteral("Could not store the avatar: ") + stored.error());
            return kExitFailed;
        }
    }
    // Read back after any change, so the output shows what is now stored, with defaults for
    // anything unset.
    const QString avatarPath = app_data::avatarPathOrDefault();
    const std::optional<int> number = avatarNumber(avatarPath);
    printOut(QStringLiteral("Name:   ") + terminalSafe(app_data::usernameOrDefault()));
    // A built-in picture shows its number and path; any other path goes through terminalSafe
    // before printing.
    printOut(QStringLiteral("Avatar: ") +
             (number
                  ? QString::number(*number) + QStringLiteral(" (") + avatarPath + QLatin1Char(')')
                  : terminalSafe(avatarPath)));
    return kExitOk;
}

} // namespace

// The empty synopsis leaves the usage line as "Usage: dravnel-cli profile [OPTIONS]".
const Command kProfileCommand = {
    "profile",
    "",
    "Show or change the name and avatar peers see.",
    "Shows the user name and avatar that receivers and senders see, or changes them: the same\n"
    "stored values as the desktop program's Profile page. The name is trimmed; a blank one is\n"
    "refused.",
    {
        {"name", "NAME", "Set the user name (at most 64 characters)."},
        {"avatar", "1-4", "Set the avatar to built-in picture 1, 2, 3 or 4."},
    },
    "0  shown or changed\n"
    "1  the data store could not be opened or written\n"
    "2  wrong arguments (blank or too long name, avatar not 1 to 4)",
    &runProfile,
};

} // namespace dravnel::cli
