/*
 * Drives the Progress page by passing commands to ReceiverActions and reading the transfer's state
 * from PercentageController and RawTextController. Apart from the sender, code, type and the names
 * request, it keeps no transfer state of its own. The constructor turns changes of the shared file
 * model into this object's notify signals, so QML re-reads counts and running only when a relevant
 * role changes. start() reads senderModel, code and type once, so those must be set before it
 * runs. File names arrive asynchronously into the rows model, and folder paths are asked for only
 * after names arrived.
 */
#include "ui/progress_page_model.h"

#include "app_services.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "methods/open_file.h"
#include "methods/progress_texts.h"
#include "services/files/file_methods.h"
#include "services/receive/sender_probe.h"
#include "ui/file_opening.h"
#include "ui/receiver_actions.h"

#include <QPointer>

namespace dravnel {

// The parameterless constructor, used when QML creates the page, takes every collaborator from the
// application's current services.
ProgressPageModel::ProgressPageModel(QObject* parent)
    : ProgressPageModel(AppServices::current().receiverActions(), AppServices::current().percentage,
                        AppServices::current().rawText, AppServices::current().snackBar,
                        AppServices::current().clipboard, AppServices::current().navigator,
                        parent) {}

ProgressPageModel::ProgressPageModel(ReceiverActions& receiver, PercentageController& progress,
                                     RawTextController& rawText, SnackBarQueue& snackBar,
                                     Clipboard& clipboard, Navigator& navigator, QObject* parent)
    : QObject(parent)
    , m_receiver(receiver)
    , m_progress(progress)
    , m_rawText(rawText)
    , m_snackBar(snackBar)
    , m_clipboard(clipboard)
    , m_navigator(navigator)
    , m_rows(*progress.files(), this) {
    connect(&progress, &PercentageController::totalTimeElapsedChanged, this,
            &ProgressPageModel::timeTakenChanged);
    connect(&progress, &PercentageController::isFinishedChanged, this,
            &ProgressPageModel::runningChanged);
    connect(&rawText, &RawTextController::rawTextChanged, this, &ProgressPageModel::runningChanged);
    FileProgressModel* files = progress.files();
    // Only a change of what arrived changes the counts, not every step of a percentage; only
    // a change of a status whether anything runs.
    connect(files, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty roles list means any role may have changed, so both notifications fire.
                if (roles.isEmpty() || roles.contains(FileProgressModel::IsReceivedRole))
                    Q_EMIT countsChanged();
                if (roles.isEmpty() || roles.contains(FileProgressModel::FileStatusRole))
                    Q_EMIT runningChanged();
            });
    // Inserting, removing or resetting rows can change both the file count and whether anything is
    // pending, so each of these three signals raises both notifications.
    for (const auto changed :
         {&ProgressPageModel::countsChanged, &ProgressPageModel::runningChanged}) {
        connect(files, &QAbstractItemModel::modelReset, this, changed);
        connect(files, &QAbstractItemModel::rowsInserted, this, changed);
        connect(files, &QAbstractItemModel::rowsRemoved, this, changed);
    }
}

void ProgressPageModel::setSenderModel(const QVariant& sender) {
    // A value of another type is ignored and leaves the sender unchanged; an accepted one notifies
    // even when it equals the current sender.
    if (!sender.canConvert<SenderModel>())
        return;
    m_sender = sender.value<SenderModel>();
    Q_EMIT senderChanged();
}

void ProgressPageModel::setCode(qint64 code) {
    if (m_code == code)
        return;
    m_code = code;
    Q_EMIT codeChanged();
}

void ProgressPageModel::setType(const QString& type) {
    // The comparison is made on the parsed ShareType, so a text that reads as the current type
    // does not notify.
    const ShareType read = shareTypeFromText(type);
    if (m_type == read)
        return;
    m_type = read;
    Q_EMIT typeChanged();
}

QString ProgressPageModel::timeTaken() const {
    return methods::formatTime(m_progress.totalTimeElapsed());
}

int ProgressPageModel::receivedCount() const {
    return m_progress.files()->receivedCount();
}

int ProgressPageModel::filesCount() const {
    return m_progress.files()->size();
}

bool ProgressPageModel::running() const {
    // For a text transfer, running only means the text has not arrived yet, that is, the raw text
    // is still empty.
    if (isRawText())
        return m_rawText.rawText().isEmpty();
    // Until the transfer reports finished, something runs; after that, only a row still
    // Downloading keeps it running, for example a file restarted after the end.
    if (!m_progress.isFinished())
        return true;
    const FileProgressModel& files = *m_progress.files();
    for (int row = 0; row < files.size(); ++row) {
        if (files.at(row).fileStatus == FileStatus::Downloading)
            return true;
    }
    return false;
}

