#pragma once

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "preferences/theme_controller.h"
#include "ui/app_data.h"
#include "ui/app_info.h"
#include "ui/clipboard.h"
#include "ui/material_icons.h"
#include "ui/navigator.h"
#include "ui/qml_file_picker.h"
#include "ui/qml_folder_picker.h"
#include "ui/sender_wiring.h"
#include "ui/sharing.h"
#include "ui/snack_bar_queue.h"
#include "ui/system_icons.h"
#include "ui/ui_bridge.h"

#include <memory>

namespace dravnel {

// Every object the views reach, built and wired in one place once start-up has succeeded. The
// QML singletons hand out these instances; this object owns them for the whole run.
class AppServices {
public:
    struct Options {
        bool initialDark = true;
        QUrl privacyPolicyUrl;
    };

    explicit AppServices(const Options& options);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The instance the QML singletons read; set while an AppServices lives.
    static AppServices& current();

    ThemeController theme;
    Navigator navigator;
    SnackBarQueue snackBar;
    UiBridge ui{navigator, snackBar};
    Sharing sharing;
    QmlFilePicker filePicker;
    QmlFolderPicker folderPicker;
    AppData appData;
    AppInfo info;
    MaterialIcons icons;
    SystemIcons systemIcons;
    Clipboard clipboard;
    // Last: it hands the members above to the sender service.
    SenderWiring senderWiring{*this};

    // The shared state holders live in the service locator.
    PercentageController& percentage() const;
    ReceiverDataController& receiverData() const;
    RawTextController& rawText() const;

private:
    void followSystemBrightness();
};

} // namespace dravnel
