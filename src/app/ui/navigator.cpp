/*
 * Turns route names into page requests. Each call resolves a name through the fixed table and
 * emits a signal for the QML stack to act on. This object keeps only the depth QML reports, a
 * first-home flag and weak pointers to open popups.
 */
#include "ui/navigator.h"

#include "ui/ui_logging.h"

#include <array>
#include <utility>

namespace dravnel {

namespace {

// The named routes and the QML file each shows. Every page has one; views open pages only by
// these names.
constexpr std::array<std::pair<const char*, const char*>, 13> kRoutes{{
    {"/", "views/SplashScreen.qml"},
    {"/home", "views/App.qml"},
    {"/sharepage", "views/share_ui/SharePage.qml"},
    {"/receivepage", "views/receive_ui/ReceivePage.qml"},
    {"/history", "views/drawer/HistoryPage.qml"},
    {"/apps", "views/apps/AppsList.qml"},
    {"/intro", "views/intro/IntroPage.qml"},
    {"/progress", "views/receive_ui/ProgressPage.qml"},
    {"/settings", "views/drawer/SettingsPage.qml"},
    {"/profile", "views/drawer/EditProfilePage.qml"},
    {"/about", "views/drawer/AboutPage.qml"},
    {"/licenses", "views/drawer/LicensesPage.qml"},
    {"/licensetext", "views/drawer/LicenseTextPage.qml"},
}};

} // namespace

Navigator::Navigator(QObject* parent)
    : QObject(parent) {}

QUrl Navigator::moduleFile(const QString& relativePath) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Dravnel/") + relativePath);
}

QUrl Navigator::pageUrl(const QString& route) const {
    // A linear search; an unknown or empty name falls through to an empty URL, which callers test
    // with isEmpty().
    for (const auto& [name, file] : kRoutes) {
        if (route == QLatin1String(name))
            return moduleFile(QString::fromLatin1(file));
    }
    return {};
}

QStringList Navigator::routes() const {
    QStringList names;
    for (const auto& entry : kRoutes)
        names << QString::fromLatin1(entry.first);
    return names;
}

void Navigator::pushNamed(const QString& route, const QVariantMap& properties) {
    const QUrl page = pageUrl(route);
    if (page.isEmpty()) {
        qCWarning(lcUi).noquote() << "No page for the route" << route;
        return;
    }
    Q_EMIT pushRequested(page, properties);
}

void Navigator::pushPage(const QUrl& page, const QVariantMap& properties) {
    Q_EMIT pushRequested(page, properties);
}

void Navigator::replaceNamed(const QString& route, const QVariantMap& properties) {
    const QUrl page = pageUrl(route);
    if (page.isEmpty()) {
        qCWarning(lcUi).noquote() << "No page for the route" << route;
        return;
    }
    Q_EMIT replaceRequested(page, properties);
    // Noted after the signal, so homeFirstReached follows the replace request; pushNamed never
    // notes home.
    noteHome(route);
}

void Navigator::noteHome(const QString& route) {
    // Fires once per Navigator: once the flag is set, later routes to "/home" return here.
    if (m_homeReached || route != QLatin1String("/home"))
        return;
    m_homeReached = true;
    Q_EMIT homeFirstReached();
}

void Navigator::clearAndOpenHome() {
    Q_EMIT clearRequested(pageUrl(QStringLiteral("/home")), {});
    noteHome(QStringLiteral("/home"));
}

void Navigator::pop() {
    Q_EMIT popRequested();
}

void Navigator::closeTopmost() {
    // Dead pointers are dropped first, so the last entry is a live popup; only that newest one is
    // closed per call.
    prunePopups();
    if (!m_popups.isEmpty()) {
        QMetaObject::invokeMethod(m_popups.last(), "close");
        return;
    }
    pop();
}

void Navigator::popupOpened(QObject* popup) {
    // Null and already listed popups are ignored, so each popup appears once and the signal marks
    // a real addition.
    if (!popup || m_popups.contains(popup))
        return;
    m_popups.append(popup);
    Q_EMIT openPopupsChanged();
}

void Navigator::popupClosed(QObject* popup) {
    if (m_popups.removeAll(popup) > 0)
        Q_EMIT openPopupsChanged();
}

int Navigator::openPopupCount() const {
    int count = 0;
    // Counts live pointers only, so a popup destroyed without calling popupClosed stops counting,
    // though no signal is emitted.
    for (const auto& popup : m_popups)
        count += popup ? 1 : 0;
    return count;
}

void Navigator::prunePopups() {
    m_popups.removeAll(QPointer<QObject>());
}

void Navigator::setDepth(int depth) {
    if (m_depth == depth)
        return;
    m_depth = depth;
    Q_EMIT depthChanged();
}

} // namespace dravnel
