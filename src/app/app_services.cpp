#include "app_services.h"

#include "services/receive/receiver_service.h"
#include "services/send/sender_service.h"
#include "ui/sender_avatars.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace dravnel {

namespace {

AppServices* g_current = nullptr;

bool paletteIsDark() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

// Tells the theme holder whenever the system's palette changes.
class PaletteWatcher : public QObject {
public:
    explicit PaletteWatcher(ThemeController& theme)
        : QObject(&theme)
        , m_theme(theme) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange)
            m_theme.setSystemPrefersDark(paletteIsDark());
        return QObject::eventFilter(watched, event);
    }

private:
    ThemeController& m_theme;
};

// The sender asks the person at the window through the window's own objects.
ServiceHooks windowHooks(SenderWiring& wiring, QmlFilePicker& filePicker) {
    ServiceHooks hooks;
    hooks.approvalPrompt = &wiring;
    hooks.navigation = &wiring;
    hooks.filePicker = &filePicker;
    return hooks;
}

} // namespace

AppServices::AppServices(const Options& options)
    : theme(options.initialDark)
    , info(options.privacyPolicyUrl)
    , transfers(windowHooks(senderWiring, filePicker),
                {&percentageState, &rawTextState, &receiverDataState}) {
    Q_ASSERT(!g_current);
    g_current = this;
    senderWiring.attach(transfers.sender());
    // The history is the user's record of what moved: a write that fails is said, not lost.
    QObject::connect(&transfers.sender(), &SenderService::historyWriteFailed, &ui,
                     [this](const QString& reason) {
                         ui.showSnackBar(QStringLiteral("Could not record the sent files in the "
                                                        "history: ") +
                                         reason);
                     });
    QObject::connect(&transfers.receiver(), &ReceiverService::historyWriteFailed, &ui,
                     [this](const QString& reason) {
                         ui.showSnackBar(QStringLiteral("Could not record the received file in "
                                                        "the history: ") +
                                         reason);
                     });
    sharing.setFilePicker(&filePicker);
    followSystemBrightness();
}

AppServices::~AppServices() {
    g_current = nullptr;
}

AppServices& AppServices::current() {
    Q_ASSERT(g_current);
    return *g_current;
}

ReceiverActions& AppServices::receiverActions() {
    return m_receiverActions ? *m_receiverActions : m_serviceReceiverActions;
}

void AppServices::registerImageProviders(QQmlEngine& engine) {
    engine.addImageProvider(QLatin1String(SenderAvatars::kProviderId), new SenderAvatarProvider);
}

// Only a stored record in "system" mode looks at this; the program's own controls never pick it.
void AppServices::followSystemBrightness() {
    theme.setSystemPrefersDark(paletteIsDark());
    qGuiApp->installEventFilter(new PaletteWatcher(theme));
}

} // namespace dravnel
