/*
 * The engine calls each wrapper's create() once, on first use, and every create() returns a member
 * of the AppServices that current() gives, marked as owned by C++. QML and C++ therefore share one
 * object per service, and the engine uses these objects but never deletes them.
 */
#pragma once

// The one place that hands the program's objects to QML. Each wrapper registers an instance that
// AppServices owns as a singleton of the module "Dravnel"; the classes themselves carry no QML
// macros.

#include "app_services.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace dravnel::qml {

// Without CppOwnership the engine would take an object returned by a singleton's create() as its
// own and could delete a member of AppServices.
template <typename T> T* expose(T* instance) {
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

// Q_GADGET gives the struct the meta-object the registration macros need without making it a
// QObject; QML sees the class under its own name.
struct ThemeWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::ThemeController)
    QML_NAMED_ELEMENT(ThemeController)
    QML_SINGLETON
public:
    static dravnel::ThemeController* create(QQmlEngine*, QJSEngine*) {
        // Both arguments go unused: the instance does not depend on which engine asks, so every
        // engine gets the same object.
        auto& s = AppServices::current();
        return expose(&s.theme);
    }
};

struct NavigatorWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    static dravnel::Navigator* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.navigator);
    }
};

// Registered as SnackBar, the name QML writes, while the class is SnackBarQueue.
struct SnackBarWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::SnackBarQueue)
    QML_NAMED_ELEMENT(SnackBar)
    QML_SINGLETON
public:
    // Messages QML posts land in the same queue that C++ code reads, for instance the snack bar
    // text the automation reports as an error.
    static dravnel::SnackBarQueue* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.snackBar);
    }
};

struct UiBridgeWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::UiBridge)
    QML_NAMED_ELEMENT(UiBridge)
    QML_SINGLETON
public:
    static dravnel::UiBridge* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.ui);
    }
};

// The class Sharing is known in QML as Sender.
struct SharingWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::Sharing)
    QML_NAMED_ELEMENT(Sender)
    QML_SINGLETON
public:
    // Text set on this object from C++ is the text QML shows through Sender.
    static dravnel::Sharing* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.sharing);
    }
};

// QmlFilePicker is FilePicker in QML, and below, QmlFolderPicker is FolderPicker.
struct FilePickerWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::QmlFilePicker)
    QML_NAMED_ELEMENT(FilePicker)
    QML_SINGLETON
public:
    // This member is also what the transfers' filePicker hook is restored to after an automated
    // share.
    static dravnel::QmlFilePicker* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.filePicker);
    }
};

struct FolderPickerWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::QmlFolderPicker)
    QML_NAMED_ELEMENT(FolderPicker)
    QML_SINGLETON
public:
    static dravnel::QmlFolderPicker* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.folderPicker);
    }
};

struct AppDataWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::AppData)
    QML_NAMED_ELEMENT(AppData)
    QML_SINGLETON
public:
    static dravnel::AppData* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.appData);
    }
};

struct AppInfoWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::AppInfo)
    QML_NAMED_ELEMENT(AppInfo)
    QML_SINGLETON
public:
    static dravnel::AppInfo* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.info);
    }
};

struct IconsWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::MaterialIcons)
    QML_NAMED_ELEMENT(MaterialIcons)
    QML_SINGLETON
public:
    static dravnel::MaterialIcons* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.icons);
    }
};

struct SystemIconsWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::SystemIcons)
    QML_NAMED_ELEMENT(SystemIcons)
    QML_SINGLETON
public:
    static dravnel::SystemIcons* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.systemIcons);
    }
};

struct ClipboardWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::Clipboard)
    QML_NAMED_ELEMENT(Clipboard)
    QML_SINGLETON
public:
    static dravnel::Clipboard* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.clipboard);
    }
};

// The progress, receiver and raw-text controllers below are the instances C++ reaches through
// AppServices, so QML shows the state C++ updates.
struct PercentageWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::PercentageController)
    QML_NAMED_ELEMENT(PercentageController)
    QML_SINGLETON
public:
    static dravnel::PercentageController* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.percentage);
    }
};

struct ReceiverDataWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::ReceiverDataController)
    QML_NAMED_ELEMENT(ReceiverDataController)
    QML_SINGLETON
public:
    static dravnel::ReceiverDataController* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.receiverData);
    }
};

struct RawTextWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::RawTextController)
    QML_NAMED_ELEMENT(RawTextController)
    QML_SINGLETON
public:
    static dravnel::RawTextController* create(QQmlEngine*, QJSEngine*) {
        auto& s = AppServices::current();
        return expose(&s.rawText);
    }
};

} // namespace dravnel::qml
