// The transfer screens' part of the --screenshots run: the Share page before and after receivers
// report, the approval dialog and the leave dialog; the Receive page scanning, finding nothing,
// listing senders and waiting; the Progress page during and after a transfer of files and with a
// received text; in both layouts and themes. The receiving side is a sample that touches no
// network.
#include "app_services.h"
#include "methods/network.h"
#include "methods/transfer_state.h"
#include "services/skarvel_sender.h"
#include "tools/screenshot_tour.h"
#include "ui/receiver_actions.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

constexpr int kSettle = 700;
constexpr QSize kNarrow{520, 780};
constexpr QSize kWide{1100, 720};

// Files to share, in a folder that goes when the tour ends.
QStringList sampleFiles(const QTemporaryDir& folder) {
    QStringList paths;
    for (const char* name : {"Quarterly report.pdf", "holiday-photo.png"}) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(4096, 'x'));
        paths << path;
    }
    return paths;
}

QVariantMap report(int id, const char* name, const char* fileName, int number, bool completed) {
    return {{QStringLiteral("receiverID"), id},
            {QStringLiteral("hostName"), QString::fromLatin1(name)},
            {QStringLiteral("os"), QStringLiteral("windows")},
            {QStringLiteral("currentFileName"), QString::fromLatin1(fileName)},
            {QStringLiteral("currentFileNumber"), QString::number(number)},
            {QStringLiteral("filesCount"), 2},
            {QStringLiteral("isCompleted"),
             completed ? QStringLiteral("true") : QStringLiteral("false")}};
}

SenderModel sampleSender(const char* ip, const char* host, const char* os, int files,
                         const char* type, const QString& avatarAsset) {
    nlohmann::ordered_json info = {{"ip", ip},
                                   {"port", 4040},
                                   {"host", host},
                                   {"os", os},
                                   {"version", "10.0.22631"},
                                   {"files-count", files},
                                   {"type", type}};
    QFile avatar(QStringLiteral(":/") + avatarAsset);
    if (!avatarAsset.isEmpty() && avatar.open(QIODevice::ReadOnly)) {
        nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
        for (const char byte : avatar.readAll())
            bytes.push_back(int(quint8(byte)));
        info["avatar"] = bytes;
    }
    return SenderModel::fromJson(info).value_or(SenderModel{});
}

// A receiving side for pictures: scans take a moment and find `senders`, access requests wait
// until approve(), and a transfer is shown half done, then done.
class SampleReceiver : public ReceiverActions {
public:
    QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) override {
        auto* timer = new QTimer(parent);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, done] {
            timer->deleteLater();
            done(senders);
        });
        timer->start(1500);
        return timer;
    }
    QObject* isRequestAccepted(const SenderModel&,
                               std::function<void(AccessResult)> done) override {
        m_pending = std::move(done);
        return nullptr;
    }
    void receive(const SenderModel&, qint64, const QString& type) override {
        if (type == QLatin1String("raw_text")) {
            AppServices::current().rawText().setRawText(QStringLiteral(
                "Meeting notes: the review moves to Thursday at 10:30 in room 4B. Please bring "
                "the printed quarterly figures and the list of open questions from last week; "
                "Ann will share the slides with everyone before noon."));
            return;
        }
        showRunning();
    }
    void getFile(const QString&, int, const SenderModel&) override {}
    void getFileNames(const SenderModel&,
                      std::function<void(std::optional<QStringList>)> done) override {
        done(QStringList{QStringLiteral("Quarterly report.pdf"),
                         QStringLiteral("holiday-photo.png"), QStringLiteral("setup.exe"),
                         QStringLiteral("minutes of the annual general meeting, final.docx")});
    }

    void approve() {
        if (m_pending)
            std::exchange(m_pending, {})(AccessAnswer{true, 1234567, QStringLiteral("file")});
    }
    static void showRunning() {
        PercentageController& progress = AppServices::current().percentage();
        FileProgressModel& files = *progress.files();
        files.setFileStatus(0, QStringLiteral("downloaded"));
        files.setPercentage(0, 100);
        files.setReceived(0, true);
        files.setFileStatus(1, QStringLiteral("downloading"));
        files.setPercentage(1, 42);
        files.setFileStatus(2, QStringLiteral("cancelled"));
        files.setCancelled(2, true);
        progress.setSpeed(186.42);
        progress.setMinSpeed(92.1);
        progress.setMaxSpeed(240.75);
        progress.setEstimatedTime(QStringLiteral("About 12 seconds left"));
    }
    static void showFinished() {
        PercentageController& progress = AppServices::current().percentage();
        FileProgressModel& files = *progress.files();
        for (int i : {1, 3}) {
            files.setFileStatus(i, QStringLiteral("downloaded"));
            files.setPercentage(i, 100);
            files.setReceived(i, true);
        }
        progress.setSpeed(0);
        progress.setIsFinished(true);
        progress.setTotalTimeElapsed(75);
    }

    QList<SenderModel> senders;

