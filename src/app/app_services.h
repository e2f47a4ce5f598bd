#pragma once

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "engine/engine_thread.h"
#include "preferences/theme_controller.h"
#include "services/files/app_listing.h"
#include "ui/app_data.h"
#include "ui/app_info.h"
#include "ui/clipboard.h"
#include "ui/engine_receiver_actions.h"
#include "ui/material_icons.h"
#include "ui/navigator.h"
#include "ui/opened_files.h"
#include "ui/qml_file_picker.h"
#include "ui/qml_folder_picker.h"
#include "ui/sender_avatars.h"
#include "ui/sender_wiring.h"
#include "ui/sharing.h"
#include "ui/snack_bar_queue.h"
#include "ui/system_icons.h"
#include "ui/ui_bridge.h"

#include <memory>

class QQmlEngine;

namespace dravnel {

// Every object the views reach, built and wired in one place once start-up has succeeded. The
// QML singletons hand out these instances; this object owns them for the whole run. Everything
// here lives on the window's thread except the engine, which runs the transfers on a thread of
// its own and shows itself to the views through the copies of its state below.
class AppServices {
public:
    struct Options {
        // Loaded at start-up; must outlive the services.
        Preferences& preferences;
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
    // Pictures that senders found by a scan sent, as the views show them.
    SenderAvatars avatars;
    // Files given on the command line or handed over by a second start.
    OpenedFiles openedFiles{sharing, navigator};
    // The window's copies of the transfer state, which the views bind to: the engine's own
    // holders reach them as coalesced snapshots.
    PercentageController percentage;
    ReceiverDataController receiverData;
    RawTextController rawText;
    // The window's side of the sender: shares started from the views, approval dialogs.
    SenderWiring senderWiring{ui, sharing};

private:
    // Made on the engine's thread while the engine is built (so declared before it), and
    // reached only there.
    EngineApprovalPrompt* m_approvalPrompt = nullptr;

public:
    // The transfers, on their own thread. Declared after every window object the engine answers
    // to, so that it goes first at the end and never posts to an object that has gone.
    EngineThread engine{
        [this](TransferEngine& transfers, QObject& context) { setUpEngine(transfers, context); }};

    // What the Receive and Progress pages ask of the receiving side: the receiver on the
    // engine's thread, unless a test or tool has put a stand-in in its place.
    ReceiverActions& receiverActions();
#ifdef DRAVNEL_DEV_TOOLS
    // Puts `actions` (not owned) in place of the receiver service; nullptr brings it back.
    void setReceiverActions(ReceiverActions* actions) {
        m_receiverActions = actions;
    }
#endif

    // The system's installed applications: the desktop's empty listing unless one was set.
    AppListing& appListing() {
        return m_appListing ? *m_appListing : m_noAppListing;
    }
    void setAppListing(AppListing* listing) {
        m_appListing = listing;
    }

private:
    void followSystemBrightness();
    void setUpEngine(TransferEngine& engine, QObject& context);

    EngineReceiverActions m_engineReceiverActions{engine};
    ReceiverActions* m_receiverActions = nullptr;
    NoAppListing m_noAppListing;
    AppListing* m_appListing = nullptr;
};

} // namespace dravnel
