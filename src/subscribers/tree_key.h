#pragma once
// The key at the front of every line of a subscriber's service tree: a letter ("H" location,
// "C" tariff item, "P" phone line, "B" device), a blank and the id in ten characters. The desk
// builds the tree; the digital-TV and telephone operations read the key of the selected line.
#include <QString>

namespace ktv::desk {

// Item key of a tree line: letter ("H", "C", "P", "B") and id; empty letter for other lines.
struct TreeKey {
    QChar letter;
    QString id;
};
TreeKey treeKey(const QString &line);
QString treeKeyPrefix(QChar letter, const QString &id);

} // namespace ktv::desk
