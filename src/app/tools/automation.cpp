/*
 * Drives the window from a test over standard input and output: each line is a command whose
 * fields are separated by tabs, and each is answered with one line starting with ok or error.
 * Commands queue in m_queue and run one at a time, since run() sets m_busy and only answer()
 * clears it and schedules the next. Waiting commands poll a condition every 100 ms through
 * waitFor() until it holds or time runs out. Shared files come from pointing the transfers' file
 * picker hook at m_files, restored when sharing ends and on destruction.
 */
#include "tools/automation.h"

#include "app_services.h"
#include "services/send/sender_service.h"
#include "tools/item_lookup.h"
#include "tools/window_readiness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace dravnel {

Automation::Automation(QQuickWindow& window, AppServices& services, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_services(services) {
    connect(&m_input, &StandardInput::received, this, &Automation::readCommands);
    // The test went away.
    connect(&m_input, &StandardInput::ended, this, [] { QCoreApplication::quit(); });
    m_input.setEnabled(true);
    // The first line the test reads says commands are now accepted.
    answer(QStringLiteral("ok ready"));
}

Automation::~Automation() {
    // Puts the real picker back in case a share-files command was still pending.
    m_services.transfers.hooks().filePicker = &m_services.filePicker;
}

void Automation::readCommands(const QByteArray& chunk) {
    m_buffer.append(chunk);
    qsizetype end;
    // Only whole lines are taken; a trailing part stays in m_buffer. Example: the chunk "pid\nqu"
    // queues pid and keeps "qu" for the next chunk.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            m_queue.append(line.split(QLatin1Char('\t')));
    }
    // One command at a time: a wait answers before the next command runs.
    if (!m_busy && !m_queue.isEmpty())
        run(m_queue.takeFirst());
}

void Automation::answer(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    // Clearing m_busy lets the next command run; a command that never answers holds the queue.
    m_busy = false;
    if (!m_queue.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (!m_busy && !m_queue.isEmpty())
                run(m_queue.takeFirst());
        });
}

