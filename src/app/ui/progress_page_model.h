#pragma once

#include "models/sender_model.h"
#include "models/share_type.h"
#include "ui/progress_rows_model.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace dravnel {

class Clipboard;
class Navigator;
class PercentageController;
class RawTextController;
class ReceiverActions;
class SnackBarQueue;

// What the Progress page does for one transfer: start it, list its files with their progress,
// cancel, restart and open single files, copy and export a received text, and leave. The
// transfer itself runs in the receiver service and reports through the shared state; this
// object only reads that state, so leaving the page stops nothing.
class ProgressPageModel : public QObject {
    Q_OBJECT
    // The SenderModel of the sender, as the Receive page handed it over.
    Q_PROPERTY(QVariant senderModel READ senderModel WRITE setSenderModel NOTIFY senderChanged)
    Q_PROPERTY(qint64 code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(bool isRawText READ isRawText NOTIFY typeChanged)
    // The file names asked from the sender.
    Q_PROPERTY(NamesState namesState READ namesState NOTIFY namesStateChanged)
    Q_PROPERTY(dravnel::ProgressRowsModel* rows READ rows CONSTANT)
    // The whole transfer's time, as the panel shows it once finished ("1 min, 0 s").
    Q_PROPERTY(QString timeTaken READ timeTaken NOTIFY timeTakenChanged)
    // How many of the transfer's files have arrived, and of how many: the finished look says
    // "Received" only when every one did.
    Q_PROPERTY(int receivedCount READ receivedCount NOTIFY countsChanged)
    Q_PROPERTY(int filesCount READ filesCount NOTIFY countsChanged)
    // Something is still on its way: the transfer has not finished, a restarted file is being
    // fetched, or the text has not arrived. Leaving asks first only then.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    enum class NamesState { Loading, Ready, Failed };
    Q_ENUM(NamesState)

    explicit ProgressPageModel(QObject* parent = nullptr);
    ProgressPageModel(ReceiverActions& receiver, PercentageController& progress,
                      RawTextController& rawText, SnackBarQueue& snackBar, Clipboard& clipboard,
                      Navigator& navigator, QObject* parent = nullptr);

    QVariant senderModel() const { return QVariant::fromValue(m_sender); }
    void setSenderModel(const QVariant& sender);
    qint64 code() const { return m_code; }
    void setCode(qint64 code);
    // The type as the wire words it ("file" or "raw_text"), as the Receive page hands it over.
    QString type() const { return shareTypeText(m_type); }
    void setType(const QString& type);
    bool isRawText() const { return m_type == ShareType::RawText; }
    NamesState namesState() const { return m_namesState; }
    ProgressRowsModel* rows() { return &m_rows; }
    QString timeTaken() const;
    int receivedCount() const;
    int filesCount() const;
    bool running() const;

    // Makes fresh per-file state for the sender's file count, starts the transfer and, for
    // files, asks for their names. Called once, when the page opens.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadNames();
    // Cancels file `row`: marked cancelled, and its running download stopped.
    Q_INVOKABLE void cancel(int row);
    // Fetches file `row` again, beside whatever the transfer is fetching.
    Q_INVOKABLE void restart(int row);
    // Opens the file as it was saved. A program is not started: its folder is shown instead.
    // "Unable to open the file" when there is nothing (yet) to open.
    Q_INVOKABLE bool openFile(int row);
    // Shows the folder the files were saved in; "Unable to open the folder" when it cannot.
    Q_INVOKABLE bool openFolder();
    // Puts `selection` on the clipboard, or the whole received text when nothing is selected:
    // "Copied to clipboard".
    Q_INVOKABLE void copyText(const QString& selection = {});
    // Saves the received text as "<name up to its first dot>.txt" in the save folder and says
    // where, or that it could not. True when saved.
    Q_INVOKABLE bool exportText(const QString& typedName);
    // Leaves for the home page: the finished flag and the time taken are reset for the next
    // transfer; downloads under way go on.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void senderChanged();
    void codeChanged();
    void typeChanged();
    void namesStateChanged();
    void timeTakenChanged();
    void countsChanged();
    void runningChanged();

private:
    void setNamesState(NamesState state);

    ReceiverActions& m_receiver;
    PercentageController& m_progress;
    RawTextController& m_rawText;
    SnackBarQueue& m_snackBar;
    Clipboard& m_clipboard;
    Navigator& m_navigator;
    ProgressRowsModel m_rows;
    SenderModel m_sender;
    qint64 m_code = 0;
    ShareType m_type = ShareType::File;
    NamesState m_namesState = NamesState::Loading;
    bool m_started = false;
    int m_namesRequest = 0;
};

} // namespace dravnel
