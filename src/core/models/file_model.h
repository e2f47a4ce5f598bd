#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

class QFile;

namespace dravnel {

// One local file to serve: its name, its size when the model was built, and a handle to it.
struct FileModel {
    QString name;
    qint64 size = 0;
    std::shared_ptr<QFile> file;

    // Builds the model from "name", "size" and "file"; a missing or mistyped key is the caller's
    // error (asserted in debug builds).
    static FileModel fromFileData(const QString& name, qint64 size, std::shared_ptr<QFile> file);
};

} // namespace dravnel
