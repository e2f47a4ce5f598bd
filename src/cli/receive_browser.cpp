// dravnel-cli receive --browser: serves the upload page and saves what browser visitors send.
#include "receive_browser.h"

#include "browser_upload_view.h"
#include "engine/transfer_engine.h"
#include "platform/stop_signals.h"
#include "receiver_output.h"
#include "services/receive/browser_upload_service.h"
#include "services/service_hooks.h"
#include "terminal.h"
#include "terminal_approval_prompt.h"

#include <QCoreApplication>
#include <QTextStream>

namespace dravnel::cli {

// Runs the browser-upload mode of receive. It builds service hooks that carry a terminal approval
// prompt and the optional save folder, creates the transfer engine, and starts its browser upload
// service; a BrowserUploadView shows the service's progress on standard error. The page address
// goes to standard output on its own line, and the hint goes to standard error. A history write
// failure is printed and makes the final exit status a failure, but receiving goes on. The event
// loop runs until a stop signal; its handler stops the service and exits with that status.
int runReceiveFromBrowser(bool approveEveryone, const std::optional<QString>& saveFolder) {
    QTextStream out(stdout);
    TerminalApprovalPrompt prompt(out, approveEveryone
                                           ? TerminalApprovalPrompt::Answering::Everyone
                                           : TerminalApprovalPrompt::Answering::FromInput);
    ServiceHooks hooks;
    hooks.approvalPrompt = &prompt;
    hooks.saveFolder = saveFolder;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferEngine engine(hooks);
    BrowserUploadService& service = engine.browserUploads;
    BrowserUploadView view(service, stderrIsTerminal());
    int exitStatus = kExitOk;
    QObject::connect(&service, &BrowserUploadService::historyWriteFailed, &view,
                     [&view, &exitStatus](const QString& reason) {
                         view.finishLine();
                         printError(QStringLiteral("Could not record the file in the history: ") +
                                    reason);
                         exitStatus = kExitFailed;
                     });
    // If the service cannot start, its error is printed and the function returns 1 before any
    // event loop runs.
    if (const Result<> started = service.start(); !started) {
        printError(started.error());
        return kExitFailed;
    }
    out << "Upload page: " << service.pageAddress() << '\n' << Qt::flush;
    printError(QStringLiteral("Open the page in a browser on the same network; Ctrl-C stops."));
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &view, [&] {
        view.finishLine();
        // Uploads under way are dropped with their partial files.
        service.stop();
        out << "Receiving stopped.\n" << Qt::flush;
        QCoreApplication::exit(exitStatus);
    });
    return QCoreApplication::exec();
}

} // namespace dravnel::cli
