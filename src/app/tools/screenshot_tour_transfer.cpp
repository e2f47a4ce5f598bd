// The transfer screens' part of the --screenshots run: the Share page before and after receivers
// report, the approval dialog and the leave dialog; the Receive page scanning, finding nothing,
// listing senders and waiting; the Progress page during and after a transfer of files and with a
// received text; in both layouts and themes. The receiving side is a sample that touches no
// network.
#include "app_services.h"
#include "methods/network.h"
#include "tools/screenshot_tour.h"
#include "ui/receiver_actions.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace dravnel {

namespace {

// The same two sizes the side screens use; the picture names below say which one each shot has.
constexpr QSize kNarrow{520, 780};
constexpr QSize kWide{1100, 720};

// Files to share, in a folder that goes when the tour ends.
QStringList sampleFiles(const QTemporaryDir& folder) {
    // Each file is written with 4096 bytes of 'x'; its path is listed even when the file could not
    // be created, so the share is always asked for both.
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

// Builds one receiver report in the form processReceiversData takes: the file number and the
// completed flag travel as text, and every receiver has two files. For example, report(92, ..., 0,
// true, 1) is a completed receiver with 1 of its 2 files, and -1 is passed when the caller gives
// no count.
QVariantMap report(int id, const char* name, const char* fileName, int number, bool completed,
                   int filesReceived = -1, const char* os = "windows") {
    return {{QStringLiteral("receiverID"), id},
            {QStringLiteral("filesReceived"), filesReceived},
            {QStringLiteral("hostName"), QString::fromLatin1(name)},
            {QStringLiteral("os"), QString::fromLatin1(os)},
            {QStringLiteral("currentFileName"), QString::fromLatin1(fileName)},
            {QStringLiteral("currentFileNumber"), QString::number(number)},
            {QStringLiteral("filesCount"), 2},
            {QStringLiteral("isCompleted"),
             completed ? QStringLiteral("true") : QStringLiteral("false")}};
}

// Builds the sender information as JSON and reads it with SenderModel::fromJson; if that fails,
// the result is a default SenderModel rather than an error.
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
    // The emptiness check comes first, so an empty asset never opens the bare ":/" path, and a
    // missing resource simply leaves the avatar out.
    if (!avatarAsset.isEmpty() && avatar.open(QIODevice::ReadOnly)) {
        nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
        // char may be signed, so each byte goes through quint8: a byte 0xFF becomes 255, not -1.
        for (const char byte : avatar.readAll())
            bytes.push_back(int(quint8(byte)));
        info["avatar"] = bytes;
    }
    return SenderModel::fromJson(info).valueOr(SenderModel{});
}

// A receiving side for pictures: scans find `senders` at once, or when released while held,
// access requests wait until approve(), and a transfer is shown half done, then done.
class SampleReceiver : public ReceiverActions {
public:
    // Returns the timer as the scan's handle; it is parented to parent, so a page that goes away
    // takes its pending scan with it.
    QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) override {
        auto* timer = new QTimer(parent);
        timer->setSingleShot(true);
        // senders is read when the timer fires, not when the scan starts, so a list set while a
        // scan is held is the one delivered.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, done] {
            // deleteLater lets the timer finish delivering its timeout before it is deleted.
            timer->deleteLater();
            done(senders);
        });
        // While holding, the timer is created but not started, which keeps the page in its
        // scanning view.
        if (m_holding)
            m_held.append(timer);
        else
            timer->start(0);
        return timer;
    }
    // Scans go on until release(), so the page can be seen scanning.
    void hold() { m_holding = true; }
    void release() {
        m_holding = false;
        // The held list is emptied before the timers start, and QPointer skips any timer already
        // deleted along with its parent.
        for (const QPointer<QTimer>& timer : std::exchange(m_held, {})) {
            if (timer)
                timer->start(0);
        }
    }
    // Keeps the callback and answers nothing yet, so the page waits; a later request replaces an
    // earlier one that was never answered.
    QObject* isRequestAccepted(const SenderModel&,
                               std::function<void(AccessResult)> done) override {
        m_pending = std::move(done);
        return nullptr;
    }
    // A text share puts the sample text into the raw text service and stops there; any other type
    // fills the progress model as if the transfer were midway.
    void receive(const SenderModel&, qint64, ShareType type) override {
        if (type == ShareType::RawText) {
            AppServices::current().rawText.setRawText(QStringLiteral(
                "Meeting notes: the review moves to Thursday at 10:30 in room 4B. Please bring "
                "the printed quarterly figures and the list of open questions from last week; "
                "Ann will share the slides with everyone before noon."));
            return;
        }
        showRunning();
    }
    void getFile(const QString&, int, const SenderModel&) override {}
    // Answered at once with four names; the show functions below set rows by index 0 to 3.
    void getFileNames(const SenderModel&,
                      std::function<void(std::optional<QStringList>)> done) override {
        done(QStringList{QStringLiteral("Quarterly report.pdf"),
                         QStringLiteral("holiday-photo.png"), QStringLiteral("setup.exe"),
                         QStringLiteral("minutes of the annual general meeting, final.docx")});
    }
    // A shared folder: the files show their places in it.
    void getFolderPaths(const SenderModel&,
                        std::function<void(std::optional<QStringList>)> done) override {
        // The same four files, with folder paths under one top folder.
        done(QStringList{QStringLiteral("Q3/Quarterly report.pdf"),
                         QStringLiteral("Q3/photos/holiday-photo.png"),
                         QStringLiteral("Q3/tools/setup.exe"),
                         QStringLiteral("Q3/minutes of the annual general meeting, final.docx")});
    }

    // std::exchange empties m_pending before the call, so the callback runs only once and a second
    // approve does nothing.
    void approve() {
        if (m_pending)
            std::exchange(m_pending, {})(AccessAnswer{true, 1234567, ShareType::File});
    }
    // A transfer caught midway: row 0 done, row 1 at 42 percent, row 2 cancelled and row 3 left as
    // it was, together with the current, lowest and highest speeds and a time estimate.
    static void showRunning() {
        PercentageController& progress = AppServices::current().percentage;
        FileProgressModel& files = *progress.files();
        files.setFileStatus(0, FileStatus::Downloaded);
        files.setPercentage(0, 100);
        files.setReceived(0, true);
        files.setFileStatus(1, FileStatus::Downloading);
        files.setPercentage(1, 42);
        files.setFileStatus(2, FileStatus::Cancelled);
        files.setCancelled(2, true);
        progress.setSpeed(186.42);
        progress.setMinSpeed(92.1);
        progress.setMaxSpeed(240.75);
        progress.setEstimatedTime(QStringLiteral("About 12 seconds left"));
    }
    // A restart brought the cancelled file in: every file is there.
    static void showAllReceived() {
        // Undoes showRunning's cancel of row 2 and marks that row complete; it runs after
        // showFinished, so at that point all four rows are complete.
        FileProgressModel& files = *AppServices::current().percentage.files();
        files.setCancelled(2, false);
        files.setFileStatus(2, FileStatus::Downloaded);
        files.setPercentage(2, 100);
        files.setReceived(2, true);
    }
    // One file cancelled and not restarted: the panel counts what arrived.
    static void showFinished() {
        // Completes rows 1 and 3 and leaves row 2 cancelled, so three of four files arrived; the
        // speed drops to 0 and the progress is marked finished.
        PercentageController& progress = AppServices::current().percentage;
        FileProgressModel& files = *progress.files();
        for (int i : {1, 3}) {
            files.setFileStatus(i, FileStatus::Downloaded);
            files.setPercentage(i, 100);
            files.setReceived(i, true);
        }
        progress.setSpeed(0);
        progress.setIsFinished(true);
        progress.setTotalTimeElapsed(75);
    }

    // Read by each scan when it fires; the shots set it before asking the page to scan again.
    QList<SenderModel> senders;

