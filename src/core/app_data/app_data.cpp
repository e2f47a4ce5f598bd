/*
 * Reads and writes the program's values in the "appData" box of the store. Each reader goes
 * through box(), which gives nullptr until the box is open; readers then yield nullopt, and
 * writers going through putText return an error instead. seed fills absent or empty keys with
 * their defaults at start-up. checkedUsername validates a typed name before setUsername stores it.
 */
#include "app_data/app_data.h"

#include "platform/platform.h"
#include "store/box.h"

#include <algorithm>

namespace dravnel::app_data {

namespace {

Error notOpen() {
    return Error{QStringLiteral("The data store is not open")};
}

Result<> putText(const QString& key, const QString& text) {
    store::Box* open = box();
    if (!open)
        return notOpen();
    return open->put(key, text);
}

} // namespace

QString defaultUsername() {
    return Platform::instance().hostName() + QStringLiteral(" user");
}

QString avatarAsset(int number) {
    return QStringLiteral("assets/avatars/%1.png").arg(number);
}

store::Box* box() {
    if (!store::Store::isOpen(kBoxName))
        return nullptr;
    return &store::Store::box(kBoxName);
}

std::optional<QString> text(const QString& key) {
    const store::Box* open = box();
    if (!open)
        return std::nullopt;
    const std::optional<store::Value> value = open->get(key);
    return value ? value->toText() : std::nullopt;
}

std::optional<QString> username() {
    return text(kUsernameKey);
}

QString usernameOrDefault() {
    // value_or takes its argument eagerly, so the host name is looked up even when a name is
    // stored.
    return username().value_or(defaultUsername());
}

std::optional<QString> avatarPath() {
    return text(kAvatarPathKey);
}

QString avatarPathOrDefault() {
    return avatarPath().value_or(kDefaultAvatarPath);
}

std::optional<QString> saveFolder() {
    std::optional<QString> folder = text(kSaveFolderKey);
    if (!folder || folder->isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> shareAddress() {
    // An empty stored text counts as none, which is how setShareAddress with an empty text returns
    // to the automatic choice.
    std::optional<QString> address = text(kShareAddressKey);
    if (!address || address->isEmpty())
        return std::nullopt;
    return address;
}

Result<> setShareAddress(const QString& address) {
    return putText(kShareAddressKey, address);
}

Result<QString> checkedUsername(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return Error{QStringLiteral("The name is empty.")};
    // The length is counted in UTF-16 units after trimming. "  Ana  " becomes "Ana" (3), while 40
    // characters from outside the basic plane count as 80 and are refused.
    if (name.size() > kMaxUsernameLength)
        return Error{QStringLiteral("The name is longer than ") +
                     QString::number(kMaxUsernameLength) + QStringLiteral(" characters.")};
    // Other_Format covers direction marks and overrides, which could reorder the name where it is
    // shown.
    const bool hasControls = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    if (hasControls)
        return Error{QStringLiteral("The name holds control characters.")};
    return name;
}

Result<> setUsername(const QString& name) {
    return putText(kUsernameKey, name);
}

Result<> setAvatarPath(const QString& path) {
    return putText(kAvatarPathKey, path);
}

Result<> setSaveFolder(const QString& folder) {
    // Checked here so the message names the save folder; putText alone would give the generic
    // not-open error.
    if (!box())
        return Error{QStringLiteral("The store is not open; the save folder is not changed")};
    return putText(kSaveFolderKey, folder);
}

Result<> seed(store::Box& box) {
    const std::pair<QString, store::Value> defaults[] = {
        {kAvatarPathKey, kDefaultAvatarPath},
        {kUsernameKey, defaultUsername()},
        {kQueryPackagesKey, false},
    };
    Result<> outcome;
    for (const auto& [key, value] : defaults) {
        // A key holding nothing counts as absent; a value of another kind is left alone.
        const std::optional<store::Value> current = box.get(key);
        if (current && !current->isNull())
            continue;
        // One seed that cannot be written does not keep the others from being tried.
        if (Result<> stored = box.put(key, value); !stored && outcome)
            outcome = Error{QStringLiteral("Could not seed \"%1\": %2").arg(key, stored.error())};
    }
    return outcome;
}

} // namespace dravnel::app_data
