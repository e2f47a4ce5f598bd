#pragma once

#include "services/files/app_listing.h"

#include <QAbstractListModel>
#include <QStringList>

namespace dravnel {

class Navigator;
class Sharing;
class SnackBarQueue;

// The apps list: the installed applications the system lists (none on the desktop), searched
// by name, marked by tapping, and shared as packages. A row is marked exactly when its package
// is among `selectedApks`, so a search never loses or doubles a choice.
class AppsListModel : public QAbstractListModel {
    Q_OBJECT
    // True until the listing has arrived.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Package file paths of the marked applications, in the order they were marked.
    Q_PROPERTY(QStringList selectedApks READ selectedApks NOTIFY selectedApksChanged)
    // The search text; it stays between openings of the search dialog.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    enum Role { AppNameRole = Qt::UserRole + 1, ApkFilePathRole, IconUrlRole, SelectedRole };

    // Uses the running program's listing, sender, navigator and snack bar; asks for the listing
    // at once.
    explicit AppsListModel(QObject* parent = nullptr);
    AppsListModel(AppListing& listing, Sharing& sharing, Navigator& navigator,
                  SnackBarQueue& snackBar, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    QStringList selectedApks() const { return m_selectedApks; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // Marks the row's application, or unmarks it when it was marked.
    Q_INVOKABLE void toggle(int row);
    // Shows the applications whose name holds the search text, in any letter case and at any
    // place; an empty text shows them all.
    Q_INVOKABLE void search();
    // Shares the marked packages; with none marked, closes the page and says "No apk chosen".
    Q_INVOKABLE void share();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void loadingChanged();
    void countChanged();
    void selectedApksChanged();
    void searchTextChanged();

private:
    void listingArrived(QList<InstalledApp> apps);
    void show(QList<InstalledApp> apps);

    Sharing& m_sharing;
    Navigator& m_navigator;
    SnackBarQueue& m_snackBar;
    bool m_loading = true;
    QList<InstalledApp> m_data;
    QList<InstalledApp> m_appsToShow;
    QStringList m_selectedApks;
    QString m_searchText;
};

} // namespace dravnel