void Automation::waitFor(int timeoutMs, std::function<bool()> condition,
                         std::function<QString()> describe) {
    auto* poll = new QTimer(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(100);
    connect(poll, &QTimer::timeout, this, [=, this] {
        // The condition is tested before the deadline, so one holding at the deadline still
        // answers ok; the first test comes 100 ms after the call.
        if (condition()) {
            poll->deleteLater();
            answer(QStringLiteral("ok ") + describe());
        } else if (clock->elapsed() > timeoutMs) {
            poll->deleteLater();
            answer(QStringLiteral("error timeout"));
        }
    });
    poll->start();
}

QObject* Automation::find(const QString& objectName) const {
    // The visual tree is searched first; failing that, the window's QObject children.
    if (QQuickItem* item = findItem(m_window.contentItem(), objectName))
        return item;
    return m_window.findChild<QObject*>(objectName);
}

QObject* Automation::pageModel(const QString& pageName) const {
    QObject* page = find(pageName);
    // Null when the page is missing or its model property holds no object.
    return page ? page->property("model").value<QObject*>() : nullptr;
}

void Automation::measure(int durationMs) {
    // How the window fares over `durationMs`: frames drawn, how late a 10 ms timer fires (the
    // event loop's lag), and how often the busy transfer fields changed.
    struct Counts {
        int frames = 0;
        int speedUpdates = 0;
        int rowUpdates = 0;
        QList<qint64> lateness; // microseconds
        QElapsedTimer clock;
        qint64 last = 0;
    };
    auto counts = std::make_shared<Counts>();
    // Every counting connection and the timer hang on scope, so deleting it stops all counting at
    // once.
    auto* scope = new QObject(this);
    connect(&m_window, &QQuickWindow::frameSwapped, scope, [counts] { ++counts->frames; });
    connect(&m_services.percentage(), &PercentageController::speedChanged, scope,
            [counts] { ++counts->speedUpdates; });
    connect(m_services.percentage().files(), &QAbstractItemModel::dataChanged, scope,
            [counts] { ++counts->rowUpdates; });
    auto* tick = new QTimer(scope);
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(10);
    connect(tick, &QTimer::timeout, scope, [counts] {
        const qint64 now = counts->clock.nsecsElapsed() / 1000;
        // How much later than 10 ms after the previous tick this one came, in microseconds, never
        // below zero. Example: ticks at 10 000 and 23 400 give 3 400, reported as 3.40 ms.
        counts->lateness.append(std::max<qint64>(0, now - counts->last - 10000));
        counts->last = now;
    });
    counts->clock.start();
    tick->start();
    QTimer::singleShot(durationMs, scope, [this, scope, counts, durationMs] {
        std::sort(counts->lateness.begin(), counts->lateness.end());
        // Index into the sorted list: with 201 samples, 0.5 picks index 100, 0.99 picks 198 and
        // 1.0 the largest; no samples give 0.
        const auto at = [&counts](double share) {
            return counts->lateness.isEmpty()
                       ? 0.0
                       : counts->lateness[qsizetype(share * double(counts->lateness.size() - 1))] /
                             1000.0;
        };
        // Rates divide by the requested duration, not the measured one: 90 frames over 3000 ms
        // give fps=30.0.
        const double seconds = durationMs / 1000.0;
        answer(QStringLiteral("ok fps=%1 lag_median_ms=%2 lag_p99_ms=%3 lag_max_ms=%4 "
                              "speed_updates_per_s=%5 row_updates_per_s=%6")
                   .arg(counts->frames / seconds, 0, 'f', 1)
                   .arg(at(0.5), 0, 'f', 2)
                   .arg(at(0.99), 0, 'f', 2)
                   .arg(at(1.0), 0, 'f', 2)
                   .arg(counts->speedUpdates / seconds, 0, 'f', 1)
                   .arg(counts->rowUpdates / seconds, 0, 'f', 1));
        scope->deleteLater();
    });
}

void Automation::run(const QStringList& command) {
    // Each branch answers at once or leaves m_busy set until its wait or callback answers.
    m_busy = true;
    const QString name = command.value(0);
    const QStringList args = command.mid(1);
    // One minute per wait; wait-finished allows five times that.
    const int timeout = 60000;
    PercentageController* progress = &m_services.percentage();

    if (name == QLatin1String("setup")) {
        // A finished introduction and the given user name, then the home page.
        m_services.appData.setUsernameIfNotBlank(args.value(0));
        m_services.appData.setBoolPreference(QStringLiteral("isIntroRead"), true);
        m_services.navigator.clearAndOpenHome();
        answer(QStringLiteral("ok"));
    } else if (name == QLatin1String("share-files") || name == QLatin1String("share-text")) {
        const bool text = name == QLatin1String("share-text");
        if (text) {
            m_services.sharing.setSharedText(args.value(0));
            // Set both on the object QML sees as Sender and on the sender service that serves it.
            m_services.transfers.sender().setSharedText(args.value(0));
        } else {
            m_files.paths = args;
            // The sender now takes its files from m_files, holding the given paths, instead of
            // opening a picker.
            m_services.transfers.hooks().filePicker = &m_files;
        }
        // Runs once sharing is handled: restores the real picker, then answers with the serving
        // URL, or with the snack bar's text as the error.
        m_services.transfers.sender().handleSharing({}, text, [this] {
            m_services.transfers.hooks().filePicker = &m_services.filePicker;
            if (m_services.transfers.sender().isServing())
                answer(QStringLiteral("ok ") + m_services.transfers.sender().skarvelURL());
            else
                answer(QStringLiteral("error ") + m_services.snackBar.text());
        });
    } else if (name == QLatin1String("wait-page")) {
        const QString page = args.value(0);
        waitFor(
            timeout, [this, page] { return find(page) != nullptr; }, [] { return QString(); });
    } else if (name == QLatin1String("settle")) {
        // Until transitions have ended and the window stands still (animations aside).
        auto readiness = std::make_shared<WindowReadiness>(m_window);
        readiness->expect({});
        waitFor(
            timeout,
            [readiness] {
                QString waiting;
                // Settled once look() gives a non-null value; the text it writes to waiting is not
                // used.
                return !readiness->look(&waiting).isNull();
            },
            [] { return QString(); });
    } else if (name == QLatin1String("grab")) {
        // save() picks the image format from the given file name's suffix.
        const bool saved = m_window.grabWindow().save(args.value(0));
        answer(saved ? QStringLiteral("ok") : QStringLiteral("error cannot save"));
    } else if (name == QLatin1String("approve")) {
        waitFor(
            timeout,
            [this] {
                const auto dialogs = m_window.findChildren<QObject*>();
                // Accepts only the first open dialog named requestDialog..., so each command
                // approves one request.
                for (QObject* dialog : dialogs) {
                    if (dialog->objectName().startsWith(QLatin1String("requestDialog")) &&
                        dialog->property("opened").toBool()) {
                        QMetaObject::invokeMethod(dialog, "accept");
                        return true;
                    }
                }
                return false;
            },
            [] { return QStringLiteral("approved"); });
    } else if (name == QLatin1String("open-receive")) {
        m_services.navigator.pushNamed(QStringLiteral("/receivepage"));
        answer(QStringLiteral("ok"));
    } else if (name == QLatin1String("wait-senders")) {
        waitFor(
            timeout,
            [this] {
                // Looked up on every poll, since the page may open after the wait starts.
                QObject* model = pageModel(QStringLiteral("receivePage"));
                // The view's name, as text or as the key of an enum.
                return model && model->property("view").toString().compare(
                                    QLatin1String("list"), Qt::CaseInsensitive) == 0;
            },
            [this] {
                auto* senders =
                    pageModel(QStringLiteral("receivePage"))->property("senders").value<QObject*>();
                return QString::number(senders ? senders->property("count").toInt() : 0);
            });
    } else if (name == QLatin1String("request-access")) {
        QObject* model = pageModel(QStringLiteral("receivePage"));
        // False both when no receive page is shown and when its model has no requestAccess(int); a
        // missing argument asks for index 0.
        const bool asked = model && QMetaObject::invokeMethod(model, "requestAccess",
                                                              Q_ARG(int, args.value(0).toInt()));
        answer(asked ? QStringLiteral("ok") : QStringLiteral("error no receive page"));
    } else if (name == QLatin1String("wait-finished")) {
        waitFor(
            timeout * 5, [progress] { return progress->isFinished(); },
            [progress] {
                QStringList paths;
                // Answers with each file's saved path, tab-separated, in the order of the files
                // model.
                for (int i = 0; i < progress->files()->size(); ++i)
                    paths << progress->files()->at(i).savedPath;
                return paths.join(QLatin1Char('\t'));
            });
    } else if (name == QLatin1String("wait-text")) {
        waitFor(
            timeout, [this] { return !m_services.rawText().rawText().isEmpty(); },
            [this] { return m_services.rawText().rawText(); });
    } else if (name == QLatin1String("wait-receivers-done")) {
        // A missing or non-numeric count gives 0, which the first poll meets.
        const int wanted = args.value(0).toInt();
        waitFor(
            timeout,
            [this, wanted] {
                int done = 0;
                for (const auto& [id, report] : m_services.receiverData().receiverData())
                    done += report.isCompleted ? 1 : 0;
                return done >= wanted;
            },
            [] { return QString(); });
    } else if (name == QLatin1String("leave")) {
        // Through the pages' own ways out: the Share page's "Terminate", the Progress page's
        // "Go back" (both end on the home page alone).
        if (QObject* dialog = find(QStringLiteral("shareAlertDialog")))
            QMetaObject::invokeMethod(dialog, "accept");
        else if (QObject* model = pageModel(QStringLiteral("progressPage")))
            QMetaObject::invokeMethod(model, "leave");
        else
            m_services.navigator.clearAndOpenHome();
        // Answers without waiting for the pages to change; a following settle or wait-page waits
        // for that.
        answer(QStringLiteral("ok"));
    } else if (name == QLatin1String("wait-shared")) {
        // Until the current share's files are the ones named (file names, in order).
        waitFor(
            timeout,
            [this, args] {
                QStringList names;
                for (const QString& path : m_services.transfers.sender().fileList())
                    names << QFileInfo(path).fileName();
                // Compares file names only, in order, so the same names from other folders also
                // match.
                return names == args;
            },
            [this] { return m_services.transfers.sender().fileList().join(QLatin1Char('\t')); });
    } else if (name == QLatin1String("pid")) {
        answer(QStringLiteral("ok ") + QString::number(QCoreApplication::applicationPid()));
    } else if (name == QLatin1String("measure")) {
        measure(args.value(0).toInt());
    } else if (name == QLatin1String("quit")) {
        // Written and flushed before quitting, so the test reads it although the loop then ends.
        answer(QStringLiteral("ok"));
        QCoreApplication::quit();
    } else {
        // Unknown commands still answer, so the queue moves on.
        answer(QStringLiteral("error unknown command ") + name);
    }
}

} // namespace dravnel
