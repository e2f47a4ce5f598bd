/*
 * Implements the platform interface for Windows. Folders come from the shell's known-folder
 * lookup, the company and product names from the running executable's version resource, and the
 * rest from Qt. The class is local to this file and is reached only through makeNativePlatform.
 * Each call looks its value up again; nothing is cached between calls.
 */
#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <vector>

// windows.h first: the shell's headers build on its definitions.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

namespace dravnel {

namespace {

// Answers nullopt when the shell call fails or gives no path. CoTaskMemFree runs whether or not
// the call succeeded, and it is harmless on a null pointer.
std::optional<QString> knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<QString> folder;
    if (SUCCEEDED(result) && path)
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return folder;
}

// Reads one string of the executable's version information, trying the language-and-code-page
// blocks 0409 04e4 and then 0409 04b0.
QString versionString(const wchar_t* name) {
    wchar_t exe[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, exe, MAX_PATH) == 0)
        return {};
    // The second out-parameter is not used. A size of 0 means there is no version resource or the
    // query failed, and the name is then empty.
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
    if (size == 0)
        return {};
    // VerQueryValueW answers pointers into this buffer, so `info` must outlive every use of
    // `value` below.
    std::vector<char> info(size);
    if (!GetFileVersionInfoW(exe, 0, size, info.data()))
        return {};
    for (const wchar_t* block :
         {L"\\StringFileInfo\\040904e4\\", L"\\StringFileInfo\\040904b0\\"}) {
        const std::wstring query = std::wstring(block) + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value && length > 0) {
            // `length` counts wide characters and may include the terminating null, so section()
            // keeps only the text before the first null. A value that is empty in the first block
            // falls through to the second.
            const QString text =
                QString::fromWCharArray(value, int(length)).section(QChar(0), 0, 0);
            if (!text.isEmpty())
                return text;
        }
    }
    // Empty when neither block holds the string.
    return {};
}

// The native platform for Windows: known folders from the shell, the company and product names
// from the executable's version resource.
class WindowsPlatform : public Platform {
public:
    std::optional<QString> documentsFolder() const override {
        return knownFolder(FOLDERID_Documents);
    }
    std::optional<QString> downloadsFolder() const override {
        return knownFolder(FOLDERID_Downloads);
    }
    std::optional<QString> roamingAppDataFolder() const override {
        return knownFolder(FOLDERID_RoamingAppData);
    }

    QString hostName() const override { return QSysInfo::machineHostName(); }
    // A fixed lowercase tag rather than a readable name; systemVersion gives the readable one.
    QString systemName() const override { return QStringLiteral("windows"); }
    QString systemVersion() const override { return QSysInfo::prettyProductName(); }

    QString companyName() const override { return versionString(L"CompanyName"); }
    QString productName() const override { return versionString(L"ProductName"); }

    // completeBaseName drops only the last suffix, so "app.tool.exe" gives "app.tool".
    QString executableBaseName() const override {
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    }

    QList<InterfaceAddress> interfaceAddresses() const override {
        return systemInterfaceAddresses();
    }
};

} // namespace

// Each call builds a new, independent instance, which the caller owns.
std::unique_ptr<Platform> makeNativePlatform() {
    return std::make_unique<WindowsPlatform>();
}

} // namespace dravnel