private:
    std::function<void(AccessResult)> m_pending;
    bool m_holding = false;
    QList<QPointer<QTimer>> m_held;
};

} // namespace

// The shots run in order, and each relies on what the earlier ones left: the share page stays open
// across the theme and size changes, the receive page across its views, and the final shot undoes
// the sample receiver and the progress state.
QList<ScreenshotTour::Shot> ScreenshotTour::transferScreenShots() {
    // Captured by the first share action, so the sample files stay on disk while the table lives.
    auto folder = std::make_shared<QTemporaryDir>();
    // The theme and the preference the dialogs read, as the Settings page sets both.
    const auto look = [this](bool dark) {
        dark ? m_services.theme.setDark() : m_services.theme.setLight();
        m_services.appData.setBoolPreference(QStringLiteral("isDarkTheme"), dark);
    };
    const QString share = QStringLiteral("sharePage");
    const QString receive = QStringLiteral("receivePage");
    const QString progress = QStringLiteral("progressPage");
    const QString shell = QStringLiteral("appShell");
    const QString approval = QStringLiteral("requestDialog");
    // False until the share page's code has text, so the share shots wait until the share is
    // served.
    const auto codeShown = [this] {
        const QObject* code = find(QStringLiteral("shareQrCode"));
        return code && !code->property("text").toString().isEmpty();
    };
    // The receive page's model, or null while the page is not there; callers treat null as a
    // failure or as not yet ready.
    const auto receiveModel = [this]() -> QObject* {
        QObject* page = find(QStringLiteral("receivePage"));
        return page ? page->property("model").value<QObject*>() : nullptr;
    };
    // Builds a readiness test for one view name, which the shots pass as the third part of their
    // Ready.
    const auto receiveView = [receiveModel](const char* view) -> std::function<bool()> {
        return [receiveModel, view] {
            const QObject* model = receiveModel();
            // The view's name, as text or as the key of an enum.
            return model && model->property("view").toString().compare(QLatin1String(view),
                                                                       Qt::CaseInsensitive) == 0;
        };
    };
    // One sample serves all the receive shots, so its held scans, senders and pending request
    // carry over from one shot to the next.
    auto receiver = std::make_shared<SampleReceiver>();

    return {
        // Shares go to loopback on a free port: the tour never serves on a real network.
        {QStringLiteral("transfer-30-share-wide-dark"),
         [this, folder, look] {
             // engine.call makes the change inside the transfer engine before the share starts, so
             // the share uses the loopback address.
             m_services.engine.call([](TransferEngine& engine) {
                 engine.hooks().testAddresses = QStringList{QStringLiteral("127.0.0.1")};
                 engine.hooks().testPort = 0;
             });
             look(true);
             resize(kWide);
             // The second argument is false here and true for the text share below.
             m_services.sharing.share(sampleFiles(*folder), false, {});
         },
         {share, {}, codeShown}},
        {QStringLiteral("transfer-31-share-wide-light"), [look] { look(false); }, {share}},
        {QStringLiteral("transfer-32-share-narrow-light"), [this] { resize(kNarrow); }, {share}},
        {QStringLiteral("transfer-33-share-narrow-dark"), [look] { look(true); }, {share}},
        {QStringLiteral("transfer-34-share-receivers-narrow-dark"),
         [this] {
             // Five receivers in different states are reported in one go, so the list shows each
             // of them.
             ReceiverDataController& receivers = m_services.receiverData;
             receivers.processReceiversData(report(4711, "Ann", "Quarterly report.pdf", 1, false));
             // Completed, with 2 of 2 files.
             receivers.processReceiversData(report(815, "Bo", "", 0, true, 2));
             // One that cancelled a file: the count says so instead of "All files sent".
             receivers.processReceiversData(report(92, "Cy", "", 0, true, 1));
             // Browser visitors: one just approved, one with a file of two.
             receivers.processReceiversData(report(9001, "Phone", "", 0, false, 0, "browser"));
             receivers.processReceiversData(report(9002, "Laptop", "", 0, false, 1, "browser"));
         },
         {share}},
        {QStringLiteral("transfer-35-share-receivers-wide-dark"),
         [this] { resize(kWide); },
         {share}},
        {QStringLiteral("transfer-36-share-receivers-wide-light"),
         [look] { look(false); },
         {share}},
        {QStringLiteral("transfer-37-approval-dialog-light"),
         [this] {
             // The answer callback ignores the reply; the dialog is only pictured and then closed.
             m_services.ui.askApproval(QStringLiteral("Ann"), QStringLiteral("windows"),
                                       [](bool) {});
         },
         {share, approval}},
        {{}, closeTopmost(), {share}},
        {QStringLiteral("transfer-38-approval-dialog-dark"),
         [this, look] {
             look(true);
             // Asked again after switching to dark, so the second picture shows the dialog in that
             // theme.
             m_services.ui.askApproval(QStringLiteral("Bo"), QStringLiteral("linux"), [](bool) {});
         },
         {share, approval}},
        {{}, closeTopmost(), {share}},
        {QStringLiteral("transfer-39-share-leave-dialog"),
         call(share, "willPop"),
         {share, QStringLiteral("shareWillPopDialog")}},
        {{}, closeTopmost(), {share}},
        // Closing the window while sharing asks first.
        {QStringLiteral("transfer-39b-quit-while-sharing"),
         call(QStringLiteral("appRoot"), "mayClose"),
         {share, QStringLiteral("quitDialog")}},
        {{}, closeTopmost(), {share}},
        // A text share: the first lines of the text under the address. The file share ends
        // first, as its page's way out would end it.
        {{},
         [this] {
             // The test address and port stay set, so the text share below also serves on
             // loopback.
             m_services.engine.call([](TransferEngine& engine) { engine.sender().closeServer(); });
             m_services.receiverData.clear();
             m_services.navigator.clearAndOpenHome();
         },
         {shell}},
        {QStringLiteral("transfer-39c-share-text-wide-dark"),
         [this] {
             m_services.sharing.setSharedText(QStringLiteral(
                 "Wi-Fi at the cabin: Fjellbu-Guest\nPassword: blue-kettle-42\n\nKeys are "
                 "under the second flower pot.\nBack on Sunday."));
             // No files and true: the share is the text set just above, and the shot again waits
             // for the code.
             m_services.sharing.share({}, true, {});
         },
         {share, {}, codeShown}},
        {{},
         [this] {
             // The text share ends and the test hooks are dropped, so later engine use is no
             // longer pinned to loopback until the browser dialog sets them again.
             m_services.engine.call([](TransferEngine& engine) {
                 engine.sender().closeServer();
                 engine.hooks().testAddresses.reset();
                 engine.hooks().testPort.reset();
             });
             m_services.receiverData.clear();
             m_services.navigator.clearAndOpenHome();
         },
         {shell}},

        {QStringLiteral("transfer-40-receive-scanning-wide-dark"),
         [this, receiver, look] {
             // The hold comes before the page is pushed, so the page's first scan stays pending
             // and the shot can see the scanning view.
             receiver->hold();
             // Installed before the push, so the page talks to the sample from its first scan on.
             m_services.setReceiverActions(receiver.get());
             look(true);
             resize(kWide);
             m_services.navigator.pushNamed(QStringLiteral("/receivepage"));
         },
         {receive, {}, receiveView("scanning")}},
        {QStringLiteral("transfer-41-receive-empty-wide-dark"),
         [receiver] { receiver->release(); },
         {receive, {}, receiveView("empty")}},
        {QStringLiteral("transfer-42-receive-empty-narrow-light"),
         [this, look] {
             // Only the theme and size change; the empty view stays.
             look(false);
             resize(kNarrow);
         },
         {receive, {}, receiveView("empty")}},
        {QStringLiteral("transfer-43-receive-list-narrow-light"),
         [receiver, receiveModel] {
             // The second sender has an avatar from the resources and offers text; the first has
             // no avatar and offers four files.
             receiver->senders = {sampleSender("192.168.1.7", "Ann", "windows", 4, "file", {}),
                                  sampleSender("192.168.1.23", "Bo", "linux", 0, "raw_text",
                                               QStringLiteral("assets/avatars/3.png"))};
             // The new scan is not held, so it answers at the next turn of the event loop with
             // these two senders, and the page shows the list.
             if (QObject* model = receiveModel())
                 QMetaObject::invokeMethod(model, "rescan", Q_ARG(bool, false));
         },
         {receive, {}, receiveView("list")}},
        // The waiting view in a narrow window, then its Cancel back to the list.
        {QStringLiteral("transfer-43b-receive-waiting-narrow-light"),
         [this, receiveModel] {
             QObject* model = receiveModel();
             // Asks the first sender in the list; the sample keeps the request open, so the page
             // stays in its waiting view.
             if (!model || !QMetaObject::invokeMethod(model, "requestAccess", Q_ARG(int, 0)))
                 fail(QStringLiteral("could not ask for access"));
         },
         {receive, {}, receiveView("waiting")}},
        {{},
         [this, receiveModel] {
             QObject* model = receiveModel();
             // Gives up the request from the page's side; the shot waits for the list again.
             if (!model || !QMetaObject::invokeMethod(model, "cancelAccessRequest"))
                 fail(QStringLiteral("could not give up waiting"));
         },
         {receive, {}, receiveView("list")}},
        // Receive from a browser: the page's address, and where a file that came went.
        {QStringLiteral("transfer-43c-browser-receive-narrow-light"),
         [this] {
             // The hooks were dropped after the text share, so they are set again before the
             // dialog shows its address.
             m_services.engine.call([](TransferEngine& engine) {
                 engine.hooks().testAddresses = QStringList{QStringLiteral("127.0.0.1")};
                 engine.hooks().testPort = 0;
             });
             // call builds an action, and the trailing () runs it here, inside this shot.
             call(QStringLiteral("receivePage"), "openBrowserDialog")();
         },
         {receive, QStringLiteral("browserReceiveDialog")}},
        {QStringLiteral("transfer-43d-browser-received-narrow-light"),
         [this] {
             m_services.engine.call([](TransferEngine& engine) {
                 // Signals what a browser upload would: upload 1 starts and finishes with a saved
                 // path, and upload 2 starts and stops at 1 000 000 of 2 400 000 bytes, about 42
                 // percent.
                 Q_EMIT engine.browserUploads.uploadStarted(
                     1, QStringLiteral("Phone"), QStringLiteral("IMG_2041.jpg"), 2400000);
                 Q_EMIT engine.browserUploads.uploadFinished(
                     1, true, QStringLiteral("/home/alex/Downloads/Dravnel/IMG_2041.jpg"));
                 Q_EMIT engine.browserUploads.uploadStarted(
                     2, QStringLiteral("Phone"), QStringLiteral("IMG_2042.jpg"), 2400000);
                 Q_EMIT engine.browserUploads.uploadProgress(2, 1000000, 2400000);
             });
         },
         {receive, QStringLiteral("browserReceiveDialog"),
          [this] {
              // The shot waits until the open-folder button is visible, as well as the dialog.
              const QObject* button = find(QStringLiteral("browserOpenFolder"));
              return button && button->property("visible").toBool();
          }}},
        {{},
         [this] {
             // The dialog closes before the hooks are dropped.
             m_services.navigator.closeTopmost();
             m_services.engine.call([](TransferEngine& engine) {
                 engine.hooks().testAddresses.reset();
                 engine.hooks().testPort.reset();
             });
         },
         {receive}},
        {QStringLiteral("transfer-44-receive-list-wide-dark"),
         [this, look] {
             // The list again, now wide and dark; the sample still holds the two senders.
             look(true);
             resize(kWide);
         },
         {receive, {}, receiveView("list")}},
        {QStringLiteral("transfer-45-receive-waiting-wide-dark"),
         [this, receiveModel] {
             // The same request as in the narrow window; the callback stored here is the one that
             // approve answers next.
             QObject* model = receiveModel();
             if (!model || !QMetaObject::invokeMethod(model, "requestAccess", Q_ARG(int, 0)))
                 fail(QStringLiteral("could not ask for access"));
         },
         {receive, {}, receiveView("waiting")}},
        {QStringLiteral("transfer-46-progress-running-wide-dark"),
         [receiver] { receiver->approve(); },
         {progress}},
        {QStringLiteral("transfer-47-progress-running-wide-light"),
         [look] { look(false); },
         {progress}},
        {QStringLiteral("transfer-48-progress-running-narrow-light"),
         [this] { resize(kNarrow); },
         {progress}},
        {QStringLiteral("transfer-49-progress-finished-narrow-light"),
         [] { SampleReceiver::showFinished(); },
         {progress}},
        {QStringLiteral("transfer-50-progress-finished-wide-dark"),
         [this, look] {
             look(true);
             resize(kWide);
         },
         {progress}},
        {QStringLiteral("transfer-50b-progress-finished-all-wide-dark"),
         [] { SampleReceiver::showAllReceived(); },
         {progress}},
        {QStringLiteral("transfer-50c-progress-finished-all-narrow-light"),
         [this, look] {
             look(false);
             resize(kNarrow);
         },
         {progress}},
        {{},
         [this, look] {
             // No picture: this returns to wide and dark, so the leave dialog below is taken
             // there.
             look(true);
             resize(kWide);
         },
         {progress}},
        {QStringLiteral("transfer-51-progress-leave-dialog"),
         call(progress, "willPop"),
         {progress, QStringLiteral("progressWillPopDialog")}},
        {{}, closeTopmost(), {progress}},
        {QStringLiteral("transfer-52-progress-text-wide-dark"),
         [this] {
             // Opens the Progress page directly for a text sender, with its code and type, rather
             // than going through the receive page.
             m_services.navigator.pushNamed(
                 QStringLiteral("/progress"),
                 {{QStringLiteral("senderModel"),
                   QVariant::fromValue(
                       sampleSender("192.168.1.23", "Bo", "linux", 0, "raw_text", {}))},
                  {QStringLiteral("code"), 1234567},
                  {QStringLiteral("type"), QStringLiteral("raw_text")}});
         },
         {progress}},
        // The animation is loaded again at its new size after the resize; the shot waits until
        // the new one plays.
        {QStringLiteral("transfer-53-progress-text-narrow-light"),
         [this, look] {
             look(false);
             resize(kNarrow);
         },
         {progress}},
        {QStringLiteral("transfer-54-progress-export-dialog"),
         [this] {
             // The export dialog is reached through a property of the progress page, not by
             // objectName.
             QObject* page = find(QStringLiteral("progressPage"));
             QObject* dialog = page ? page->property("exportDialog").value<QObject*>() : nullptr;
             // The file name is set only after the dialog has opened, so the picture shows it
             // filled in; if opening failed, nothing is set.
             if (!dialog || !QMetaObject::invokeMethod(dialog, "open"))
                 fail(QStringLiteral("could not open the export dialog"));
             else
                 dialog->setProperty("fileName", QStringLiteral("meeting-notes"));
         },
         {progress, QStringLiteral("exportDialog")}},
        {{}, closeTopmost(), {progress}},
        {{},
         [this, look] {
             // Restores what the shots changed: no sample receiver, progress not finished with no
             // elapsed time, dark and wide, then home with a cleared stack.
             m_services.setReceiverActions(nullptr);
             m_services.percentage.setIsFinished(false);
             m_services.percentage.setTotalTimeElapsed(0);
             look(true);
             resize(kWide);
             m_services.navigator.clearAndOpenHome();
         },
         {shell}},
    };
}

} // namespace dravnel
