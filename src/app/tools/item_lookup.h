#pragma once

#include <QQuickItem>
#include <QString>

namespace dravnel {

// The first item named `objectName` in the visual tree under `root`, or nullptr.
inline QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace dravnel