void ProgressPageModel::start() {
    // The guard keeps a second call from QML from rebuilding the rows or receiving again.
    if (m_started)
        return;
    m_started = true;
    // A missing count reads as 0, a negative one becomes 0 and a larger one is cut to
    // kMaxFilesCount, so the same bounded count sizes both the rows here and the receiver's state.
    const qint64 count = std::clamp<qint64>(m_sender.filesCount.value_or(0), 0, kMaxFilesCount);
    // Fresh rows here at once, and the same in the transfer's own state before it starts.
    m_progress.generatePercentageList(int(count));
    m_receiver.prepare(int(count));
    m_receiver.receive(m_sender, m_code, m_type);
    if (!isRawText())
        loadNames();
}

void ProgressPageModel::loadNames() {
    setNamesState(NamesState::Loading);
    // Each call takes a new number, and answers carrying an older one are dropped: after a retry
    // following Failed, request 2 is current and a late answer for request 1 is ignored.
    const int request = ++m_namesRequest;
    m_receiver.getFileNames(m_sender, [self = QPointer<ProgressPageModel>(this),
                                       request](const std::optional<QStringList>& names) {
        // Only the latest request of a page that is still open counts.
        if (!self || request != self->m_namesRequest)
            return;
        // A failed answer (nullopt) leaves the rows as they were and only sets Failed.
        if (names)
            self->m_rows.setNames(*names);
        self->setNamesState(names ? NamesState::Ready : NamesState::Failed);
        // Folder paths are asked for only after names arrived, because setFolderPaths ignores a
        // list whose size differs from the names, and setNames has just cleared the old paths.
        if (names)
            self->m_receiver.getFolderPaths(
                self->m_sender, [self, request](const std::optional<QStringList>& paths) {
                    if (self && request == self->m_namesRequest && paths)
                        self->m_rows.setFolderPaths(*paths);
                });
    });
}

void ProgressPageModel::setNamesState(NamesState state) {
    if (m_namesState == state)
        return;
    m_namesState = state;
    Q_EMIT namesStateChanged();
}

void ProgressPageModel::cancel(int row) {
    FileProgressModel& files = *m_progress.files();
    // An out-of-range row is ignored; the cancelled flag is set in the shared model before the
    // receiver is told to stop.
    if (!files.isValidRow(row))
        return;
    files.setCancelled(row, true);
    m_receiver.cancel(row);
}

void ProgressPageModel::restart(int row) {
    FileProgressModel& files = *m_progress.files();
    // A row needs both per-file state and a name, because getFile takes the name; a row past the
    // state, or any row before names arrived, is skipped.
    if (!files.isValidRow(row) || row >= m_rows.rowCount())
        return;
    files.setCancelled(row, false);
    m_receiver.getFile(m_rows.name(row), row, m_sender);
}

bool ProgressPageModel::openFile(int row) {
    const FileProgressModel& files = *m_progress.files();
    // The path the download actually wrote; a file no attempt has reached has none, and no
    // empty stand-in is made for it (the download would then have to pick another name).
    const QString path = files.isValidRow(row) ? files.at(row).savedPath : QString();
    return openListedFile(path, true, m_snackBar);
}

bool ProgressPageModel::openFolder() {
    // There being no save directory and the system failing to open it end the same way, with one
    // message.
    const std::optional<QString> folder = FileMethods::getSaveDirectory();
    if (folder && methods::openLocalFile(*folder))
        return true;
    m_snackBar.showPlainSnackBar(tr("Unable to open the folder"));
    return false;
}

void ProgressPageModel::copyText(const QString& selection) {
    m_clipboard.setText(selection.isEmpty() ? m_rawText.rawText() : selection);
    m_snackBar.showPlainSnackBar(QStringLiteral("Copied to clipboard"));
}

bool ProgressPageModel::exportText(const QString& typedName) {
    const QString text = m_rawText.rawText();
    // The save directory goes to saveTextFile unchecked, even when it is nullopt; any failure
    // comes back in the Result's error text.
    const Result<QString> saved =
        FileMethods::saveTextFile(FileMethods::getSaveDirectory(), text, typedName);
    if (saved)
        m_snackBar.showSnackBar(QStringLiteral("File is saved as ") + *saved);
    else
        m_snackBar.showSnackBar(QStringLiteral("Unable to save the text: ") + saved.error());
    return saved.ok();
}

void ProgressPageModel::leave() {
    // The shared finished flag and elapsed time are reset before the receiver leaves and the home
    // page opens.
    m_progress.setTotalTimeElapsed(0);
    m_progress.setIsFinished(false);
    m_receiver.leave();
    m_navigator.clearAndOpenHome();
}

} // namespace dravnel
