/*
 * Parses and builds the letter, blank and ten-character id key that starts service tree lines.
 */
#include "subscribers/tree_key.h"

namespace ktv::desk {

TreeKey treeKey(const QString &line)
{
    TreeKey k;
    if (line.size() >= 3 && line[1] == QLatin1Char(' ') &&
        QStringLiteral("HCPB").contains(line[0])) {
        k.letter = line[0];
        k.id = line.mid(2, 10).trimmed();
    }
    return k;
}

QString treeKeyPrefix(QChar letter, const QString &id)
{
    // Example: 'C' with " 77 " gives "C 77" followed by eight blanks, which treeKey reads back as
    // C and 77.
    return QString(letter) + QLatin1Char(' ') + id.trimmed().leftJustified(10, QLatin1Char(' '));
}

} // namespace ktv::desk
