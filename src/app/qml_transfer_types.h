/*
 * Registers two kinds of types: those without QML_UNCREATABLE, which QML code instantiates itself,
 * and uncreatable ones that QML only receives from an owning model and uses for their properties
 * and enum values. Creating an uncreatable type from QML fails with the message given in its
 * wrapper.
 */
#pragma once

// The transfer screens' C++ types that QML creates itself (view-models and painted items),
// registered in the module "Dravnel" through wrappers so the classes carry no QML macros.

#include "controllers/percentage_controller.h"
#include "ui/browser_receive_model.h"
#include "ui/browser_uploads_model.h"
#include "ui/progress_page_model.h"
#include "ui/progress_rows_model.h"
#include "ui/qr_code_item.h"
#include "ui/receive_page_model.h"
#include "ui/sender_list_model.h"
#include "ui/share_page_model.h"

#include <QQmlEngine>

namespace dravnel::qml {

struct QrCodeItemWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::QrCodeItem)
    QML_NAMED_ELEMENT(QrCodeItem)
};

struct SharePageModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::SharePageModel)
    QML_NAMED_ELEMENT(SharePageModel)
};

struct ReceivePageModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::ReceivePageModel)
    QML_NAMED_ELEMENT(ReceivePageModel)
};

// QML gets this list from a ReceivePageModel and cannot construct one; the string is the error
// text given if it tries.
struct SenderListModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::SenderListModel)
    QML_NAMED_ELEMENT(SenderListModel)
    QML_UNCREATABLE("A ReceivePageModel owns its list")
};

struct ProgressPageModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::ProgressPageModel)
    QML_NAMED_ELEMENT(ProgressPageModel)
};

// Only for its FileStatus values (FileProgressModel.Downloading, ...).
struct FileProgressModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::FileProgressModel)
    QML_NAMED_ELEMENT(FileProgressModel)
    QML_UNCREATABLE("PercentageController owns the per-file state")
};

// Rows are reached through a ProgressPageModel, never made in QML.
struct ProgressRowsModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::ProgressRowsModel)
    QML_NAMED_ELEMENT(ProgressRowsModel)
    QML_UNCREATABLE("A ProgressPageModel owns its rows")
};

// Instantiated by QML; the uploads list registered below is reached through it.
struct BrowserReceiveModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::BrowserReceiveModel)
    QML_NAMED_ELEMENT(BrowserReceiveModel)
};

struct BrowserUploadsModelWrapper {
    Q_GADGET
    QML_FOREIGN(dravnel::BrowserUploadsModel)
    QML_NAMED_ELEMENT(BrowserUploadsModel)
    QML_UNCREATABLE("A BrowserReceiveModel owns its list")
};

} // namespace dravnel::qml
