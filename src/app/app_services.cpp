#include "app_services.h"

#include "engine/engine_approval_prompt.h"
#include "services/files/file_picker.h"
#include "services/receive/receiver_service.h"
#include "services/send/sender_service.h"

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

// The sender's question for files, asked on the engine's thread: the window's file dialog
// answers it, and the answer goes back to the engine's thread.
class WindowFilePicker : public QObject, public FilePicker {
public:
    WindowFilePicker(EngineThread& engine, QmlFilePicker& picker, QObject* parent)
        : QObject(parent)
        , m_engine(engine)
        , m_picker(picker) {}

    void pickFiles(std::function<void(QStringList paths)> done) override {
        const auto ask = m_engine.toWindow(&m_picker, [this, done = std::move(done)] {
            m_picker.pickFiles([this, done](const QStringList& paths) {
                m_engine.post([done, paths](TransferEngine&) { done(paths); });
            });
        });
        ask();
    }

private:
    EngineThread& m_engine;
    QmlFilePicker& m_picker;
};

} // namespace

AppServices::AppServices(const Options& options)
    : theme(options.preferences, options.initialDark)
    , filePicker(options.preferences)
    , appData(options.preferences)
    , info(options.privacyPolicyUrl) {
    Q_ASSERT(!g_current);
    g_current = this;

    // The engine's state, as it changes, in the views' copies.
    StateRelay& relay = engine.relay();
    QObject::connect(
        &relay, &StateRelay::progressChanged, &percentage,
        [this](const ProgressSnapshot& snapshot) { StateRelay::apply(snapshot, percentage); });
    QObject::connect(
        &relay, &StateRelay::receiversChanged, &receiverData,
        [this](const ReceiversSnapshot& snapshot) { StateRelay::apply(snapshot, receiverData); });
    QObject::connect(&relay, &StateRelay::rawTextChanged, &rawText, &RawTextController::setRawText);

    // The history is the user's record of what moved: a write that fails is said, not lost.
    QObject::connect(&engine.engine().sender(), &SenderService::historyWriteFailed, &ui,
                     [this](const QString& reason) {
                         ui.showSnackBar(QStringLiteral("Could not record the sent files in the "
                                                        "history: ") +
                                         reason);
                     });
    QObject::connect(&engine.engine().receiver(), &ReceiverService::historyWriteFailed, &ui,
                     [this](const QString& reason) {
                         ui.showSnackBar(QStringLiteral("Could not record the received file in "
                                                        "the history: ") +
                                         reason);
                     });
    senderWiring.attach(engine, *m_approvalPrompt);
    sharing.setFilePicker(&filePicker);
    followSystemBrightness();
}

AppServices::~AppServices() {
    g_current = nullptr;
}

// On the engine's thread: its questions for the person cross to the window's dialogs.
void AppServices::setUpEngine(TransferEngine& transfers, QObject& context) {
    auto* prompt = new EngineApprovalPrompt(
        engine.toWindow<ApprovalQuestion>(
            &senderWiring,
            [this](const ApprovalQuestion& question) { senderWiring.open(question); }),
        engine.toWindow<int>(&senderWiring, [this](int key) { senderWiring.withdraw(key); }),
        &context);
    // A share that starts or stops closes the dialogs of the one before.
    QObject::connect(&transfers.sender(), &SenderService::shareStarted, prompt,
                     &EngineApprovalPrompt::denyPending);
    QObject::connect(&transfers.sender(), &SenderService::shareStopped, prompt,
                     &EngineApprovalPrompt::denyPending);
    transfers.hooks().approvalPrompt = prompt;
    transfers.hooks().filePicker = new WindowFilePicker(engine, filePicker, &context);
    m_approvalPrompt = prompt;
}

AppServices& AppServices::current() {
    Q_ASSERT(g_current);
    return *g_current;
}

ReceiverActions& AppServices::receiverActions() {
    return m_receiverActions ? *m_receiverActions : m_engineReceiverActions;
}

void AppServices::registerImageProviders(QQmlEngine& qmlEngine) {
    qmlEngine.addImageProvider(QLatin1String(SenderAvatars::kProviderId),
                               new SenderAvatarProvider(avatars));
}

// Only a stored record in "system" mode looks at this; the program's own controls never pick it.
void AppServices::followSystemBrightness() {
    theme.setSystemPrefersDark(paletteIsDark());
    qGuiApp->installEventFilter(new PaletteWatcher(theme));
}

} // namespace dravnel
