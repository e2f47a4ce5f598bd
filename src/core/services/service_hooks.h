#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dravnel {

class AppListing;
class ApprovalPrompt;
class FilePicker;

// Everything the services need from the program around them, installed in one place: the
// wiring place fills it in when it builds TransferServices (the desktop program's AppServices,
// a CLI command, a test's fixture). A hook left empty has a plain default, noted beside it.
struct ServiceHooks {
    // Asks the sending user to approve each receiver; none denies every request.
    ApprovalPrompt* approvalPrompt = nullptr;
    // Chooses the files of a share; none chooses nothing.
    FilePicker* filePicker = nullptr;
    // The system's installed applications; none is the desktop's empty list.
    AppListing* appListing = nullptr;
    // The address to share on, chosen by the user for this run (`send --address`); none takes
    // the stored choice of Settings, or the automatic one.
    std::optional<QString> chosenAddress;
    // Another port than 4040, where that one is taken (`send --port`, `receive --address
    // HOST:PORT`); the desktop program keeps 4040.
    std::optional<quint16> port;
    // The folder received files go to for this run (`receive --output`); none takes the stored
    // choice of Settings, or Downloads.
    std::optional<QString> saveFolder;

#ifdef DRAVNEL_DEV_TOOLS
    // Test seams, only in builds with the developer tools: stand-ins for the local addresses and
    // the service port (tests share on loopback and a free port), and a shorter time-out for
    // stalled downloads.
    std::optional<QStringList> testAddresses;
    std::optional<quint16> testPort;
    std::optional<int> testIdleTimeoutMs;
    std::optional<QList<int>> testRetryWaitsMs;

    // Takes DRAVNEL_TEST_ADDRESSES (comma-separated) and DRAVNEL_TEST_PORT from the environment
    // when they are set; the CLI's tests and benchmarks use them.
    void applyTestEnvironment();
#endif

    // The local addresses to serve on and scan from (methods::getIP unless a test set them).
    QStringList localAddresses() const;
    // Where received files go: saveFolder, or FileMethods::getSaveDirectory(); nullopt when
    // there is no folder at all.
    std::optional<QString> saveDirectory() const;
    // The port a sender listens on and receivers connect to (4040 unless set otherwise).
    quint16 servicePort() const;
    // How long a download may go without a byte before it is given up.
    int downloadIdleTimeoutMs() const;
    // The waits before each further try of a broken download.
    QList<int> downloadRetryWaitsMs() const;
};

} // namespace dravnel
