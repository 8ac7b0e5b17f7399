#pragma once
// What the Data Browser's widget tests share: an empty settings store in a folder of the test, and
// the texts of a node's children.
#include "core/SettingsStore.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

namespace BrowserTestUtil {

inline void useEmptyStore(const QTemporaryDir& dir) {
    Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
    QFile::remove(Settings::storeFile());
    Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
}

inline QStringList childTexts(const QTreeWidgetItem* node) {
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace BrowserTestUtil