private:
    std::function<void(AccessResult)> m_pending;
};

} // namespace

QList<ScreenshotTour::Step> ScreenshotTour::transferScreenSteps() {
    auto folder = std::make_shared<QTemporaryDir>();
    // The theme and the preference the dialogs read, as the Settings page sets both.
    const auto look = [this](bool dark) {
        dark ? m_services.theme.setDark() : m_services.theme.setLight();
        m_services.appData.setBoolPreference(QStringLiteral("isDarkTheme"), dark);
    };
    QList<Step> steps;
    // Shares go to loopback on a free port: the tour never serves on a real network.
    steps.append({0, [this, folder, look] {
                      methods::setTestAddresses(QStringList{QStringLiteral("127.0.0.1")});
                      methods::setTestPort(0);
                      look(true);
                      resize(kWide.width(), kWide.height());
                      SkarvelSender::handleSharing(sampleFiles(*folder), false);
                  }});
    steps.append({kSettle * 2, [this] { grab(QStringLiteral("transfer-30-share-wide-dark")); }});
    steps.append({0, [look] { look(false); }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-31-share-wide-light")); }});
    steps.append({0, [this] { resize(kNarrow.width(), kNarrow.height()); }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-32-share-narrow-light")); }});
    steps.append({0, [look] { look(true); }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-33-share-narrow-dark")); }});
    steps.append({0, [] {
                      methods::processReceiversData(
                          report(4711, "Ann", "Quarterly report.pdf", 1, false));
                      methods::processReceiversData(report(815, "Bo", "", 0, true));
                  }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-34-share-receivers-narrow-dark")); }});
    steps.append({0, [this] { resize(kWide.width(), kWide.height()); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-35-share-receivers-wide-dark")); }});
    steps.append({0, [look] { look(false); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-36-share-receivers-wide-light")); }});
    steps.append({0, [this] {
                      m_services.ui.askApproval(QStringLiteral("Ann"), QStringLiteral("windows"),
                                                [](bool) {});
                  }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-37-approval-dialog-light")); }});
    steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
    steps.append({kSettle, [this, look] {
                      look(true);
                      m_services.ui.askApproval(QStringLiteral("Bo"), QStringLiteral("linux"),
                                                [](bool) {});
                  }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-38-approval-dialog-dark")); }});
    steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
    steps.append({kSettle, [this] { call(QStringLiteral("sharePage"), "willPop"); }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-39-share-leave-dialog")); }});
    steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
    steps.append({kSettle, [this, folder] {
                      SkarvelSender::closeServer();
                      m_services.receiverData().clear();
                      m_services.navigator.clearAndOpenHome();
                      methods::setTestAddresses(std::nullopt);
                      methods::setTestPort(std::nullopt);
                  }});

    auto receiver = std::make_shared<SampleReceiver>();
    const auto receiveModel = [this]() -> QObject* {
        QObject* page = find(QStringLiteral("receivePage"));
        return page ? page->property("model").value<QObject*>() : nullptr;
    };
    steps.append({kSettle, [this, receiver, look] {
                      ReceiverActions::install(receiver.get());
                      look(true);
                      resize(kWide.width(), kWide.height());
                      m_services.navigator.pushNamed(QStringLiteral("/receivepage"));
                  }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-40-receive-scanning-wide-dark")); }});
    steps.append(
        {kSettle * 2, [this] { grab(QStringLiteral("transfer-41-receive-empty-wide-dark")); }});
    steps.append({0, [this, look] {
                      look(false);
                      resize(kNarrow.width(), kNarrow.height());
                  }});
    steps.append(
        {kSettle * 3, [this] { grab(QStringLiteral("transfer-42-receive-empty-narrow-light")); }});
    steps.append({0, [receiver, receiveModel] {
                      receiver->senders = {
                          sampleSender("192.168.1.7", "Ann", "windows", 4, "file", {}),
                          sampleSender("192.168.1.23", "Bo", "linux", 0, "raw_text",
                                       QStringLiteral("assets/avatars/3.png"))};
                      if (QObject* model = receiveModel())
                          QMetaObject::invokeMethod(model, "rescan", Q_ARG(bool, false));
                  }});
    steps.append(
        {kSettle * 3, [this] { grab(QStringLiteral("transfer-43-receive-list-narrow-light")); }});
    // The waiting view in a narrow window, then its Cancel back to the list.
    steps.append({0, [this, receiveModel] {
                      QObject* model = receiveModel();
                      if (!model ||
                          !QMetaObject::invokeMethod(model, "requestAccess", Q_ARG(int, 0)))
                          ++m_failures;
                  }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-43b-receive-waiting-narrow-light")); }});
    steps.append({0, [this, receiveModel] {
                      QObject* model = receiveModel();
                      if (!model || !QMetaObject::invokeMethod(model, "cancelAccessRequest"))
                          ++m_failures;
                  }});
    steps.append({0, [this, look] {
                      look(true);
                      resize(kWide.width(), kWide.height());
                  }});
    steps.append(
        {kSettle * 3, [this] { grab(QStringLiteral("transfer-44-receive-list-wide-dark")); }});
    steps.append({0, [this, receiveModel] {
                      QObject* model = receiveModel();
                      if (!model ||
                          !QMetaObject::invokeMethod(model, "requestAccess", Q_ARG(int, 0)))
                          ++m_failures;
                  }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-45-receive-waiting-wide-dark")); }});
    steps.append({0, [receiver] { receiver->approve(); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-46-progress-running-wide-dark")); }});
    steps.append({0, [look] { look(false); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-47-progress-running-wide-light")); }});
    steps.append({0, [this] { resize(kNarrow.width(), kNarrow.height()); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-48-progress-running-narrow-light")); }});
    steps.append({0, [] { SampleReceiver::showFinished(); }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-49-progress-finished-narrow-light")); }});
    steps.append({0, [this, look] {
                      look(true);
                      resize(kWide.width(), kWide.height());
                  }});
    steps.append(
        {kSettle, [this] { grab(QStringLiteral("transfer-50-progress-finished-wide-dark")); }});
    steps.append({0, [this] { call(QStringLiteral("progressPage"), "willPop"); }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-51-progress-leave-dialog")); }});
    steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
    steps.append(
        {kSettle, [this] {
             m_services.navigator.pushPage(
                 Navigator::moduleFile(QStringLiteral("views/receive_ui/ProgressPage.qml")),
                 {{QStringLiteral("senderModel"),
                   QVariant::fromValue(
                       sampleSender("192.168.1.23", "Bo", "linux", 0, "raw_text", {}))},
                  {QStringLiteral("code"), 1234567},
                  {QStringLiteral("type"), QStringLiteral("raw_text")}});
         }});
    steps.append(
        {kSettle * 2, [this] { grab(QStringLiteral("transfer-52-progress-text-wide-dark")); }});
    steps.append({0, [this, look] {
                      look(false);
                      resize(kNarrow.width(), kNarrow.height());
                  }});
    // The animation is loaded again at its new size after a resize, and Qt Lottie may lose the
    // first start of the new one (the view starts it again a second later): give it time.
    steps.append(
        {kSettle * 4, [this] { grab(QStringLiteral("transfer-53-progress-text-narrow-light")); }});
    steps.append({0, [this] {
                      QObject* page = find(QStringLiteral("progressPage"));
                      QObject* dialog =
                          page ? page->property("exportDialog").value<QObject*>() : nullptr;
                      if (!dialog || !QMetaObject::invokeMethod(dialog, "open"))
                          ++m_failures;
                      else
                          dialog->setProperty("fileName", QStringLiteral("meeting-notes"));
                  }});
    steps.append({kSettle, [this] { grab(QStringLiteral("transfer-54-progress-export-dialog")); }});
    steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
    steps.append({kSettle, [this, look] {
                      ReceiverActions::install(nullptr);
                      m_services.percentage().setIsFinished(false);
                      m_services.percentage().setTotalTimeElapsed(0);
                      look(true);
                      resize(kWide.width(), kWide.height());
                      m_services.navigator.clearAndOpenHome();
                  }});
    return steps;
}

} // namespace dravnel
