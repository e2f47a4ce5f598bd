#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace dravnel {

// The program's one navigator, reachable from QML (as `Navigator`) and from C++ code that has no
// screen of its own (the sender service and its approval prompt). It owns the table of named
// routes and the list of open dialogs and sheets; the page stack itself is the QML AppNavigator,
// which carries out the requests this object signals and reports its depth back.
class Navigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)
    Q_PROPERTY(int openPopupCount READ openPopupCount NOTIFY openPopupsChanged)
public:
    explicit Navigator(QObject* parent = nullptr);

    // The QML file shown for a named route, or an empty URL for an unknown one.
    QUrl pageUrl(const QString& route) const;
    // Every named route, in table order.
    Q_INVOKABLE QStringList routes() const;

    Q_INVOKABLE void pushNamed(const QString& route, const QVariantMap& properties = {});
    Q_INVOKABLE void replaceNamed(const QString& route, const QVariantMap& properties = {});
    // Pushes a page by its file; views use the routes, which name every page.
    void pushPage(const QUrl& page, const QVariantMap& properties = {});
    // Empties the stack and opens "/home" as its only page.
    Q_INVOKABLE void clearAndOpenHome();
    Q_INVOKABLE void pop();
    // Closes what is on top: the newest open dialog or sheet, else the top page.
    Q_INVOKABLE void closeTopmost();

    // Dialogs and sheets report themselves so that closeTopmost() can find them.
    Q_INVOKABLE void popupOpened(QObject* popup);
    Q_INVOKABLE void popupClosed(QObject* popup);

    // Whether the home shell has been opened since the program started (after the splash or
    // the introduction): pages pushed before then would be covered by it.
    bool homeReached() const { return m_homeReached; }

    int depth() const { return m_depth; }
    void setDepth(int depth);
    int openPopupCount() const;

    // A file of the QML module by its relative path, e.g. "Main.qml".
    static QUrl moduleFile(const QString& relativePath);

Q_SIGNALS:
    void pushRequested(const QUrl& page, const QVariantMap& properties);
    void replaceRequested(const QUrl& page, const QVariantMap& properties);
    void clearRequested(const QUrl& page, const QVariantMap& properties);
    void popRequested();
    void depthChanged();
    // The home shell was asked for the first time.
    void homeFirstReached();
    void openPopupsChanged();

private:
    void prunePopups();

    void noteHome(const QString& route);

    int m_depth = 0;
    bool m_homeReached = false;
    QList<QPointer<QObject>> m_popups;
};

} // namespace dravnel
