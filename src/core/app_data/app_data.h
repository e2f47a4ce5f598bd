#pragma once

#include "common/result.h"

#include <QString>
#include <optional>

namespace dravnel::store {
class Box;
}

// The program's own values in the store and the preferences: every key, every default and a
// typed accessor for each value more than one place reads. Start-up opens the box and seeds it;
// until then readers get nothing and writers fail.
namespace dravnel::app_data {

// The one box of the store.
inline const QString kBoxName = QStringLiteral("appData");

// Its keys.
inline const QString kUsernameKey = QStringLiteral("username");
inline const QString kAvatarPathKey = QStringLiteral("avatarPath");
inline const QString kSaveFolderKey = QStringLiteral("directoryPath");
inline const QString kQueryPackagesKey = QStringLiteral("queryPackages");
inline const QString kReceivedHistoryKey = QStringLiteral("fileInfo");
inline const QString kSentHistoryKey = QStringLiteral("sentHistory");
// The address chosen to share on; absent or empty: the automatic choice.
inline const QString kShareAddressKey = QStringLiteral("shareAddress");

// The preferences' keys.
inline const QString kDarkThemePreference = QStringLiteral("isDarkTheme");
inline const QString kIntroReadPreference = QStringLiteral("isIntroRead");

// The defaults: what start-up seeds and what readers fall back on.
inline const QString kDefaultAvatarPath = QStringLiteral("assets/avatars/1.png");
// "<the machine's host name> user".
QString defaultUsername();
// The built-in avatar `number` (1 to 4): "assets/avatars/<number>.png".
QString avatarAsset(int number);

// The open box, or nullptr before start-up has opened it.
store::Box* box();

// A text under `key`; nullopt when the box is not open, the key is absent or holds another kind.
std::optional<QString> text(const QString& key);

std::optional<QString> username();
// The stored name, or the default when there is none.
QString usernameOrDefault();
std::optional<QString> avatarPath();
QString avatarPathOrDefault();
// The folder chosen in Settings; nullopt when none (or an empty one) is stored.
std::optional<QString> saveFolder();

// The address chosen to share on; nullopt for the automatic choice.
std::optional<QString> shareAddress();

// Long enough for any real name, short enough for the headers it travels in and one line of a
// receiver's list.
inline constexpr qsizetype kMaxUsernameLength = 64;
// The name to store for what the user typed (without surrounding white space), or why it cannot
// be one: empty, longer than kMaxUsernameLength, or holding control or direction characters.
Result<QString> checkedUsername(const QString& typed);
Result<> setUsername(const QString& name);
Result<> setAvatarPath(const QString& path);
Result<> setSaveFolder(const QString& folder);
// An empty text goes back to the automatic choice.
Result<> setShareAddress(const QString& address);

// Start-up's seeding: every key that is absent or holds nothing gets its default; a value of
// another kind is left alone.
Result<> seed(store::Box& box);

} // namespace dravnel::app_data
