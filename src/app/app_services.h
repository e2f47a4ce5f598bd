#pragma once

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "preferences/theme_controller.h"
#include "services/receive/browser_upload_service.h"
#include "services/transfer_services.h"
#include "ui/app_data.h"
#include "ui/app_info.h"
#include "ui/clipboard.h"
#include "ui/material_icons.h"
#include "ui/navigator.h"
#include "ui/opened_files.h"
#include "ui/qml_file_picker.h"
#include "ui/qml_folder_picker.h"
#include "ui/receiver_actions.h"
#include "ui/sender_wiring.h"
#include "ui/sharing.h"
#include "ui/snack_bar_queue.h"
#include "ui/system_icons.h"
#include "ui/ui_bridge.h"

#include <memory>

class QQmlEngine;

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

    // Gives `engine` the image providers the views use ("image://senderavatar/...").
    void registerImageProviders(QQmlEngine& engine);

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
    // Files given on the command line or handed over by a second start.
    OpenedFiles openedFiles{sharing, navigator};
    // The sender's way to the window: its navigation, snack bars and approval dialogs.
    SenderWiring senderWiring{*this};
    // The shared state holders the services write and the views show.
    PercentageController percentageState;
    ReceiverDataController receiverDataState;
    RawTextController rawTextState;
    // The program's sender and receiver, wired to the members above. Declared after them, so
    // the services go first at the end and never call a window object that has gone.
    TransferServices transfers;
    // "Receive from a browser" on the Receive page: the upload page, approved through the same
    // dialogs as receivers.
    BrowserUploadService browserUploads{transfers.hooks()};

    // What the Receive and Progress pages ask of the receiving side: the receiver service,
    // unless a test or tool has put a stand-in in its place.
    ReceiverActions& receiverActions();
#ifdef DRAVNEL_DEV_TOOLS
    // Puts `actions` (not owned) in place of the receiver service; nullptr brings it back.
    void setReceiverActions(ReceiverActions* actions) {
        m_receiverActions = actions;
    }
#endif

    PercentageController& percentage() {
        return percentageState;
    }
    ReceiverDataController& receiverData() {
        return receiverDataState;
    }
    RawTextController& rawText() {
        return rawTextState;
    }

private:
    void followSystemBrightness();

    ServiceReceiverActions m_serviceReceiverActions{transfers.receiver()};
    ReceiverActions* m_receiverActions = nullptr;
};

} // namespace dravnel
