#pragma once

// The pages' view-models as QML types of the module "Dravnel": a page creates its own and drops
// it when it closes. The classes themselves carry no QML macros.

#include "ui/apps_list_model.h"
#include "ui/history_list_model.h"
#include "ui/history_page_model.h"
#include "ui/settings_page_model.h"

#include <QQmlEngine>

namespace dravnel::qml {

struct HistoryPageModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::HistoryPageModel)
    QML_NAMED_ELEMENT(HistoryPageModel)
};

struct HistoryListModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::HistoryListModel)
    QML_NAMED_ELEMENT(HistoryListModel)
    QML_UNCREATABLE("A HistoryPageModel owns its two lists")
};

struct SettingsPageModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::SettingsPageModel)
    QML_NAMED_ELEMENT(SettingsPageModel)
};

struct AppsListModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::AppsListModel)
    QML_NAMED_ELEMENT(AppsListModel)
};

} // namespace dravnel::qml
