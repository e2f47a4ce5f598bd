/*
 * At construction the model asks the listing for installed applications other than system ones,
 * with icons. When they arrive, it keeps them all in m_data and shows them all. search() filters
 * m_data by name into m_appsToShow, which rowCount() and data() read. setSearchText() only stores
 * the text, so search() must be called to apply it. Marks are kept as package paths in
 * m_selectedApks, apart from the shown rows, and share() hands them to the sharing service.
 */
#include "ui/apps_list_model.h"

#include "app_services.h"

#include <QPointer>
#include <QUrl>

namespace dravnel {

AppsListModel::AppsListModel(QObject* parent)
    : AppsListModel(AppServices::current().appListing(), AppServices::current().sharing,
                    AppServices::current().navigator, AppServices::current().snackBar, parent) {}

AppsListModel::AppsListModel(AppListing& listing, Sharing& sharing, Navigator& navigator,
                             SnackBarQueue& snackBar, QObject* parent)
    : QAbstractListModel(parent)
    , m_sharing(sharing)
    , m_navigator(navigator)
    , m_snackBar(snackBar) {
    AppListingQuery query;
    query.includeSystemApps = false;
    query.includeAppIcons = true;
    query.onlyAppsWithLaunchIntent = false;
    // The QPointer makes a listing that arrives after the model is destroyed a no-op.
    listing.installedApps(query, [self = QPointer(this)](QList<InstalledApp> apps) {
        if (self)
            self->listingArrived(std::move(apps));
    });
}

void AppsListModel::setSearchText(const QString& text) {
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void AppsListModel::toggle(int row) {
    if (row < 0 || row >= m_appsToShow.size())
        return;
    const QString path = m_appsToShow[row].apkFilePath;
    // removeOne() both tests and unmarks; a path that was not marked is appended, keeping the
    // order of marking.
    if (!m_selectedApks.removeOne(path))
        m_selectedApks.append(path);
    Q_EMIT selectedApksChanged();
    // Every row of the same package shows the same mark.
    for (int i = 0; i < m_appsToShow.size(); ++i) {
        if (m_appsToShow[i].apkFilePath == path)
            Q_EMIT dataChanged(index(i), index(i), {SelectedRole});
    }
}

void AppsListModel::search() {
    QList<InstalledApp> result;
    for (const InstalledApp& app : std::as_const(m_data)) {
        // QString::contains() with an empty text is true, so an empty search shows every
        // application.
        if (app.appName.contains(m_searchText, Qt::CaseInsensitive))
            result.append(app);
    }
    show(std::move(result));
}

void AppsListModel::share() {
    if (m_selectedApks.isEmpty()) {
        // The page is closed before the message is queued.
        m_navigator.pop();
        m_snackBar.showSnackBar(QStringLiteral("No apk chosen"));
        return;
    }
    // The sender service closes this page, records the packages and opens the Share page.
    m_sharing.handleSharing(m_selectedApks, false);
}

void AppsListModel::listingArrived(QList<InstalledApp> apps) {
    // A copy is kept for later searches while the list itself moves into the shown rows.
    m_data = apps;
    show(std::move(apps));
    // Loading ends only after the rows are in place.
    m_loading = false;
    Q_EMIT loadingChanged();
}

void AppsListModel::show(QList<InstalledApp> apps) {
    // The whole model is reset. countChanged is emitted only on a new size, so five rows replaced
    // by five others emit none.
    const int oldCount = rowCount();
    beginResetModel();
    m_appsToShow = std::move(apps);
    endResetModel();
    if (rowCount() != oldCount)
        Q_EMIT countChanged();
}

int AppsListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_appsToShow.size());
}

QVariant AppsListModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and indexes with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InstalledApp& app = m_appsToShow[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case AppNameRole:
        return app.appName;
    case ApkFilePathRole:
        return app.apkFilePath;
    case IconUrlRole:
        // The image reader finds the actual format from the bytes.
        return app.icon.isEmpty() ? QUrl()
                                  : QUrl(QStringLiteral("data:image/png;base64,") +
                                         QString::fromLatin1(app.icon.toBase64()));
    case SelectedRole:
        // Read from the marked paths, so a mark survives any search.
        return m_selectedApks.contains(app.apkFilePath);
    default:
        return {};
    }
}

QHash<int, QByteArray> AppsListModel::roleNames() const {
    return {{AppNameRole, "appName"},
            {ApkFilePathRole, "apkFilePath"},
            {IconUrlRole, "iconUrl"},
            {SelectedRole, "selected"}};
}

} // namespace dravnel
